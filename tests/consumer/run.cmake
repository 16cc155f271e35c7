# cmake -P script: install the build tree into a scratch prefix, then build
# and run the consumer against it through the CMake package, pkg-config and
# add_subdirectory. The CMake hosts ask for C++14 and the pkg-config build
# follows the README's line; the C host builds the same ways, and the
# README's C example is built and run by its own pkg-config line. Any failing
# step stops the script with an error.
foreach(var BUILD_DIR SOURCE_DIR WORK_DIR CONFIG CXX CC GENERATOR SHARED)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "run.cmake needs -D${var}=...")
  endif()
endforeach()

function(run)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    list(JOIN ARGN " " cmd)
    message(FATAL_ERROR "failed (${rc}): ${cmd}")
  endif()
endfunction()

set(prefix ${WORK_DIR}/prefix)
file(REMOVE_RECURSE ${WORK_DIR})
file(MAKE_DIRECTORY ${WORK_DIR})
run(${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${prefix} --config ${CONFIG})

set(consumer_src ${SOURCE_DIR}/tests/consumer)
# C++14 hosts: the library's target must bring C++17 to them.
set(common_args -G ${GENERATOR} -DCMAKE_BUILD_TYPE=${CONFIG}
    -DCMAKE_CXX_COMPILER=${CXX} "-DCMAKE_CXX_FLAGS=${EXTRA_FLAGS}"
    -DCMAKE_C_COMPILER=${CC} "-DCMAKE_C_FLAGS=${EXTRA_FLAGS}"
    -DCMAKE_CXX_STANDARD=14)

message(STATUS "consumer through find_package(tarn_rng)")
run(${CMAKE_COMMAND} -S ${consumer_src} -B ${WORK_DIR}/package
    ${common_args} -DCMAKE_PREFIX_PATH=${prefix})
run(${CMAKE_COMMAND} --build ${WORK_DIR}/package --config ${CONFIG})
run(${WORK_DIR}/package/consumer)
run(${WORK_DIR}/package/consumer_c)

# The README's pkg-config line, as written there, with this build's compiler
# (and sanitizer flags) for c++ and the consumer for app.cpp. The program
# must then run without LD_LIBRARY_PATH.
message(STATUS "consumer through pkg-config")
file(GLOB_RECURSE pc_files ${prefix}/tarn_rng.pc)
list(LENGTH pc_files pc_count)
if(NOT pc_count EQUAL 1)
  message(FATAL_ERROR "expected one installed tarn_rng.pc, found: ${pc_files}")
endif()
get_filename_component(pc_dir ${pc_files} DIRECTORY)
get_filename_component(lib_dir ${pc_dir} DIRECTORY)
execute_process(
  COMMAND ${CMAKE_COMMAND} -E env PKG_CONFIG_PATH=${pc_dir}
          pkg-config --variable=libdir tarn_rng
  OUTPUT_VARIABLE pc_libdir OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE rc)
if(NOT rc EQUAL 0 OR NOT pc_libdir STREQUAL lib_dir)
  message(FATAL_ERROR "tarn_rng.pc gives libdir '${pc_libdir}', not the install's ${lib_dir}")
endif()
file(STRINGS ${SOURCE_DIR}/README.md recipe REGEX "^c\\+\\+ .*pkg-config")
list(LENGTH recipe recipe_count)
if(NOT recipe_count EQUAL 1)
  message(FATAL_ERROR "expected one pkg-config compile line in README.md, found: ${recipe}")
endif()
string(REGEX REPLACE "^c\\+\\+ " "${CXX} ${EXTRA_FLAGS} " recipe "${recipe}")
set(usage_recipe "${recipe}")
string(REPLACE " app.cpp " " ${consumer_src}/consumer.cpp " recipe "${recipe}")
file(MAKE_DIRECTORY ${WORK_DIR}/pkgconfig)
execute_process(
  COMMAND ${CMAKE_COMMAND} -E env PKG_CONFIG_PATH=${pc_dir} sh -c "${recipe}"
  WORKING_DIRECTORY ${WORK_DIR}/pkgconfig RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "failed (${rc}): ${recipe}")
endif()
run(${CMAKE_COMMAND} -E env --unset=LD_LIBRARY_PATH ${WORK_DIR}/pkgconfig/a.out)

# The README's usage example (the block of C++ in its "Usage" section),
# built by the same line and run: it must exit 0.
message(STATUS "the README's usage example through pkg-config")
file(READ ${SOURCE_DIR}/README.md readme)
string(FIND "${readme}" "\n## Usage\n" section)
string(SUBSTRING "${readme}" ${section} -1 readme)
string(FIND "${readme}" "\n```cpp\n" example_start)
if(section EQUAL -1 OR example_start EQUAL -1)
  message(FATAL_ERROR "README.md has no block of C++ in a section \"Usage\"")
endif()
math(EXPR example_start "${example_start} + 8")
string(SUBSTRING "${readme}" ${example_start} -1 example)
string(FIND "${example}" "\n```\n" example_end)
math(EXPR example_end "${example_end} + 1")
string(SUBSTRING "${example}" 0 ${example_end} example)
file(WRITE ${WORK_DIR}/pkgconfig-usage/app.cpp "${example}")
execute_process(
  COMMAND ${CMAKE_COMMAND} -E env PKG_CONFIG_PATH=${pc_dir} sh -c "${usage_recipe}"
  WORKING_DIRECTORY ${WORK_DIR}/pkgconfig-usage RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "failed (${rc}) for the README's usage example: ${usage_recipe}")
endif()
run(${CMAKE_COMMAND} -E env --unset=LD_LIBRARY_PATH ${WORK_DIR}/pkgconfig-usage/a.out)

# The README's C line, for the C consumer and for the README's C example
# (the block of C in its "C interface" section). A static tarn_rng is C++
# inside: its .pc file adds the C++ runtime.
message(STATUS "C consumer and the README's C example through pkg-config")
file(STRINGS ${SOURCE_DIR}/README.md c_recipe REGEX "^cc .*pkg-config")
list(LENGTH c_recipe c_recipe_count)
if(NOT c_recipe_count EQUAL 1)
  message(FATAL_ERROR "expected one C pkg-config compile line in README.md, found: ${c_recipe}")
endif()
string(REGEX REPLACE "^cc " "${CC} ${EXTRA_FLAGS} " c_recipe "${c_recipe}")
if(NOT SHARED)
  # clang's C driver links the C runtime of its sanitizers only; the
  # library's C++ code checks dynamic types with the C++ one.
  if(EXTRA_FLAGS AND CC MATCHES "clang")
    string(APPEND c_recipe " -fsanitize-link-c++-runtime")
  endif()
endif()
file(READ ${SOURCE_DIR}/README.md readme)
string(FIND "${readme}" "\n## C interface\n" section)
if(section EQUAL -1)
  message(FATAL_ERROR "README.md has no section \"C interface\"")
endif()
string(SUBSTRING "${readme}" ${section} -1 readme)
string(FIND "${readme}" "\n```c\n" example_start)
if(example_start EQUAL -1)
  message(FATAL_ERROR "README.md's C interface section has no block of C")
endif()
math(EXPR example_start "${example_start} + 6")
string(SUBSTRING "${readme}" ${example_start} -1 example)
string(FIND "${example}" "\n```\n" example_end)
math(EXPR example_end "${example_end} + 1")
string(SUBSTRING "${example}" 0 ${example_end} example)
file(WRITE ${WORK_DIR}/pkgconfig-c/example/app.c "${example}")
configure_file(${consumer_src}/consumer_c.c ${WORK_DIR}/pkgconfig-c/consumer/app.c COPYONLY)
foreach(program consumer example)
  execute_process(
    COMMAND ${CMAKE_COMMAND} -E env PKG_CONFIG_PATH=${pc_dir} sh -c "${c_recipe}"
    WORKING_DIRECTORY ${WORK_DIR}/pkgconfig-c/${program} RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "failed (${rc}) for the ${program}: ${c_recipe}")
  endif()
  run(${CMAKE_COMMAND} -E env --unset=LD_LIBRARY_PATH ${WORK_DIR}/pkgconfig-c/${program}/a.out)
endforeach()

# A host without BUILD_SHARED_LIBS of its own gets CMake's default, a static
# tarn_rng; the consumer checks that.
message(STATUS "consumer through add_subdirectory")
set(subdir_shared "")
if(SHARED)
  set(subdir_shared -DBUILD_SHARED_LIBS=ON)
endif()
run(${CMAKE_COMMAND} -S ${consumer_src} -B ${WORK_DIR}/subdir
    ${common_args} -DTARN_RNG_SOURCE_DIR=${SOURCE_DIR} ${subdir_shared})
run(${CMAKE_COMMAND} --build ${WORK_DIR}/subdir --config ${CONFIG})
run(${WORK_DIR}/subdir/consumer)
run(${WORK_DIR}/subdir/consumer_c)
