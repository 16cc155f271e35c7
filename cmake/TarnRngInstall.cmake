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
install(FILES
  ${PROJECT_BINARY_DIR}/include/tarn_rng/export.h
  ${PROJECT_BINARY_DIR}/include/tarn_rng/version.h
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

# The .pc file names the prefix it is installed under, known only when
# installing (cmake --install --prefix), so it is written then. Hosts take
# their rpath from its libdir, which must be a plain absolute directory: a
# libdir spelled from the file's own place (${pcfiledir}/../../lib) runs
# through lib/pkgconfig, which a runtime-only install lacks, and is relative
# when PKG_CONFIG_PATH is. pkg-config --define-prefix finds a moved tree.
set(TARN_RNG_PC_DIR ${CMAKE_INSTALL_LIBDIR}/pkgconfig)
foreach(dir INCLUDEDIR LIBDIR)
  if(IS_ABSOLUTE "${CMAKE_INSTALL_${dir}}")
    set(TARN_RNG_PC_${dir} "${CMAKE_INSTALL_${dir}}")
  else()
    set(TARN_RNG_PC_${dir} "\${prefix}/${CMAKE_INSTALL_${dir}}")
  endif()
endforeach()
set(TARN_RNG_PC_CFLAGS "")
if(NOT BUILD_SHARED_LIBS)
  set(TARN_RNG_PC_CFLAGS "-DTARN_RNG_STATIC_DEFINE")
endif()
# dSFMT has no .pc file of its own; it is named by the full path found at
# build time (Debian's shared object may lack the unversioned name that -l
# would need). A static-only install has no shared library to carry it, so
# there every link needs it in Libs, not only a --static one.
set(TARN_RNG_PC_LIBS "-L\${libdir} -ltarn_rng")
set(TARN_RNG_PC_LIBS_PRIVATE "-lm ${DSFMT_LIBRARY}")
if(NOT BUILD_SHARED_LIBS)
  # A static tarn_rng is C++ inside: a C host's plain cc link needs the
  # C++ runtime too.
  if(CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang")
    string(APPEND TARN_RNG_PC_LIBS_PRIVATE " -lstdc++")
  endif()
  string(APPEND TARN_RNG_PC_LIBS " ${TARN_RNG_PC_LIBS_PRIVATE}")
  set(TARN_RNG_PC_LIBS_PRIVATE "")
endif()
# Everything but the prefix now; the placeholder survives for the install.
set(TARN_RNG_PC_PREFIX "@TARN_RNG_PC_PREFIX@")
configure_file(${PROJECT_SOURCE_DIR}/cmake/tarn_rng.pc.in
  ${PROJECT_BINARY_DIR}/tarn_rng.pc.install @ONLY)
install(CODE "
  get_filename_component(TARN_RNG_PC_PREFIX \"\${CMAKE_INSTALL_PREFIX}\" ABSOLUTE)
  configure_file(\"${PROJECT_BINARY_DIR}/tarn_rng.pc.install\"
    \"${PROJECT_BINARY_DIR}/tarn_rng.pc\" @ONLY)"
  COMPONENT development)
install(FILES ${PROJECT_BINARY_DIR}/tarn_rng.pc
  DESTINATION ${TARN_RNG_PC_DIR} COMPONENT development)

# ---- Documents: the README and docs/ (the manual page of tarn-rng is
# installed with the program, tools/CMakeLists.txt).
install(FILES ${PROJECT_SOURCE_DIR}/README.md
  DESTINATION ${CMAKE_INSTALL_DOCDIR} COMPONENT documentation)
install(DIRECTORY ${PROJECT_SOURCE_DIR}/docs/
  DESTINATION ${CMAKE_INSTALL_DOCDIR} COMPONENT documentation)
# ---- end of the documents
# The Fortran module (fortran/), when built: its library in the same export
# set (tarn_rng::tarn_rng_fortran), its module file beside the headers, and a
# tarn_rng_fortran.pc written at install time like tarn_rng.pc.
if(TARGET tarn_rng_fortran)
  install(TARGETS tarn_rng_fortran
    EXPORT tarn_rngTargets
    LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT runtime NAMELINK_COMPONENT development
    ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT development
    RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT runtime)
  install(FILES ${TARN_RNG_FORTRAN_MODULE_DIR}/tarn_rng.mod
    DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/tarn_rng/fortran COMPONENT development)
  # A static tarn_rng_fortran needs tarn_rng's static libraries after it,
  # which Requires gives; a Fortran link of a static tarn_rng needs the C++
  # runtime, which its Libs already carry.
  configure_file(${PROJECT_SOURCE_DIR}/fortran/tarn_rng_fortran.pc.in
    ${PROJECT_BINARY_DIR}/tarn_rng_fortran.pc.install @ONLY)
  install(CODE "
    get_filename_component(TARN_RNG_PC_PREFIX \"\${CMAKE_INSTALL_PREFIX}\" ABSOLUTE)
    configure_file(\"${PROJECT_BINARY_DIR}/tarn_rng_fortran.pc.install\"
      \"${PROJECT_BINARY_DIR}/tarn_rng_fortran.pc\" @ONLY)"
    COMPONENT development)
  install(FILES ${PROJECT_BINARY_DIR}/tarn_rng_fortran.pc
    DESTINATION ${TARN_RNG_PC_DIR} COMPONENT development)
endif()
