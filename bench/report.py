"""Writes docs/benchmarks.md and its chart from one run of scripts/bench.

Reads the Google Benchmark JSON files of the run (medians of repetitions)
and numpy_bench.py's output; every ratio is formed within one round, and
the report gives the median over the rounds. Run with Debian's
/usr/bin/python3 (matplotlib from python3-matplotlib).
"""
import argparse
import json
import os
import platform
import re
import statistics

import matplotlib

matplotlib.use("Agg")
import matplotlib.pyplot as plt  # noqa: E402

SIZES = (1000, 1000000)
CAPS = ("portable", "avx2", "widest")

# The anchor each fill is set beside in the main table: what a user of that
# kind of generator would reach for first.
NEAREST = {
    "mcg16807/randu": "std::minstd_rand0+uniform_real/randu",
    "mcg16807/randn": "std::minstd_rand0+normal/randn",
    "mt19937ar/randu/full": "std::mt19937+uniform_real/randu",
    "mt19937ar/randu/coarse": "boost::mt19937+uniform_01/randu",
    "mt19937ar/randn": "boost::mt19937+normal/randn",
    "dsfmt19937/randu": "dsfmt_fill_array_open_open/randu",
    "dsfmt19937/randn": "std::mt19937+normal/randn",
    "shr3cong/randu": "std::minstd_rand+uniform_real/randu",
    "shr3cong/randn": "std::minstd_rand+normal/randn",
    "swb2712/randu": "std::ranlux48+uniform_real/randu",
    "mrg32k3a/randu/full": "std::mt19937+uniform_real/randu",
    "mrg32k3a/randu/coarse": "std::mt19937+uniform_real/randu",
    "philox4x32/randu": "Random123 philox4x32_10 loop/randu",
    "threefry4x64/randu": "Random123 threefry4x64_20 loop/randu",
    "mlfg6331_64/randu": "std::mt19937_64+uniform_real/randu",
}

# Every anchor with the fill of ours it stands in for.
STANDS_IN_FOR = {
    "std::mt19937+uniform_real/randu": "mt19937ar/randu/full",
    "std::mt19937+normal/randn": "mt19937ar/randn",
    "std::minstd_rand0+uniform_real/randu": "mcg16807/randu",
    "std::minstd_rand0+normal/randn": "mcg16807/randn",
    "std::minstd_rand+uniform_real/randu": "shr3cong/randu",
    "std::minstd_rand+normal/randn": "shr3cong/randn",
    "std::mt19937_64+uniform_real/randu": "mlfg6331_64/randu",
    "std::ranlux48+uniform_real/randu": "swb2712/randu",
    "boost::mt19937+uniform_01/randu": "mt19937ar/randu/coarse",
    "boost::mt19937+normal/randn": "mt19937ar/randn",
    "Random123 philox4x32_10 loop/randu": "philox4x32/randu",
    "Random123 threefry4x64_20 loop/randu": "threefry4x64/randu",
    "dsfmt_fill_array_open_open/randu": "dsfmt19937/randu",
    "numpy PCG64.random": "mlfg6331_64/randu",
    "numpy Philox.random": "philox4x32/randu",
    "numpy MT19937.random": "mt19937ar/randu/full",
    "numpy PCG64.standard_normal": "dsfmt19937/randn",
    "numpy Philox.standard_normal": None,
    "numpy MT19937.standard_normal": "mt19937ar/randn",
}


def load(path):
    """{run_name: ns per value (median)} and the context of a run; the median
    dirty_over_clean of a run, where it has one, under run_name + "/ratio".
    Manual-time names lose their suffix."""
    with open(path) as f:
        data = json.load(f)
    medians = {}
    # Repetitions run interleaved; registration order is the family index.
    for b in sorted(data["benchmarks"],
                    key=lambda b: (b["family_index"], b["per_family_instance_index"])):
        name = b["run_name"].removesuffix("/manual_time")
        if b.get("aggregate_name") == "median" and "per_value" in b:
            medians[name] = b["per_value"] * 1e9
            if "dirty_over_clean" in b:
                medians[name + "/ratio"] = b["dirty_over_clean"]
    return medians, data["context"]


def load_times(path):
    """{run_name: (median time in ns, its counters)} of a run, or {}."""
    try:
        with open(path) as f:
            data = json.load(f)
    except OSError:
        return {}
    scale = {"ns": 1.0, "us": 1e3, "ms": 1e6, "s": 1e9}
    out = {}
    for b in data["benchmarks"]:
        if b.get("aggregate_name") == "median":
            out[b["run_name"]] = (b["real_time"] * scale[b["time_unit"]], b)
    return out


def split(run_name):
    """'mt19937ar/randu/full/clean/1000' -> ('mt19937ar/randu/full', 'clean', 1000)."""
    parts = run_name.split("/")
    return "/".join(parts[:-2]), parts[-2], int(parts[-1])


def fmt(x):
    if x is None:
        return "—"
    if x >= 100:
        return f"{x:.0f}"
    if x >= 10:
        return f"{x:.1f}"
    if x >= 1:
        return f"{x:.2f}"
    return f"{x:.3f}"


def pair(a, b):
    return f"{fmt(a)} / {fmt(b)}"


def label(fill):
    """'mt19937ar/randu/coarse' -> '`mt19937ar::randu`, 32-bit'."""
    parts = fill.split("/")
    text = f"`{parts[0]}::{parts[1]}`"
    if len(parts) > 2:
        formats = {
            ("mt19937ar", "full"): "53-bit",
            ("mt19937ar", "coarse"): "32-bit",
            ("mrg32k3a", "full"): "full precision",
            ("mrg32k3a", "coarse"): "coarse",
        }
        text += ", " + formats.get((parts[0], parts[2]), parts[2])
    return text


def anchor_label(name):
    base = name.rsplit("/", 1)[0] if "/" in name else name
    return f"`{base}`" if not base.startswith("numpy") else f"numpy `{base[6:]}`"


def median(xs):
    xs = [x for x in xs if x is not None]
    return statistics.median(xs) if xs else None


def cpu_info():
    model, flags = platform.processor() or "unknown", []
    with open("/proc/cpuinfo") as f:
        for line in f:
            key, _, value = line.partition(":")
            key = key.strip()
            if key in ("model name", "Model", "CPU part") and model in ("unknown", ""):
                model = value.strip()
            if key == "model name":
                model = value.strip()
            if key in ("flags", "Features") and not flags:
                flags = value.split()
    vector = [f for f in flags
              if re.match(r"^(sse|ssse|avx|fma|f16c|asimd|sve|neon)", f)]
    return model, vector, os.cpu_count()


class Run:
    """The medians of every program and round of one scripts/bench run."""

    def __init__(self, directory, rounds):
        self.rounds = rounds
        self.fills = {}  # (cap, round) -> medians
        self.paths = {}  # cap -> simd path reported
        self.limits = {}
        self.anchors = {}
        for r in range(1, rounds + 1):
            for cap in CAPS:
                m, ctx = load(os.path.join(directory, f"fills_{cap}_{r}.json"))
                self.fills[cap, r] = m
                self.paths[cap] = ctx.get("simd_path", "?")
            self.limits[r], ctx = load(os.path.join(directory, f"limits_{r}.json"))
            self.limit_flags = ctx.get("limit_flags", "")
            self.anchors[r], _ = load(os.path.join(directory, f"anchors_{r}.json"))
        self.single, _ = load(os.path.join(directory, "single_draw.json"))
        bridge = os.path.join(directory, "bridge.json")
        self.bridge = []
        if os.path.exists(bridge):
            with open(bridge) as f:
                self.bridge = json.load(f)["rows"]
        self.dists, _ = load(os.path.join(directory, "distributions.json"))
        self.jumps = load_times(os.path.join(directory, "jumps_mrg32k3a.json"))
        self.jumps.update(load_times(os.path.join(directory, "jumps_mlfg6331_64.json")))
        with open(os.path.join(directory, "numpy.json")) as f:
            numpy = json.load(f)
        self.numpy_version = numpy["numpy_version"]
        self.numpy = {(x["name"], x["n"]): x["ns_per_value"] for x in numpy["results"]}
        # The fills in the order bench_fills registered them.
        self.fill_names = []
        for name in self.fills["widest", 1]:
            if name.endswith("/ratio"):
                continue
            fill, upper, _ = split(name)
            if upper == "clean" and fill not in self.fill_names:
                self.fill_names.append(fill)
        self.has_dirty = any(n.endswith("/ratio") for n in self.fills["widest", 1])

    def ours(self, fill, n, cap="widest", upper="clean", r=None):
        key = f"{fill}/{upper}/{n}"
        if r is not None:
            return self.fills[cap, r].get(key)
        return median(self.fills[cap, q].get(key) for q in range(1, self.rounds + 1))

    def dirty_ratio(self, fill, n, cap):
        """dirty ÷ clean, each round's from calls timed side by side."""
        key = f"{fill}/dirty/{n}/ratio"
        return median(self.fills[cap, q].get(key) for q in range(1, self.rounds + 1))

    def limit(self, fill, n, r=None):
        key = f"{fill}/limit/{n}"
        if r is not None:
            return self.limits[r].get(key)
        return median(self.limits[q].get(key) for q in range(1, self.rounds + 1))

    def anchor(self, name, n, r=None):
        if name.startswith("numpy"):
            return self.numpy.get((name, n))
        key = f"{name}/{n}"
        if r is not None:
            return self.anchors[r].get(key)
        return median(self.anchors[q].get(key) for q in range(1, self.rounds + 1))

    def ratio(self, top, bottom):
        """Median over the rounds of top(r) / bottom(r)."""
        values = []
        for r in range(1, self.rounds + 1):
            a, b = top(r), bottom(r)
            if a is not None and b:
                values.append(a / b)
        return median(values)

    def spread(self, fill, n, cap):
        xs = [self.ours(fill, n, cap, r=r) for r in range(1, self.rounds + 1)]
        xs = [x for x in xs if x is not None]
        return (min(xs), max(xs)) if xs else (None, None)


def fills_table(run):
    paths = [run.paths[c] for c in CAPS]
    head = ["Fill"] + [f"{p}{' (widest)' if c == 'widest' else ''}" for c, p in zip(CAPS, paths)]
    if run.has_dirty:
        head += ["dirty ÷ clean, portable", f"dirty ÷ clean, {run.paths['widest']}"]
    head += ["limit", "÷ limit", "nearest anchor", "anchor", "÷ anchor"]
    lines = ["| " + " | ".join(head) + " |", "|" + "---|" * len(head)]
    for fill in run.fill_names:
        row = [label(fill)]
        for cap in CAPS:
            row.append(pair(*(run.ours(fill, n, cap) for n in SIZES)))
        if run.has_dirty:
            for cap in ("portable", "widest"):
                row.append(pair(*(run.dirty_ratio(fill, n, cap) for n in SIZES)))
        if run.limit(fill, SIZES[0]) is not None:
            row.append(pair(*(run.limit(fill, n) for n in SIZES)))
            row.append(pair(*(run.ratio(lambda r, n=n: run.ours(fill, n, r=r),
                                        lambda r, n=n: run.limit(fill, n, r))
                              for n in SIZES)))
        else:
            row += ["—", "—"]
        a = NEAREST.get(fill)
        if a:
            row.append(anchor_label(a))
            row.append(pair(*(run.anchor(a, n) for n in SIZES)))
            row.append(pair(*(run.ratio(lambda r, n=n: run.ours(fill, n, r=r),
                                        lambda r, n=n: run.anchor(a, n, r))
                              for n in SIZES)))
        else:
            row += ["—", "—", "—"]
        lines.append("| " + " | ".join(row) + " |")
    return "\n".join(lines)


def anchors_table(run):
    lines = ["| Anchor | ns/value (10³ / 10⁶) | Ours | ours ÷ anchor (10³ / 10⁶) |",
             "|---|---|---|---|"]
    names = list(STANDS_IN_FOR)
    for name in names:
        if run.anchor(name, SIZES[0]) is None:
            continue
        fill = STANDS_IN_FOR[name]
        row = [anchor_label(name), pair(*(run.anchor(name, n) for n in SIZES))]
        if fill:
            row.append(label(fill))
            if name.startswith("numpy"):
                row.append(pair(*(run.ours(fill, n) / run.anchor(name, n) for n in SIZES)))
            else:
                row.append(pair(*(run.ratio(lambda r, n=n: run.ours(fill, n, r=r),
                                            lambda r, n=n: run.anchor(name, n, r))
                                  for n in SIZES)))
        else:
            row += ["—", "—"]
        lines.append("| " + " | ".join(row) + " |")
    return "\n".join(lines)


def single_table(run):
    lines = ["| Generator | bulk | `randu(&u, 1)` through `CoreRNG&` | aim | "
             "`bits<G>` on the class | aim |",
             "|---|---|---|---|---|---|"]
    names = []
    for key in run.single:
        g = key.split("/")[0]
        if g not in names:
            names.append(g)
    for g in names:
        bulk = run.single.get(f"{g}/bulk")
        single = run.single.get(f"{g}/single")
        words = run.single.get(f"{g}/bits")
        if bulk is None:
            # The floor row: a plain array read, no generator behind it.
            lines.append(f"| {g} (the floor) | — | {fmt(single)} | — | {fmt(words)} | — |")
            continue
        single_aim = max(3 * bulk, 4.0)
        bits_aim = max(2 * bulk, 2.0)

        def mark(value, aim):
            return fmt(value) if value is None or value <= aim else f"**{fmt(value)}**"
        lines.append(f"| `{g}` | {fmt(bulk)} | {mark(single, single_aim)} | {fmt(single_aim)} | "
                     f"{mark(words, bits_aim)} | {fmt(bits_aim)} |")
    return "\n".join(lines)


def bridge_table(run):
    """The bridge rows, calls down and generator pairs across; bold misses its aim."""
    pairs = []
    for r in run.bridge:
        if (r["ours"], r["numpy"], r["aim"]) not in pairs:
            pairs.append((r["ours"], r["numpy"], r["aim"]))
    calls = []
    for r in run.bridge:
        if r["call"] not in calls:
            calls.append(r["call"])
    lines = ["| call | " + " | ".join(f"our `{a}` ÷ numpy `{b}`" for a, b, _ in pairs) + " |",
             "|---|" + "---|" * len(pairs),
             "| aim | " + " | ".join(f"≤ {aim:.1f}" for _, _, aim in pairs) + " |"]
    for call in calls:
        cells = []
        for a, b, aim in pairs:
            r = next((x for x in run.bridge if x["call"] == call and x["ours"] == a), None)
            if r is None:
                cells.append("—")
                continue
            ratio = f"{r['ratio']:.2f}" if r["ratio"] <= aim else f"**{r['ratio']:.2f}**"
            cells.append(f"{ratio} ({fmt(r['ours_ns'])} / {fmt(r['numpy_ns'])})")
        lines.append(f"| `{call}` | " + " | ".join(cells) + " |")
    return "\n".join(lines)


def dist_table(run):
    d = run.dists
    rows = [
        ("`normal(philox4x32)`", "philox4x32/normal/10000",
         "`dsfmt19937::randn`", "dsfmt19937/randn/10000"),
        ("`normal(threefry4x64)`", "threefry4x64/normal/10000",
         "`mt19937ar::randn`", "mt19937ar/randn/10000"),
        ("`normal(mlfg6331_64)`", "mlfg6331_64/normal/10000",
         "`std::mt19937` + `normal_distribution`", "mt19937+normal_distribution/normal/10000"),
        ("`normal(mrg32k3a)`", "mrg32k3a/normal/10000", "", None),
        ("`uniformInt(philox4x32, n)`", "philox4x32/uniformInt",
         "`std::mt19937` + `uniform_int_distribution`",
         "mt19937+uniform_int_distribution/uniformInt"),
        ("`shuffle` of 10⁴ with `philox4x32`", "philox4x32/shuffle",
         "`std::shuffle` with `std::mt19937`", "mt19937+std::shuffle/shuffle"),
    ]
    lines = ["| What | ns/value | Compared with | ns/value |", "|---|---|---|---|"]
    for what, key, other, okey in rows:
        lines.append(f"| {what} | {fmt(d.get(key))} | {other} | "
                     f"{fmt(d.get(okey)) if okey else ''} |")
    return "\n".join(lines)


def jumps_table(run):
    j = run.jumps

    def us(key):
        return j[key][0] / 1e3 if key in j else None

    rows = ["| Operation | Time (µs) | Compared with |", "|---|---|---|"]
    jump = us("mrg32k3a/jumpToSubstream/2^51-1")
    draws = j.get("mrg32k3a/randu/coarse/2000")
    draws_us = draws[0] / 1e3 if draws else None
    compared = (f"{jump / draws_us:.2f} × drawing 2000 coarse values ({fmt(draws_us)} µs)"
                if jump and draws_us else "")
    rows.append(f"| `mrg32k3a::jumpToSubstream(2^51 − 1)` | {fmt(jump)} | {compared} |")
    rows.append("| `mrg32k3a::advance(2^64 − 1)`, coarse / full precision | "
                f"{pair(us('mrg32k3a/advance/coarse/-1'), us('mrg32k3a/advance/fullPrecision/-1'))}"
                " | |")
    for key, what in (("mlfg6331_64/jumpToSubstream(2^51-2)/manual_time",
                       "`mlfg6331_64::jumpToSubstream(2^51 − 2)`"),
                      ("mlfg6331_64/advance(2^64-1)/manual_time",
                       "`mlfg6331_64::advance(2^64 − 1)`")):
        counters = j[key][1] if key in j else {}
        ratios = [f"{counters[c]:.2f} × drawing {label} values"
                  for c, label in (("draws_1e5", "10⁵"), ("draws_1e4", "10⁴")) if c in counters]
        rows.append(f"| {what} | {fmt(us(key))} | {'; '.join(ratios)} |")
    return "\n".join(rows)


def chart(run, path):
    fills = run.fill_names
    n = SIZES[1]
    colors = {"portable": "#9ecae1", "avx2": "#4292c6", "widest": "#08519c"}
    anchors = [a for a in STANDS_IN_FOR if run.anchor(a, n) is not None]
    singles = [k[:-len("/bulk")] for k in run.single if k.endswith("/bulk")]
    top = 0.42 * max(len(fills), len(anchors)) + 1.6
    bottom = 0.42 * max(len(singles), 3 * len({r["ours"] for r in run.bridge})) + 1.6
    fig, ((left, right), (ones, bridge)) = plt.subplots(
        2, 2, figsize=(13, top + bottom),
        gridspec_kw={"width_ratios": [3, 2], "height_ratios": [top, bottom]})
    height = 0.26
    limit_shown = False
    for i, fill in enumerate(fills):
        y = len(fills) - 1 - i
        for k, cap in enumerate(CAPS):
            v = run.ours(fill, n, cap)
            if v is not None:
                left.barh(y + (1 - k) * height, v, height, color=colors[cap],
                          label=f"{run.paths[cap]}{' (widest)' if cap == 'widest' else ''}"
                          if i == 0 else None)
        if run.has_dirty:
            # The clean figure scaled by dirty ÷ clean, which is timed side by
            # side and so steadier than the dirty figure alone.
            clean, ratio = run.ours(fill, n, "widest"), run.dirty_ratio(fill, n, "widest")
            v = clean * ratio if clean is not None and ratio is not None else None
            if v is not None:
                left.plot(v, y - height, marker="x", color="#d62728", linestyle="none",
                          label="dirty upper state, widest" if i == 0 else None)
        lim = run.limit(fill, n)
        if lim is not None:
            left.plot([lim, lim], [y - 1.6 * height, y + 1.6 * height], color="black",
                      linewidth=2, label=None if limit_shown else "plain-loop limit")
            limit_shown = True
    left.set_yticks(range(len(fills)))
    left.set_yticklabels([label(f).replace("`", "") for f in reversed(fills)])
    left.set_xscale("log")
    left.set_xlabel("ns per value, 10⁶ values (log scale)")
    left.set_title("tarn_rng fills by kernel path")
    left.legend(loc="upper center", bbox_to_anchor=(0.5, -0.07), ncol=3, fontsize=8)
    left.grid(axis="x", which="both", alpha=0.3)
    values = [run.anchor(a, n) for a in anchors]
    right.barh(range(len(anchors))[::-1], values, color="#969696")
    right.set_yticks(range(len(anchors))[::-1])
    right.set_yticklabels([anchor_label(a).replace("`", "") for a in anchors], fontsize=8)
    right.set_xscale("log")
    right.set_xlabel("ns per value, 10⁶ values (log scale)")
    right.set_title("What a user would pick instead")
    right.grid(axis="x", which="both", alpha=0.3)
    single_chart(run, singles, ones)
    bridge_chart(run, bridge)
    fig.tight_layout()
    fig.savefig(path, dpi=110)


def single_chart(run, singles, ax):
    """Per generator: the bulk fill, bits<G> and randu(&u, 1) through a base,
    with the floor rows as lines."""
    kinds = [("bulk", "bulk fill", "#c6dbef"), ("bits", "bits<G> on the class", "#4292c6"),
             ("single", "randu(&u, 1) through CoreRNG&", "#08306b")]
    height = 0.26
    for i, g in enumerate(singles):
        y = len(singles) - 1 - i
        for k, (kind, what, color) in enumerate(kinds):
            v = run.single.get(f"{g}/{kind}")
            if v is not None:
                ax.barh(y + (1 - k) * height, v, height, color=color,
                        label=what if i == 0 else None)
    floors = [(run.single.get(f"array of values/{kind}"), style, what)
              for kind, style, what in (("bits", ":", "floor of next()"),
                                        ("single", "--", "floor of a call through a base"))]
    for v, style, what in floors:
        if v is not None:
            ax.axvline(v, color="black", linestyle=style, linewidth=1, label=what)
    ax.set_yticks(range(len(singles)))
    ax.set_yticklabels(list(reversed(singles)), fontsize=8)
    ax.set_xlabel("ns per value")
    ax.set_title("One value at a time")
    ax.legend(loc="upper center", bbox_to_anchor=(0.5, -0.09), ncol=3, fontsize=7)
    ax.grid(axis="x", alpha=0.3)


def bridge_chart(run, ax):
    """numpy's Generator over ours ÷ over numpy's, each pair with its aim."""
    rows = list(reversed(run.bridge))
    if not rows:
        ax.set_visible(False)
        return
    y = range(len(rows))
    ax.barh(y, [r["ratio"] for r in rows],
            color=["#4292c6" if r["ratio"] <= r["aim"] else "#d62728" for r in rows])
    for k, r in enumerate(rows):
        ax.plot([r["aim"], r["aim"]], [k - 0.4, k + 0.4], color="black", linewidth=2,
                label="aim" if k == 0 else None)
    ax.set_yticks(list(y))
    ax.set_yticklabels([f"{r['call']}: {r['ours']} ÷ {r['numpy']}" for r in rows], fontsize=7)
    ax.set_xlabel("ours ÷ numpy's (red: above its aim)")
    ax.set_title("numpy's Generator over ours")
    ax.legend(loc="lower right", fontsize=7)
    ax.grid(axis="x", alpha=0.3)


def markdown(run, args):
    model, vector, cpus = cpu_info()
    paths = ", ".join(f"`{c if c != 'widest' else 'unset'}` → {run.paths[c]}" for c in CAPS)
    worst_dirty = []
    for fill in run.fill_names:
        for cap in ("portable", "widest"):
            x = run.dirty_ratio(fill, SIZES[1], cap)
            if x is not None and x > 1.1:
                worst_dirty.append(f"{label(fill)} ({run.paths[cap]}, {x:.2f} ×)")
    behind = []
    for fill in run.fill_names:
        x = run.ratio(lambda r: run.ours(fill, SIZES[1], r=r), lambda r: run.limit(fill, SIZES[1], r))
        if x is not None and x > 1.05:
            behind.append(f"{label(fill)} ({x:.2f} ×)")
    single = open_section(args.markdown, "One value at a time")
    bridge = open_section(args.markdown, "Through numpy's Generator")
    dists = open_section(args.markdown, "Distributions")
    # Sections measured by programs of their own, kept as they stand.
    kept = "".join(f"\n## {title}\n{text.rstrip()}\n" for title in ("The last fills", "Plans of whole arrays")
                   if (text := open_section(args.markdown, title)))
    out = f"""# Benchmark figures

Written by `scripts/bench` from one run: a Release build (`build/bench`),
every program pinned to CPU {args.core} with `--benchmark_repetitions=5`
(the repetitions of a program's benchmarks interleaved at random), medians
in ns per value (CPU time). The fills of `bench_fills` ran
{run.rounds} times under each kernel cap, interleaved with the limit loops
and the anchors; a figure is the median over those {run.rounds} rounds, and
every ratio is formed within a round (two rows timed minutes apart on a
busy machine differ by more than rows timed side by side) before the median
is taken.

- CPU: {model}, {cpus} logical CPUs; vector extensions: {' '.join(vector)}
- Compiler: {args.compiler}; library and programs `-O3 -ffp-contract=off`,
  the limit loops `{run.limit_flags}`
- Kernel path (`tarn_rng::simdPath()`) per `TARN_RNG_SIMD`: {paths}
- numpy {run.numpy_version} with Debian's `/usr/bin/python3`, timed by
  `bench/numpy_bench.py` (timeit, median of 5)

## Fills

Each cell is 10³ / 10⁶ values. **dirty ÷ clean**: the same fill called with
the upper halves of the vector registers left dirty (`vpcmpeqb
%ymm15,%ymm15,%ymm15` and no `vzeroupper` before every call) against clean
ones, each dirty call timed right beside a clean one. **limit**: the same bits from a plain scalar loop compiled for this
CPU (`bench_limits`; each loop first reproduces the library's first 10⁴
values). **÷ limit** and **÷ anchor** compare the widest path; below 1 is
faster than the other row. `mcg16807`, `shr3cong`, `swb2712` and
`philox4x32` clear the upper state at the start of a long fill
(`clearUpperVectorState`), so their dirty figures should match the clean
ones.

{fills_table(run)}

{"Slower than its limit at 10⁶ values on the widest path: " + "; ".join(behind) + "."
 if behind else "Every fill with a limit loop is at or below it at 10⁶ values on the widest path."}

{"Dirty upper state costs more than 1.1 × in: " + "; ".join(worst_dirty) + "."
 if worst_dirty else "No fill runs more than 1.1 × slower with dirty upper state."}

![ns per value by kernel path, with limits and anchors; one value at a time; numpy's Generator over ours](benchmarks.png)

## Anchors

What a user would pick instead, beside the fill of ours it stands in for
(the widest path). numpy's rows are one call of the Generator method per
array, as written in Python, allocation included; its ratios compare
figures timed minutes apart.

{anchors_table(run)}

## One value at a time

{single_intro(single)}

{single_table(run)}
{single_outro(single)}
## Through numpy's Generator
{bridge_section(bridge, run)}
## Distributions

`bench_distributions`, one run, ns per value over 10⁴ values:

{dist_table(run)}
{dists_outro(dists)}
## Jumps

`bench_mrg32k3a` and `bench_mlfg6331_64`, one run each, filtered to the
jumps and the draws they are set beside (the `mlfg6331_64` ones time fills
of 10⁵ and of 10⁴ values right after every jump; the aim for both jumps is
under 0.5 × 10⁵ values):

{jumps_table(run)}
{kept}"""
    return out


def open_section(path, title):
    """The text of a section of the current report, or ''."""
    try:
        with open(path) as f:
            text = f.read()
    except OSError:
        return ""
    m = re.search(rf"^## {re.escape(title)}\n(.*?)(?=^## |\Z)", text, re.S | re.M)
    return m.group(1) if m else ""


def prose(section, after_table):
    """The paragraphs of a section before its table or after it."""
    blocks = section.strip("\n").split("\n\n")
    table = [i for i, b in enumerate(blocks) if b.lstrip().startswith("|")]
    if not table:
        return []
    return blocks[table[-1] + 1:] if after_table else blocks[:table[0]]


def single_intro(section):
    kept = prose(section, False)
    return "\n\n".join(kept) if kept else (
        "`bench_single_draw`, one run: per value, a bulk fill of 10⁴ values,\n"
        "`randu(&u, 1)` in a loop, and `tarn_rng::bits<G>` words in a loop. The aim is\n"
        "a single draw within 3 × the bulk cost per value, or 4 ns where 3 × bulk is\n"
        "less (one call's own cost).")


def single_outro(section):
    kept = prose(section, True)
    return ("\n" + "\n\n".join(kept) + "\n") if kept else ""


def bridge_section(section, run):
    """The table from this run (bench.py --bridge --json), the prose around it kept."""
    if not run.bridge:
        return section if section else "\n"
    intro = prose(section, False)
    outro = prose(section, True)
    text = "\n" + ("\n\n".join(intro) + "\n\n" if intro else "") + bridge_table(run) + "\n"
    return text + ("\n" + "\n\n".join(outro) + "\n" if outro else "")


def dists_outro(section):
    # The "### Samplers" part is bench/samplers_report.py's: kept whole here
    # and rewritten by it after this report.
    samplers = re.search(r"^### Samplers\n.*", section, re.S | re.M)
    if samplers:
        section = section[:samplers.start()]
    kept = prose(section, True)
    out = ("\n" + "\n\n".join(kept) + "\n") if kept else ""
    if samplers:
        out += "\n" + samplers.group(0).rstrip("\n") + "\n"
    return out


def main():
    p = argparse.ArgumentParser()
    p.add_argument("--results", required=True)
    p.add_argument("--rounds", type=int, default=3)
    p.add_argument("--core", default="?")
    p.add_argument("--compiler", default="?")
    p.add_argument("--markdown", required=True)
    p.add_argument("--chart", required=True)
    args = p.parse_args()
    run = Run(args.results, args.rounds)
    text = markdown(run, args)
    chart(run, args.chart)
    with open(args.markdown, "w") as f:
        f.write(text)


if __name__ == "__main__":
    main()
