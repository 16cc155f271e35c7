// The distributions' internals lie above the generators.
#include "distributions/deviate_source.h"

int main() { return 0; }
