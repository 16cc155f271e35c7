"""numpy's Generator(SFC64()) count samplers, ns per value at 10^6 values,
for the same parameters as bench_samplers_counts.cpp.

Each row of CASES is (name, method, arguments, size); the call is
getattr(gen, method)(*arguments, size=size) (multinomial: 10^5 rows of 10,
reported per row). Timed with timeit: REPEATS calls, the median. Prints one
JSON object {"numpy_version", "results": [{"name", "ns_per_value"}]}. Run
with Debian's /usr/bin/python3.
"""
import json
import statistics
import sys
import timeit

import numpy as np

REPEATS = 5
N = 10**6

CASES = [
    ("poisson/0.5", "poisson", (0.5,), N),
    ("poisson/10", "poisson", (10.0,), N),
    ("poisson/1e4", "poisson", (1e4,), N),
    ("binomial/10/0.3", "binomial", (10, 0.3), N),
    ("binomial/1000/0.5", "binomial", (1000, 0.5), N),
    ("binomial/1e9/1e-3", "binomial", (10**9, 1e-3), N),
    ("geometric/0.3", "geometric", (0.3,), N),
    ("hypergeometric/15/15/10", "hypergeometric", (15, 15, 10), N),
    ("hypergeometric/1e8/1e8/1e6", "hypergeometric", (10**8, 10**8, 10**6), N),
    ("multinomial/100/k10 (per row)", "multinomial", (100, [0.1] * 10), N // 10),
]


def main():
    gen = np.random.Generator(np.random.SFC64(12345))
    results = []
    for name, method, args, size in CASES:
        fill = getattr(gen, method)
        timer = timeit.Timer(lambda: fill(*args, size=size))
        times = timer.repeat(repeat=REPEATS, number=1)
        results.append({"name": "numpy SFC64 " + name,
                        "ns_per_value": statistics.median(times) / size * 1e9})
    json.dump({"numpy_version": np.__version__, "results": results}, sys.stdout, indent=1)
    print()


if __name__ == "__main__":
    main()
