// The values the Fortran consumer prints, computed through the C++ API: the
// two outputs must be the same text. Doubles and floats print as the
// unsigned decimal of their bit patterns, counts as unsigned decimals.
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include "tarn_rng/tarn_rng.h"

using namespace tarn_rng;

namespace {

// Both programs must emit identical text, so each result is one line: the label, then every value
// preceded by a single space.
void line(const char* label, const std::vector<std::uint64_t>& values) {
  std::printf("%s", label);
  for (std::uint64_t v : values) std::printf(" %llu", static_cast<unsigned long long>(v));
  std::printf("\n");
}

std::vector<std::uint64_t> bitsOf(const std::vector<double>& x) {
  std::vector<std::uint64_t> b(x.size());
  std::memcpy(b.data(), x.data(), x.size() * sizeof(double));
  return b;
}

// Each float's 32 bits are widened to 64 with a zero upper half, so 1.0f prints as 1065353216, not
// as the bits of the equal double.
std::vector<std::uint64_t> bitsOf(const std::vector<float>& x) {
  std::vector<std::uint64_t> b;
  for (float f : x) {
    std::uint32_t w;
    std::memcpy(&w, &f, sizeof w);
    b.push_back(w);
  }
  return b;
}

// Above the signed 64-bit range: the same bits read as a signed integer are -3, so a host without
// unsigned types has to pass the bit pattern through.
const std::uint64_t STREAM = 18446744073709551613u;  // 2^64 - 3
const std::uint32_t SEED = 4294967295u;

std::unique_ptr<CoreRNG> fresh() { return create("philox4x32", SEED, STREAM, true); }

}  // namespace

int main() {
  // One generator serves every call down to the words line, so each result depends on the draws
  // before it; adding, dropping or reordering a call changes the later lines.
  auto g = fresh();
  std::vector<double> d(5);
  g->randu(d.data(), 5);
  line("randu", bitsOf(d));
  normal(*g, d.data(), 5);
  line("normal", bitsOf(d));
  gamma(*g, 2.5, 1.5, d.data(), 5);
  line("gamma", bitsOf(d));
  studentT(*g, 3.0, d.data(), 5);
  line("student_t", bitsOf(d));
  std::vector<float> f(5);
  uniformFloat(*g, f.data(), 5);
  line("uniform_float", bitsOf(f));
  std::vector<std::uint8_t> b(5);
  bernoulli(*g, 0.3, b.data(), 5);
  line("bernoulli", std::vector<std::uint64_t>(b.begin(), b.end()));
  std::vector<std::uint64_t> u(5);
  // The trial count 2^63 + 1 exceeds the signed range and has no exact double, so a detour through
  // either type would alter it.
  binomial(*g, (std::uint64_t{1} << 63) + 1, 0.75, u.data(), 5);
  line("binomial", u);
  hypergeometric(*g, 50, 80, 30, u.data(), 5);
  line("hypergeometric", u);
  const double alpha[] = {0.5, 2.0, 1.0};
  std::vector<double> rows(6);
  dirichlet(*g, alpha, 3, rows.data(), 2);
  line("dirichlet", bitsOf(rows));
  const double mean[] = {1.0, -2.0}, cov[] = {2.0, 0.5, 0.5, 1.0};
  std::vector<double> mvn(4);
  multivariateNormal(*g, mean, cov, 2, mvn.data(), 2);
  line("multivariate_normal", bitsOf(mvn));
  const double p[] = {0.2, 0.3, 0.5};
  std::vector<std::uint64_t> counts(6);
  multinomial(*g, 20, p, 3, counts.data(), 2);
  line("multinomial", counts);
  // The weights sum to 4.25, not 1, and include a zero.
  const double weights[] = {1.0, 0.0, 3.0, 0.25};
  DiscreteTable t;
  makeDiscreteTable(weights, 4, t);
  discrete(*g, t, u.data(), 5);
  line("discrete", u);
  sampleWithoutReplacement(*g, 1000, 5, u.data());
  line("sample_without_replacement", u);
  uniformInts(*g, 0, u.data(), 5);
  line("uniform_ints", u);
  bits<CoreRNG> words(*g);
  std::vector<std::uint64_t> w(5);
  for (auto& x : w) x = words();
  line("words", w);

  // advance by 2^63 + 1 and a jump, on a fresh generator
  auto s = fresh();
  // create returns the base type, and advance and jumpToSubstream need the stream interface; the
  // reference cast throws std::bad_cast if the generator lacks it.
  auto& streams = dynamic_cast<CoreStreamRNG&>(*s);
  (void)streams.advance((std::uint64_t{1} << 63) + 1);
  s->randu(d.data(), 2);
  (void)streams.jumpToSubstream(7);
  s->randu(d.data() + 2, 3);
  line("advance_jump", bitsOf(d));

  // a plan of gammas in blocks of 100, elements 37 .. 41
  Plan plan;
  plan.generator = "mrg32k3a";
  plan.seed = 9;
  plan.stream = 2;
  plan.distribution = "gamma";
  plan.params = {ParamValue{2.5, 0}, ParamValue{1.5, 0}};
  plan.block = 100;
  // Starting at element 97, the five values straddle a block end: 97 to 99 lie in block 0, 100 and
  // 101 in block 1.
  fill(plan, 97, 5, d.data());
  line("plan_gamma", bitsOf(d));
  Plan bin = plan;
  bin.distribution = "binomial";
  // The count goes in ParamValue's second, integer member, while real parameters use the first.
  bin.params = {ParamValue{0, std::uint64_t{1} << 62}, ParamValue{0.5, 0}};
  fill(bin, 0, 5, u.data());
  line("plan_binomial", u);
  return 0;
}
