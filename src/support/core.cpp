// Out-of-line destructors anchor the bases' vtables and type information in
// the library, so every host and the library agree on one copy of each.
#include "tarn_rng/core.h"

#include "support/simd.h"

namespace tarn_rng {

CoreRNG::~CoreRNG() = default;
CoreNormalRNG::~CoreNormalRNG() = default;
CoreStreamRNG::~CoreStreamRNG() = default;

const char* simdPath() {
  switch (detail::simdLevel()) {
    case detail::Simd::avx512:
      return "avx512";
    case detail::Simd::avx2:
      return "avx2";
    case detail::Simd::portable:
      break;
  }
  return "portable";
}

}  // namespace tarn_rng
