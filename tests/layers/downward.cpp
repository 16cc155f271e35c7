// What a generator may use: its own layer and the support layer.
#include "support/simd.h"
#include "tarn_rng/core.h"
#include "tarn_rng/mt19937ar.h"

int main() { return 0; }
