# cmake -P script: install the build tree into a scratch prefix, then build
# the Fortran consumer and its C++ twin through the CMake package, and the
# consumer alone through pkg-config (tarn_rng_fortran.pc), and check that
# every Fortran build prints what the twin prints. The consumer checks the
# refusals itself and fails on the first one that is wrong.
foreach(var BUILD_DIR SOURCE_DIR WORK_DIR CONFIG CXX FC GENERATOR)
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

# The output of a program run without LD_LIBRARY_PATH, into out_var.
function(output_of out_var)
  execute_process(COMMAND ${CMAKE_COMMAND} -E env --unset=LD_LIBRARY_PATH ${ARGN}
    OUTPUT_VARIABLE out RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    list(JOIN ARGN " " cmd)
    message(FATAL_ERROR "failed (${rc}): ${cmd}\n${out}")
  endif()
  set(${out_var} "${out}" PARENT_SCOPE)
endfunction()

set(prefix ${WORK_DIR}/prefix)
file(REMOVE_RECURSE ${WORK_DIR})
file(MAKE_DIRECTORY ${WORK_DIR})
run(${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${prefix} --config ${CONFIG})
set(src ${SOURCE_DIR}/tests/consumer/fortran)

message(STATUS "Fortran consumer through find_package(tarn_rng)")
run(${CMAKE_COMMAND} -S ${src} -B ${WORK_DIR}/package -G ${GENERATOR}
    -DCMAKE_BUILD_TYPE=${CONFIG} -DCMAKE_PREFIX_PATH=${prefix}
    -DCMAKE_CXX_COMPILER=${CXX} -DCMAKE_Fortran_COMPILER=${FC})
run(${CMAKE_COMMAND} --build ${WORK_DIR}/package --config ${CONFIG})
output_of(twin ${WORK_DIR}/package/twin)
output_of(fortran ${WORK_DIR}/package/consumer_fortran)
if(twin STREQUAL "" OR NOT fortran STREQUAL twin)
  message(FATAL_ERROR "the Fortran consumer printed\n${fortran}\nthe C++ twin\n${twin}")
endif()

message(STATUS "Fortran consumer through pkg-config")
file(GLOB_RECURSE pc_files ${prefix}/tarn_rng_fortran.pc)
list(LENGTH pc_files pc_count)
if(NOT pc_count EQUAL 1)
  message(FATAL_ERROR "expected one installed tarn_rng_fortran.pc, found: ${pc_files}")
endif()
get_filename_component(pc_dir ${pc_files} DIRECTORY)
file(MAKE_DIRECTORY ${WORK_DIR}/pkgconfig)
set(recipe "${FC} ${src}/consumer.f90 $(pkg-config --cflags --libs tarn_rng_fortran) \
-Wl,-rpath,$(pkg-config --variable=libdir tarn_rng_fortran) -o consumer_fortran")
execute_process(
  COMMAND ${CMAKE_COMMAND} -E env PKG_CONFIG_PATH=${pc_dir} sh -c "${recipe}"
  WORKING_DIRECTORY ${WORK_DIR}/pkgconfig RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "failed (${rc}): ${recipe}")
endif()
output_of(fortran ${WORK_DIR}/pkgconfig/consumer_fortran)
if(NOT fortran STREQUAL twin)
  message(FATAL_ERROR "the pkg-config Fortran consumer printed\n${fortran}\nthe C++ twin\n${twin}")
endif()
