# cmake -P script: builds the fingerprint program for aarch64 from the
# library's sources and Debian's aarch64 dSFMT, runs it under user-mode emulation,
# and compares its output with the native program's, line for line.
foreach(var NATIVE SOURCE_DIR BINARY_DIR WORK_DIR CROSS_CXX CROSS_DSFMT EMULATOR)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "run.cmake needs -D${var}=...")
  endif()
endforeach()

file(REMOVE_RECURSE ${WORK_DIR})
file(MAKE_DIRECTORY ${WORK_DIR})
file(GLOB sources ${SOURCE_DIR}/src/framework/*.cpp ${SOURCE_DIR}/src/generators/*.cpp)

execute_process(
  COMMAND ${CROSS_CXX} -std=c++17 -O2 -ffp-contract=off -static
          -DTARN_RNG_STATIC_DEFINE -DDSFMT_MEXP=19937
          -I${SOURCE_DIR}/include -I${BINARY_DIR}/include -I${SOURCE_DIR}/src
          ${SOURCE_DIR}/tests/cross_arch/fingerprint.cpp ${sources} ${CROSS_DSFMT}
          -o ${WORK_DIR}/fingerprint-aarch64
  RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "cross build failed")
endif()

execute_process(COMMAND ${NATIVE} OUTPUT_VARIABLE native RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "native fingerprint failed")
endif()
execute_process(COMMAND ${EMULATOR} ${WORK_DIR}/fingerprint-aarch64
  OUTPUT_VARIABLE cross RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "aarch64 fingerprint failed under ${EMULATOR}")
endif()

if(NOT native STREQUAL cross)
  message(FATAL_ERROR "aarch64 bits differ from this machine's:\n--- native\n${native}--- aarch64\n${cross}")
endif()
string(REGEX MATCHALL "\n" lines "${native}")
list(LENGTH lines count)
message(STATUS "aarch64 gives the same bits in all ${count} fingerprints")
