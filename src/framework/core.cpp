// Out-of-line destructors anchor the bases' vtables and type information in
// the library, so every host and the library agree on one copy of each.
#include "tarn_rng/core.h"

namespace tarn_rng {

CoreRNG::~CoreRNG() = default;
CoreNormalRNG::~CoreNormalRNG() = default;
CoreStreamRNG::~CoreStreamRNG() = default;

}  // namespace tarn_rng
