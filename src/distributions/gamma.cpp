// Placeholder: the exponential and gamma families are not written yet; every call is refused.
#include "tarn_rng/distributions.h"

namespace tarn_rng {

errorID standardExponential(CoreRNG& /*g*/, double* /*out*/, uint64 /*n*/) { return invalidArgument; }
errorID exponential(CoreRNG& /*g*/, double /*scale*/, double* /*out*/, uint64 /*n*/) { return invalidArgument; }
errorID standardGamma(CoreRNG& /*g*/, double /*shape*/, double* /*out*/, uint64 /*n*/) { return invalidArgument; }
errorID gamma(CoreRNG& /*g*/, double /*shape*/, double /*scale*/, double* /*out*/, uint64 /*n*/) { return invalidArgument; }
errorID beta(CoreRNG& /*g*/, double /*a*/, double /*b*/, double* /*out*/, uint64 /*n*/) { return invalidArgument; }
errorID chiSquare(CoreRNG& /*g*/, double /*df*/, double* /*out*/, uint64 /*n*/) { return invalidArgument; }
errorID studentT(CoreRNG& /*g*/, double /*df*/, double* /*out*/, uint64 /*n*/) { return invalidArgument; }
errorID fisherF(CoreRNG& /*g*/, double /*dfnum*/, double /*dfden*/, double* /*out*/, uint64 /*n*/) { return invalidArgument; }
errorID dirichlet(CoreRNG& /*g*/, const double* /*alpha*/, uint64 /*k*/, double* /*out*/, uint64 /*n*/) { return invalidArgument; }

}  // namespace tarn_rng
