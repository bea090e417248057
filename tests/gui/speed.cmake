# GUI tests of the speed and bandwidth dialogs, reached through the main
# window's menus.
if(NOT TARGET zovorad_speedsources)
  return()
endif()
add_executable(zovorad_gui_SpeedDialogsTest ${CMAKE_CURRENT_LIST_DIR}/SpeedDialogsTest.cpp)
set_target_properties(zovorad_gui_SpeedDialogsTest PROPERTIES AUTOMOC ON)
target_link_libraries(zovorad_gui_SpeedDialogsTest PRIVATE zovorad_qt Qt6::Test)
add_test(NAME gui.SpeedDialogsTest COMMAND zovorad_gui_SpeedDialogsTest)
set_tests_properties(gui.SpeedDialogsTest PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen"
                                                     TIMEOUT 120)
