// The limit: for each generator whose fill the library vectorises, the very
// same deviates from a plain scalar loop, written from the published
// algorithm and compiled -O3 -march=native -ffp-contract=off (this program
// alone), at 10^3 and 10^6 values, ns per value. It is what the compiler
// makes of the straightforward code on this machine, so a fill slower than
// its limit has room to gain.
//
// Each loop starts from the library generator's State and, before anything
// is timed, must give the library's bits for 10^4 values; the program
// aborts otherwise.
//
// Names: GENERATOR/randu[/full|/coarse]/limit/N.
#include <benchmark/benchmark.h>

#include <tarn_rng/dsfmt19937.h>
#include <tarn_rng/mlfg6331_64.h>
#include <tarn_rng/mrg32k3a.h>
#include <tarn_rng/mt19937ar.h>
#include <tarn_rng/philox4x32.h>
#include <tarn_rng/threefry4x64.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <type_traits>
#include <vector>

#include "per_value.h"

namespace {

using std::uint32_t;
using std::uint64_t;

constexpr uint32_t SEED = 12345;
constexpr uint64_t STREAM = 3;
constexpr std::size_t CHECKED = 10000;

// The open conversion of the counter-based generators: z * c + c.
constexpr double OPEN_SCALE = 0x1.fffffffffffffp-54;  // 2^-53 - 2^-106

double asDouble(uint64_t bits) {
  double d;
  std::memcpy(&d, &bits, sizeof d);
  return d;
}

// MT19937 (Matsumoto and Nishimura), the reference generation loop and
// tempering; 32-bit deviates (w + 0.5) 2^-32, 53-bit ones from two words.
class Mt19937 {
 public:
  Mt19937(const tarn_rng::mt19937ar& g, bool full) : full(full) {
    tarn_rng::mt19937ar::State s;
    g.getState(s);
    std::memcpy(mt, s.words(), sizeof mt);
    mti = s.position();
  }

  void fill(double* out, std::size_t n) {
    if (full) {
      for (std::size_t i = 0; i < n; ++i) {
        double u;
        do {
          const uint32_t a = next() >> 5;
          const uint32_t b = next() >> 6;
          u = (static_cast<double>(a) * 67108864.0 + static_cast<double>(b)) * 0x1p-53;
        } while (u == 0.0);
        out[i] = u;
      }
    } else {
      for (std::size_t i = 0; i < n; ++i) out[i] = (static_cast<double>(next()) + 0.5) * 0x1p-32;
    }
  }

 private:
  static constexpr int N = 624;
  static constexpr int M = 397;
  static constexpr uint32_t MATRIX_A = 0x9908B0DF;
  static constexpr uint32_t UPPER = 0x80000000;
  static constexpr uint32_t LOWER = 0x7FFFFFFF;

  uint32_t next() {
    static constexpr uint32_t mag01[2] = {0, MATRIX_A};
    if (mti >= N) {
      int k = 0;
      uint32_t y;
      for (; k < N - M; ++k) {
        y = (mt[k] & UPPER) | (mt[k + 1] & LOWER);
        mt[k] = mt[k + M] ^ (y >> 1) ^ mag01[y & 1];
      }
      for (; k < N - 1; ++k) {
        y = (mt[k] & UPPER) | (mt[k + 1] & LOWER);
        mt[k] = mt[k + (M - N)] ^ (y >> 1) ^ mag01[y & 1];
      }
      y = (mt[N - 1] & UPPER) | (mt[0] & LOWER);
      mt[N - 1] = mt[M - 1] ^ (y >> 1) ^ mag01[y & 1];
      mti = 0;
    }
    uint32_t y = mt[mti++];
    y ^= y >> 11;
    y ^= (y << 7) & 0x9D2C5680;
    y ^= (y << 15) & 0xEFC60000;
    y ^= y >> 18;
    return y;
  }

  bool full;
  uint32_t mt[N];
  uint32_t mti;
};

// dSFMT for the exponent 19937 (Saito and Matsumoto): 191 blocks of two
// 64-bit words and the lung, regenerated in place; each double of the block
// made odd in its last bit and moved from [1, 2) to (0, 1).
class Dsfmt19937 {
 public:
  explicit Dsfmt19937(const tarn_rng::dsfmt19937& g) {
    tarn_rng::dsfmt19937::State s;
    g.getState(s);
    // Words 0-767 as 64-bit halves, low word first; word 768 the index.
    for (int i = 0; i < 2 * (N + 1); ++i) {
      w[i] = uint64_t{s.elem[2 * i]} | (uint64_t{s.elem[2 * i + 1]} << 32);
    }
    idx = static_cast<int>(s.elem[768]);
  }

  void fill(double* out, std::size_t n) {
    for (std::size_t i = 0; i < n; ++i) {
      if (idx >= 2 * N) {
        regenerate();
        idx = 0;
      }
      out[i] = asDouble(w[idx++] | 1) - 1.0;
    }
  }

 private:
  static constexpr int N = 191;  // blocks of 128 bits
  static constexpr int POS1 = 117;
  static constexpr int SL1 = 19;
  static constexpr int SR = 12;
  static constexpr uint64_t MSK1 = 0x000FFAFFFFFFFB3F;
  static constexpr uint64_t MSK2 = 0x000FFDFFFC90FFFD;

  // Block r from a = block r (old), b = block r + POS1 and the lung.
  void recursion(int r, int b) {
    const uint64_t t0 = w[2 * r];
    const uint64_t t1 = w[2 * r + 1];
    const uint64_t l0 = lung[0];
    const uint64_t l1 = lung[1];
    lung[0] = (t0 << SL1) ^ (l1 >> 32) ^ (l1 << 32) ^ w[2 * b];
    lung[1] = (t1 << SL1) ^ (l0 >> 32) ^ (l0 << 32) ^ w[2 * b + 1];
    w[2 * r] = (lung[0] >> SR) ^ (lung[0] & MSK1) ^ t0;
    w[2 * r + 1] = (lung[1] >> SR) ^ (lung[1] & MSK2) ^ t1;
  }

  void regenerate() {
    lung[0] = w[2 * N];
    lung[1] = w[2 * N + 1];
    int i = 0;
    for (; i < N - POS1; ++i) recursion(i, i + POS1);
    for (; i < N; ++i) recursion(i, i + POS1 - N);
    w[2 * N] = lung[0];
    w[2 * N + 1] = lung[1];
  }

  uint64_t w[2 * (N + 1)];
  uint64_t lung[2] = {};
  int idx;
};

// MRG32k3a (L'Ecuyer), the recurrences in 64-bit signed integers with %;
// z = x - y mod m1 scaled by the double nearest 1/(m1 + 1), or two steps
// combined for 53 bits.
class Mrg32k3a {
 public:
  Mrg32k3a(const tarn_rng::mrg32k3a& g, bool full) : full(full) {
    tarn_rng::mrg32k3a::State s;
    g.getState(s);
    for (int i = 0; i < 3; ++i) {
      x[i] = s.elem[i];
      y[i] = s.elem[3 + i];
    }
  }

  void fill(double* out, std::size_t n) {
    constexpr double NORM = 0x1.000000d00000bp-32;
    if (full) {
      for (std::size_t i = 0; i < n; ++i) {
        const double h = static_cast<double>(step()) * NORM;
        const double l = (static_cast<double>(step()) * NORM) * 0x1p-24;
        double u = h + l;
        if (u >= 1.0) u -= 1.0;
        out[i] = u;
      }
    } else {
      for (std::size_t i = 0; i < n; ++i) out[i] = static_cast<double>(step()) * NORM;
    }
  }

 private:
  static constexpr std::int64_t M1 = 4294967087;
  static constexpr std::int64_t M2 = 4294944443;

  std::int64_t step() {
    std::int64_t p1 = (1403580 * x[1] - 810728 * x[0]) % M1;
    if (p1 < 0) p1 += M1;
    std::int64_t p2 = (527612 * y[2] - 1370589 * y[0]) % M2;
    if (p2 < 0) p2 += M2;
    x[0] = x[1];
    x[1] = x[2];
    x[2] = p1;
    y[0] = y[1];
    y[1] = y[2];
    y[2] = p2;
    return p1 >= p2 ? p1 - p2 : p1 - p2 + M1;
  }

  bool full;
  std::int64_t x[3];
  std::int64_t y[3];
};

// Philox4x32-10 (Salmon et al.), block by block; two doubles per block.
class Philox4x32 {
 public:
  explicit Philox4x32(const tarn_rng::philox4x32& g) {
    tarn_rng::philox4x32::State s;
    g.getState(s);
    key[0] = s.k0();
    key[1] = s.k1();
    c[0] = s.c0();
    c[1] = s.c1();
    c[2] = s.c2();
    c[3] = s.c3();
  }

  void fill(double* out, std::size_t n) {
    for (std::size_t i = 0; i + 2 <= n; i += 2) {
      uint32_t x[4] = {c[0], c[1], c[2], c[3]};
      uint32_t k0 = key[0];
      uint32_t k1 = key[1];
#pragma GCC unroll 10
      for (int r = 0; r < 10; ++r) {
        const uint64_t p = uint64_t{0xD2511F53} * x[0];
        const uint64_t q = uint64_t{0xCD9E8D57} * x[2];
        x[0] = static_cast<uint32_t>(q >> 32) ^ x[1] ^ k0;
        x[1] = static_cast<uint32_t>(q);
        x[2] = static_cast<uint32_t>(p >> 32) ^ x[3] ^ k1;
        x[3] = static_cast<uint32_t>(p);
        k0 += 0x9E3779B9;
        k1 += 0xBB67AE85;
      }
      for (int j = 0; j < 4 && ++c[j] == 0; ++j) {
      }
      out[i] = static_cast<double>((uint64_t{x[0]} << 21) ^ x[1]) * OPEN_SCALE + OPEN_SCALE;
      out[i + 1] = static_cast<double>((uint64_t{x[2]} << 21) ^ x[3]) * OPEN_SCALE + OPEN_SCALE;
    }
  }

 private:
  uint32_t key[2];
  uint32_t c[4];
};

// Threefry4x64-20 (Salmon et al., after Threefish-256), block by block; four
// doubles per block from the top 53 bits of each word.
class Threefry4x64 {
 public:
  explicit Threefry4x64(const tarn_rng::threefry4x64& g) {
    tarn_rng::threefry4x64::State s;
    g.getState(s);
    for (int i = 0; i < 4; ++i) {
      ks[i] = (uint64_t{s.elem[2 * i]} << 32) | s.elem[2 * i + 1];
      c[i] = (uint64_t{s.elem[8 + 2 * i]} << 32) | s.elem[8 + 2 * i + 1];
    }
    ks[4] = 0x1BD11BDAA9FC1A22 ^ ks[0] ^ ks[1] ^ ks[2] ^ ks[3];
  }

  void fill(double* out, std::size_t n) {
    for (std::size_t i = 0; i + 4 <= n; i += 4) {
      uint64_t x[4];
      for (int j = 0; j < 4; ++j) x[j] = c[j] + ks[j];
      // Five groups of four rounds, the rotations of Threefish-256, each
      // group followed by a key injection.
      const auto even = [&x](unsigned a, unsigned b) {
        x[0] += x[1];
        x[1] = rotl(x[1], a) ^ x[0];
        x[2] += x[3];
        x[3] = rotl(x[3], b) ^ x[2];
      };
      const auto odd = [&x](unsigned a, unsigned b) {
        x[0] += x[3];
        x[3] = rotl(x[3], a) ^ x[0];
        x[2] += x[1];
        x[1] = rotl(x[1], b) ^ x[2];
      };
      const auto inject = [&x, this](unsigned s) {
        for (unsigned j = 0; j < 4; ++j) x[j] += ks[(s + j) % 5];
        x[3] += s;
      };
      even(14, 16), odd(52, 57), even(23, 40), odd(5, 37), inject(1);
      even(25, 33), odd(46, 12), even(58, 22), odd(32, 32), inject(2);
      even(14, 16), odd(52, 57), even(23, 40), odd(5, 37), inject(3);
      even(25, 33), odd(46, 12), even(58, 22), odd(32, 32), inject(4);
      even(14, 16), odd(52, 57), even(23, 40), odd(5, 37), inject(5);
      for (int j = 0; j < 4 && ++c[j] == 0; ++j) {
      }
      for (int j = 0; j < 4; ++j) {
        out[i + j] = static_cast<double>(x[j] >> 11) * OPEN_SCALE + OPEN_SCALE;
      }
    }
  }

 private:
  static uint64_t rotl(uint64_t v, unsigned r) { return (v << r) | (v >> (64 - r)); }

  uint64_t ks[5];
  uint64_t c[4];
};

// The multiplicative lagged Fibonacci generator x_n = x_(n-63) x_(n-31) mod
// 2^64 on a ring of 63 words; the word rounded to 53 bits times 2^-64.
class Mlfg6331_64 {
 public:
  explicit Mlfg6331_64(const tarn_rng::mlfg6331_64& g) {
    tarn_rng::mlfg6331_64::State s;
    g.getState(s);
    for (int i = 0; i < L; ++i) t[i] = s.lagTable(i);
    newest = static_cast<int>(s.lagIndex());
  }

  void fill(double* out, std::size_t n) {
    for (std::size_t i = 0; i < n; ++i) {
      newest = newest == L - 1 ? 0 : newest + 1;
      const int partner = newest >= L - 32 ? newest + 32 - L : newest + 32;
      const uint64_t x = t[newest] * t[partner];
      t[newest] = x;
      const double h = static_cast<double>(static_cast<std::int64_t>(x >> 32)) * 0x1p32;
      const double l = static_cast<double>(static_cast<std::int64_t>(x & 0xFFFFFFFF));
      const double u = (h + l) * 0x1p-64;
      out[i] = u == 1.0 ? 0x1.fffffffffffffp-1 : u;
    }
  }

 private:
  static constexpr int L = 63;
  uint64_t t[L];
  int newest;
};

template <class G>
G make(bool full) {
  if constexpr (std::is_base_of<tarn_rng::CoreStreamRNG, G>::value) {
    return G(SEED, STREAM, full);
  } else {
    return G(SEED, full);
  }
}

template <class Loop, class G>
Loop limitOf(const G& g, bool full) {
  if constexpr (std::is_constructible<Loop, const G&, bool>::value) {
    return Loop(g, full);
  } else {
    (void)full;
    return Loop(g);
  }
}

// The loop must give the library's bits before it may stand for its limit.
template <class Loop, class G>
void checkSameBits(const std::string& name, bool full) {
  G g = make<G>(full);
  Loop loop = limitOf<Loop>(g, full);
  std::vector<double> ours(CHECKED);
  std::vector<double> limit(CHECKED);
  g.randu(ours.data(), CHECKED);
  loop.fill(limit.data(), CHECKED);
  for (std::size_t i = 0; i < CHECKED; ++i) {
    if (std::memcmp(&ours[i], &limit[i], sizeof(double)) != 0) {
      std::fprintf(stderr, "bench_limits: %s differs from the library at value %zu (%a, not %a)\n",
                   name.c_str(), i, limit[i], ours[i]);
      std::abort();
    }
  }
}

template <class Loop, class G>
void timeLimit(benchmark::State& state, bool full) {
  G g = make<G>(full);
  Loop loop = limitOf<Loop>(g, full);
  timeFill(state, [&](double* out, std::size_t n) { loop.fill(out, n); });
}

template <class Loop, class G>
void add(const std::string& name, bool full) {
  checkSameBits<Loop, G>(name, full);
  benchmark::RegisterBenchmark((name + "/limit").c_str(), timeLimit<Loop, G>, full)
      ->Arg(1000)
      ->Arg(1000000);
}

[[maybe_unused]] const bool registered = [] {
#ifdef TARN_RNG_LIMIT_FLAGS
  benchmark::AddCustomContext("limit_flags", TARN_RNG_LIMIT_FLAGS);
#endif
  add<Mt19937, tarn_rng::mt19937ar>("mt19937ar/randu/full", true);
  add<Mt19937, tarn_rng::mt19937ar>("mt19937ar/randu/coarse", false);
  add<Dsfmt19937, tarn_rng::dsfmt19937>("dsfmt19937/randu", true);
  add<Mrg32k3a, tarn_rng::mrg32k3a>("mrg32k3a/randu/full", true);
  add<Mrg32k3a, tarn_rng::mrg32k3a>("mrg32k3a/randu/coarse", false);
  add<Philox4x32, tarn_rng::philox4x32>("philox4x32/randu", true);
  add<Threefry4x64, tarn_rng::threefry4x64>("threefry4x64/randu", true);
  add<Mlfg6331_64, tarn_rng::mlfg6331_64>("mlfg6331_64/randu", true);
  return true;
}();

}  // namespace
