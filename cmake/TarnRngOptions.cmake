# Compile options shared by every target that computes: the library, tests,
# benchmarks and tools. Floating-point results must not depend on the
# compiler's freedom to fuse or widen operations, so contraction is off and
# x87 is never used.
function(tarn_rng_target_options target)
  target_compile_features(${target} PRIVATE cxx_std_17)
  set_target_properties(${target} PROPERTIES CXX_EXTENSIONS OFF)
  if(CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang")
    target_compile_options(${target} PRIVATE
      -Wall -Wextra -Wpedantic
      -ffp-contract=off -fno-fast-math)
    if(CMAKE_SYSTEM_PROCESSOR MATCHES "^(i[3-6]86|x86)$" OR
       (CMAKE_SYSTEM_PROCESSOR MATCHES "x86_64|AMD64" AND CMAKE_SIZEOF_VOID_P EQUAL 4))
      target_compile_options(${target} PRIVATE -msse2 -mfpmath=sse)
    endif()
  endif()
  if(TARN_RNG_SANITIZE)
    target_compile_options(${target} PRIVATE
      -fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
    target_link_options(${target} PRIVATE -fsanitize=address,undefined)
  endif()
endfunction()

# The class names of the library's list of generators (include/tarn_rng/
# generators.h), for build steps that run something per generator. A class
# is named as its NAME, which creation by name checks.
function(tarn_rng_generator_names out)
  file(READ ${PROJECT_SOURCE_DIR}/include/tarn_rng/generators.h text)
  if(NOT text MATCHES "using Generators = GeneratorList<([^>]*)>")
    message(FATAL_ERROR "the list of generators is not in include/tarn_rng/generators.h")
  endif()
  string(REGEX REPLACE "[ \t\r\n]" "" names "${CMAKE_MATCH_1}")
  string(REPLACE "," ";" names "${names}")
  set(${out} ${names} PARENT_SCOPE)
endfunction()

# The elementary functions of the samplers (exp and log of the normals,
# log1p, pow, cos, ... of the distributions): the library's own, built from
# IEEE basic operations (the default: the same deviates on every machine and
# libm), or the platform's libm where it has one (the normals as they were
# before portable became the default; faster where libm is). The top level
# turns "portable" into the library's compile definition
# TARN_RNG_MATH_PORTABLE.
set(TARN_RNG_MATH portable CACHE STRING "elementary functions of the samplers: portable or platform")
set_property(CACHE TARN_RNG_MATH PROPERTY STRINGS portable platform)
if(NOT TARN_RNG_MATH MATCHES "^(platform|portable)$")
  message(FATAL_ERROR "TARN_RNG_MATH is portable or platform, not '${TARN_RNG_MATH}'")
endif()
