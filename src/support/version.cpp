// The version compiled into the library, for hosts that compare it with the
// version.h they were built against.
#include "tarn_rng/version.h"

namespace tarn_rng {

const char* versionString() noexcept { return TARN_RNG_VERSION_STRING; }

int version() noexcept { return TARN_RNG_VERSION; }

}  // namespace tarn_rng
