#!/usr/bin/env bash
# Checks the plan's definition from outside the examples: the hits of chunk 1
# (those of a two-chunk run less those of a one-chunk run) are the pairs of
# substream 1's deviates, as tarn-rng prints them, with u*u + v*v < 1.0,
# counted by awk in doubles.
#   plan_check.sh PARALLEL_PI TARN_RNG GEN SEED SAMPLES
set -euo pipefail
pi=$1 cli=$2 gen=$3 seed=$4 samples=$5
hits() { "$pi" --gen "$gen" --seed "$seed" --chunks "$1" --samples-per-chunk "$samples" | sed -n 's/^hits //p'; }
one=$(hits 1)
two=$(hits 2)
counted=$("$cli" --gen "$gen" --seed "$seed" --substream 1 --count $((2 * samples)) --format text |
  awk 'NR % 2 == 1 { u = $1 } NR % 2 == 0 { if (u * u + $1 * $1 < 1.0) h++ } END { print h + 0 }')
echo "chunk 1: parallel_pi $((two - one)), from tarn-rng's substream 1 $counted"
[ "$((two - one))" -eq "$counted" ]
