# cmake -P script: install the build tree into a scratch prefix, then build
# and run the consumer against it through the CMake package, pkg-config and
# add_subdirectory. Any failing step stops the script with an error.
foreach(var BUILD_DIR SOURCE_DIR WORK_DIR CONFIG CXX GENERATOR SHARED)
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
set(common_args -G ${GENERATOR} -DCMAKE_BUILD_TYPE=${CONFIG}
    -DCMAKE_CXX_COMPILER=${CXX} "-DCMAKE_CXX_FLAGS=${EXTRA_FLAGS}")

message(STATUS "consumer through find_package(tarn_rng)")
run(${CMAKE_COMMAND} -S ${consumer_src} -B ${WORK_DIR}/package
    ${common_args} -DCMAKE_PREFIX_PATH=${prefix})
run(${CMAKE_COMMAND} --build ${WORK_DIR}/package --config ${CONFIG})
run(${WORK_DIR}/package/consumer)

message(STATUS "consumer through pkg-config")
file(GLOB_RECURSE pc_files ${prefix}/tarn_rng.pc)
list(LENGTH pc_files pc_count)
if(NOT pc_count EQUAL 1)
  message(FATAL_ERROR "expected one installed tarn_rng.pc, found: ${pc_files}")
endif()
get_filename_component(pc_dir ${pc_files} DIRECTORY)
get_filename_component(lib_dir ${pc_dir} DIRECTORY)
set(pc_static "")
if(NOT SHARED)
  set(pc_static --static)
endif()
execute_process(
  COMMAND ${CMAKE_COMMAND} -E env PKG_CONFIG_PATH=${pc_dir}
          pkg-config --cflags --libs ${pc_static} tarn_rng
  OUTPUT_VARIABLE pc_flags OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "pkg-config does not know the installed tarn_rng")
endif()
separate_arguments(pc_flags UNIX_COMMAND "${pc_flags}")
separate_arguments(extra UNIX_COMMAND "${EXTRA_FLAGS}")
run(${CXX} -std=c++17 ${extra} ${consumer_src}/consumer.cpp ${pc_flags}
    -o ${WORK_DIR}/consumer-pc)
run(${CMAKE_COMMAND} -E env LD_LIBRARY_PATH=${lib_dir} ${WORK_DIR}/consumer-pc)

message(STATUS "consumer through add_subdirectory")
run(${CMAKE_COMMAND} -S ${consumer_src} -B ${WORK_DIR}/subdir
    ${common_args} -DTARN_RNG_SOURCE_DIR=${SOURCE_DIR}
    -DBUILD_SHARED_LIBS=${SHARED})
run(${CMAKE_COMMAND} --build ${WORK_DIR}/subdir --config ${CONFIG})
run(${WORK_DIR}/subdir/consumer)
