"""The exponential and gamma families (cases for fit.py).

Every branch the samplers switch at has a case: the exponential's
ziggurat on generators of each family and its tail beyond r (values past 7
follow the exponential from 7); the gamma below 1 (boosted through
shape + 1), at 1 (the exponential ziggurat), above 1 and at huge shapes
(where the acceptance exponent is a difference of two nearly equal terms), and in the
range where the boost is carried as a logarithm (values below about 1e-304
at shape 0.001, tested in cdf space: given 1e-308 < X < 1e-300, F(X) is
uniform between the ends' F).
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

CASES = EXPONENTIAL + GAMMA
