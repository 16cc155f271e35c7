// Every tarn_rng generator.
#ifndef TARN_RNG_TARN_RNG_H
#define TARN_RNG_TARN_RNG_H

#include "tarn_rng/bits.h"
#include "tarn_rng/checkpoint.h"
#include "tarn_rng/core.h"
#include "tarn_rng/description.h"
#include "tarn_rng/distributions.h"
#include "tarn_rng/dsfmt19937.h"
#include "tarn_rng/generators.h"
#include "tarn_rng/mcg16807.h"
#include "tarn_rng/mlfg6331_64.h"
#include "tarn_rng/mrg32k3a.h"
#include "tarn_rng/mt19937ar.h"
#include "tarn_rng/philox4x32.h"
#include "tarn_rng/plan.h"
#include "tarn_rng/samplers.h"
#include "tarn_rng/shr3cong.h"
#include "tarn_rng/swb2712.h"
#include "tarn_rng/threefry4x64.h"
#include "tarn_rng/version.h"

#endif  // TARN_RNG_TARN_RNG_H
