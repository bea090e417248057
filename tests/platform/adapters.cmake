# Tests of the Linux network adapter facts.
if(TARGET zovorad_adapters)
  add_executable(zovorad_adapters_tests ${CMAKE_CURRENT_LIST_DIR}/AdaptersLinuxTest.cpp)
  target_link_libraries(zovorad_adapters_tests PRIVATE zovorad_adapters GTest::gtest_main)
  gtest_discover_tests(zovorad_adapters_tests)
endif()
