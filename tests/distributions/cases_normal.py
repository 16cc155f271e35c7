"""The ziggurat normal on generators of each family (cases for fit.py)."""
from scipy import stats

CASES = [
    {"sampler": "standardNormal", "params": [], "dist": stats.norm(), "generator": g}
    for g in ("philox4x32", "mt19937ar", "mcg16807", "mrg32k3a")
] + [
    # The tail beyond the last layer, where the sampler takes pairs of
    # logarithms: values beyond 3 follow the normal's conditional tail.
    {"sampler": "standardNormal", "params": [], "n": 2000000,
     "dist": stats.truncnorm(3.0, float("inf")),
     "transform": lambda v: v[v > 3.0]},
]
