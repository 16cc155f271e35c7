// Every tarn_rng generator.
#ifndef TARN_RNG_TARN_RNG_H
#define TARN_RNG_TARN_RNG_H

#include "tarn_rng/core.h"
#include "tarn_rng/dsfmt19937.h"
#include "tarn_rng/mcg16807.h"
#include "tarn_rng/mt19937ar.h"

#endif  // TARN_RNG_TARN_RNG_H
