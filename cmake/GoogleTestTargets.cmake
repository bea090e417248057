# GoogleTest for the tests: the installed package on a native build; for a
# cross-build, compiled from its sources (Debian's googletest package puts
# them in /usr/src/googletest) for the target, as GTest::gtest and
# GTest::gtest_main.
#
# zovorad_gtest(Target [gtest_discover_tests options...]) registers the
# tests of a GoogleTest program: each case on its own natively; as one test
# per program in a cross-build, whose programs start slowly under an
# emulator (the program's output names every case and its result).
include(GoogleTest)

if(CMAKE_CROSSCOMPILING)
  set(ZOVORAD_GOOGLETEST_SOURCE /usr/src/googletest CACHE PATH "GoogleTest sources for a cross-build")
  if(NOT EXISTS "${ZOVORAD_GOOGLETEST_SOURCE}/googletest/CMakeLists.txt")
    message(FATAL_ERROR "No GoogleTest sources in ${ZOVORAD_GOOGLETEST_SOURCE} (Debian: googletest)")
  endif()
  set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
  set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
  add_subdirectory(${ZOVORAD_GOOGLETEST_SOURCE}/googletest ${PROJECT_BINARY_DIR}/googletest
                   EXCLUDE_FROM_ALL SYSTEM)
else()
  find_package(GTest REQUIRED)
endif()

function(zovorad_gtest Target)
  if(CMAKE_CROSSCOMPILING)
    cmake_parse_arguments(PARSE_ARGV 1 Arg "" "TEST_PREFIX;DISCOVERY_TIMEOUT" "")
    add_test(NAME ${Arg_TEST_PREFIX}${Target} COMMAND ${Target})
  else()
    gtest_discover_tests(${Target} ${ARGN})
  endif()
endfunction()
