#!/usr/bin/env bash
# Runs each command given; each must succeed and print "same bits" with the
# same hash as the first. Prints them side by side.
#   same_output.sh 'command 1' 'command 2' ...
set -euo pipefail
first=""
status=0
for command in "$@"; do
  out=$(eval "$command" | tail -n 1)
  printf '%-90s %s\n' "$command" "$out"
  case $out in
    "same bits"*) ;;
    *) echo "not the one array" >&2; status=1 ;;
  esac
  if [ -z "$first" ]; then
    first=$out
  elif [ "$out" != "$first" ]; then
    echo "differs from the first run" >&2
    status=1
  fi
done
exit $status
