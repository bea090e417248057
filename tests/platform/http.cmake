# The HTTP client against test servers on the loopback interface.
find_package(OpenSSL REQUIRED)
find_package(Threads REQUIRED)

add_library(zovorad_http_test_support STATIC
  ${CMAKE_CURRENT_LIST_DIR}/HttpTestCerts.cpp
  ${CMAKE_CURRENT_LIST_DIR}/HttpTestServer.cpp)
target_include_directories(zovorad_http_test_support PUBLIC ${PROJECT_SOURCE_DIR})
target_link_libraries(zovorad_http_test_support PUBLIC OpenSSL::SSL OpenSSL::Crypto Threads::Threads)

add_executable(zovorad_http_tests
  ${CMAKE_CURRENT_LIST_DIR}/HttpClientTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/HttpRemoteDialogTest.cpp)
target_link_libraries(zovorad_http_tests PRIVATE zovorad_http zovorad_http_test_support
  zovorad_sizesources zovorad_test_support)
gtest_discover_tests(zovorad_http_tests DISCOVERY_TIMEOUT 60)
