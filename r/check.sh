#!/bin/sh
# r/check.sh REPO DRAW_PROGRAM WORK_DIR: builds the R package tarnrng from
# a copy of r/tarnrng (the checkout is left as it is), installs it into a
# temporary library and runs R CMD check on the built tarball, its tests
# comparing with DRAW_PROGRAM (tarn_rng_draw). Fails on any ERROR or
# WARNING of the check; exits 77 (skipped) where R is absent.
set -eu
repo=$1
draw=$2
work=$3

if ! command -v R >/dev/null 2>&1; then
  echo "R not found: the R package is not checked"
  exit 77
fi
rm -rf "$work"
mkdir -p "$work/stage" "$work/lib"
cp -R "$repo/r/tarnrng" "$work/stage/tarnrng"
# Whatever an install from the checkout left there: take the sources afresh.
rm -rf "$work/stage/tarnrng/src/lib" "$work/stage/tarnrng/src/Makevars"
find "$work/stage/tarnrng/src" \( -name '*.o' -o -name '*.so' \) -exec rm -f {} +
(cd "$work/stage/tarnrng" && TARN_RNG_SOURCE_DIR=$repo sh ./configure && sh ./cleanup)

cd "$work"
R CMD build --no-manual stage/tarnrng
tarball=$(ls tarnrng_*.tar.gz)
export MAKEFLAGS="${MAKEFLAGS:--j4}"
R CMD INSTALL -l "$work/lib" "$tarball"
# _R_CHECK_SYSTEM_CLOCK_=0: the check would ask a time server for the date.
TARN_RNG_DRAW=$draw _R_CHECK_SYSTEM_CLOCK_=0 R CMD check --no-manual "$tarball"
log=tarnrng.Rcheck/00check.log
if grep -q '^Status: OK' "$log"; then
  exit 0
fi
if grep -E -q '(ERROR|WARNING)' "$log"; then
  echo "R CMD check: errors or warnings (see $work/$log)" >&2
  exit 1
fi
echo "R CMD check: notes only:"
grep -B1 -A6 'NOTE' "$log" || true
