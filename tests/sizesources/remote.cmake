# The prefix test and the remote file size dialog.
add_executable(zovorad_remote_tests
  ${CMAKE_CURRENT_LIST_DIR}/StringUtilsTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/RemoteDialogTest.cpp)
target_link_libraries(zovorad_remote_tests PRIVATE zovorad_sizesources zovorad_test_support)
gtest_discover_tests(zovorad_remote_tests)

# The main window's "Remote file..." command with the dialog.
if(TARGET zovorad_window)
  add_executable(zovorad_remote_command_tests ${CMAKE_CURRENT_LIST_DIR}/RemoteFileCommandTest.cpp)
  target_link_libraries(zovorad_remote_command_tests PRIVATE
    zovorad_window zovorad_sizesources zovorad_test_support)
  gtest_discover_tests(zovorad_remote_command_tests)
endif()
