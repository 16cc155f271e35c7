# Finds the dSFMT library built for the Mersenne exponent 19937 and provides
# the imported target DSFMT::DSFMT (header dSFMT.h, shared library).
#
# Debian ships the header in libdsfmt-dev and the shared object in
# libdsfmt-19937-1; the static archives of libdsfmt-dev are not
# position-independent, so only the shared object will do for a shared
# tarn_rng. Sets DSFMT_FOUND, DSFMT_INCLUDE_DIR and DSFMT_LIBRARY.
find_path(DSFMT_INCLUDE_DIR NAMES dSFMT.h)
# The versioned shared object first: where it lies beside a non-PIC archive
# and no unversioned link, the plain name would find the archive.
find_library(DSFMT_LIBRARY NAMES libdSFMT-19937.so.1 dSFMT-19937)
mark_as_advanced(DSFMT_INCLUDE_DIR DSFMT_LIBRARY)

include(FindPackageHandleStandardArgs)
find_package_handle_standard_args(DSFMT
  REQUIRED_VARS DSFMT_LIBRARY DSFMT_INCLUDE_DIR
  REASON_FAILURE_MESSAGE
    "dSFMT for exponent 19937 is needed: on Debian install the packages libdsfmt-dev (header) and libdsfmt-19937-1 (shared library), e.g. by scripts/deps")

if(DSFMT_FOUND AND NOT TARGET DSFMT::DSFMT)
  add_library(DSFMT::DSFMT UNKNOWN IMPORTED)
  set_target_properties(DSFMT::DSFMT PROPERTIES
    IMPORTED_LOCATION "${DSFMT_LIBRARY}"
    INTERFACE_INCLUDE_DIRECTORIES "${DSFMT_INCLUDE_DIR}")
endif()
