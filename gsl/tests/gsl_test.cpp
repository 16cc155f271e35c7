// The GSL types against the C interface's values, GSL's clone and free on
// them, and GSL's own distributions running on every one.
#include <gtest/gtest.h>

#include <tarn_rng/tarn_rng_c.h>
#include <tarn_rng/tarn_rng_gsl.h>

#include <gsl/gsl_randist.h>
#include <gsl/gsl_rng.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

struct GslFree {
  void operator()(gsl_rng* r) const { gsl_rng_free(r); }
};
using Rng = std::unique_ptr<gsl_rng, GslFree>;

std::vector<std::string> names() {
  std::vector<std::string> n;
  for (std::size_t i = 0; i < tarn_rng_generator_count(); ++i) n.emplace_back(tarn_rng_generator_name(i));
  return n;
}

uint64_t bitsOf(double d) {
  uint64_t u;
  std::memcpy(&u, &d, sizeof u);
  return u;
}

TEST(Gsl, ATypeForEveryGeneratorOfTheList) {
  const gsl_rng_type* const named[] = {
      tarn_rng_gsl_mcg16807,  tarn_rng_gsl_mt19937ar,  tarn_rng_gsl_dsfmt19937,
      tarn_rng_gsl_shr3cong,  tarn_rng_gsl_swb2712,    tarn_rng_gsl_mrg32k3a,
      tarn_rng_gsl_philox4x32, tarn_rng_gsl_threefry4x64, tarn_rng_gsl_mlfg6331_64};
  const std::vector<std::string> list = names();
  ASSERT_EQ(list.size(), std::size(named)) << "a generator without its named type in tarn_rng_gsl.h";
  for (std::size_t i = 0; i < list.size(); ++i) {
    const gsl_rng_type* t = tarn_rng_gsl_type(list[i].c_str());
    ASSERT_NE(t, nullptr) << list[i];
    EXPECT_EQ(t, named[i]) << list[i];
    Rng r(gsl_rng_alloc(t));
    EXPECT_EQ(std::string(gsl_rng_name(r.get())), list[i]);
    EXPECT_EQ(gsl_rng_max(r.get()), 0xFFFFFFFFul);
    EXPECT_EQ(gsl_rng_min(r.get()), 0ul);
  }
  EXPECT_EQ(tarn_rng_gsl_type("nosuch"), nullptr);
  EXPECT_EQ(tarn_rng_gsl_type(nullptr), nullptr);
}

// gsl_rng_uniform gives the deviates of tarn_rng_randu, gsl_rng_get their
// words, over several buffer refills; a seed is taken mod 2^32.
TEST(Gsl, TheCInterfacesValues) {
  struct Seed {
    unsigned long gsl;
    uint32_t ours;
  };
  const Seed seeds[] = {{0, 0}, {12345, 12345}, {0x1'0000'0007ul, 7}};
  for (const std::string& name : names()) {
    for (const Seed& s : seeds) {
      SCOPED_TRACE(name + " seed " + std::to_string(s.gsl));
      Rng r(gsl_rng_alloc(tarn_rng_gsl_type(name.c_str())));
      gsl_rng_set(r.get(), s.gsl);
      tarn_rng_gen* c = nullptr;
      ASSERT_EQ(tarn_rng_new(&c, name.c_str(), s.ours, 0, 1), TARN_RNG_OK);
      std::vector<double> expected(1500);
      ASSERT_EQ(tarn_rng_randu(c, expected.data(), expected.size()), TARN_RNG_OK);
      tarn_rng_free(c);
      for (std::size_t i = 0; i < expected.size(); ++i) {
        if (i % 3 == 2) {
          ASSERT_EQ(gsl_rng_get(r.get()), static_cast<unsigned long>(expected[i] * 0x1p32)) << i;
        } else {
          ASSERT_EQ(bitsOf(gsl_rng_uniform(r.get())), bitsOf(expected[i])) << i;
        }
      }
    }
  }
}

// A clone, made mid-buffer, goes on from the same place on its own: drawing
// the original does not move it, and the two give the same values. The
// sanitizer builds see both freed whole.
TEST(Gsl, CloneIsIndependentAndInTheSamePosition) {
  for (const std::string& name : names()) {
    SCOPED_TRACE(name);
    Rng r(gsl_rng_alloc(tarn_rng_gsl_type(name.c_str())));
    gsl_rng_set(r.get(), 99);
    for (int i = 0; i < 300; ++i) (void)gsl_rng_uniform(r.get());
    Rng c(gsl_rng_clone(r.get()));
    Rng m(gsl_rng_alloc(tarn_rng_gsl_type(name.c_str())));
    ASSERT_EQ(gsl_rng_memcpy(m.get(), r.get()), GSL_SUCCESS);
    std::vector<uint64_t> a, b, d;
    for (int i = 0; i < 2000; ++i) a.push_back(bitsOf(gsl_rng_uniform(r.get())));
    for (int i = 0; i < 2000; ++i) b.push_back(bitsOf(gsl_rng_uniform(c.get())));
    for (int i = 0; i < 2000; ++i) d.push_back(bitsOf(gsl_rng_uniform(m.get())));
    EXPECT_EQ(a, b);
    EXPECT_EQ(a, d);
  }
}

// GSL's samplers run on every type: the mean and variance of its normals
// and the mean of its integers below 10 are what they should be. With
// 40000 values the normal mean's standard error is 0.005 and the
// variance's 0.007; the bounds are several of them.
TEST(Gsl, GslDistributionsRunOnEveryType) {
  for (const std::string& name : names()) {
    SCOPED_TRACE(name);
    Rng r(gsl_rng_alloc(tarn_rng_gsl_type(name.c_str())));
    gsl_rng_set(r.get(), 2024);
    constexpr int N = 40000;
    double sum = 0, squares = 0, ints = 0;
    for (int i = 0; i < N; ++i) {
      const double x = gsl_ran_gaussian_ziggurat(r.get(), 1.0);
      sum += x;
      squares += x * x;
      ints += static_cast<double>(gsl_rng_uniform_int(r.get(), 10));
    }
    const double mean = sum / N;
    EXPECT_NEAR(mean, 0.0, 0.03);
    EXPECT_NEAR(squares / N - mean * mean, 1.0, 0.04);
    EXPECT_NEAR(ints / N, 4.5, 0.08);  // standard error 0.014
    const double g = gsl_ran_gamma(r.get(), 2.5, 1.0);
    EXPECT_GT(g, 0.0);
  }
}

}  // namespace
