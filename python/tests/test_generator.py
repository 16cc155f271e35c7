"""tarn_rng.Generator: numpy's interface, the library's values.

The values are checked against the C++ library's own, drawn by the draw
program of the C++ tests (TARN_RNG_DRAW) on a twin generator: never against
this module's output.
"""
import os
import pickle
import subprocess

import numpy as np
import pytest

import tarn_rng

DRAW = os.environ.get("TARN_RNG_DRAW")
needs_draw = pytest.mark.skipif(not DRAW, reason="TARN_RNG_DRAW (the C++ draw program) not set")

SEED = 20261230


def cxx(generator, sampler, count, *params, dtype=np.float64):
    """count values of a C++ sampler on a new generator (seed SEED)."""
    args = [DRAW, generator, str(SEED), sampler, str(count)]
    args += [p if isinstance(p, str) else (str(p) if isinstance(p, int) else repr(float(p)))
             for p in params]
    done = subprocess.run(args, stdout=subprocess.PIPE, check=True)
    return np.frombuffer(done.stdout, dtype=dtype)


def rng(generator="philox4x32"):
    return tarn_rng.Generator(tarn_rng.create(generator, SEED))


# (method, positional arguments, C++ sampler, its parameters, C++ value type)
CASES = [
    ("standard_normal", (), "standardNormal", (), np.float64),
    ("standard_exponential", (), "standardExponential", (), np.float64),
    ("standard_gamma", (0.5,), "standardGamma", (0.5,), np.float64),
    ("standard_gamma", (3.0,), "standardGamma", (3.0,), np.float64),
    ("normal", (1.5, 2.0), "normal", (1.5, 2.0), np.float64),
    ("uniform", (-2.0, 3.0), "uniform", (-2.0, 3.0), np.float64),
    ("exponential", (2.5,), "exponential", (2.5,), np.float64),
    ("gamma", (2.0, 3.0), "gamma", (2.0, 3.0), np.float64),
    ("beta", (0.5, 2.0), "beta", (0.5, 2.0), np.float64),
    ("chisquare", (3.0,), "chiSquare", (3.0,), np.float64),
    ("noncentral_chisquare", (3.0, 1.5), "noncentralChiSquare", (3.0, 1.5), np.float64),
    ("standard_t", (4.0,), "studentT", (4.0,), np.float64),
    ("f", (3.0, 7.0), "fisherF", (3.0, 7.0), np.float64),
    ("noncentral_f", (3.0, 7.0, 2.0), "noncentralF", (3.0, 7.0, 2.0), np.float64),
    ("lognormal", (0.5, 1.5), "lognormal", (0.5, 1.5), np.float64),
    ("standard_cauchy", (), "standardCauchy", (), np.float64),
    ("laplace", (1.0, 2.0), "laplace", (1.0, 2.0), np.float64),
    ("logistic", (1.0, 2.0), "logistic", (1.0, 2.0), np.float64),
    ("gumbel", (1.0, 2.0), "gumbel", (1.0, 2.0), np.float64),
    ("weibull", (1.5,), "weibull", (1.5,), np.float64),
    ("rayleigh", (2.0,), "rayleigh", (2.0,), np.float64),
    ("pareto", (3.0,), "pareto", (3.0,), np.float64),
    ("power", (3.0,), "power", (3.0,), np.float64),
    ("triangular", (-1.0, 0.5, 2.0), "triangular", (-1.0, 0.5, 2.0), np.float64),
    ("wald", (1.0, 2.0), "wald", (1.0, 2.0), np.float64),
    ("vonmises", (0.5, 4.0), "vonMises", (0.5, 4.0), np.float64),
    ("binomial", (10, 0.3), "binomial", (10, 0.3), np.uint64),
    ("binomial", (1000, 0.5), "binomial", (1000, 0.5), np.uint64),
    ("poisson", (0.5,), "poisson", (0.5,), np.uint64),
    ("poisson", (1e4,), "poisson", (1e4,), np.uint64),
    ("geometric", (0.2,), "geometric", (0.2,), np.uint64),
    ("negative_binomial", (3.5, 0.4), "negativeBinomial", (3.5, 0.4), np.uint64),
    ("hypergeometric", (30, 20, 10), "hypergeometric", (30, 20, 10), np.uint64),
    ("logseries", (0.7,), "logSeries", (0.7,), np.uint64),
    ("zipf", (2.5,), "zipf", (2.5,), np.uint64),
]


@needs_draw
@pytest.mark.parametrize("generator", ["philox4x32", "mrg32k3a"])
@pytest.mark.parametrize("method,args,sampler,params,dtype", CASES,
                         ids=["%s%r" % (c[0], c[1]) for c in CASES])
def test_values_are_the_cxx_values(generator, method, args, sampler, params, dtype):
    got = getattr(rng(generator), method)(*args, size=(7, 11))
    want = cxx(generator, sampler, 77, *params, dtype=dtype)
    assert got.shape == (7, 11)
    if dtype == np.uint64:
        assert got.dtype == np.int64
        np.testing.assert_array_equal(got.reshape(-1).view(np.uint64), want)
    else:
        assert got.reshape(-1).tobytes() == want.tobytes()


@needs_draw
def test_float32_fills_and_the_word_functions_are_the_cxx_values():
    g = rng()
    assert g.random(100, dtype=np.float32).tobytes() == cxx(
        "philox4x32", "uniformFloat", 100, dtype=np.float32).tobytes()
    assert rng().standard_normal(100, dtype=np.float32).tobytes() == cxx(
        "philox4x32", "normalFloat", 100, dtype=np.float32).tobytes()
    assert rng().random(100).tobytes() == tarn_rng.create("philox4x32", SEED).randu(100).tobytes()
    np.testing.assert_array_equal(rng().integers(0, 1000, 500).view(np.uint64),
                                  cxx("philox4x32", "@uniformInts", 500, 1000, dtype=np.uint64))
    np.testing.assert_array_equal(rng().integers(5, 2**40 + 5, 50) - 5,
                                  cxx("philox4x32", "@uniformInts", 50, 2**40,
                                      dtype=np.uint64).astype(np.int64))
    np.testing.assert_array_equal(rng().permutation(50),
                                  cxx("philox4x32", "@shuffle", 0, 50, dtype=np.uint64))
    words = cxx("philox4x32", "@uniformInts", 3, 2**32, dtype=np.uint64)
    assert rng().bytes(10) == words.astype("<u4").tobytes()[:10]


@needs_draw
def test_array_samplers_are_the_cxx_values():
    np.testing.assert_array_equal(
        rng().choice(5, 300, p=[0.1, 0.2, 0.3, 0.4, 0.0]).view(np.uint64),
        cxx("philox4x32", "@discrete", 300, "0.1,0.2,0.3,0.4,0", dtype=np.uint64))
    np.testing.assert_array_equal(
        rng().choice(10**9, 100, replace=False).view(np.uint64),
        cxx("philox4x32", "@sample", 100, 10**9, dtype=np.uint64))
    np.testing.assert_array_equal(
        rng().choice(4, 3, replace=False, p=[0.5, 0.25, 0.125, 0.125]).view(np.uint64),
        cxx("philox4x32", "@sampleWeighted", 3, "0.5,0.25,0.125,0.125", dtype=np.uint64))
    assert rng().dirichlet([0.5, 1.0, 2.0], 40).tobytes() == cxx(
        "philox4x32", "@dirichlet", 40, "0.5,1,2").tobytes()
    np.testing.assert_array_equal(
        rng().multinomial(20, [0.2, 0.3, 0.5], 40).view(np.uint64).reshape(-1),
        cxx("philox4x32", "@multinomial", 40, 20, "0.2,0.3,0.5", dtype=np.uint64))
    mean, cov = [1.0, -1.0], [[2.0, 0.5], [0.5, 1.0]]
    assert rng().multivariate_normal(mean, cov, 30).tobytes() == cxx(
        "philox4x32", "@multivariateNormal", 30, "1,-1;2,0.5,0.5,1").tobytes()


def test_broadcast_values_are_drawn_one_by_one_in_c_order():
    shapes = np.array([[0.5], [2.0]])
    scales = np.array([1.0, 3.0, 5.0])
    got = rng().gamma(shapes, scales)
    assert got.shape == (2, 3)
    twin = rng()
    want = [twin.gamma(shapes[i, 0], scales[j]) for i in range(2) for j in range(3)]
    assert got.reshape(-1).tolist() == want
    # size extends the broadcast shape; the parameters repeat over it.
    assert rng().normal([0.0, 10.0], 1.0, size=(3, 2)).shape == (3, 2)
    with pytest.raises(ValueError, match="size"):
        rng().normal([0.0, 10.0], 1.0, size=3)


def test_scalar_calls_return_python_numbers_and_sizes_arrays():
    g = rng()
    assert isinstance(g.normal(), float)
    assert isinstance(g.poisson(3.0), int)
    assert isinstance(g.integers(10), int)
    assert g.normal(size=()).shape == ()
    assert g.poisson(3.0, size=(2, 0)).shape == (2, 0)
    out = np.empty(5)
    assert g.random(out=out) is out
    assert g.standard_normal(out=out) is out


# (method, arguments that must be refused, the argument the message names)
REFUSALS = [
    ("gamma", (-1.0,), "shape"),
    ("gamma", (float("nan"),), "shape"),
    ("gamma", (1.0, float("inf")), "scale"),
    ("normal", (0.0, -1.0), "scale"),
    ("normal", (float("inf"), 1.0), "loc"),
    ("uniform", (-1e308, 1e308), "high"),
    ("beta", (0.0, 1.0), "a"),
    ("poisson", (1e20,), "lam"),
    ("poisson", (-1.0,), "lam"),
    ("binomial", (10, 1.5), "p"),
    ("binomial", (True, 0.5), "n"),
    ("binomial", (-1, 0.5), "n"),
    ("binomial", (2.5, 0.5), "n"),
    ("hypergeometric", (3, 4, 8), "nsample"),
    ("geometric", (0.0,), "p"),
    ("zipf", (1.0,), "a"),
    ("vonmises", (0.0, -1.0), "kappa"),
    ("triangular", (1.0, 0.0, 2.0), "mode"),
    ("integers", (5, 5), "low"),
    ("integers", (0, 300, None, np.uint8), "high"),
    ("choice", (5, 6, False), "sample"),
    ("choice", (3, 2, True, [0.5, 0.6, 0.1]), "p"),
    ("multivariate_normal", ([0.0, 0.0], [[1.0, 2.0], [2.0, 1.0]]), "cov"),
    ("multivariate_normal", ([0.0, float("nan")], [[1.0, 0.0], [0.0, 1.0]]), "mean"),
    ("dirichlet", ([1.0, -1.0],), "alpha"),
    ("multinomial", (10, [0.6, 0.6, 0.1]), "pvals"),
    ("standard_normal", (None, np.int32), "dtype"),
]


@pytest.mark.parametrize("method,args,named", REFUSALS,
                         ids=["%s%r" % (r[0], r[1]) for r in REFUSALS])
def test_bad_arguments_name_themselves_and_draw_nothing(method, args, named):
    bg = tarn_rng.create("philox4x32", SEED)
    g = tarn_rng.Generator(bg)
    before = bg.save_checkpoint()
    with pytest.raises(ValueError, match=named):
        getattr(g, method)(*args)
    assert bg.save_checkpoint() == before


def test_an_array_parameter_with_one_bad_element_draws_nothing():
    bg = tarn_rng.create("mrg32k3a", SEED)
    before = bg.save_checkpoint()
    with pytest.raises(ValueError, match="shape"):
        tarn_rng.Generator(bg).gamma([1.0, 2.0, -3.0, 4.0])
    assert bg.save_checkpoint() == before


def test_every_public_method_of_numpys_generator_is_there():
    ours = {n for n in dir(tarn_rng.Generator) if not n.startswith("_")}
    theirs = {n for n in dir(np.random.Generator) if not n.startswith("_")}
    assert theirs - ours == set()


def test_permutations_shuffle_and_choice_of_arrays():
    x = np.arange(12).reshape(3, 4)
    p = rng().permuted(x, axis=1)
    assert sorted(p[0]) == [0, 1, 2, 3] and p.shape == x.shape
    y = x.copy()
    rng().shuffle(y, axis=1)
    np.testing.assert_array_equal(np.sort(y, axis=1), x)
    items = ["a", "b", "c", "d"]
    rng().shuffle(items)
    assert sorted(items) == ["a", "b", "c", "d"]
    assert rng().choice(["x", "y"], 3).shape == (3,)
    assert rng().choice(x, 2, axis=1).shape == (3, 2)


def test_pickle_round_trip_continues_the_sequence():
    g = rng("mlfg6331_64")
    g.standard_normal(3)
    h = pickle.loads(pickle.dumps(g))
    assert h.standard_normal(5).tolist() == g.standard_normal(5).tolist()


def test_default_rng_makes_a_generator_by_name():
    g = tarn_rng.default_rng("mrg32k3a", seed=3, stream=2)
    assert type(g.bit_generator).__name__ == "mrg32k3a"
    with pytest.raises(ValueError):
        tarn_rng.default_rng("mt19937ar", seed=1, stream=1)
    with pytest.raises(ValueError):
        tarn_rng.Generator(np.random.PCG64())
