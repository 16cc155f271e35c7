# cmake -P script: builds the fingerprint program for aarch64 from the
# library's sources and Debian's aarch64 dSFMT, runs it under user-mode
# emulation, and compares its output with the native program's, line for
# line. The aarch64 program is built in the native build's math mode.
#
# Then the same for the portable math mode, whatever the build's: a portable
# fingerprint, normals included, must be identical on this machine with
# glibc's FMA exp and log, with its non-FMA ones (GLIBC_TUNABLES masks the
# FMA and AVX2 variants), and on aarch64. Where the build is portable, its
# own program is the native one; otherwise one is compiled here.
cmake_minimum_required(VERSION 3.25)
foreach(var NATIVE SOURCE_DIR BINARY_DIR WORK_DIR CROSS_CXX CROSS_DSFMT EMULATOR)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "run.cmake needs -D${var}=...")
  endif()
endforeach()

set(NO_FMA "GLIBC_TUNABLES=glibc.cpu.hwcaps=-AVX2_Usable,-FMA_Usable,-AVX2,-FMA")

file(REMOVE_RECURSE ${WORK_DIR})
file(MAKE_DIRECTORY ${WORK_DIR})
file(GLOB sources ${SOURCE_DIR}/src/support/*.cpp ${SOURCE_DIR}/src/generators/*.cpp
  ${SOURCE_DIR}/src/registry/*.cpp ${SOURCE_DIR}/src/distributions/*.cpp)

set(mode platform)
file(STRINGS ${BINARY_DIR}/CMakeCache.txt cached REGEX "^TARN_RNG_MATH:STRING=")
if(cached MATCHES "=portable$")
  set(mode portable)
endif()

# compile(<compiler> <dSFMT archive> <output> <math mode>)
function(compile compiler dsfmt output math)
  set(defs -DTARN_RNG_STATIC_DEFINE -DDSFMT_MEXP=19937)
  if(math STREQUAL "portable")
    list(APPEND defs -DTARN_RNG_MATH_PORTABLE)
  endif()
  execute_process(
    COMMAND ${compiler} -std=c++17 -O2 -ffp-contract=off -static ${defs}
            -I${SOURCE_DIR}/include -I${BINARY_DIR}/include -I${SOURCE_DIR}/src
            ${SOURCE_DIR}/tests/cross_arch/fingerprint.cpp ${sources} ${dsfmt}
            -o ${output}
    RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "build of ${output} failed")
  endif()
endfunction()

# run(<output variable> <what> <command>...)
function(run out what)
  execute_process(COMMAND ${ARGN} OUTPUT_VARIABLE text RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "${what} fingerprint failed")
  endif()
  set(${out} "${text}" PARENT_SCOPE)
endfunction()

function(expect_same what a b)
  if(NOT a STREQUAL b)
    message(FATAL_ERROR "${what}:\n--- this machine\n${a}--- there\n${b}")
  endif()
endfunction()

# The build's own mode.
compile(${CROSS_CXX} ${CROSS_DSFMT} ${WORK_DIR}/fingerprint-aarch64 ${mode})
run(native "native" ${NATIVE})
run(cross "aarch64" ${EMULATOR} ${WORK_DIR}/fingerprint-aarch64)
expect_same("aarch64 bits differ from this machine's (${mode} math)" "${native}" "${cross}")
string(REGEX MATCHALL "\n" lines "${native}")
list(LENGTH lines count)
message(STATUS "aarch64 gives the same bits in all ${count} lines (${mode} math)")

# The portable mode in three environments.
if(mode STREQUAL "portable")
  set(portableProgram ${NATIVE})
  set(portableNative "${native}")
  set(portableCross "${cross}")
else()
  find_program(HOST_CXX NAMES g++ c++)
  find_file(HOST_DSFMT libdSFMT-19937.a PATHS /usr/lib/x86_64-linux-gnu /usr/lib64 /usr/lib
            NO_DEFAULT_PATH)
  if(NOT HOST_CXX OR NOT HOST_DSFMT)
    message(FATAL_ERROR "no host compiler or host dSFMT archive for the portable fingerprint")
  endif()
  set(portableProgram ${WORK_DIR}/fingerprint-portable)
  compile(${HOST_CXX} ${HOST_DSFMT} ${portableProgram} portable)
  compile(${CROSS_CXX} ${CROSS_DSFMT} ${WORK_DIR}/fingerprint-portable-aarch64 portable)
  run(portableNative "portable native" ${portableProgram})
  run(portableCross "portable aarch64" ${EMULATOR} ${WORK_DIR}/fingerprint-portable-aarch64)
  expect_same("portable math: aarch64 bits differ from this machine's"
              "${portableNative}" "${portableCross}")
endif()
# That the masking takes effect shows where the build uses the platform's
# functions: its normals then change (reported, not required).
if(mode STREQUAL "platform")
  run(platformNoFma "platform, non-FMA libm" ${CMAKE_COMMAND} -E env ${NO_FMA} ${NATIVE})
  if(platformNoFma STREQUAL native)
    message(STATUS "platform math: the non-FMA libm gives the same fingerprint here")
  else()
    message(STATUS "platform math: the non-FMA libm changes the fingerprint, as expected")
  endif()
endif()
run(noFma "portable, non-FMA libm" ${CMAKE_COMMAND} -E env ${NO_FMA} ${portableProgram})
expect_same("portable math: glibc's non-FMA exp and log change the bits"
            "${portableNative}" "${noFma}")
if(NOT portableNative MATCHES "^math portable\n")
  message(FATAL_ERROR "the portable fingerprint reports another math mode:\n${portableNative}")
endif()
message(STATUS "portable math: the same bits with glibc's FMA and non-FMA functions and on aarch64")
