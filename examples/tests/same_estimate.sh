#!/usr/bin/env bash
# Runs each command given and checks that their last lines, the estimates,
# are the same text, and that the estimate is near pi (within 6 standard
# deviations of a plan of SAMPLES samples in all). Prints them side by side.
#   same_estimate.sh SAMPLES 'command 1' 'command 2' ...
set -euo pipefail
samples=$1
shift
first=""
status=0
for command in "$@"; do
  out=$(eval "$command")
  last=$(printf '%s\n' "$out" | tail -n 1)
  printf '%-70s %s\n' "$command" "$last"
  if [ -z "$first" ]; then
    first=$last
  elif [ "$last" != "$first" ]; then
    echo "differs from the first estimate $first" >&2
    status=1
  fi
done
# The estimate is 4 h / n with h binomial(n, pi/4): its deviation is
# 4 sqrt(p (1 - p) / n), p = pi/4.
awk -v e="$first" -v n="$samples" 'BEGIN {
  pi = atan2(0, -1); p = pi / 4; sd = 4 * sqrt(p * (1 - p) / n);
  if (e - pi > 6 * sd || pi - e > 6 * sd) { print "estimate " e " is not near pi" > "/dev/stderr"; exit 1 }
}' || status=1
exit $status
