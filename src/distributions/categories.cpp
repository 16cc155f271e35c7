// Placeholder: categories, sampling without replacement and the multivariate normal are not written yet; every call is refused.
#include "tarn_rng/distributions.h"

namespace tarn_rng {

errorID makeDiscreteTable(const double* /*weights*/, uint64 /*k*/, DiscreteTable& /*out*/) { return invalidArgument; }
errorID discrete(CoreRNG& /*g*/, const DiscreteTable& /*t*/, uint64* /*out*/, uint64 /*n*/) { return invalidArgument; }
errorID multivariateNormal(CoreRNG& /*g*/, const double* /*mean*/, const double* /*cov*/, uint64 /*dim*/, double* /*out*/, uint64 /*n*/) { return invalidArgument; }
errorID sampleWithoutReplacement(CoreRNG& /*g*/, uint64 /*population*/, uint64 /*k*/, uint64* /*out*/) { return invalidArgument; }
errorID sampleWeightedWithoutReplacement(CoreRNG& /*g*/, const double* /*weights*/, uint64 /*population*/, uint64 /*k*/, uint64* /*out*/) { return invalidArgument; }

}  // namespace tarn_rng
