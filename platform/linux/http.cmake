# The HTTP client on libcurl (with OpenSSL for https).
find_package(CURL REQUIRED)
add_library(zovorad_http STATIC ${CMAKE_CURRENT_LIST_DIR}/HttpClient.cpp)
target_include_directories(zovorad_http PUBLIC ${PROJECT_SOURCE_DIR})
target_link_libraries(zovorad_http PUBLIC CURL::libcurl)
