# Initial cache for the clang build that runs the suite and the fuzzers under
# AddressSanitizer and UndefinedBehaviorSanitizer (cmake -C this file). Debug
# keeps the library's assertions; -O1 keeps the fuzzers fast enough.
set(CMAKE_CXX_COMPILER clang++-14 CACHE STRING "")
set(CMAKE_BUILD_TYPE Debug CACHE STRING "")
set(CMAKE_CXX_FLAGS_DEBUG "-g -O1" CACHE STRING "")
set(BUILD_SHARED_LIBS OFF CACHE BOOL "")
set(TARN_RNG_SANITIZE ON CACHE BOOL "")
set(TARN_RNG_BUILD_FUZZERS ON CACHE BOOL "")
set(TARN_RNG_MATH portable CACHE STRING "")  # the suite in the other math mode
