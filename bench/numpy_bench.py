"""numpy's Generator as a user calls it, ns per value, for scripts/bench.

Generator(PCG64 / Philox / MT19937).random(n) and .standard_normal(n) for
n = 10^3 and 10^6, each timed with timeit: REPEATS repetitions of as many
calls as fill MIN_SECONDS, the median per value. Prints one JSON object
{"numpy_version": ..., "results": [{"name", "n", "ns_per_value"}]}.
Run with Debian's /usr/bin/python3 (numpy 1.24).
"""
import json
import statistics
import sys
import timeit

import numpy as np

REPEATS = 5
MIN_SECONDS = 0.1
SIZES = (1000, 1000000)


def per_value(call, n):
    timer = timeit.Timer(call)
    number, _ = timer.autorange()  # calls that take at least 0.2 s together
    number = max(1, int(number * MIN_SECONDS / 0.2))
    times = timer.repeat(repeat=REPEATS, number=number)
    return statistics.median(times) / number / n * 1e9


def main():
    results = []
    for name in ("PCG64", "Philox", "MT19937"):
        gen = np.random.Generator(getattr(np.random, name)(12345))
        for what in ("random", "standard_normal"):
            fill = getattr(gen, what)
            for n in SIZES:
                results.append({
                    "name": f"numpy {name}.{what}",
                    "n": n,
                    "ns_per_value": per_value(lambda: fill(n), n),
                })
    json.dump({"numpy_version": np.__version__, "results": results}, sys.stdout, indent=1)
    print()


if __name__ == "__main__":
    main()
