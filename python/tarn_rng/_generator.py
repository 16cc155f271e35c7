"""tarn_rng.Generator: numpy's Generator methods, every one drawn by the
library's own samplers, so its values are the C++ values bit for bit (and,
in the library's portable math mode, the same on every machine).

Names, parameters, defaults and ``size`` semantics follow numpy's
``Generator``. Array parameters broadcast as numpy's do; value i of the
result (in C order) is drawn with element i of the broadcast parameters,
one after another, which is the same as one call of the library's sampler
wherever the parameters are all equal. A bad parameter raises ValueError
naming it, with nothing drawn.
"""

import numbers
import operator

import numpy as np

from . import _tarn_rng as _c

__all__ = ["Generator", "default_rng"]

_U64 = 1 << 64


def _is_int(x):
    return isinstance(x, (numbers.Integral, np.integer)) and not isinstance(x, (bool, np.bool_))


def _shape_of(size):
    """size=None, an int or a sequence of ints, as a shape tuple (or None)."""
    if size is None:
        return None
    if _is_int(size):
        size = (size,)
    try:
        shape = tuple(size)
    except TypeError:
        raise ValueError("size must be None, an int or a tuple of ints, not %r" % (size,)) from None
    for d in shape:
        if not _is_int(d) or d < 0:
            raise ValueError("size must be None, an int or a tuple of non-negative ints, not %r"
                             % (size,))
    return tuple(int(d) for d in shape)


def _real(name, value):
    """A real parameter as a float64 array (a scalar as a 0-d one)."""
    if isinstance(value, (bool, np.bool_)):
        raise ValueError("%s must be a real number or an array of them, not %r" % (name, value))
    try:
        a = np.asarray(value)
    except Exception:
        raise ValueError("%s must be a real number or an array of them, not %r"
                         % (name, value)) from None
    if a.dtype.kind not in "iuf" or a.dtype == np.bool_:
        raise ValueError("%s must be a real number or an array of them, not %r" % (name, value))
    # (ascontiguousarray would make a 0-d array 1-d.)
    return np.require(a, dtype=np.float64, requirements="C")


def _count(name, value):
    """A count parameter (a whole number in 0..2^64-1) as a uint64 array."""
    if isinstance(value, (bool, np.bool_)):
        raise ValueError("%s must be a non-negative integer or an array of them, not %r"
                         % (name, value))
    if _is_int(value):
        if not 0 <= int(value) < _U64:
            raise ValueError("%s must be an integer in 0..2**64-1, not %r" % (name, value))
        return np.array(int(value), dtype=np.uint64)
    a = np.asarray(value)
    if a.dtype.kind == "O" and all(_is_int(v) for v in a.flat):
        if any(not 0 <= int(v) < _U64 for v in a.flat):
            raise ValueError("%s must hold integers in 0..2**64-1" % name)
        return np.require(a.astype(np.uint64), requirements="C")
    if a.dtype.kind not in "iu":
        raise ValueError("%s must be a non-negative integer or an array of them, not %r"
                         % (name, value))
    if a.dtype.kind == "i" and a.size and a.min() < 0:
        raise ValueError("%s must not be negative" % name)
    return np.require(a, dtype=np.uint64, requirements="C")


def _result_shape(size, arrays):
    shape = _shape_of(size)
    broadcast = np.broadcast_shapes(*(a.shape for a in arrays)) if arrays else ()
    if shape is None:
        return broadcast, broadcast == () and size is None
    try:
        together = np.broadcast_shapes(shape, broadcast)
    except ValueError:
        together = None
    if together != shape:
        raise ValueError("size %r does not match the parameters' broadcast shape %r"
                         % (shape, broadcast))
    return shape, False


def _flat(a, shape):
    if a.size == 1:
        return a.reshape(1)
    return np.ascontiguousarray(np.broadcast_to(a, shape)).reshape(-1)


def _scalar(values, scalar):
    return values.reshape(()).item() if scalar else values


class Generator:
    """numpy's Generator interface over one of the library's generators,
    every distribution drawn by the library's own samplers.

    ``tarn_rng.Generator(tarn_rng.philox4x32(7, stream=3)).gamma(2.0, size=5)``
    gives the values ``tarn_rng::gamma`` gives in C++ on that generator.
    """

    def __init__(self, bit_generator):
        _core(bit_generator)
        self._bit_generator = bit_generator

    @property
    def bit_generator(self):
        """The generator the values are drawn from."""
        return self._bit_generator

    def __repr__(self):
        return "Generator(%r)" % (self._bit_generator,)

    def __reduce__(self):
        return (Generator, (self._bit_generator,))

    # ---- The engine of every scalar-parameter method -------------------------

    def _draw(self, method, sampler, dtype, size, params, domain, out=None):
        """Values of one sampler of the library's list: params a list of
        (name, array, kind) with kind "real" or "count"."""
        arrays = [a for _, a, _ in params]
        shape, scalar = _result_shape(size, arrays)
        if out is not None:
            out = _out_array(out, dtype, None if size is None else shape)
            if size is None:
                shape, scalar = out.shape, False
                _result_shape(shape, arrays)
            flat = out.reshape(-1)
        else:
            flat = np.empty(int(np.prod(shape, dtype=np.int64)), dtype=dtype)
        flats = tuple(_flat(a, shape) for a in arrays)
        if not _c._fill(_core(self._bit_generator), sampler, flat, flats):
            got = ", ".join("%s=%s" % (n, _show(a)) for n, a, _ in params)
            raise ValueError("%s: %s; got %s" % (method, domain, got))
        if out is not None:
            return out
        return _scalar(flat.reshape(shape), scalar)

    # ---- Uniforms, normals, exponentials, gammas ------------------------------

    def random(self, size=None, dtype=np.float64, out=None):
        """Uniform deviates of the generator itself (float64: the library's
        randu, bit for bit), or float32 multiples of 2^-24 in [0, 1) by the
        library's uniformFloat."""
        dtype = _float_dtype(dtype)
        if dtype == np.float64:
            g = _core(self._bit_generator)
            if out is not None:
                out = _out_array(out, np.float64, _shape_of(size))
                return g.randu(out=out)
            return g.randu(size)
        return self._draw("random", "uniformFloat", np.float32, size, [], "", out)

    def standard_normal(self, size=None, dtype=np.float64, out=None):
        """Standard normals by the library's ziggurat (tarn_rng::normal), or
        its float form (normalFloat) for float32."""
        dtype = _float_dtype(dtype)
        if dtype == np.float64:
            return self._draw("standard_normal", "standardNormal", np.float64, size, [], "", out)
        return self._draw("standard_normal", "normalFloat", np.float32, size, [], "", out)

    def standard_exponential(self, size=None, dtype=np.float64, method="zig", out=None):
        """Standard exponentials by the library's exponential ziggurat. float32
        values are the float64 values rounded to nearest. method: "zig" or
        "inv" both name the library's one sampler."""
        dtype = _float_dtype(dtype)
        if method not in ("zig", "inv"):
            raise ValueError("method must be 'zig' or 'inv', not %r" % (method,))
        if dtype == np.float64:
            return self._draw("standard_exponential", "standardExponential", np.float64, size,
                              [], "", out)
        return _as_float32(self._draw("standard_exponential", "standardExponential", np.float64,
                                      size, [], "", None), out)

    def standard_gamma(self, shape, size=None, dtype=np.float64, out=None):
        """Gamma(shape, 1) by the library's standardGamma; float32 values are
        the float64 values rounded to nearest."""
        dtype = _float_dtype(dtype)
        params = [("shape", _real("shape", shape), "real")]
        domain = "shape must be a finite number > 0"
        if dtype == np.float64:
            return self._draw("standard_gamma", "standardGamma", np.float64, size, params,
                              domain, out)
        return _as_float32(self._draw("standard_gamma", "standardGamma", np.float64, size, params,
                                      domain, None), out)

    def normal(self, loc=0.0, scale=1.0, size=None):
        return self._draw("normal", "normal", np.float64, size,
                          [("loc", _real("loc", loc), "real"),
                           ("scale", _real("scale", scale), "real")],
                          "loc must be finite and scale a finite number >= 0")

    def uniform(self, low=0.0, high=1.0, size=None):
        return self._draw("uniform", "uniform", np.float64, size,
                          [("low", _real("low", low), "real"),
                           ("high", _real("high", high), "real")],
                          "low and high must be finite with low <= high and high - low finite")

    def exponential(self, scale=1.0, size=None):
        return self._draw("exponential", "exponential", np.float64, size,
                          [("scale", _real("scale", scale), "real")],
                          "scale must be a finite number >= 0")

    def gamma(self, shape, scale=1.0, size=None):
        return self._draw("gamma", "gamma", np.float64, size,
                          [("shape", _real("shape", shape), "real"),
                           ("scale", _real("scale", scale), "real")],
                          "shape must be a finite number > 0 and scale a finite number > 0")

    def beta(self, a, b, size=None):
        return self._draw("beta", "beta", np.float64, size,
                          [("a", _real("a", a), "real"), ("b", _real("b", b), "real")],
                          "a and b must be finite numbers > 0")

    def chisquare(self, df, size=None):
        return self._draw("chisquare", "chiSquare", np.float64, size,
                          [("df", _real("df", df), "real")], "df must be a finite number > 0")

    def noncentral_chisquare(self, df, nonc, size=None):
        return self._draw("noncentral_chisquare", "noncentralChiSquare", np.float64, size,
                          [("df", _real("df", df), "real"), ("nonc", _real("nonc", nonc), "real")],
                          "df must be a finite number > 0 and nonc a finite number >= 0")

    def standard_t(self, df, size=None):
        return self._draw("standard_t", "studentT", np.float64, size,
                          [("df", _real("df", df), "real")], "df must be a number > 0")

    def f(self, dfnum, dfden, size=None):
        return self._draw("f", "fisherF", np.float64, size,
                          [("dfnum", _real("dfnum", dfnum), "real"),
                           ("dfden", _real("dfden", dfden), "real")],
                          "dfnum and dfden must be numbers > 0")

    def noncentral_f(self, dfnum, dfden, nonc, size=None):
        return self._draw("noncentral_f", "noncentralF", np.float64, size,
                          [("dfnum", _real("dfnum", dfnum), "real"),
                           ("dfden", _real("dfden", dfden), "real"),
                           ("nonc", _real("nonc", nonc), "real")],
                          "dfnum and dfden must be numbers > 0 and nonc a finite number >= 0")

    def lognormal(self, mean=0.0, sigma=1.0, size=None):
        return self._draw("lognormal", "lognormal", np.float64, size,
                          [("mean", _real("mean", mean), "real"),
                           ("sigma", _real("sigma", sigma), "real")],
                          "mean must be finite and sigma a finite number >= 0")

    def standard_cauchy(self, size=None):
        return self._draw("standard_cauchy", "standardCauchy", np.float64, size, [], "")

    def laplace(self, loc=0.0, scale=1.0, size=None):
        return self._draw("laplace", "laplace", np.float64, size,
                          [("loc", _real("loc", loc), "real"),
                           ("scale", _real("scale", scale), "real")],
                          "loc must be finite and scale a finite number >= 0")

    def logistic(self, loc=0.0, scale=1.0, size=None):
        return self._draw("logistic", "logistic", np.float64, size,
                          [("loc", _real("loc", loc), "real"),
                           ("scale", _real("scale", scale), "real")],
                          "loc must be finite and scale a finite number >= 0")

    def gumbel(self, loc=0.0, scale=1.0, size=None):
        return self._draw("gumbel", "gumbel", np.float64, size,
                          [("loc", _real("loc", loc), "real"),
                           ("scale", _real("scale", scale), "real")],
                          "loc must be finite and scale a finite number >= 0")

    def weibull(self, a, size=None):
        return self._draw("weibull", "weibull", np.float64, size,
                          [("a", _real("a", a), "real")], "a must be a finite number >= 0")

    def rayleigh(self, scale=1.0, size=None):
        return self._draw("rayleigh", "rayleigh", np.float64, size,
                          [("scale", _real("scale", scale), "real")],
                          "scale must be a finite number >= 0")

    def pareto(self, a, size=None):
        return self._draw("pareto", "pareto", np.float64, size,
                          [("a", _real("a", a), "real")], "a must be a finite number > 0")

    def power(self, a, size=None):
        return self._draw("power", "power", np.float64, size,
                          [("a", _real("a", a), "real")], "a must be a finite number > 0")

    def triangular(self, left, mode, right, size=None):
        return self._draw("triangular", "triangular", np.float64, size,
                          [("left", _real("left", left), "real"),
                           ("mode", _real("mode", mode), "real"),
                           ("right", _real("right", right), "real")],
                          "left <= mode <= right, left < right, all finite")

    def wald(self, mean, scale, size=None):
        return self._draw("wald", "wald", np.float64, size,
                          [("mean", _real("mean", mean), "real"),
                           ("scale", _real("scale", scale), "real")],
                          "mean and scale must be finite numbers > 0")

    def vonmises(self, mu, kappa, size=None):
        return self._draw("vonmises", "vonMises", np.float64, size,
                          [("mu", _real("mu", mu), "real"),
                           ("kappa", _real("kappa", kappa), "real")],
                          "mu must be finite and kappa a finite number >= 0")

    # ---- Counts ----------------------------------------------------------------

    def _counts(self, method, sampler, size, params, domain):
        values = self._draw(method, sampler, np.uint64, size, params, domain)
        return _as_int64(values, method)

    def binomial(self, n, p, size=None):
        return self._counts("binomial", "binomial", size,
                            [("n", _count("n", n), "count"), ("p", _real("p", p), "real")],
                            "n must be an integer >= 0 and p in [0, 1]")

    def poisson(self, lam=1.0, size=None):
        return self._counts("poisson", "poisson", size, [("lam", _real("lam", lam), "real")],
                            "lam must be a number >= 0 no larger than the library's limit")

    def geometric(self, p, size=None):
        return self._counts("geometric", "geometric", size, [("p", _real("p", p), "real")],
                            "p must be in (0, 1], not so small that the counts overflow")

    def negative_binomial(self, n, p, size=None):
        return self._counts("negative_binomial", "negativeBinomial", size,
                            [("n", _real("n", n), "real"), ("p", _real("p", p), "real")],
                            "n must be a finite number > 0 and p in (0, 1]")

    def hypergeometric(self, ngood, nbad, nsample, size=None):
        return self._counts("hypergeometric", "hypergeometric", size,
                            [("ngood", _count("ngood", ngood), "count"),
                             ("nbad", _count("nbad", nbad), "count"),
                             ("nsample", _count("nsample", nsample), "count")],
                            "ngood, nbad >= 0 and nsample <= ngood + nbad")

    def logseries(self, p, size=None):
        return self._counts("logseries", "logSeries", size, [("p", _real("p", p), "real")],
                            "p must be in [0, 1)")

    def zipf(self, a, size=None):
        return self._counts("zipf", "zipf", size, [("a", _real("a", a), "real")],
                            "a must be a number > 1")

    def integers(self, low, high=None, size=None, dtype=np.int64, endpoint=False):
        """Integers uniform on [low, high) ([low, high] with endpoint): value i
        is low + uniformInt(g, span) with span = high - low (+ 1), the
        library's Lemire multiply-and-reject; a span of 2^64 draws one whole
        64-bit word."""
        dtype = np.dtype(dtype)
        if dtype == np.bool_:
            info_min, info_max = 0, 1
        elif dtype.kind in "iu":
            info = np.iinfo(dtype)
            info_min, info_max = int(info.min), int(info.max)
        else:
            raise ValueError("dtype must be an integer or bool dtype, not %r" % (dtype,))
        if high is None:
            low, high = 0, low
        lows, highs = _int_bound("low", low), _int_bound("high", high)
        shape, scalar = _result_shape(size, [lows, highs])
        top = np.asarray(highs if endpoint else highs - 1, dtype=object)
        if lows.size and (lows.min() < info_min or lows.max() > info_max):
            raise ValueError("low is out of bounds for %s" % (dtype,))
        if top.size and (top.min() < info_min or top.max() > info_max):
            raise ValueError("high is out of bounds for %s" % (dtype,))
        if np.any(lows > top):
            raise ValueError("low > high" if endpoint else "low >= high")
        n = int(np.prod(shape, dtype=np.int64))
        # In exact integers, then as uint64: a span of 2^64 is 0, which the
        # library reads as the whole 64-bit range.
        spans = np.asarray((top - lows + 1) % _U64, dtype=object)
        if spans.size == 1:
            spans = np.array([int(spans.reshape(-1)[0])], dtype=np.uint64)
        else:
            spans = np.ascontiguousarray(np.broadcast_to(spans, shape).reshape(-1).astype(np.uint64))
        values = np.empty(n, dtype=np.uint64)
        _c._uniform_ints(_core(self._bit_generator), spans, values)
        if lows.size == 1:
            low = int(lows.reshape(-1)[0]) % _U64
            result = values if low == 0 else values + np.uint64(low)
        else:
            result = values + np.ascontiguousarray(
                np.broadcast_to(np.asarray(lows % _U64, dtype=object), shape).reshape(-1).astype(np.uint64))
        if dtype == np.uint64:
            out = result
        elif dtype == np.bool_:
            out = result.astype(np.bool_)
        else:
            out = result.view(np.int64).astype(dtype, copy=False)
        return _scalar(out.reshape(shape), scalar)

    # ---- Arrays of parameters ---------------------------------------------------

    def dirichlet(self, alpha, size=None):
        alpha = _real("alpha", alpha)
        if alpha.ndim != 1:
            raise ValueError("alpha must be a 1-d sequence of numbers > 0")
        shape = _shape_of(size) or ()
        out = np.empty(shape + (alpha.size,), dtype=np.float64)
        if not _c._dirichlet(_core(self._bit_generator), alpha, out.reshape(-1)):
            raise ValueError("dirichlet: alpha must hold at least one finite number, each > 0")
        return out

    def multinomial(self, n, pvals, size=None):
        pvals = _real("pvals", pvals)
        if pvals.ndim != 1:
            raise ValueError("pvals must be a 1-d sequence of probabilities")
        trials = _count("n", n)
        shape, _ = _result_shape(size, [trials])
        out = np.empty(shape + (pvals.size,), dtype=np.uint64)
        if not _c._multinomial(_core(self._bit_generator), _flat(trials, shape), pvals,
                               out.reshape(-1)):
            raise ValueError("multinomial: n must be an integer >= 0 and pvals probabilities in "
                             "[0, 1] whose first k - 1 sum to at most 1")
        return _as_int64(out, "multinomial")

    def multivariate_hypergeometric(self, colors, nsample, size=None, method="marginals"):
        """Counts per color of nsample drawn without replacement, by the
        library's conditional hypergeometrics in color order (method
        "marginals" and "count" both name it)."""
        if method not in ("marginals", "count"):
            raise ValueError("method must be 'marginals' or 'count', not %r" % (method,))
        colors = _count("colors", colors)
        if colors.ndim != 1:
            raise ValueError("colors must be a 1-d sequence of non-negative integers")
        if not _is_int(nsample) or nsample < 0:
            raise ValueError("nsample must be a non-negative integer, not %r" % (nsample,))
        shape = _shape_of(size) or ()
        out = np.empty(shape + (colors.size,), dtype=np.uint64)
        if not _c._multivariate_hypergeometric(_core(self._bit_generator), colors, int(nsample),
                                               out.reshape(-1)):
            raise ValueError("multivariate_hypergeometric: nsample must be at most sum(colors)")
        return _as_int64(out, "multivariate_hypergeometric")

    def multivariate_normal(self, mean, cov, size=None, check_valid="warn", tol=1e-8, *,
                            method="svd"):
        """mean + L z per row, L the library's lower factor of cov (a Cholesky
        factor; semi-definite covariances by its documented pivoted form) and
        z the library's normals. method "cholesky", "svd" and "eigh" all name
        that factor; a covariance that is not symmetric positive
        semi-definite raises ValueError whatever check_valid says."""
        if method not in ("svd", "eigh", "cholesky"):
            raise ValueError("method must be 'svd', 'eigh' or 'cholesky', not %r" % (method,))
        if check_valid not in ("warn", "raise", "ignore"):
            raise ValueError("check_valid must be 'warn', 'raise' or 'ignore', not %r"
                             % (check_valid,))
        mean = _real("mean", mean)
        cov = _real("cov", cov)
        if mean.ndim != 1 or cov.shape != (mean.size, mean.size):
            raise ValueError("mean must be 1-d and cov square of the same size")
        shape = _shape_of(size) or ()
        out = np.empty(shape + (mean.size,), dtype=np.float64)
        if not _c._multivariate_normal(_core(self._bit_generator), mean, cov.reshape(-1),
                                       out.reshape(-1)):
            raise ValueError("multivariate_normal: mean must be finite and cov a finite "
                             "symmetric positive semi-definite matrix")
        return out

    # ---- Choices and permutations -------------------------------------------------

    def choice(self, a, size=None, replace=True, p=None, axis=0, shuffle=True):
        """Indices by the library's uniformInt (replace, no p), alias table
        (replace, p), sampling without replacement in draw order (no p) or
        weighted successive sampling (p). shuffle is accepted for numpy's
        sake: the samples come in draw order either way."""
        if _is_int(a):
            if a < 0:
                raise ValueError("a must be a non-negative integer or an array, not %r" % (a,))
            population, array = int(a), None
        else:
            array = np.asarray(a)
            if array.ndim == 0:
                raise ValueError("a must be a non-negative integer or an array of at least 1 "
                                 "dimension")
            axis = operator.index(axis)
            population = array.shape[axis]
        shape = _shape_of(size)
        count = 1 if shape is None else int(np.prod(shape, dtype=np.int64))
        g = _core(self._bit_generator)
        if p is not None:
            p = _real("p", p)
            if p.ndim != 1 or p.size != population:
                raise ValueError("p must be 1-d with one probability per element of a")
            if not np.all(np.isfinite(p)) or np.any(p < 0):
                raise ValueError("p must hold finite probabilities >= 0")
            if abs(float(p.sum()) - 1.0) > np.sqrt(np.finfo(np.float64).eps):
                raise ValueError("p must sum to 1")
        if population == 0 and count > 0:
            raise ValueError("a must not be empty unless no sample is taken")
        index = np.empty(count, dtype=np.uint64)
        if count:
            if replace:
                if p is None:
                    _c._uniform_ints(g, np.array([population], dtype=np.uint64), index)
                elif not _c._discrete(g, p, index):
                    raise ValueError("p must hold probabilities >= 0, not all zero")
            else:
                if p is None:
                    if count > population:
                        raise ValueError("cannot take a larger sample than the population "
                                         "when replace=False")
                    if not _c._sample(g, population, index):
                        raise ValueError("choice: the library refused a sample of %d of %d"
                                         % (count, population))
                else:
                    if count > int(np.count_nonzero(p)):
                        raise ValueError("fewer non-zero entries in p than size")
                    if not _c._sample_weighted(g, p, index):
                        raise ValueError("p must hold probabilities >= 0 with at least size "
                                         "non-zero")
        index = index.astype(np.int64)
        if array is None:
            return _scalar(index.reshape(shape if shape is not None else ()), shape is None)
        taken = np.take(array, index.reshape(shape if shape is not None else ()), axis=axis)
        return taken

    def bytes(self, length):
        """length random bytes: the library's words (the word mapping of its
        deviates), each in little-endian byte order, the last cut short."""
        if not _is_int(length) or length < 0:
            raise ValueError("length must be a non-negative integer, not %r" % (length,))
        words = np.empty((int(length) + 3) // 4, dtype=np.uint64)
        _c._uniform_ints(_core(self._bit_generator), np.array([1 << 32], dtype=np.uint64), words)
        return words.astype("<u4").tobytes()[: int(length)]

    def _permutation_of(self, n):
        index = np.arange(n, dtype=np.uint64)
        _c._shuffle_indices(_core(self._bit_generator), index)
        return index.astype(np.intp)

    def shuffle(self, x, axis=0):
        """Shuffles x in place along axis by the library's Fisher-Yates
        (tarn_rng::shuffle, from the back)."""
        if isinstance(x, np.ndarray):
            if x.ndim == 0:
                raise ValueError("x must have at least one dimension")
            axis = _axis(axis, x.ndim)
            order = self._permutation_of(x.shape[axis])
            x[...] = np.take(x, order, axis=axis)
            return None
        if axis != 0:
            raise ValueError("axis must be 0 for a sequence that is not an array")
        order = self._permutation_of(len(x))
        items = [x[i] for i in order]
        for i, item in enumerate(items):
            x[i] = item
        return None

    def permutation(self, x, axis=0):
        """A shuffled copy of x (or of arange(x) for an integer x)."""
        if _is_int(x):
            return self._permutation_of(int(x)).astype(np.int64)
        array = np.array(x)
        if array.ndim == 0:
            raise ValueError("x must be an integer or have at least one dimension")
        axis = _axis(axis, array.ndim)
        return np.take(array, self._permutation_of(array.shape[axis]), axis=axis)

    def permuted(self, x, axis=None, out=None):
        """x with each slice along axis shuffled on its own, the slices in C
        order of the other axes (axis=None: the flattened array)."""
        array = np.asarray(x)
        if out is None:
            out = array.copy()
        else:
            if not isinstance(out, np.ndarray) or out.shape != array.shape:
                raise ValueError("out must be an array of x's shape")
            if out is not x:
                out[...] = array
        if axis is None:
            flat = out.reshape(-1)
            order = self._permutation_of(flat.size)
            flat_copy = flat.copy()
            out[...] = flat_copy[order].reshape(out.shape)
            return out
        axis = _axis(axis, out.ndim)
        moved = np.moveaxis(out, axis, -1)
        for index in np.ndindex(moved.shape[:-1]):
            row = moved[index]
            row[...] = row[self._permutation_of(row.size)]
        return out


def _axis(axis, ndim):
    if not _is_int(axis) or not -ndim <= axis < ndim:
        raise ValueError("axis must be an integer in %d..%d, not %r" % (-ndim, ndim - 1, axis))
    return int(axis) % ndim


def _int_bound(name, value):
    if isinstance(value, (bool, np.bool_)):
        raise ValueError("%s must be an integer or an array of them, not %r" % (name, value))
    if _is_int(value):
        return np.array(int(value), dtype=object)
    a = np.asarray(value)
    if a.dtype.kind not in "iuO":
        raise ValueError("%s must be an integer or an array of them, not %r" % (name, value))
    return a.astype(object)


def _show(a):
    return repr(a.item()) if a.size == 1 else "array of shape %r" % (a.shape,)


def _float_dtype(dtype):
    d = np.dtype(dtype)
    if d not in (np.dtype(np.float64), np.dtype(np.float32)):
        raise ValueError("dtype must be float64 or float32, not %r" % (dtype,))
    return d.type


def _out_array(out, dtype, shape):
    if not isinstance(out, np.ndarray) or out.dtype != np.dtype(dtype):
        raise ValueError("out must be a numpy array of %s" % (np.dtype(dtype),))
    if not out.flags.c_contiguous or not out.flags.writeable:
        raise ValueError("out must be C-contiguous and writeable")
    if shape is not None and out.shape != tuple(shape):
        raise ValueError("size must match out.shape when both are given")
    return out


def _as_float32(values, out):
    if out is not None:
        out = _out_array(out, np.float32, None)
        out[...] = values
        return out
    if isinstance(values, float):
        return float(np.float32(values))
    return values.astype(np.float32)


def _as_int64(values, method):
    if isinstance(values, int):
        if values >= 1 << 63:
            raise ValueError("%s: a value beyond int64" % method)
        return values
    if values.size and values.max() >= np.uint64(1 << 63):
        raise ValueError("%s: a value beyond int64" % method)
    return values.view(np.int64)


def _core(g):
    """The library's generator object behind g; ValueError for another kind."""
    core = getattr(g, "_tarn_rng_core", g)
    if not isinstance(core, _c.CoreRNG):
        raise ValueError("bit_generator must be one of tarn_rng's generators, not %s"
                         % (type(g).__name__,))
    return core


def default_rng(name="philox4x32", seed=0, stream=0):
    """A Generator over a new generator made by name, as tarn_rng.create."""
    return Generator(_c.create(name, seed, stream))
