#!/usr/bin/env bash
# The sampler benchmarks of both math modes side by side, then numpy's
# Generator(SFC64()) on the same table (docs/benchmarks.md, "Distributions").
#
#   bench/samplers.sh PORTABLE_BUILD PLATFORM_BUILD RESULTS [CORE [ROUNDS]]
#
# The builds are Release trees configured with -DTARN_RNG_BUILD_BENCHMARKS=ON
# and -DTARN_RNG_MATH=portable / =platform. Each round runs every family's
# program once per mode, one repetition of each benchmark in random order,
# the two modes in turn first, all pinned to CORE (default: the last CPU),
# so that a slow spell of a loaded machine falls on both modes alike, and
# then numpy's scripts on the same core; the report takes medians over the
# rounds.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
portable=$1 platform=$2 results=$3
core=${4:-$(($(nproc) - 1))}
rounds=${5:-5}
python=/usr/bin/python3
families=(gamma continuous counts categories)

mkdir -p "$results"
rm -f "$results"/samplers_*.json "$results"/numpy_samplers_*
for round in $(seq 1 "$rounds"); do
  if ((round % 2)); then modes=(portable platform); else modes=(platform portable); fi
  for family in "${families[@]}"; do
    for mode in "${modes[@]}"; do
      build=$portable
      [ "$mode" = platform ] && build=$platform
      echo "samplers: round $round $family $mode"
      taskset -c "$core" "$build/bench/bench_samplers_$family" \
        --benchmark_repetitions=1 --benchmark_enable_random_interleaving=true \
        --benchmark_min_time=0.1 \
        --benchmark_out="$results/samplers_${family}_${mode}_$round.json" \
        --benchmark_out_format=json >/dev/null
    done
  done
  echo "samplers: round $round numpy"
  taskset -c "$core" "$python" "$root/bench/numpy_samplers.py" --json \
    >"$results/numpy_samplers_gamma_$round.json"
  taskset -c "$core" "$python" "$root/bench/numpy_samplers_continuous.py" 5 \
    >"$results/numpy_samplers_continuous_$round.txt"
  taskset -c "$core" "$python" "$root/bench/numpy_samplers_counts.py" \
    >"$results/numpy_samplers_counts_$round.json"
  taskset -c "$core" "$python" "$root/bench/numpy_samplers_categories.py" \
    >"$results/numpy_samplers_categories_$round.json"
done
