"""Speed of the Python module, as ratios within one run (not a test).

  g.randu(10**6) per value against the C++ bulk fill of bench_single_draw
  (NAME/bulk rows, 10^4 values per call), for every generator;
  numpy.random.Generator over philox4x32 against numpy's own Philox, for
  random(10**6) and standard_normal(10**6);
  tarn_rng.Generator(g).<method>(10**6) on mt19937ar and philox4x32
  against numpy.random.Generator(SFC64()).<method>(10**6), numpy's fastest
  bit generator, for the methods users call most;
  --bridge: numpy.random.Generator over our philox4x32, mt19937ar and
  mrg32k3a (each value through the bitgen_t functions) against numpy's
  Philox, MT19937 and PCG64, for random, standard_normal and
  integers(0, 1000), best of interleaved rounds.

Usage: PYTHONPATH=<build>/python /usr/bin/python3 bench.py [path/to/bench_single_draw]
       PYTHONPATH=<build>/python /usr/bin/python3 bench.py --bridge [--json]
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
    print_generator_table()


# (label, method, arguments): tarn_rng.Generator against numpy's, 10**6 values.
GENERATOR_CALLS = [
    ("random", "random", ()),
    ("standard_normal", "standard_normal", ()),
    ("integers(0, 1000)", "integers", (0, 1000)),
    ("exponential", "exponential", (1.0,)),
    ("gamma(2.5)", "gamma", (2.5,)),
    ("poisson(10)", "poisson", (10.0,)),
    ("binomial(1000, 0.5)", "binomial", (1000, 0.5)),
    ("choice(10, p)", "choice", (10,)),
]
P10 = np.arange(1, 11) / 55.0


def generator_table():
    """Rows of (label, ns per value on mt19937ar, on philox4x32, numpy SFC64)."""
    ours = {name: tarn_rng.Generator(tarn_rng.create(name, 12345))
            for name in ("mt19937ar", "philox4x32")}
    theirs = np.random.Generator(np.random.SFC64(12345))
    rows = []
    for label, method, args in GENERATOR_CALLS:
        kw = {"p": P10} if method == "choice" else {}
        times = [best_ns_per_value(lambda g=g: getattr(g, method)(*args, size=N, **kw))
                 for g in (ours["mt19937ar"], ours["philox4x32"], theirs)]
        rows.append((label,) + tuple(times))
    return rows


def print_generator_table():
    print("\ntarn_rng.Generator(g).<method>(10**6) vs numpy Generator(SFC64()), ns per value")
    print("%-22s %10s %10s %10s %8s %8s" % ("call", "mt19937ar", "philox4x32", "numpy", "mt/np",
                                            "ph/np"))
    for label, mt, ph, np_ in generator_table():
        print("%-22s %10.2f %10.2f %10.2f %8.2f %8.2f" % (label, mt, ph, np_, mt / np_, ph / np_))


# (ours, numpy's, the ratio aimed at) for the bridge table.
BRIDGE_PAIRS = [
    ("philox4x32", np.random.Philox, 1.0),
    ("mt19937ar", np.random.MT19937, 1.0),
    ("mrg32k3a", np.random.PCG64, 1.5),
]
BRIDGE_CALLS = [
    ("random", "random", ()),
    ("standard_normal", "standard_normal", ()),
    ("integers(0, 1000)", "integers", (0, 1000)),
]


def bridge_table(rounds=7):
    """Rows of (call, ours, numpy's, ns ours, ns numpy's, ratio, aim): each
    time the best of rounds that alternate between the two generators."""
    rows = []
    for ours_name, theirs_class, aim in BRIDGE_PAIRS:
        ours = np.random.Generator(tarn_rng.create(ours_name, 12345))
        theirs = np.random.Generator(theirs_class(12345))
        for label, method, args in BRIDGE_CALLS:
            calls = [lambda g=g: getattr(g, method)(*args, size=N) for g in (ours, theirs)]
            best = [float("inf"), float("inf")]
            for _ in range(rounds):
                for k, f in enumerate(calls):
                    best[k] = min(best[k], best_ns_per_value(f, repeat=1))
            rows.append((label, ours_name, theirs_class.__name__, best[0], best[1],
                         best[0] / best[1], aim))
    return rows


def print_bridge_table():
    print("numpy.random.Generator over ours vs over numpy's, 10**6 values, ns per value")
    print("%-18s %-11s %-8s %8s %8s %6s %5s" % ("call", "ours", "numpy", "ours", "numpy",
                                                 "ratio", "aim"))
    for label, a, b, ta, tb, r, aim in bridge_table():
        print("%-18s %-11s %-8s %8.2f %8.2f %6.2f %5.1f %s" % (
            label, a, b, ta, tb, r, aim, "" if r <= aim else "MISSED"))


def write_bridge_json():
    """The bridge table for bench/report.py (scripts/bench)."""
    rows = [{"call": label, "ours": a, "numpy": b, "ours_ns": ta, "numpy_ns": tb,
             "ratio": r, "aim": aim}
            for label, a, b, ta, tb, r, aim in bridge_table()]
    json.dump({"numpy_version": np.__version__, "rows": rows}, sys.stdout, indent=1)


if __name__ == "__main__" and "--bridge" in sys.argv and "--json" in sys.argv:
    write_bridge_json()
elif __name__ == "__main__" and "--bridge" in sys.argv:
    print_bridge_table()
elif __name__ == "__main__" and "--generator" in sys.argv:
    print_generator_table()
elif __name__ == "__main__":
    main()
