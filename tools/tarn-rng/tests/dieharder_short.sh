#!/bin/sh
# A short dieharder run on two generators through tarn-rng's u32 words:
# birthday spacings, overlapping 5-permutations and runs, 100 p-values each
# (dieharder's default). The words come from fixed seeds, so the p-values
# are the same on every run; only a FAILED verdict fails the test (a WEAK
# one is what chance gives now and then). The whole battery is
# scripts/quality.
#
#   dieharder_short.sh TARN_RNG
set -eu
tarn=$1
if ! command -v dieharder >/dev/null 2>&1; then
  echo "dieharder is not installed (scripts/deps installs it); skipped"
  exit 77
fi

status=0
for gen in philox4x32 mt19937ar; do
  for test in 0 1 15; do
    # dieharder ignores -S for piped input; it is fixed all the same.
    out=$("$tarn" --gen "$gen" --seed 20260101 --format u32 --count inf |
          dieharder -g 200 -d "$test" -p 100 -S 1)
    verdicts=$(printf '%s\n' "$out" | grep -E '\|(  PASSED  |   WEAK   |  FAILED  )$' || true)
    if [ -z "$verdicts" ]; then
      printf '%s: dieharder -d %s gave no verdict:\n%s\n' "$gen" "$test" "$out"
      status=1
      continue
    fi
    printf '%s\n' "$verdicts" | sed "s/^/$gen /"
    if printf '%s\n' "$verdicts" | grep -q FAILED; then status=1; fi
  done
done
exit $status
