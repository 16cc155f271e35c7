"""numpy's Generator(SFC64()) on the table of bench_samplers_continuous.cpp:
nanoseconds per value at 10^6 values, the best of several repetitions.

Run with /usr/bin/python3 (Debian's numpy). Prints one "name ns" line per
row.
"""
import sys
import timeit

import numpy as np

N = 1000000

# name, method, arguments, keyword arguments: the same parameters as the
# C++ table.
TABLE = [
    ("uniform", "uniform", (-2.0, 3.0), {}),
    ("normal", "normal", (1.0, 2.0), {}),
    ("lognormal", "lognormal", (0.0, 1.0), {}),
    ("standardCauchy", "standard_cauchy", (), {}),
    ("laplace", "laplace", (0.0, 1.0), {}),
    ("logistic", "logistic", (0.0, 1.0), {}),
    ("gumbel", "gumbel", (0.0, 1.0), {}),
    ("weibull", "weibull", (1.5,), {}),
    ("rayleigh", "rayleigh", (1.0,), {}),
    ("pareto", "pareto", (3.0,), {}),
    ("power", "power", (2.0,), {}),
    ("triangular", "triangular", (0.0, 0.3, 1.0), {}),
    ("wald", "wald", (1.0, 1.0), {}),
    ("vonMises_k0.5", "vonmises", (0.0, 0.5), {}),
    ("vonMises_k4", "vonmises", (0.0, 4.0), {}),
    ("vonMises_k1e4", "vonmises", (0.0, 1e4), {}),
    ("uniformFloat", "random", (), {"dtype": np.float32}),
    ("normalFloat", "standard_normal", (), {"dtype": np.float32}),
]


def main():
    g = np.random.Generator(np.random.SFC64(12345))
    repeats = int(sys.argv[1]) if len(sys.argv) > 1 else 7
    for name, method, args, kwargs in TABLE:
        f = getattr(g, method)
        out_kwargs = dict(kwargs, size=N)
        best = min(timeit.repeat(lambda: f(*args, **out_kwargs), number=1, repeat=repeats))
        print("%s %.2f" % (name, best / N * 1e9))


if __name__ == "__main__":
    main()
