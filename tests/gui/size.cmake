# The size commands through their real dialogs: directory, volume, remote file
# (against a server of the test's own on 127.0.0.1), the file-open dialog and
# the folder picker, and the progress window of the worker-thread wrappers.
find_package(PkgConfig REQUIRED)
pkg_check_modules(CPPHTTPLIB REQUIRED IMPORTED_TARGET cpp-httplib)

add_executable(zovorad_gui_SizeSourcesTest ${CMAKE_CURRENT_LIST_DIR}/SizeSourcesTest.cpp)
set_target_properties(zovorad_gui_SizeSourcesTest PROPERTIES AUTOMOC ON)
target_link_libraries(zovorad_gui_SizeSourcesTest PRIVATE zovorad_qt Qt6::Test
                      PkgConfig::CPPHTTPLIB)
add_test(NAME gui.SizeSourcesTest COMMAND zovorad_gui_SizeSourcesTest)
set_tests_properties(gui.SizeSourcesTest PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen"
                                                    TIMEOUT 180)
