"""The location-scale and inversion samplers (cases for fit.py).

Each sampler in its ordinary region, then the edges where a method switches
branch: laplace's two halves, triangular with the mode at either end,
wald's two forms of the root (h <= 1 and h > 1), vonMises in each way of
computing its envelope (kappa = 0, kappa <= 1, 1 < kappa < 2^60, kappa >=
2^60) and with a centre to wrap; generators whose deviates can be 0.0
(mrg32k3a, shr3cong) beside the rest. Angles are tested relative to their
centre, reduced to [-pi, pi), against scipy's unwrapped von Mises.
"""
import math

import numpy as np
from scipy import stats

TWO_PI = 2.0 * math.pi


def around(mu):
    """Angles minus the centre mu, reduced to [-pi, pi)."""
    return lambda v: np.mod(v - mu + math.pi, TWO_PI) - math.pi


def scaled(factor):
    return lambda v: v * factor


CASES = [
    {"sampler": "uniform", "params": [-2.0, 3.0], "dist": stats.uniform(-2.0, 5.0)},
    {"sampler": "uniform", "params": [1e-310, 3e-310], "dist": stats.uniform(0.0, 2.0),
     "transform": lambda v: (v - 1e-310) / 1e-310, "generator": "mrg32k3a"},
    {"sampler": "normal", "params": [1.5, 2.0], "dist": stats.norm(1.5, 2.0)},
    {"sampler": "normal", "params": [-3.0, 0.25], "dist": stats.norm(-3.0, 0.25),
     "generator": "mt19937ar"},
    {"sampler": "lognormal", "params": [0.3, 0.8], "dist": stats.lognorm(0.8, scale=math.exp(0.3))},
    {"sampler": "standardCauchy", "params": [], "dist": stats.cauchy()},
    {"sampler": "standardCauchy", "params": [], "dist": stats.cauchy(), "generator": "shr3cong"},
    {"sampler": "laplace", "params": [1.0, 2.0], "dist": stats.laplace(1.0, 2.0)},
    # Each half alone: a wrong sign or factor in one branch shows here.
    {"sampler": "laplace", "params": [0.0, 1.0], "dist": stats.expon(), "generator": "mrg32k3a",
     "transform": lambda v: v[v > 0.0]},
    {"sampler": "laplace", "params": [0.0, 1.0], "dist": stats.expon(), "generator": "shr3cong",
     "transform": lambda v: -v[v < 0.0]},
    {"sampler": "logistic", "params": [-1.0, 0.5], "dist": stats.logistic(-1.0, 0.5)},
    {"sampler": "gumbel", "params": [2.0, 3.0], "dist": stats.gumbel_r(2.0, 3.0)},
    {"sampler": "gumbel", "params": [0.0, 1.0], "dist": stats.gumbel_r(), "generator": "shr3cong"},
    {"sampler": "weibull", "params": [0.5], "dist": stats.weibull_min(0.5)},
    {"sampler": "weibull", "params": [3.0], "dist": stats.weibull_min(3.0), "generator": "mrg32k3a"},
    {"sampler": "rayleigh", "params": [2.0], "dist": stats.rayleigh(scale=2.0)},
    {"sampler": "pareto", "params": [3.0], "dist": stats.lomax(3.0)},
    {"sampler": "pareto", "params": [0.2], "dist": stats.lomax(0.2), "generator": "mrg32k3a"},
    {"sampler": "power", "params": [0.5], "dist": stats.powerlaw(0.5)},
    {"sampler": "power", "params": [5.0], "dist": stats.powerlaw(5.0), "generator": "shr3cong"},
    {"sampler": "triangular", "params": [-1.0, 0.2, 3.0], "dist": stats.triang(0.3, -1.0, 4.0)},
    {"sampler": "triangular", "params": [0.0, 0.0, 1.0], "dist": stats.triang(0.0)},
    {"sampler": "triangular", "params": [0.0, 1.0, 1.0], "dist": stats.triang(1.0),
     "generator": "mrg32k3a"},
    # wald(mean, scale) is scipy's invgauss(mean / scale, scale = scale).
    {"sampler": "wald", "params": [1.0, 1.0], "dist": stats.invgauss(1.0)},
    {"sampler": "wald", "params": [2.0, 1e3], "dist": stats.invgauss(2e-3, scale=1e3)},
    # h = mean y / (2 scale) mostly above 1: the second form of the root.
    {"sampler": "wald", "params": [3.0, 1e-3], "dist": stats.invgauss(3e3, scale=1e-3),
     "generator": "mt19937ar"},
    {"sampler": "vonMises", "params": [0.5, 0.0], "dist": stats.uniform(-math.pi, TWO_PI)},
    {"sampler": "vonMises", "params": [0.0, 1e-3], "dist": stats.vonmises(1e-3)},
    {"sampler": "vonMises", "params": [1.0, 0.7], "dist": stats.vonmises(0.7),
     "transform": around(1.0)},
    {"sampler": "vonMises", "params": [1.0, 1.0], "dist": stats.vonmises(1.0),
     "transform": around(1.0), "generator": "shr3cong"},
    {"sampler": "vonMises", "params": [3.0, 2.5], "dist": stats.vonmises(2.5),
     "transform": around(3.0)},
    {"sampler": "vonMises", "params": [-2.0, 50.0], "dist": stats.vonmises(50.0),
     "transform": around(-2.0), "generator": "mrg32k3a"},
    # A centre far outside [-pi, pi]: reduced modulo the double 2 pi.
    {"sampler": "vonMises", "params": [1e10, 4.0], "dist": stats.vonmises(4.0),
     "transform": around(math.fmod(1e10, TWO_PI))},
    # Large kappa: sqrt(kappa) theta is normal to O(1 / kappa).
    {"sampler": "vonMises", "params": [0.0, 1e9], "dist": stats.norm(),
     "transform": scaled(math.sqrt(1e9))},
    {"sampler": "vonMises", "params": [0.0, 4e18], "dist": stats.norm(),
     "transform": scaled(math.sqrt(4e18))},
    {"sampler": "uniformFloat", "params": [], "dist": stats.uniform(), "dtype": np.float32},
    {"sampler": "normalFloat", "params": [], "dist": stats.norm(), "dtype": np.float32,
     "generator": "mrg32k3a"},
]
