"""numpy's Generator(SFC64()) samplers, ns per value at 10^6 values, for
the side-by-side tables of the sampler benchmarks (bench_samplers_*.cpp).

One table row per (label, method, arguments); a family adds its rows to
ROWS. Each row is timed with timeit: REPEATS repetitions of as many calls
as fill MIN_SECONDS, the median per value. Prints "label ns" lines, or one
JSON object with --json. Run with Debian's /usr/bin/python3.
"""
import json
import statistics
import sys
import timeit

import numpy as np

REPEATS = 5
MIN_SECONDS = 0.2
N = 1000000

# (label as in the C++ benchmarks, Generator method, positional arguments,
# values per call: N unless a call makes rows).
ROWS = [
    # Exponential and gamma families (bench_samplers_gamma.cpp).
    ("standardExponential", "standard_exponential", (), N),
    ("gamma(0.5)", "standard_gamma", (0.5,), N),
    ("gamma(1)", "standard_gamma", (1.0,), N),
    ("gamma(3)", "standard_gamma", (3.0,), N),
    ("gamma(100)", "standard_gamma", (100.0,), N),
    ("chiSquare(3)", "chisquare", (3.0,), N),
    ("beta(0.5,0.5)", "beta", (0.5, 0.5), N),
    ("beta(2,3)", "beta", (2.0, 3.0), N),
    ("studentT(5)", "standard_t", (5.0,), N),
    ("fisherF(5,10)", "f", (5.0, 10.0), N),
    ("dirichlet(0.5,1.5,3)", "dirichlet", ([0.5, 1.5, 3.0],), N // 3),
]


def per_value(call, values):
    timer = timeit.Timer(call)
    number, _ = timer.autorange()  # calls that take at least 0.2 s together
    number = max(1, int(number * MIN_SECONDS / 0.2))
    times = timer.repeat(repeat=REPEATS, number=number)
    return statistics.median(times) / number / values * 1e9


def main():
    gen = np.random.Generator(np.random.SFC64(12345))
    results = []
    for label, method, args, size in ROWS:
        fill = getattr(gen, method)
        values = size * (len(args[0]) if method == "dirichlet" else 1)
        ns = per_value(lambda: fill(*args, size=size), values)
        results.append({"name": "numpy SFC64." + label, "method": method, "ns_per_value": ns})
    if "--json" in sys.argv[1:]:
        json.dump({"numpy_version": np.__version__, "results": results}, sys.stdout, indent=1)
        print()
        return
    for r in results:
        print("%-28s %8.2f ns" % (r["name"], r["ns_per_value"]))


if __name__ == "__main__":
    main()
