// Placeholder: the counts are not written yet; every call is refused.
#include "tarn_rng/distributions.h"

namespace tarn_rng {

errorID bernoulli(CoreRNG& /*g*/, double /*p*/, std::uint8_t* /*out*/, uint64 /*n*/) { return invalidArgument; }
errorID binomial(CoreRNG& /*g*/, uint64 /*trials*/, double /*p*/, uint64* /*out*/, uint64 /*n*/) { return invalidArgument; }
errorID poisson(CoreRNG& /*g*/, double /*mean*/, uint64* /*out*/, uint64 /*n*/) { return invalidArgument; }
errorID geometric(CoreRNG& /*g*/, double /*p*/, uint64* /*out*/, uint64 /*n*/) { return invalidArgument; }
errorID negativeBinomial(CoreRNG& /*g*/, double /*r*/, double /*p*/, uint64* /*out*/, uint64 /*n*/) { return invalidArgument; }
errorID hypergeometric(CoreRNG& /*g*/, uint64 /*good*/, uint64 /*bad*/, uint64 /*sample*/, uint64* /*out*/, uint64 /*n*/) { return invalidArgument; }
errorID logSeries(CoreRNG& /*g*/, double /*p*/, uint64* /*out*/, uint64 /*n*/) { return invalidArgument; }
errorID zipf(CoreRNG& /*g*/, double /*a*/, uint64* /*out*/, uint64 /*n*/) { return invalidArgument; }
errorID noncentralChiSquare(CoreRNG& /*g*/, double /*df*/, double /*nonc*/, double* /*out*/, uint64 /*n*/) { return invalidArgument; }
errorID noncentralF(CoreRNG& /*g*/, double /*dfnum*/, double /*dfden*/, double /*nonc*/, double* /*out*/, uint64 /*n*/) { return invalidArgument; }
errorID multinomial(CoreRNG& /*g*/, uint64 /*trials*/, const double* /*p*/, uint64 /*k*/, uint64* /*out*/, uint64 /*n*/) { return invalidArgument; }
errorID multivariateHypergeometric(CoreRNG& /*g*/, const uint64* /*colors*/, uint64 /*k*/, uint64 /*sample*/, uint64* /*out*/, uint64 /*n*/) { return invalidArgument; }

}  // namespace tarn_rng
