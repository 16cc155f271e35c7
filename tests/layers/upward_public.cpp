// The registry's checkpoints lie above the generators.
#include "tarn_rng/checkpoint.h"

int main() { return 0; }
