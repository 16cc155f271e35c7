include(CMakePackageConfigHelpers)

set(TARN_RNG_CMAKE_DIR ${CMAKE_INSTALL_LIBDIR}/cmake/tarn_rng)

install(TARGETS tarn_rng
  EXPORT tarn_rngTargets
  LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT runtime NAMELINK_COMPONENT development
  ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT development
  RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT runtime
  INCLUDES DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})

install(DIRECTORY ${PROJECT_SOURCE_DIR}/include/tarn_rng
  DESTINATION ${CMAKE_INSTALL_INCLUDEDIR} COMPONENT development)
install(FILES ${PROJECT_BINARY_DIR}/include/tarn_rng/export.h
  DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/tarn_rng COMPONENT development)

install(EXPORT tarn_rngTargets
  NAMESPACE tarn_rng::
  DESTINATION ${TARN_RNG_CMAKE_DIR} COMPONENT development)

# A static tarn_rng leaves linking dSFMT to its users: the package then finds
# it with our own find module, installed beside the config.
if(BUILD_SHARED_LIBS)
  set(TARN_RNG_STATIC_DEPENDENCIES FALSE)
else()
  set(TARN_RNG_STATIC_DEPENDENCIES TRUE)
endif()
configure_package_config_file(
  ${PROJECT_SOURCE_DIR}/cmake/tarn_rngConfig.cmake.in
  ${PROJECT_BINARY_DIR}/tarn_rngConfig.cmake
  INSTALL_DESTINATION ${TARN_RNG_CMAKE_DIR})
write_basic_package_version_file(
  ${PROJECT_BINARY_DIR}/tarn_rngConfigVersion.cmake
  COMPATIBILITY SameMajorVersion)
install(FILES
  ${PROJECT_BINARY_DIR}/tarn_rngConfig.cmake
  ${PROJECT_BINARY_DIR}/tarn_rngConfigVersion.cmake
  ${PROJECT_SOURCE_DIR}/cmake/FindDSFMT.cmake
  DESTINATION ${TARN_RNG_CMAKE_DIR} COMPONENT development)

# The .pc file finds its prefix from its own location, so the installed tree
# can be moved (or installed with --prefix) without rewriting it.
set(TARN_RNG_PC_DIR ${CMAKE_INSTALL_LIBDIR}/pkgconfig)
file(RELATIVE_PATH _pc_to_prefix ${CMAKE_INSTALL_FULL_LIBDIR}/pkgconfig ${CMAKE_INSTALL_PREFIX})
file(RELATIVE_PATH TARN_RNG_PC_INCLUDEDIR ${CMAKE_INSTALL_PREFIX} ${CMAKE_INSTALL_FULL_INCLUDEDIR})
file(RELATIVE_PATH TARN_RNG_PC_LIBDIR ${CMAKE_INSTALL_PREFIX} ${CMAKE_INSTALL_FULL_LIBDIR})
string(REGEX REPLACE "/$" "" _pc_to_prefix "${_pc_to_prefix}")
set(TARN_RNG_PC_PREFIX "\${pcfiledir}/${_pc_to_prefix}")
set(TARN_RNG_PC_CFLAGS "")
if(NOT BUILD_SHARED_LIBS)
  set(TARN_RNG_PC_CFLAGS "-DTARN_RNG_STATIC_DEFINE")
endif()
# dSFMT has no .pc file of its own; a static link names the library found
# at build time by its full path (Debian's shared object may lack the
# unversioned name that -l would need).
set(TARN_RNG_PC_LIBS_PRIVATE "-lm ${DSFMT_LIBRARY}")
configure_file(${PROJECT_SOURCE_DIR}/cmake/tarn_rng.pc.in
  ${PROJECT_BINARY_DIR}/tarn_rng.pc @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/tarn_rng.pc
  DESTINATION ${TARN_RNG_PC_DIR} COMPONENT development)
