# Start-up to the first shown main window, timed by bench/startup.sh: the
# program's own start-up code, quitting once the window is on screen.
if(TARGET zovorad_qt)
  add_executable(zovorad_startup_bench ${CMAKE_CURRENT_LIST_DIR}/StartupBench.cpp)
  target_link_libraries(zovorad_startup_bench PRIVATE zovorad_qt)
endif()
