# The program's version as the code sees it: tallyvane_version.h (target tv_version), made from the
# project version of the top CMakeLists.txt.

# The update check compares the running version with a published one as numbers, as the program always
# has: a version is MAJOR.MINOR.
if(NOT PROJECT_VERSION MATCHES "^[0-9]+\\.[0-9]+$")
  message(FATAL_ERROR "The version ${PROJECT_VERSION} is not MAJOR.MINOR, which the update check can compare")
endif()
# The Debian package build passes the upstream part of the version in debian/changelog; a package that
# says another version than the program it holds is refused here.
if(DEFINED TALLYVANE_UPSTREAM_VERSION AND NOT TALLYVANE_UPSTREAM_VERSION STREQUAL PROJECT_VERSION)
  message(FATAL_ERROR "debian/changelog is at version ${TALLYVANE_UPSTREAM_VERSION}, the project (CMakeLists.txt) "
                      "at ${PROJECT_VERSION}: give debian/changelog a new entry for ${PROJECT_VERSION}")
endif()

configure_file(${CMAKE_CURRENT_LIST_DIR}/tallyvane_version.h.in ${CMAKE_BINARY_DIR}/generated/tallyvane_version.h
               @ONLY)
add_library(tv_version INTERFACE)
target_include_directories(tv_version INTERFACE ${CMAKE_BINARY_DIR}/generated)
