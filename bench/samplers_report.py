"""The "### Samplers" part of the "## Distributions" section of
docs/benchmarks.md from bench/samplers.sh's results: per sampler and
generator, the median over the rounds of each mode's ns per value, numpy's
Generator(SFC64()) and Boost.Random's on boost::random::mt19937, and the
ratios the targets are stated in.

  /usr/bin/python3 bench/samplers_report.py RESULTS [--markdown docs/benchmarks.md]

Without --markdown the subsection is printed. With it, the subsection
replaces the file's "### Samplers" (or is added at the end of "##
Distributions"); a "#### Why" part of the old subsection, written by hand,
is kept as it is.
"""
import glob
import json
import os
import re
import statistics
import sys

GENERATORS = {"mt19937ar": "mt", "philox4x32": "philox", "boost_mt19937": "boost",
              "boost::mt19937+discrete_distribution": "boost"}
# numpy's row names that differ from ours.
NUMPY_ALIASES = {"multinomial/100/k10 (per row)": "multinomial"}
# Targets: portable <= 1.3x platform, <= 0.7x numpy, <= 0.5x Boost.
PORTABLE, NUMPY, BOOST = 1.3, 0.7, 0.5


def key_of(name):
    """(sampler key, generator) of one C++ benchmark name."""
    parts = name.split("/")
    gen = next(p for p in parts if p in GENERATORS)
    parts = [p for p in parts if p != gen]
    if parts[0].startswith("Boost"):
        parts[0] = parts[0][len("Boost"):]
    parts[0] = parts[0][0].lower() + parts[0][1:]
    # Google Benchmark's argument, where the name already says it.
    if len(parts) > 1 and re.fullmatch(r"\d+", parts[-1]) and (
            parts[-1] == "1000000" or parts[-2].startswith("k=")):
        parts.pop()
    return "/".join(parts), GENERATORS[gen]


FAMILIES = ["gamma", "continuous", "counts", "categories"]


def ours(results):
    times = {}  # (key, mode, gen) -> [ns]
    family = {}  # key -> index of its family
    for path in glob.glob(os.path.join(results, "samplers_*_*_*.json")):
        mode = os.path.basename(path).split("_")[2]
        family_index = FAMILIES.index(os.path.basename(path).split("_")[1])
        try:
            benchmarks = json.load(open(path))["benchmarks"]
        except ValueError:  # a run still being written
            continue
        for b in benchmarks:
            if b.get("run_type") != "iteration" or "per_value" not in b:
                continue
            key, gen = key_of(b["name"])
            family[key] = family_index
            if gen == "boost":
                mode = "any"  # the same code in both builds
            times.setdefault((key, mode, gen), []).append(b["per_value"] * 1e9)
            mode = os.path.basename(path).split("_")[2]
    return {k: statistics.median(v) for k, v in times.items()}, family


def numpy_times(results):
    """numpy's ns per value by our name, the median over the rounds."""
    out = {}
    for path in glob.glob(os.path.join(results, "numpy_samplers_*.json")):
        for r in json.load(open(path))["results"]:
            name = re.sub(r"^numpy SFC64[. ]", "", r["name"])
            name = NUMPY_ALIASES.get(name, name)
            name = name[0].lower() + name[1:]
            out.setdefault(name, []).append(r["ns_per_value"])
    for path in glob.glob(os.path.join(results, "numpy_samplers_*.txt")):
        for line in open(path):
            name, ns = line.split()
            out.setdefault(name, []).append(float(ns))
    return {k: statistics.median(v) for k, v in out.items()}


def table(results):
    """The table and the list of targets missed, as lines."""
    lines = []
    print = lines.append  # noqa: A001 - the table below was written for print
    t, family = ours(results)
    np_t = numpy_times(results)
    keys = sorted(family, key=lambda k: (family[k], k.lower()))
    print("| sampler | mt port | mt plat | philox port | philox plat | numpy | Boost "
          "| port/plat mt | port/plat philox | /numpy mt | /numpy philox | /Boost mt |")
    print("|---|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|")
    missed = []

    def cell(x):
        return "—" if x is None else "%.2f" % x

    def ratio(a, b, target, what, key):
        if a is None or b is None:
            return "—"
        r = a / b
        if r > target:
            missed.append((key, what, r, target))
            return "**%.2f**" % r
        return "%.2f" % r

    for key in keys:
        g = lambda mode, gen: t.get((key, mode, gen))
        mp, ml, pp, pl = g("portable", "mt"), g("platform", "mt"), g("portable", "philox"), g("platform", "philox")
        if mp is None and pp is None:
            continue
        npv = np_t.get(key)
        bo = g("any", "boost")
        print("| %s | %s | %s | %s | %s | %s | %s | %s | %s | %s | %s | %s |" % (
            key, cell(mp), cell(ml), cell(pp), cell(pl), cell(npv), cell(bo),
            ratio(mp, ml, PORTABLE, "portable/platform mt19937ar", key),
            ratio(pp, pl, PORTABLE, "portable/platform philox4x32", key),
            ratio(mp, npv, NUMPY, "/numpy mt19937ar", key),
            ratio(pp, npv, NUMPY, "/numpy philox4x32", key),
            ratio(mp, bo, BOOST, "/Boost", key)))
    print("")
    print("Targets missed (bold above):")
    print("")
    for key, what, r, target in missed:
        print("- %s %s: %.2f (target %.1f)" % (key, what, r, target))
    return lines


INTRO = """### Samplers

Written by `scripts/bench` (its last step, `bench/samplers.sh` then
`bench/samplers_report.py`): two Release builds, `-DTARN_RNG_MATH=portable`
(`build/bench`, the default) and `=platform` (`build/bench_platform`), both
`-DTARN_RNG_BUILD_BENCHMARKS=ON`. Each of %(rounds)s rounds runs every
`bench_samplers_{gamma,continuous,counts,categories}` once per mode (one
repetition per benchmark, in random order, the mode that goes first
alternating), then numpy's scripts `bench/numpy_samplers*.py`
(`Generator(SFC64())` through `/usr/bin/python3`), all pinned with `taskset`
to one core. Figures are ns per value at 10⁶ values (multinomial: per
row of k = 10; sampleWithoutReplacement: per index of 1000 of 10⁹;
multivariateNormal: per row of dimension 10), the median over the rounds;
Boost.Random's distribution of the same name runs on
`boost::random::mt19937` (the median over both builds' runs). Ratios: port/plat
is portable over platform math on the same generator (target ≤ 1.3),
/numpy our portable build over numpy (≤ 0.7), /Boost our portable build on
`mt19937ar` over Boost (≤ 0.5); bold misses its target. The machine was
shared with other engineers' builds (load average about 35 on 15 CPUs), so
figures within a row are comparable, single figures less so.
"""


def main():
    results = sys.argv[1]
    rounds = len(glob.glob(os.path.join(results, "samplers_gamma_portable_*.json")))
    section = (INTRO % {"rounds": rounds}) + "\n" + "\n".join(table(results)) + "\n"
    if "--markdown" not in sys.argv:
        sys.stdout.write(section)
        return
    path = sys.argv[sys.argv.index("--markdown") + 1]
    text = open(path).read()
    old = re.search(r"^### Samplers\n.*?(?=^## |\Z)", text, re.S | re.M)
    if old:
        why = re.search(r"^#### Why\n.*", old.group(0), re.S | re.M)
        if why:
            section += "\n" + why.group(0).rstrip("\n") + "\n"
        text = text[:old.start()] + section + ("\n" if old.end() < len(text) else "") + text[old.end():]
    else:
        m = re.search(r"^## Distributions\n.*?(?=^## |\Z)", text, re.S | re.M)
        end = m.end() if m else len(text)
        text = text[:end].rstrip("\n") + "\n\n" + section + "\n" + text[end:]
    open(path, "w").write(text)


if __name__ == "__main__":
    main()
