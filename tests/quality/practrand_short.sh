#!/bin/sh
# A short PractRand run through tarn-rng's words, the pipe of
# scripts/quality: two good generators read to 16 MB must show no failure,
# mcg16807, whose 32-bit words hold 31 random bits, must fail by 1 MB (the
# battery reads what the pipe carries and has the power to see it), and the
# f64 words of scripts/quality_f64_words.cpp must be floor(u * 2^53) mod 2^32
# of the deviates, computed by Python from their text, and pass to 4 MB.
# The seeds are fixed, so every run reads the same words.
#
#   practrand_short.sh TARN_RNG RNG_TEST F64_WORDS PYTHON3
#   practrand_short.sh --missing    (PractRand's source was not found)
set -eu
if [ "$1" = --missing ]; then
  echo "PractRand 0.94's source was not found (the shared tools folder, or TARN_RNG_PRACTRAND_SRC); skipped"
  exit 77
fi
tarn=$1 rng_test=$2 f64_words=$3 python=$4
seed=20260101
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
status=0

# run NAME SIZE COMMAND...: the log of RNG_test on the words COMMAND writes.
run() {
  name=$1 size=$2
  shift 2
  "$@" | "$rng_test" stdin32 -tlmin 1MB -tlmax "$size" >"$tmp/$name.log" 2>"$tmp/$name.err" || true
  # RNG_test exits 0 also when its input ends early: that is no result.
  if grep -q 'error reading standard input' "$tmp/$name.err" || ! grep -q '^length= ' "$tmp/$name.log"; then
    echo "$name: RNG_test read no result:"; cat "$tmp/$name.err" "$tmp/$name.log"
    status=1
    return 1
  fi
  echo "$name: $(grep '^length= ' "$tmp/$name.log" | tail -1)"
}
fails() { grep -q 'FAIL' "$tmp/$1.log"; }

for gen in philox4x32 mt19937ar; do
  if run "$gen" 16MB "$tarn" --gen "$gen" --seed "$seed" --format u32 --count inf; then
    if ! grep -q '^length= 16 megabytes' "$tmp/$gen.log" || fails "$gen"; then
      echo "$gen: expected no failure to 16 MB:"; cat "$tmp/$gen.log"; status=1
    fi
  fi
done

if run mcg16807 1MB "$tarn" --gen mcg16807 --seed "$seed" --format u32 --count inf; then
  fails mcg16807 || { echo "mcg16807: expected a failure at 1 MB:"; cat "$tmp/mcg16807.log"; status=1; }
fi

"$tarn" --gen philox4x32 --seed "$seed" --format text --count 1000 >"$tmp/u.txt"
"$tarn" --gen philox4x32 --seed "$seed" --format f64 --count 1000 | "$f64_words" 53 |
  od -An -v -t u4 | tr -s ' ' '\n' | sed '/^$/d' >"$tmp/words.txt"
"$python" -c '
import sys
us = [float(line) for line in open(sys.argv[1])]
print("\n".join(str(int(u * 2**53) % 2**32) for u in us))' "$tmp/u.txt" >"$tmp/expected.txt"
if cmp -s "$tmp/words.txt" "$tmp/expected.txt"; then
  echo "philox4x32 f64 words: the 1000 first are floor(u * 2^53) mod 2^32"
else
  echo "philox4x32 f64 words differ from floor(u * 2^53) mod 2^32:"
  diff "$tmp/expected.txt" "$tmp/words.txt" | head; status=1
fi
if run philox4x32.f64 4MB sh -c "'$tarn' --gen philox4x32 --seed $seed --format f64 --count inf | '$f64_words' 53"; then
  fails philox4x32.f64 && { echo "philox4x32 f64 words: expected no failure to 4 MB:"; cat "$tmp/philox4x32.f64.log"; status=1; }
fi
exit $status
