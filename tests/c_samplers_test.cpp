// The C interface's samplers, words and plans against the C++ functions
// they stand for: twin generators, one driven through C and one through
// C++, give the same bytes and end in the same position, on every generator
// of the list.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "tarn_rng/tarn_rng.h"
#include "tarn_rng/tarn_rng_c.h"

namespace {

using namespace tarn_rng;

// One deleter serves the three C handle types: overload resolution picks the matching free
// function from the pointer type. unique_ptr calls its deleter only for a non-null pointer, so an
// empty handle frees nothing.
struct Free {
  void operator()(tarn_rng_gen* g) const { tarn_rng_free(g); }
  void operator()(tarn_rng_discrete_table* t) const { tarn_rng_discrete_table_free(t); }
  void operator()(tarn_rng_plan* p) const { tarn_rng_plan_free(p); }
};
using Handle = std::unique_ptr<tarn_rng_gen, Free>;

// The lengths of these arrays are repeated as literals in cases(), both in the calls and in the
// byte widths. Adding an element here means changing those too, for example the 3 and the 3 * d of
// dirichlet.
const double ALPHA[] = {0.5, 2.0, 1e-3};
const double PROBS[] = {0.2, 0.3, 0.5};
// The zero gives one color with nothing to draw. The total is 5 + 0 + 12 + 7 = 24, which has to
// stay at least the 9 drawn in cases().
const uint64 COLORS[] = {5, 0, 12, 7};
const double MEAN[] = {1.0, -2.0};
// A 2 by 2 matrix stored flat. It is symmetric and positive definite (determinant 2 * 1 - 0.5 *
// 0.5 = 1.75), as a covariance with a Cholesky factor must be.
const double COV[] = {2.0, 0.5, 0.5, 1.0};
// Entry 1 has weight zero, so only four of the five entries can be drawn. The weighted sample
// without replacement in cases() caps its k at 4 for this reason.
const double WEIGHTS[] = {1.0, 0.0, 3.0, 0.25, 7.0};

// Builds the C++ table from the same WEIGHTS as the C table. The check is EXPECT and not ASSERT
// because a fatal assertion returns without a value, which a function returning a table can't do.
DiscreteTable cxxTable() {
  DiscreteTable t;
  EXPECT_EQ(makeDiscreteTable(WEIGHTS, 5, t), noError);
  return t;
}

// One sampler both ways: each writes n values of `width` bytes into out.
struct Case {
  // Appears only in the failure trace, next to the generator's name.
  const char* name;
  // Bytes per item, not per number: a dirichlet item is three doubles, so 24 bytes. The test sizes
  // its buffers as n * width, so a value that is too small here would let the sampler write past
  // the end.
  size_t width;
  // Both callables take an untyped output pointer, so samplers of doubles, floats, integers and
  // bytes fit in one list and their results can be compared as raw bytes.
  std::function<int(tarn_rng_gen*, void*, uint64)> c;
  std::function<errorID(CoreRNG&, void*, uint64)> cxx;
};

// Gives the untyped output its element type back. The buffers are vectors of unsigned char, whose
// storage from the default allocator is aligned well enough for double and uint64.
template <class T>
T* as(void* p) {
  return static_cast<T*>(p);
}

// Parameters are written twice in each row, once per interface, and must stay equal or the twins
// part. The discrete row captures the table pointer itself, so the caller has to keep the table
// alive for as long as it calls the returned cases.
std::vector<Case> cases(const tarn_rng_discrete_table* table) {
  using C = tarn_rng_gen*;
  using G = CoreRNG&;
  using V = void*;
  using N = uint64;
  const size_t d = sizeof(double), f = sizeof(float), u = sizeof(uint64);
  return {
      {"uniform", d, [](C g, V o, N n) { return tarn_rng_uniform(g, -1, 3, as<double>(o), n); },
       [](G g, V o, N n) { return uniform(g, -1, 3, as<double>(o), n); }},
      {"normal_mean_sd", d,
       [](C g, V o, N n) { return tarn_rng_normal_mean_sd(g, 2, 0.5, as<double>(o), n); },
       [](G g, V o, N n) { return normal(g, 2, 0.5, as<double>(o), n); }},
      {"normal", d, [](C g, V o, N n) { return tarn_rng_normal(g, as<double>(o), n); },
       [](G g, V o, N n) { return normal(g, as<double>(o), n), noError; }},
      {"lognormal", d,
       [](C g, V o, N n) { return tarn_rng_lognormal(g, 0.1, 1.5, as<double>(o), n); },
       [](G g, V o, N n) { return lognormal(g, 0.1, 1.5, as<double>(o), n); }},
      {"standard_cauchy", d,
       [](C g, V o, N n) { return tarn_rng_standard_cauchy(g, as<double>(o), n); },
       [](G g, V o, N n) { return standardCauchy(g, as<double>(o), n); }},
      {"laplace", d, [](C g, V o, N n) { return tarn_rng_laplace(g, 1, 2, as<double>(o), n); },
       [](G g, V o, N n) { return laplace(g, 1, 2, as<double>(o), n); }},
      {"logistic", d, [](C g, V o, N n) { return tarn_rng_logistic(g, 1, 2, as<double>(o), n); },
       [](G g, V o, N n) { return logistic(g, 1, 2, as<double>(o), n); }},
      {"gumbel", d, [](C g, V o, N n) { return tarn_rng_gumbel(g, 1, 2, as<double>(o), n); },
       [](G g, V o, N n) { return gumbel(g, 1, 2, as<double>(o), n); }},
      {"weibull", d, [](C g, V o, N n) { return tarn_rng_weibull(g, 1.7, as<double>(o), n); },
       [](G g, V o, N n) { return weibull(g, 1.7, as<double>(o), n); }},
      {"rayleigh", d, [](C g, V o, N n) { return tarn_rng_rayleigh(g, 3, as<double>(o), n); },
       [](G g, V o, N n) { return rayleigh(g, 3, as<double>(o), n); }},
      {"pareto", d, [](C g, V o, N n) { return tarn_rng_pareto(g, 2.5, as<double>(o), n); },
       [](G g, V o, N n) { return pareto(g, 2.5, as<double>(o), n); }},
      {"power", d, [](C g, V o, N n) { return tarn_rng_power(g, 0.3, as<double>(o), n); },
       [](G g, V o, N n) { return power(g, 0.3, as<double>(o), n); }},
      {"triangular", d,
       [](C g, V o, N n) { return tarn_rng_triangular(g, -1, 0.5, 4, as<double>(o), n); },
       [](G g, V o, N n) { return triangular(g, -1, 0.5, 4, as<double>(o), n); }},
      {"wald", d, [](C g, V o, N n) { return tarn_rng_wald(g, 1.5, 2, as<double>(o), n); },
       [](G g, V o, N n) { return wald(g, 1.5, 2, as<double>(o), n); }},
      {"von_mises", d,
       [](C g, V o, N n) { return tarn_rng_von_mises(g, 0.5, 3, as<double>(o), n); },
       [](G g, V o, N n) { return vonMises(g, 0.5, 3, as<double>(o), n); }},
      {"uniform_float", f,
       [](C g, V o, N n) { return tarn_rng_uniform_float(g, as<float>(o), n); },
       [](G g, V o, N n) { return uniformFloat(g, as<float>(o), n); }},
      {"normal_float", f, [](C g, V o, N n) { return tarn_rng_normal_float(g, as<float>(o), n); },
       [](G g, V o, N n) { return normalFloat(g, as<float>(o), n); }},
      {"standard_exponential", d,
       [](C g, V o, N n) { return tarn_rng_standard_exponential(g, as<double>(o), n); },
       [](G g, V o, N n) { return standardExponential(g, as<double>(o), n); }},
      {"exponential", d,
       [](C g, V o, N n) { return tarn_rng_exponential(g, 4, as<double>(o), n); },
       [](G g, V o, N n) { return exponential(g, 4, as<double>(o), n); }},
      {"standard_gamma", d,
       [](C g, V o, N n) { return tarn_rng_standard_gamma(g, 0.4, as<double>(o), n); },
       [](G g, V o, N n) { return standardGamma(g, 0.4, as<double>(o), n); }},
      {"gamma", d, [](C g, V o, N n) { return tarn_rng_gamma(g, 3.5, 2, as<double>(o), n); },
       [](G g, V o, N n) { return gamma(g, 3.5, 2, as<double>(o), n); }},
      {"beta", d, [](C g, V o, N n) { return tarn_rng_beta(g, 0.5, 0.7, as<double>(o), n); },
       [](G g, V o, N n) { return beta(g, 0.5, 0.7, as<double>(o), n); }},
      {"chi_square", d, [](C g, V o, N n) { return tarn_rng_chi_square(g, 3, as<double>(o), n); },
       [](G g, V o, N n) { return chiSquare(g, 3, as<double>(o), n); }},
      {"student_t", d, [](C g, V o, N n) { return tarn_rng_student_t(g, 4, as<double>(o), n); },
       [](G g, V o, N n) { return studentT(g, 4, as<double>(o), n); }},
      {"fisher_f", d, [](C g, V o, N n) { return tarn_rng_fisher_f(g, 3, 7, as<double>(o), n); },
       [](G g, V o, N n) { return fisherF(g, 3, 7, as<double>(o), n); }},
      {"dirichlet", 3 * d,
       [](C g, V o, N n) { return tarn_rng_dirichlet(g, ALPHA, 3, as<double>(o), n); },
       [](G g, V o, N n) { return dirichlet(g, ALPHA, 3, as<double>(o), n); }},
      {"bernoulli", 1,
       [](C g, V o, N n) { return tarn_rng_bernoulli(g, 0.3, as<uint8_t>(o), n); },
       [](G g, V o, N n) { return bernoulli(g, 0.3, as<uint8_t>(o), n); }},
      {"binomial", u,
       [](C g, V o, N n) { return tarn_rng_binomial(g, 1000, 0.4, as<uint64>(o), n); },
       [](G g, V o, N n) { return binomial(g, 1000, 0.4, as<uint64>(o), n); }},
      {"poisson", u, [](C g, V o, N n) { return tarn_rng_poisson(g, 42.5, as<uint64>(o), n); },
       [](G g, V o, N n) { return poisson(g, 42.5, as<uint64>(o), n); }},
      {"geometric", u,
       [](C g, V o, N n) { return tarn_rng_geometric(g, 0.1, as<uint64>(o), n); },
       [](G g, V o, N n) { return geometric(g, 0.1, as<uint64>(o), n); }},
      {"negative_binomial", u,
       [](C g, V o, N n) { return tarn_rng_negative_binomial(g, 2.5, 0.3, as<uint64>(o), n); },
       [](G g, V o, N n) { return negativeBinomial(g, 2.5, 0.3, as<uint64>(o), n); }},
      {"hypergeometric", u,
       [](C g, V o, N n) { return tarn_rng_hypergeometric(g, 50, 80, 30, as<uint64>(o), n); },
       [](G g, V o, N n) { return hypergeometric(g, 50, 80, 30, as<uint64>(o), n); }},
      {"log_series", u,
       [](C g, V o, N n) { return tarn_rng_log_series(g, 0.9, as<uint64>(o), n); },
       [](G g, V o, N n) { return logSeries(g, 0.9, as<uint64>(o), n); }},
      {"zipf", u, [](C g, V o, N n) { return tarn_rng_zipf(g, 1.8, as<uint64>(o), n); },
       [](G g, V o, N n) { return zipf(g, 1.8, as<uint64>(o), n); }},
      {"noncentral_chi_square", d,
       [](C g, V o, N n) { return tarn_rng_noncentral_chi_square(g, 3, 2, as<double>(o), n); },
       [](G g, V o, N n) { return noncentralChiSquare(g, 3, 2, as<double>(o), n); }},
      {"noncentral_f", d,
       [](C g, V o, N n) { return tarn_rng_noncentral_f(g, 3, 7, 2, as<double>(o), n); },
       [](G g, V o, N n) { return noncentralF(g, 3, 7, 2, as<double>(o), n); }},
      {"multinomial", 3 * u,
       [](C g, V o, N n) { return tarn_rng_multinomial(g, 20, PROBS, 3, as<uint64>(o), n); },
       [](G g, V o, N n) { return multinomial(g, 20, PROBS, 3, as<uint64>(o), n); }},
      {"multivariate_hypergeometric", 4 * u,
       [](C g, V o, N n) {
         // Draws 9 from the 24 items in COLORS and writes one count per color, hence the width of
         // four integers for each of the n items.
         return tarn_rng_multivariate_hypergeometric(g, COLORS, 4, 9, as<uint64>(o), n);
       },
       [](G g, V o, N n) { return multivariateHypergeometric(g, COLORS, 4, 9, as<uint64>(o), n); }},
      {"discrete", u,
       [table](C g, V o, N n) { return tarn_rng_discrete(g, table, as<uint64>(o), n); },
       [](G g, V o, N n) { return discrete(g, cxxTable(), as<uint64>(o), n); }},
      {"multivariate_normal", 2 * d,
       [](C g, V o, N n) { return tarn_rng_multivariate_normal(g, MEAN, COV, 2, as<double>(o), n); },
       [](G g, V o, N n) { return multivariateNormal(g, MEAN, COV, 2, as<double>(o), n); }},
      // The samples without replacement take their k as n.
      {"sample_without_replacement", u,
       [](C g, V o, N n) { return tarn_rng_sample_without_replacement(g, 1000, n, as<uint64>(o)); },
       [](G g, V o, N n) { return sampleWithoutReplacement(g, 1000, n, as<uint64>(o)); }},
      {"sample_weighted_without_replacement", u,
       [](C g, V o, N n) {
         // With n = 300 this asks for k = 4, so only the first four of the 300 slots are written.
         // The rest keep the fill pattern the test put in both buffers, and a write beyond the
         // sample on one side would show as a difference.
         return tarn_rng_sample_weighted_without_replacement(g, WEIGHTS, 5, n < 4 ? n : 4,
                                                              as<uint64>(o));
       },
       [](G g, V o, N n) {
         // Needs the same cap as the C call: a different k would change both the output and the
         // generator's final position.
         return sampleWeightedWithoutReplacement(g, WEIGHTS, 5, n < 4 ? n : 4, as<uint64>(o));
       }},
      {"uniform_ints", u,
       [](C g, V o, N n) { return tarn_rng_uniform_ints(g, 1000003, as<uint64>(o), n); },
       [](G g, V o, N n) { return uniformInts(g, 1000003, as<uint64>(o), n), noError; }},
      {"words", sizeof(uint32),
       [](C g, V o, N n) { return tarn_rng_words(g, as<uint32>(o), n); },
       [](G g, V o, N n) {
         // The reference side draws its words one call at a time, while the C function fills all n
         // in one call. The adapter works on g itself, so the position compared afterwards
         // includes these draws.
         bits<CoreRNG> b(g);
         for (N i = 0; i < n; ++i) as<uint32>(o)[i] = b();
         return noError;
       }},
  };
}

// Stands in for comparing positions: two twins that agree on their next 8 uniforms are taken to
// stand at the same place. The call moves the generator on, so it has to come after the sampler's
// own output is taken.
std::vector<double> nextUniforms(CoreRNG& g) {
  std::vector<double> u(8);
  g.randu(u.data(), u.size());
  return u;
}

// The overload for the C handle, with the same length of 8, so the two results can be compared
// directly.
std::vector<double> nextUniforms(tarn_rng_gen* g) {
  std::vector<double> u(8);
  EXPECT_EQ(tarn_rng_randu(g, u.data(), u.size()), TARN_RNG_OK);
  return u;
}

// Each pair of generator and sampler gets fresh twins, so no case depends on where an earlier one
// left its generator.
TEST(CInterfaceSamplers, EverySamplerGivesTheCxxBitsAndPosition) {
  tarn_rng_discrete_table* raw = nullptr;
  ASSERT_EQ(tarn_rng_make_discrete_table(WEIGHTS, 5, &raw), TARN_RNG_OK);
  std::unique_ptr<tarn_rng_discrete_table, Free> original(raw);
  // raw is reused for the copy. This loses nothing, because original already owns the first table.
  ASSERT_EQ(tarn_rng_discrete_table_clone(&raw, original.get()), TARN_RNG_OK);
  original.reset();  // the copy outlives its original
  // From here on the copy is the only table left, and it has to outlive every case that captured
  // its pointer.
  std::unique_ptr<tarn_rng_discrete_table, Free> table(raw);
  // The size counts the entry of zero weight as well.
  EXPECT_EQ(tarn_rng_discrete_table_size(table.get()), 5u);
  const uint64 n = 300;  // past the word buffer of tarn_rng_words
  for (std::string_view name : generatorNames()) {
    for (const Case& k : cases(table.get())) {
      SCOPED_TRACE(std::string(name) + " " + k.name);
      tarn_rng_gen* c = nullptr;
      // A string_view need not end in a null byte, so the name is copied into a string for the C
      // call. The seed 77, stream 0 and the final 1 must match the arguments of create() below.
      ASSERT_EQ(tarn_rng_new(&c, std::string(name).c_str(), 77, 0, 1), TARN_RNG_OK);
      // Takes ownership, while c stays in use as a plain pointer. The handle is freed at the end
      // of each round, also when a later ASSERT leaves the test early.
      Handle twin(c);
      auto g = create(name, 77, 0, true);
      // Both buffers start from the same non-zero pattern, so bytes that neither side writes
      // compare equal, and a value that only one side writes is noticed unless it happens to equal
      // the pattern.
      std::vector<unsigned char> viaC(n * k.width, 0xAB), viaCxx(n * k.width, 0xAB);
      ASSERT_EQ(k.c(c, viaC.data(), n), TARN_RNG_OK);
      ASSERT_EQ(k.cxx(*g, viaCxx.data(), n), noError);
      // Compares bytes and not numbers, so 0.0 and -0.0 count as different and a NaN with the same
      // bits counts as equal.
      EXPECT_EQ(viaC, viaCxx);
      // Catches a sampler that gives the right values but consumes a different amount of
      // randomness, which the byte comparison above can't see.
      EXPECT_EQ(nextUniforms(c), nextUniforms(*g));
    }
  }
}

// Single draws are held against one bulk fill from a twin: the double against its first value and
// the word against its second. The seed-only create() therefore has to agree with stream 0 and the
// final 1 passed to tarn_rng_new.
TEST(CInterfaceSamplers, OneValueDrawsAreTheFirstOfAFill) {
  for (std::string_view name : generatorNames()) {
    SCOPED_TRACE(std::string(name));
    auto g = create(name, 5);
    std::vector<double> u(4);
    g->randu(u.data(), 4);
    tarn_rng_gen* c = nullptr;
    ASSERT_EQ(tarn_rng_new(&c, std::string(name).c_str(), 5, 0, 1), TARN_RNG_OK);
    Handle twin(c);
    double x = 0;
    uint32_t w = 0;
    ASSERT_EQ(tarn_rng_next_double(c, &x), TARN_RNG_OK);
    // memcmp asks for identical bits, where == would accept 0.0 for -0.0.
    EXPECT_EQ(std::memcmp(&x, &u[0], sizeof x), 0);
    ASSERT_EQ(tarn_rng_next_u32(c, &w), TARN_RNG_OK);
    // The word must come from the second uniform, which also shows that the double before it used
    // up exactly one.
    EXPECT_EQ(w, wordOf(u[1]));
  }
}

TEST(CInterfaceSamplers, TheNamedListIsTheCxxList) {
  std::size_t count = 0;
  const SamplerInfo* list = samplerList(&count);
  ASSERT_EQ(tarn_rng_sampler_count(), count);
  // An index equal to the count is one past the last name and gives null, so a C caller can also
  // loop until null.
  EXPECT_EQ(tarn_rng_sampler_name(count), nullptr);
  for (std::size_t i = 0; i < count; ++i) {
    SCOPED_TRACE(list[i].name);
    EXPECT_STREQ(tarn_rng_sampler_name(i), list[i].name);
    // The starting values are chosen to be implausible, so a call that reports success without
    // writing its outputs fails the comparisons below.
    int type = -1;
    size_t params = 99;
    ASSERT_EQ(tarn_rng_sampler_info(list[i].name, &type, &params), TARN_RNG_OK);
    EXPECT_EQ(params, list[i].paramCount);
    // Compares widths: a type of 8 bytes gives 8 * 8 == 64 and must belong to a float64 or uint64
    // sampler, and any other size must belong to neither.
    EXPECT_EQ(tarn_rng_type_size(type) * 8 == 64, list[i].type == SampleType::float64 ||
                                                      list[i].type == SampleType::uint64);
    for (size_t j = 0; j < params; ++j) {
      const char* pname = nullptr;
      int kind = -1;
      ASSERT_EQ(tarn_rng_sampler_param(list[i].name, j, &pname, &kind), TARN_RNG_OK);
      EXPECT_STREQ(pname, list[i].paramNames[j]);
      // The two interfaces have separate enums, so the kinds are compared by the one question of
      // whether the parameter is a count.
      EXPECT_EQ(kind == TARN_RNG_PARAM_COUNT, list[i].paramKinds[j] == ParamKind::count);
    }
    // Valid indices run from 0 to params - 1, so params itself is the first one refused. For a
    // sampler without parameters that is index 0.
    EXPECT_EQ(tarn_rng_sampler_param(list[i].name, params, nullptr, nullptr),
              TARN_RNG_BAD_ARGUMENT);
  }
  EXPECT_EQ(tarn_rng_sampler_info("noSuchSampler", nullptr, nullptr), TARN_RNG_BAD_ARGUMENT);
  EXPECT_EQ(tarn_rng_sampler_info(nullptr, nullptr, nullptr), TARN_RNG_BAD_ARGUMENT);
}

// Plans through C against the C++ fill, for a real and a count
// distribution, over a range that starts and ends inside blocks.
TEST(CInterfacePlans, FillsAreTheCxxFills) {
  // One plan to build through both interfaces.
  struct PlanCase {
    const char* generator;
    const char* distribution;
    // Each entry holds a real and a count. The rows fill in the one the parameter uses and leave
    // the other 0, as in {0, 2^60 + 1} for binomial's number of trials.
    std::vector<tarn_rng_param> params;
  };
  // The binomial count 2^60 + 1 needs 61 significant bits and a double holds 53, so passing it
  // through a double anywhere would round it to 2^60. It has to travel as an integer.
  const PlanCase plans[] = {
      {"philox4x32", "randu", {}},
      {"mrg32k3a", "gamma", {{2.5, 0}, {1.5, 0}}},
      {"mlfg6331_64", "binomial", {{0, (uint64{1} << 60) + 1}, {0.25, 0}}},
      {"threefry4x64", "bernoulli", {{0.4, 0}}},
      {"philox4x32", "uniformFloat", {}},
  };
  // The range is 37 to 591. With blocks of 100 it takes the last 63 values of block 0, all of
  // blocks 1 to 4 and the first 92 of block 5: 63 + 400 + 92 = 555.
  const uint64 block = 100, first = 37, count = 555;
  for (const PlanCase& k : plans) {
    SCOPED_TRACE(std::string(k.generator) + " " + k.distribution);
    tarn_rng_plan* raw = nullptr;
    // A row without parameters passes a size of 0 with whatever data() returns for an empty
    // vector, which may be null.
    ASSERT_EQ(tarn_rng_plan_new(&raw, k.generator, 9, 2, 1, k.distribution, k.params.data(),
                                k.params.size(), block),
              TARN_RNG_OK);
    std::unique_ptr<tarn_rng_plan, Free> plan(raw);
    Plan p;
    p.generator = k.generator;
    p.seed = 9;
    p.stream = 2;
    p.distribution = k.distribution;
    // Copies both members of each parameter, so the C++ plan sees the same real and count
    // whichever of them the distribution reads.
    for (const tarn_rng_param& q : k.params) p.params.push_back(ParamValue{q.real, q.count});
    p.block = block;
    int type = -1;
    ASSERT_EQ(tarn_rng_plan_type(plan.get(), &type), TARN_RNG_OK);
    // Takes the element size from the plan, which lets one loop body handle results of different
    // types as plain bytes.
    const size_t width = tarn_rng_type_size(type);
    std::vector<unsigned char> viaC(count * width), viaThreads(count * width),
        viaCxx(count * width);
    ASSERT_EQ(tarn_rng_plan_fill(plan.get(), first, count, viaC.data()), TARN_RNG_OK);
    // The same range again with a last argument of 3: splitting the work must not change a single
    // byte of the result.
    ASSERT_EQ(tarn_rng_plan_parallel_fill(plan.get(), first, count, viaThreads.data(), 3),
              TARN_RNG_OK);
    ASSERT_EQ(fillBytes(p, first, count, viaCxx.data()), noError);
    EXPECT_EQ(viaC, viaCxx);
    EXPECT_EQ(viaThreads, viaCxx);
    tarn_rng_plan* copy = nullptr;
    ASSERT_EQ(tarn_rng_plan_clone(&copy, plan.get()), TARN_RNG_OK);
    // reset() frees the plan it held before, so the fill below runs on the copy after its original
    // is gone.
    plan.reset(copy);  // the copy outlives its original
    // Without this the right bytes from the first fill would still be there, and a copy that wrote
    // nothing would pass.
    std::fill(viaC.begin(), viaC.end(), 0);
    ASSERT_EQ(tarn_rng_plan_fill(plan.get(), first, count, viaC.data()), TARN_RNG_OK);
    EXPECT_EQ(viaC, viaCxx);
  }
}

// Refusals have two stages here: a bad plan is turned down when it is made, and a bad range or
// pointer when a valid plan is used.
TEST(CInterfacePlans, BadPlansAndRangesAreRefused) {
  const tarn_rng_param gamma[] = {{2.5, 0}, {1.5, 0}};
  const tarn_rng_param badGamma[] = {{-1, 0}, {1.5, 0}};
  struct Bad {
    const char* what;
    const char* generator;
    uint64 stream;
    const char* distribution;
    const tarn_rng_param* params;
    // Given apart from the array, so a row can claim fewer parameters than the array holds, or
    // claim two behind a null pointer.
    size_t n;
    uint64 block;
  };
  // Each row spoils one thing in an otherwise acceptable request, so the refusal can be put down
  // to the reason named in it. The plain form of the gamma rows, mrg32k3a with stream 0, two
  // parameters and block 64, is accepted further down.
  const Bad bad[] = {
      {"unknown generator", "nope", 0, "gamma", gamma, 2, 64},
      {"single-stream generator", "mt19937ar", 0, "randu", nullptr, 0, 64},
      {"stream out of range", "mrg32k3a", ~uint64{0}, "gamma", gamma, 2, 64},
      {"unknown distribution", "mrg32k3a", 0, "gama", gamma, 2, 64},
      {"too few parameters", "mrg32k3a", 0, "gamma", gamma, 1, 64},
      {"parameter out of domain", "mrg32k3a", 0, "gamma", badGamma, 2, 64},
      {"null parameters", "mrg32k3a", 0, "gamma", nullptr, 2, 64},
      {"block 0", "mrg32k3a", 0, "gamma", gamma, 2, 0},
      {"null generator", nullptr, 0, "gamma", gamma, 2, 64},
      {"null distribution", "mrg32k3a", 0, nullptr, gamma, 2, 64},
  };
  for (const Bad& k : bad) {
    SCOPED_TRACE(k.what);
    // Starts from its own address, a handy non-null value that is never dereferenced. Starting
    // from null would hide a failed call that leaves the output alone.
    tarn_rng_plan* p = reinterpret_cast<tarn_rng_plan*>(&p);  // must be set to NULL
    EXPECT_EQ(tarn_rng_plan_new(&p, k.generator, 1, k.stream, 1, k.distribution, k.params, k.n,
                                k.block),
              TARN_RNG_BAD_ARGUMENT);
    EXPECT_EQ(p, nullptr);
  }
  // All other arguments are good, so only the missing place for the result can cause the refusal.
  EXPECT_EQ(tarn_rng_plan_new(nullptr, "mrg32k3a", 1, 0, 1, "randu", nullptr, 0, 64),
            TARN_RNG_BAD_ARGUMENT);

  tarn_rng_plan* raw = nullptr;
  ASSERT_EQ(tarn_rng_plan_new(&raw, "mrg32k3a", 1, 0, 1, "gamma", gamma, 2, 64), TARN_RNG_OK);
  std::unique_ptr<tarn_rng_plan, Free> plan(raw);
  std::vector<double> out(4, 0.5);
  const std::vector<double> untouched = out;
  // The start is 2^64 - 2, so four values would need indices 2^64 - 2 and 2^64 - 1 and then wrap
  // round to 0 and 1. The range must be refused as a whole, not filled up to the wrap.
  EXPECT_EQ(tarn_rng_plan_fill(plan.get(), ~uint64{0} - 1, 4, out.data()), TARN_RNG_BAD_ARGUMENT);
  EXPECT_EQ(tarn_rng_plan_parallel_fill(plan.get(), ~uint64{0} - 1, 4, out.data(), 2),
            TARN_RNG_BAD_ARGUMENT);
  // Checked after both the plain and the parallel fill: a refused range leaves the caller's buffer
  // as it was, with no partial output.
  EXPECT_EQ(out, untouched);
  EXPECT_EQ(tarn_rng_plan_fill(plan.get(), 0, 4, nullptr), TARN_RNG_BAD_ARGUMENT);
  // An empty range needs no buffer, so null is accepted with a count of 0 although the line above
  // refuses it with a count of 4.
  EXPECT_EQ(tarn_rng_plan_fill(plan.get(), 0, 0, nullptr), TARN_RNG_OK);
  EXPECT_EQ(tarn_rng_plan_fill(nullptr, 0, 4, out.data()), TARN_RNG_BAD_ARGUMENT);
  int type = -1;
  // The plan and the output pointer are each checked for null, one at a time with the other one
  // valid.
  EXPECT_EQ(tarn_rng_plan_type(nullptr, &type), TARN_RNG_BAD_ARGUMENT);
  EXPECT_EQ(tarn_rng_plan_type(plan.get(), nullptr), TARN_RNG_BAD_ARGUMENT);
}

}  // namespace
