// The exponential and gamma families per value at 10^6 values: each sampler
// on mt19937ar and philox4x32, beside Boost.Random's distribution of the
// same name on boost::random::mt19937 where Boost has one. numpy's figures
// for the same methods come from numpy_samplers.py.
#include <benchmark/benchmark.h>

#include <tarn_rng/tarn_rng.h>

#include <boost/random/beta_distribution.hpp>
#include <boost/random/chi_squared_distribution.hpp>
#include <boost/random/exponential_distribution.hpp>
#include <boost/random/fisher_f_distribution.hpp>
#include <boost/random/gamma_distribution.hpp>
#include <boost/random/mersenne_twister.hpp>
#include <boost/random/student_t_distribution.hpp>

#include <string>
#include <vector>

#include "per_value.h"

namespace {

using namespace tarn_rng;

// Runs a table of samplers, each row pairing a library call with a Boost counterpart under the
// same parameters. The initialiser of registered walks the table before main and registers up to
// three benchmarks per row, passing each a pointer to its row. Ours and Boost then seed an engine
// and let timeFill drive the row's function through a callback. Adding a case means adding a row;
// the registration code stays as it is.
constexpr std::int64_t VALUES = 1000000;

// One row: the sampler with its parameters, and Boost's (null where Boost
// has none).
struct Row {
  const char* name;
  // Plain function pointers, so the lambdas in the table must not capture anything; parameters are
  // written into their bodies. Taking CoreRNG& lets one pointer serve both generators.
  errorID (*ours)(CoreRNG& g, double* out, uint64 n);
  void (*boost)(boost::random::mt19937& e, double* out, std::size_t n);
};

// The distribution is a copy made for this fill, while the engine comes by reference so that the
// next fill carries on from where this one stopped. Its construction falls inside the timed call,
// once per fill and not once per value.
template <class D>
void boostFill(D dist, boost::random::mt19937& e, double* out, std::size_t n) {
  for (std::size_t i = 0; i < n; ++i) out[i] = dist(e);
}

// At namespace scope so that the captureless lambda in the table can use it. Its three entries
// must match both the 3 passed to dirichlet and the divisor of n there.
const double DIRICHLET_ALPHA[] = {0.5, 1.5, 3.0};

const Row ROWS[] = {
    {"standardExponential", [](CoreRNG& g, double* o, uint64 n) { return standardExponential(g, o, n); },
     [](boost::random::mt19937& e, double* o, std::size_t n) {
       boostFill(boost::random::exponential_distribution<double>(1.0), e, o, n);
     }},
    {"gamma(0.5)", [](CoreRNG& g, double* o, uint64 n) { return standardGamma(g, 0.5, o, n); },
     [](boost::random::mt19937& e, double* o, std::size_t n) {
       // Boost's second parameter, the scale, defaults to 1, which matches standardGamma; the same
       // holds for the other gamma rows.
       boostFill(boost::random::gamma_distribution<double>(0.5), e, o, n);
     }},
    {"gamma(1)", [](CoreRNG& g, double* o, uint64 n) { return standardGamma(g, 1.0, o, n); },
     [](boost::random::mt19937& e, double* o, std::size_t n) {
       boostFill(boost::random::gamma_distribution<double>(1.0), e, o, n);
     }},
    {"gamma(3)", [](CoreRNG& g, double* o, uint64 n) { return standardGamma(g, 3.0, o, n); },
     [](boost::random::mt19937& e, double* o, std::size_t n) {
       boostFill(boost::random::gamma_distribution<double>(3.0), e, o, n);
     }},
    {"gamma(100)", [](CoreRNG& g, double* o, uint64 n) { return standardGamma(g, 100.0, o, n); },
     [](boost::random::mt19937& e, double* o, std::size_t n) {
       boostFill(boost::random::gamma_distribution<double>(100.0), e, o, n);
     }},
    {"chiSquare(3)", [](CoreRNG& g, double* o, uint64 n) { return chiSquare(g, 3.0, o, n); },
     [](boost::random::mt19937& e, double* o, std::size_t n) {
       boostFill(boost::random::chi_squared_distribution<double>(3.0), e, o, n);
     }},
    {"beta(0.5,0.5)", [](CoreRNG& g, double* o, uint64 n) { return beta(g, 0.5, 0.5, o, n); },
     [](boost::random::mt19937& e, double* o, std::size_t n) {
       boostFill(boost::random::beta_distribution<double>(0.5, 0.5), e, o, n);
     }},
    {"beta(2,3)", [](CoreRNG& g, double* o, uint64 n) { return beta(g, 2.0, 3.0, o, n); },
     [](boost::random::mt19937& e, double* o, std::size_t n) {
       boostFill(boost::random::beta_distribution<double>(2.0, 3.0), e, o, n);
     }},
    {"studentT(5)", [](CoreRNG& g, double* o, uint64 n) { return studentT(g, 5.0, o, n); },
     [](boost::random::mt19937& e, double* o, std::size_t n) {
       boostFill(boost::random::student_t_distribution<double>(5.0), e, o, n);
     }},
    {"fisherF(5,10)", [](CoreRNG& g, double* o, uint64 n) { return fisherF(g, 5.0, 10.0, o, n); },
     [](boost::random::mt19937& e, double* o, std::size_t n) {
       boostFill(boost::random::fisher_f_distribution<double>(5.0, 10.0), e, o, n);
     }},
    // Per value of a row of three.
    {"dirichlet(0.5,1.5,3)", [](CoreRNG& g, double* o, uint64 n) {
       // dirichlet counts rows, not values: n = 1000000 gives 333333 rows, which write 999999
       // doubles and leave the last element untouched. Passing n itself would write three times
       // the buffer.
       return dirichlet(g, DIRICHLET_ALPHA, 3, o, n / 3);
     }, nullptr},
};

template <class G>
void Ours(benchmark::State& state, const Row* row) {
  G g(12345);
  timeFill(state, [&](double* out, std::size_t n) {
    // An error code marks the whole benchmark as failed, so a refused parameter does not show up
    // as a very fast row.
    if (row->ours(g, out, n) != noError) state.SkipWithError("refused");
  });
}

void Boost(benchmark::State& state, const Row* row) {
  boost::random::mt19937 e(12345);
  // Calls the pointer without a test; the registration below keeps rows with a null one from
  // getting here.
  timeFill(state, [&](double* out, std::size_t n) { row->boost(e, out, n); });
}

// Must stay below ROWS: objects in one source file are initialised in order of definition, and
// this one reads the table.
const bool registered = [] {
  // The reference matters. The address of row is kept until the benchmarks run, so it has to point
  // into ROWS, which lives as long as the program; a copy would be gone after each pass.
  for (const Row& row : ROWS) {
    const std::string name = row.name;
    // The library keeps its own copy of the name, so the temporary string may end with the
    // statement.
    benchmark::RegisterBenchmark(("mt19937ar/" + name).c_str(), Ours<mt19937ar>, &row)
        ->Arg(VALUES);
    benchmark::RegisterBenchmark(("philox4x32/" + name).c_str(), Ours<philox4x32>, &row)
        ->Arg(VALUES);
    if (row.boost) {
      benchmark::RegisterBenchmark(("boost_mt19937/" + name).c_str(), Boost, &row)->Arg(VALUES);
    }
  }
  return true;
}();

}  // namespace
