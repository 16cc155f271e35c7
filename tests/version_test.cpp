// version.h's macros against each other and against the library's own
// answer: the string, the parts and the packed integer are separate
// substitutions of the project's version, and a host compares them with
// versionString() and version() to spot headers and a library from two
// different releases.
#include <gtest/gtest.h>

#include <string>

#include <tarn_rng/version.h>

// Packed so that the preprocessor orders releases.
#if TARN_RNG_VERSION != TARN_RNG_VERSION_MAJOR * 10000 + TARN_RNG_VERSION_MINOR * 100 + TARN_RNG_VERSION_PATCH
#error "TARN_RNG_VERSION is not major*10000 + minor*100 + patch"
#endif

namespace {

TEST(Version, HeaderAgreesWithItselfAndWithTheLibrary) {
  const std::string fromParts = std::to_string(TARN_RNG_VERSION_MAJOR) + "." +
                                std::to_string(TARN_RNG_VERSION_MINOR) + "." +
                                std::to_string(TARN_RNG_VERSION_PATCH);
  EXPECT_EQ(fromParts, TARN_RNG_VERSION_STRING);
  EXPECT_STREQ(tarn_rng::versionString(), TARN_RNG_VERSION_STRING);
  EXPECT_EQ(tarn_rng::version(), TARN_RNG_VERSION);
}

}  // namespace
