// Placeholder: the location-scale and inversion samplers are not written yet; every call is refused.
#include "tarn_rng/distributions.h"

namespace tarn_rng {

errorID uniform(CoreRNG& /*g*/, double /*low*/, double /*high*/, double* /*out*/, uint64 /*n*/) { return invalidArgument; }
errorID normal(CoreRNG& /*g*/, double /*mean*/, double /*stddev*/, double* /*out*/, uint64 /*n*/) { return invalidArgument; }
errorID lognormal(CoreRNG& /*g*/, double /*mean*/, double /*sigma*/, double* /*out*/, uint64 /*n*/) { return invalidArgument; }
errorID standardCauchy(CoreRNG& /*g*/, double* /*out*/, uint64 /*n*/) { return invalidArgument; }
errorID laplace(CoreRNG& /*g*/, double /*loc*/, double /*scale*/, double* /*out*/, uint64 /*n*/) { return invalidArgument; }
errorID logistic(CoreRNG& /*g*/, double /*loc*/, double /*scale*/, double* /*out*/, uint64 /*n*/) { return invalidArgument; }
errorID gumbel(CoreRNG& /*g*/, double /*loc*/, double /*scale*/, double* /*out*/, uint64 /*n*/) { return invalidArgument; }
errorID weibull(CoreRNG& /*g*/, double /*a*/, double* /*out*/, uint64 /*n*/) { return invalidArgument; }
errorID rayleigh(CoreRNG& /*g*/, double /*scale*/, double* /*out*/, uint64 /*n*/) { return invalidArgument; }
errorID pareto(CoreRNG& /*g*/, double /*a*/, double* /*out*/, uint64 /*n*/) { return invalidArgument; }
errorID power(CoreRNG& /*g*/, double /*a*/, double* /*out*/, uint64 /*n*/) { return invalidArgument; }
errorID triangular(CoreRNG& /*g*/, double /*left*/, double /*mode*/, double /*right*/, double* /*out*/, uint64 /*n*/) { return invalidArgument; }
errorID wald(CoreRNG& /*g*/, double /*mean*/, double /*scale*/, double* /*out*/, uint64 /*n*/) { return invalidArgument; }
errorID vonMises(CoreRNG& /*g*/, double /*mu*/, double /*kappa*/, double* /*out*/, uint64 /*n*/) { return invalidArgument; }
errorID uniformFloat(CoreRNG& /*g*/, float* /*out*/, uint64 /*n*/) { return invalidArgument; }
errorID normalFloat(CoreRNG& /*g*/, float* /*out*/, uint64 /*n*/) { return invalidArgument; }

}  // namespace tarn_rng
