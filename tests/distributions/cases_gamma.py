"""The exponential and gamma families (cases for fit.py).

Every branch the samplers switch at has a case: the exponential's ziggurat
on generators of each family and its tail beyond r (values past 7 follow
the exponential from 7); the gamma below 1 (boosted through shape + 1), at
1 (the exponential ziggurat), above 1 and at huge shapes, and in the range
where the boost is carried as a logarithm (values below about 1e-304 at
shape 0.001); beta by Johnk's method (both shapes <= 1) and by two gammas;
Student's t and F at small and large dfs. Where doubles pile values on an
end (beta's 1.0, t beyond 1e300) the law inside a window is tested in cdf
space: given lo < X < hi, F(X) is uniform between F(lo) and F(hi).
"""
from scipy import stats


def window(dist, lo, hi):
    """F(X) for the values in (lo, hi), and the uniform law they follow."""
    flo, fhi = float(dist.cdf(lo)), float(dist.cdf(hi))
    return {"transform": lambda v: dist.cdf(v[(v > lo) & (v < hi)]),
            "dist": stats.uniform(flo, fhi - flo)}


EXPONENTIAL = [
    {"sampler": "standardExponential", "params": [], "dist": stats.expon(), "generator": g}
    for g in ("philox4x32", "mt19937ar", "mcg16807", "mrg32k3a", "shr3cong", "swb2712")
] + [
    # The tail: a candidate beyond r = 7.697 restarts with r added.
    {"sampler": "standardExponential", "params": [], "n": 3000000,
     "dist": stats.expon(loc=7.0), "transform": lambda v: v[v > 7.0]},
    {"sampler": "exponential", "params": [2.5], "dist": stats.expon(scale=2.5)},
]

GAMMA = [
    {"sampler": "standardGamma", "params": [a], "dist": stats.gamma(a)}
    for a in (0.01, 0.3, 0.999, 1.0, 1.0000001, 1.5, 2.5, 100.0, 1e6)
] + [
    # Huge shapes: t = c x is about 3e-8 and v = (1 + t)^3 near 1.
    {"sampler": "standardGamma", "params": [1e15], "dist": stats.gamma(1e15)},
    {"sampler": "standardGamma", "params": [0.001], "n": 1000000,
     **window(stats.gamma(0.001), 1e-308, 1e-300)},
    {"sampler": "gamma", "params": [2.5, 0.5], "dist": stats.gamma(2.5, scale=0.5)},
    {"sampler": "gamma", "params": [0.5, 3.0], "dist": stats.gamma(0.5, scale=3.0),
     "generator": "mt19937ar"},
    {"sampler": "gamma", "params": [7.0, 1e-3], "dist": stats.gamma(7.0, scale=1e-3),
     "generator": "mrg32k3a"},
] + [
    {"sampler": "chiSquare", "params": [df], "dist": stats.chi2(df)}
    for df in (0.5, 1.0, 2.0, 7.0, 1e6)
]

BETA = [
    {"sampler": "beta", "params": [a, b], "dist": stats.beta(a, b)}
    for a, b in (
        # Johnk's method (both <= 1), down to shapes where x and y
        # underflow and the share is taken from their logarithms.
        (0.5, 0.5), (1.0, 1.0), (0.1, 0.9), (1.0, 0.3),
        # Two gammas: one of them boosted, both above 1, huge and lopsided.
        (1.0, 1.0000001), (0.5, 5.0), (2.0, 3.0), (40.0, 0.2), (1e5, 1e5), (1e-2, 1e2),
    )
] + [
    # Values within 1e-16 of 1 are 1.0 (a sixth of them at (0.01, 0.02)):
    # the law inside, in cdf space.
    {"sampler": "beta", "params": [0.01, 0.02], **window(stats.beta(0.01, 0.02), 1e-300, 1 - 1e-12)},
    # Beta(a, a) at a tiny a: half the values below 1/2 and the law of
    # -log X near 0, in cdf space on the log-space share's range.
    {"sampler": "beta", "params": [1e-3, 1e-3], "n": 1000000,
     **window(stats.beta(1e-3, 1e-3), 1e-300, 1e-10)},
]

STUDENT_F = [
    {"sampler": "studentT", "params": [df], "dist": stats.t(df)}
    for df in (0.1, 0.5, 1.0, 2.0, 2.5, 30.0, 1e6)
] + [
    # G / shape is 1 to rounding: t is the normal to 1e-300.
    {"sampler": "studentT", "params": [1e300], "dist": stats.norm()},
] + [
    # Heavy tails: the law inside +-1e300, where scipy's t.cdf holds (at
    # df 1e-3 it does not, and numpy gives NaN); beyond, the gamma of
    # shape df / 2 underflows and t is made from logarithms (gamma_test.cpp).
    {"sampler": "studentT", "params": [0.02], **window(stats.t(0.02), -1e300, 1e300)},
    {"sampler": "studentT", "params": [0.05], **window(stats.t(0.05), -1e300, 1e300)},
] + [
    {"sampler": "fisherF", "params": [d1, d2], "dist": stats.f(d1, d2)}
    for d1, d2 in ((1.0, 1.0), (0.5, 3.0), (5.0, 10.0), (2.0, 2.0), (0.05, 4.0), (1e6, 1e6))
] + [
    # scipy's f.cdf is off at (4, 0.05) (numpy's values fail it too): the
    # reciprocal follows F(0.05, 4).
    {"sampler": "fisherF", "params": [4.0, 0.05], "dist": stats.f(0.05, 4.0),
     "transform": lambda v: 1.0 / v},
]

CASES = EXPONENTIAL + GAMMA + BETA + STUDENT_F
