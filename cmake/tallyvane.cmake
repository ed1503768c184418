# Helpers shared by every folder's CMakeLists.txt.

# With BUILD_TESTING off (the package build) the two helpers below define nothing, and a folder's lines
# that refer to a test or benchmark target stand under if(BUILD_TESTING) too.

# tallyvane_add_test(NAME SOURCES a_test.cpp ... LIBS lib ...)
# One GoogleTest program in build/tests/; each TEST becomes its own ctest entry.
function(tallyvane_add_test name)
  if(NOT BUILD_TESTING)
    return()
  endif()
  cmake_parse_arguments(T "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gmock GTest::gtest_main)
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST
                       WORKING_DIRECTORY ${CMAKE_BINARY_DIR}
                       PROPERTIES ENVIRONMENT "TALLYVANE_BUILD_DIR=${CMAKE_BINARY_DIR}")
endfunction()

# tallyvane_add_benchmark(NAME SOURCES a_bench.cpp ... LIBS lib ...)
# A Google Benchmark program in build/bench/, built and run only by `make bench`.
function(tallyvane_add_benchmark name)
  if(NOT BUILD_TESTING)
    return()
  endif()
  cmake_parse_arguments(B "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} EXCLUDE_FROM_ALL ${B_SOURCES})
  target_link_libraries(${name} PRIVATE ${B_LIBS} benchmark::benchmark)
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench)
  set_property(GLOBAL APPEND PROPERTY TALLYVANE_BENCHMARKS ${name})
endfunction()

# The `bench` target builds every benchmark program and runs them one after the other.
function(tallyvane_finish_benchmarks)
  get_property(benches GLOBAL PROPERTY TALLYVANE_BENCHMARKS)
  set(commands COMMAND ${CMAKE_COMMAND} -E echo "Benchmarks: ${benches}")
  foreach(b IN LISTS benches)
    list(APPEND commands COMMAND $<TARGET_FILE:${b}>)
  endforeach()
  add_custom_target(bench ${commands} DEPENDS ${benches} WORKING_DIRECTORY ${CMAKE_BINARY_DIR}
                    USES_TERMINAL COMMENT "Running benchmarks")
endfunction()

# tallyvane_install_library(TARGET HEADER DESCRIPTION)
# Installs a shared library for host programs: the library (with its versioned name and links) in lib/,
# its header in include/, and a pkg-config file named after the target in lower case (contactscan.pc,
# vellumark.pc). The .pc file names its folders absolute, under the prefix the installation is made to
# (`cmake --install --prefix DIR`, the package's /usr), as pkg-config's sysroot handling and cross builds
# expect; so it is filled in when installing, not when configuring.
function(tallyvane_install_library target header description)
  install(TARGETS ${target} LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR})
  install(FILES ${header} DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})
  string(TOLOWER ${target} pc_name)
  get_target_property(version ${target} VERSION)
  get_target_property(library ${target} OUTPUT_NAME)
  if(NOT library)
    set(library ${target})
  endif()
  set(prefix "@prefix@")  # kept for the install step
  set(template ${CMAKE_CURRENT_BINARY_DIR}/${pc_name}.pc.in)
  set(pc_file ${CMAKE_CURRENT_BINARY_DIR}/${pc_name}.pc)
  configure_file(${PROJECT_SOURCE_DIR}/cmake/library.pc.in ${template} @ONLY)
  install(CODE "set(prefix \"\${CMAKE_INSTALL_PREFIX}\")
configure_file(\"${template}\" \"${pc_file}\" @ONLY)")
  install(FILES ${pc_file} DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig)
endfunction()

# The program's own modules (see framework/program_module.h): shared objects loaded with dlopen only by
# the runs that need the large libraries they link. In the build folder they sit beside the program; they
# are installed where Debian keeps a program's private modules, lib/tallyvane/, out of the loader's path.
set(TALLYVANE_MODULE_DIR ${CMAKE_INSTALL_LIBDIR}/tallyvane)
# The same folder seen from the installed program's folder, which is how the program finds it.
file(RELATIVE_PATH TALLYVANE_MODULES_FROM_PROGRAM ${CMAKE_INSTALL_FULL_BINDIR}
     ${CMAKE_INSTALL_FULL_LIBDIR}/tallyvane)

# tallyvane_add_module(NAME SOURCES a.cpp ... LIBS lib ...)
# A module NAME.so for the program to load, built with `all` (the program needs it at run time, not at
# link time) and installed into TALLYVANE_MODULE_DIR.
function(tallyvane_add_module name)
  cmake_parse_arguments(M "" "" "SOURCES;LIBS" ${ARGN})
  add_library(${name} MODULE ${M_SOURCES})
  target_link_libraries(${name} PRIVATE ${M_LIBS})
  set_target_properties(${name} PROPERTIES PREFIX "")
  install(TARGETS ${name} LIBRARY DESTINATION ${TALLYVANE_MODULE_DIR})
endfunction()

# tallyvane_export_to_module(PROGRAM MODULE)
# A module that is loaded by PROGRAM and calls back into it (the desktop module and the platform layer)
# leaves those symbols undefined, to be bound to PROGRAM's own definitions when it is loaded. PROGRAM
# exports exactly the symbols MODULE leaves undefined, read off the built module: exporting every symbol
# of the program instead would cost every run of it, the scripts included, a larger symbol table for the
# dynamic loader to search. The definitions themselves must be linked into PROGRAM even where nothing of
# PROGRAM calls them (add the objects of the library they come from to PROGRAM).
function(tallyvane_export_to_module program module)
  set(list ${CMAKE_CURRENT_BINARY_DIR}/${module}.imports)
  add_custom_command(OUTPUT ${list}
    COMMAND ${CMAKE_COMMAND} -DMODULE=$<TARGET_FILE:${module}> -DOUTPUT=${list} -DNM=${CMAKE_NM}
            -P ${PROJECT_SOURCE_DIR}/cmake/module_imports.cmake
    DEPENDS ${module} ${PROJECT_SOURCE_DIR}/cmake/module_imports.cmake
    COMMENT "Listing what ${module} imports from ${program}")
  add_custom_target(${module}_imports DEPENDS ${list})
  add_dependencies(${program} ${module}_imports)
  target_link_options(${program} PRIVATE -Wl,--dynamic-list=${list})
  set_property(TARGET ${program} APPEND PROPERTY LINK_DEPENDS ${list})
endfunction()
