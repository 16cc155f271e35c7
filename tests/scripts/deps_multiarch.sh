#!/usr/bin/env bash
# scripts/deps on a machine that has every package, some in two
# architectures (dpkg-query then prints one status line per copy), run by a
# user without root: it must find nothing missing and call neither apt-get
# nor sudo.
set -euo pipefail
deps=$1
fake=$(mktemp -d)
trap 'rm -rf "$fake"' EXIT
# Two copies of every package, each printed with the caller's format.
cat >"$fake/dpkg-query" <<'SH'
#!/bin/sh
for a in "$@"; do
  case $a in -f=*) fmt=${a#-f=} ;; esac
done
one=$(printf '%s' "$fmt" | sed 's/[$][{]Status[}]/install ok installed/')
printf "$one$one"
SH
for tool in apt-get sudo; do
  printf '#!/bin/sh\necho "%s called" >&2\nexit 1\n' "$tool" >"$fake/$tool"
done
printf '#!/bin/sh\necho 1000\n' >"$fake/id"
chmod +x "$fake"/*
out=$(PATH="$fake:$PATH" bash "$deps")
echo "$out"
case $out in
  "deps: all "*" packages present") ;;
  *) echo "expected every package to be found present" >&2; exit 1 ;;
esac
