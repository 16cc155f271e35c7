"""Speed of the Python module, as ratios within one run (not a test).

  g.randu(10**6) per value against the C++ bulk fill of bench_single_draw
  (NAME/bulk rows, 10^4 values per call), for every generator;
  numpy.random.Generator over philox4x32 against numpy's own Philox, for
  random(10**6) and standard_normal(10**6).

Usage: PYTHONPATH=<build>/python /usr/bin/python3 bench.py [path/to/bench_single_draw]
"""
import json
import subprocess
import sys
import timeit

import numpy as np

import tarn_rng

N = 10**6


def best_ns_per_value(f, repeat=7):
    f()
    return min(timeit.repeat(f, number=3, repeat=repeat)) / 3 / N * 1e9


def cxx_bulk(path):
    out = subprocess.run([path, "--benchmark_filter=/bulk", "--benchmark_format=json",
                          "--benchmark_repetitions=3", "--benchmark_report_aggregates_only=true"],
                         check=True, capture_output=True, text=True).stdout
    rows = {}
    for b in json.loads(out)["benchmarks"]:
        if b.get("aggregate_name") == "median":
            rows[b["run_name"].split("/")[0]] = b["per_value"] * 1e9
    return rows


def main():
    cxx = cxx_bulk(sys.argv[1]) if len(sys.argv) > 1 else {}
    print("randu(10**6), ns per value")
    print("%-14s %8s %8s %7s" % ("generator", "python", "C++", "ratio"))
    for name in tarn_rng.generator_names():
        g = tarn_rng.create(name, 12345)
        out = np.empty(N)
        py = best_ns_per_value(lambda: g.randu(out=out))
        new = best_ns_per_value(lambda: g.randu(N))
        c = cxx.get(name)
        print("%-14s %8.2f %8s %7s   (new array each call: %.2f)" % (
            name, py, "%.2f" % c if c else "-", "%.2f" % (py / c) if c else "-", new))

    print("\nnumpy.random.Generator, ns per value")
    ours = np.random.Generator(tarn_rng.philox4x32())
    theirs = np.random.Generator(np.random.Philox())
    for method in ("random", "standard_normal"):
        a = best_ns_per_value(lambda: getattr(ours, method)(N))
        b = best_ns_per_value(lambda: getattr(theirs, method)(N))
        print("%-16s philox4x32 %6.2f   numpy Philox %6.2f   ratio %.2f" % (method, a, b, a / b))


if __name__ == "__main__":
    main()
