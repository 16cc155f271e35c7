// The fuzzer's bytes read as a stream of small values. Past the end every
// read gives zeros, so any input, however short, drives a whole run.
#ifndef TARN_RNG_FUZZ_INPUT_H
#define TARN_RNG_FUZZ_INPUT_H

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace tarn_rng_fuzz {

class FuzzInput {
 public:
  FuzzInput(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}

  bool empty() const { return used_ == size_; }

  // Copies up to n bytes into out and zero-fills the rest.
  void bytes(void* out, std::size_t n) {
    const std::size_t take = n < size_ - used_ ? n : size_ - used_;
    if (take != 0) std::memcpy(out, data_ + used_, take);
    std::memset(static_cast<unsigned char*>(out) + take, 0, n - take);
    used_ += take;
  }

  template <class T>
  T get() {
    T v;
    bytes(&v, sizeof v);
    return v;
  }
  std::uint8_t u8() { return get<std::uint8_t>(); }
  std::uint16_t u16() { return get<std::uint16_t>(); }
  std::uint32_t u32() { return get<std::uint32_t>(); }
  std::uint64_t u64() { return get<std::uint64_t>(); }

 private:
  const std::uint8_t* data_;
  std::size_t size_;
  std::size_t used_ = 0;
};

// A broken property is a crash, which libFuzzer records with its input.
[[noreturn]] inline void fail(const char* generator, const char* what) {
  std::fprintf(stderr, "tarn_rng fuzz: %s: %s\n", generator, what);
  std::abort();
}

}  // namespace tarn_rng_fuzz

#endif  // TARN_RNG_FUZZ_INPUT_H
