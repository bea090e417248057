# The network adapter facts of a Linux system for the adapter inventory.
add_library(zovorad_adapters STATIC
  ${CMAKE_CURRENT_LIST_DIR}/AdaptersLinux.cpp
  ${CMAKE_CURRENT_LIST_DIR}/AdaptersLinux.h
)
target_include_directories(zovorad_adapters PUBLIC ${PROJECT_SOURCE_DIR})
target_link_libraries(zovorad_adapters PUBLIC zovorad_speedsources)
