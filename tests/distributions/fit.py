"""Goodness of fit of the library's samplers against scipy.stats.

Usage: fit.py DRAW_PROGRAM CASES_FILE...

Each cases file (cases_*.py beside this one) defines CASES, a list of
dicts:
  sampler   the name in tarn_rng/samplers.h, e.g. "standardGamma"
  params    its parameters, in order (numbers; counts as ints)
  dist      a frozen scipy.stats distribution the values must follow
  n         how many values (default 200000)
  generator default "philox4x32"; seed default 20260101
  test      "ks" (continuous, default for float samplers) or "chi2" (counts)
  alpha     the p-value below which the case fails (default 1e-4)
  transform optional function applied to the values before the test
            (e.g. to test a tail or a derived quantity)

The seeds are fixed, so every run draws the same values: a case that passes
passes always. alpha is set so that a correct sampler passes and a wrong
branch (a wrong constant, a missing term) fails; each family's notes say
which case shows that.
"""
import importlib.util
import os
import subprocess
import sys

import numpy as np
from scipy import stats

DTYPES = {"float64": np.float64, "float32": np.float32, "uint64": np.uint64, "uint8": np.uint8}


def draw(program, case):
    args = [program, case.get("generator", "philox4x32"), str(case.get("seed", 20260101)),
            case["sampler"], str(case.get("n", 200000))]
    args += [repr(float(p)) if isinstance(p, float) else str(p) for p in case["params"]]
    done = subprocess.run(args, stdout=subprocess.PIPE, stderr=subprocess.PIPE, check=False)
    if done.returncode != 0:
        raise RuntimeError("%s: exit %d: %s" % (" ".join(args), done.returncode,
                                                done.stderr.decode()))
    return done.stdout


def chi2_counts(values, dist, min_expected=5.0):
    """Pearson chi-square on integer values, bins merged from both ends until
    each expects at least min_expected."""
    values = values.astype(np.float64)
    n = len(values)
    lo, hi = int(values.min()), int(values.max())
    # Bins over the range the pmf gives weight to, plus the two tails.
    a = int(dist.ppf(1e-12)) if np.isfinite(dist.ppf(1e-12)) else lo
    b = int(dist.ppf(1 - 1e-12)) if np.isfinite(dist.ppf(1 - 1e-12)) else hi
    a, b = min(a, lo), max(b, hi)
    if b - a > 200000:
        raise ValueError("support too wide for a binned test; use a transform")
    ks = np.arange(a, b + 1)
    expected = dist.pmf(ks) * n
    expected[0] += dist.cdf(a - 1) * n
    expected[-1] += dist.sf(b) * n
    observed = np.bincount((values - a).astype(np.int64), minlength=len(ks))[: len(ks)]
    # Merge adjacent bins left to right until each expects enough.
    obs_m, exp_m = [], []
    o_acc = e_acc = 0.0
    for o, e in zip(observed, expected):
        o_acc += o
        e_acc += e
        if e_acc >= min_expected:
            obs_m.append(o_acc)
            exp_m.append(e_acc)
            o_acc = e_acc = 0.0
    if e_acc > 0 or o_acc > 0:
        if exp_m:
            obs_m[-1] += o_acc
            exp_m[-1] += e_acc
        else:
            obs_m.append(o_acc)
            exp_m.append(e_acc)
    obs_m, exp_m = np.array(obs_m), np.array(exp_m)
    if len(obs_m) < 2:
        # One bin: every value must be the single point of the support.
        return 1.0 if obs_m.sum() == n else 0.0
    stat = float(((obs_m - exp_m) ** 2 / exp_m).sum())
    return float(stats.chi2.sf(stat, len(obs_m) - 1))


def run_case(program, case):
    raw = draw(program, case)
    dtype = case.get("dtype")
    if dtype is None:
        dtype = np.uint64 if case.get("test") == "chi2" else np.float64
    values = np.frombuffer(raw, dtype=dtype)
    if len(values) != case.get("n", 200000):
        raise RuntimeError("wrong number of values")
    if "transform" in case:
        values = case["transform"](values)
    if case.get("test", "ks") == "chi2":
        p = chi2_counts(values, case["dist"])
    else:
        if np.isnan(values).any():
            return 0.0
        p = float(stats.kstest(values.astype(np.float64), case["dist"].cdf).pvalue)
    return p


def load(path):
    found = importlib.util.spec_from_file_location(os.path.basename(path)[:-3], path)
    module = importlib.util.module_from_spec(found)
    found.loader.exec_module(module)
    return module.CASES


def main():
    program, files = sys.argv[1], sys.argv[2:]
    failed = 0
    total = 0
    for path in files:
        for case in load(path):
            total += 1
            label = "%s(%s) on %s" % (case["sampler"], ", ".join(map(str, case["params"])),
                                      case.get("generator", "philox4x32"))
            try:
                p = run_case(program, case)
            except Exception as e:  # a driver failure fails the case
                print("FAIL %s: %s" % (label, e))
                failed += 1
                continue
            ok = p >= case.get("alpha", 1e-4)
            print("%s %s: p = %.3g" % ("ok  " if ok else "FAIL", label, p))
            failed += not ok
    print("%d passed, %d failed" % (total - failed, failed))
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
