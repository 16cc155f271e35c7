"""numpy's Generator(SFC64()) on the cases of bench_samplers_categories.cpp,
ns per value (a category, a sampled index, or a row of the multivariate
normal).

Each case is timed with timeit: REPEATS repetitions of as many calls as fill
MIN_SECONDS, the median per value. The weights and the covariance are built
as the C++ benchmark builds them. Prints one JSON object
{"numpy_version": ..., "results": [{"name", "per", "ns_per_value"}]}.
Run with Debian's /usr/bin/python3 (numpy 1.24).
"""
import json
import statistics
import sys
import timeit

import numpy as np

REPEATS = 5
MIN_SECONDS = 0.2


def weights(k):
    """1 + (7919 i mod 100), normalised, as weightsOf in the C++ benchmark."""
    w = 1.0 + (7919 * np.arange(k, dtype=np.int64)) % 100
    return w / w.sum()


def covariance(dim=10):
    """A A^T / 10 + I / 2 with A[i, j] = ((37 (i dim + j)) mod 11) / 10 - 0.5."""
    a = ((37 * np.arange(dim * dim)) % 11).reshape(dim, dim) / 10.0 - 0.5
    return a @ a.T / 10.0 + np.eye(dim) / 2.0


def cases(gen):
    """(name, per, values per call, call)."""
    p10, p1e6 = weights(10), weights(10**6)
    mean, cov = np.arange(10, dtype=np.float64), covariance()
    return [
        ("discrete/k=10", "category", 10**6, lambda: gen.choice(10, size=10**6, p=p10)),
        ("discrete/k=1000000", "category", 10**6,
         lambda: gen.choice(10**6, size=10**6, p=p1e6)),
        ("sampleWithoutReplacement/k=1000_of_1e9", "index", 1000,
         lambda: gen.choice(10**9, 1000, replace=False)),
        ("multivariateNormal/dim=10", "row", 10**6,
         lambda: gen.multivariate_normal(mean, cov, size=10**6)),
        ("multivariateNormal/dim=10/method=cholesky", "row", 10**6,
         lambda: gen.multivariate_normal(mean, cov, size=10**6, method="cholesky")),
    ]


def per_value(call, values):
    timer = timeit.Timer(call)
    number, _ = timer.autorange()  # calls that take at least 0.2 s together
    number = max(1, int(number * MIN_SECONDS / 0.2))
    times = timer.repeat(repeat=REPEATS, number=number)
    return statistics.median(times) / number / values * 1e9


def main():
    gen = np.random.Generator(np.random.SFC64(12345))
    results = [{"name": f"numpy SFC64 {name}", "per": per, "ns_per_value": per_value(call, values)}
               for name, per, values, call in cases(gen)]
    json.dump({"numpy_version": np.__version__, "results": results}, sys.stdout, indent=1)
    print()


if __name__ == "__main__":
    main()
