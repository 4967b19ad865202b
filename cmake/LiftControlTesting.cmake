# Test registration for every folder that has tests (test/, ros2_standin/test/): include this
# module in each of them, since the test framework's targets are found per folder.
#
# lift_control_add_test(<name> SOURCES <files...> [LIBS <targets...>] [FIXTURES <names...>])
# One test program per area. Standalone, its cases are registered with CTest one by one; inside
# a ROS 2 workspace the program is one ament test. A fixture <f> hands its tests environment
# variables through the list LIFT_CONTROL_FIXTURE_<f>_ENVIRONMENT (possibly empty), which must be
# defined before the first test that names the fixture. A fixture may also define
# LIFT_CONTROL_FIXTURE_<f>_LAUNCHER, a command its tests run through (the program and its
# arguments follow); gtest lists a program's cases through it too, without the fixture's
# environment.
include_guard(DIRECTORY)

if(rclcpp_FOUND)
  find_package(ament_cmake_gmock REQUIRED)
  ament_find_gmock()
else()
  find_package(GTest REQUIRED)
  include(GoogleTest)
endif()

include(LiftControlDomains)  # lift_control_own_domain

# Real rcl writes a log file per init into ~/.ros/log unless ROS_LOG_DIR names another folder.
set(LIFT_CONTROL_TEST_ROS_LOG_DIR ${CMAKE_BINARY_DIR}/test_ros_log)
file(MAKE_DIRECTORY ${LIFT_CONTROL_TEST_ROS_LOG_DIR})

function(lift_control_add_test name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS;FIXTURES" ${ARGN})
  set(environment ROS_LOCALHOST_ONLY=1 ROS_LOG_DIR=${LIFT_CONTROL_TEST_ROS_LOG_DIR})
  set(launcher)
  foreach(fixture IN LISTS ARG_FIXTURES)
    if(NOT DEFINED LIFT_CONTROL_FIXTURE_${fixture}_ENVIRONMENT)
      message(FATAL_ERROR "${name}: register tests of the ${fixture} fixture after its definition")
    endif()
    list(APPEND environment ${LIFT_CONTROL_FIXTURE_${fixture}_ENVIRONMENT})
    if(DEFINED LIFT_CONTROL_FIXTURE_${fixture}_LAUNCHER)
      if(launcher)
        message(FATAL_ERROR "${name}: two of its fixtures bring a launcher")
      endif()
      set(launcher ${LIFT_CONTROL_FIXTURE_${fixture}_LAUNCHER})
    endif()
  endforeach()
  add_executable(${name} ${ARG_SOURCES})
  target_compile_options(${name} PRIVATE ${LIFT_CONTROL_WARNINGS})
  target_include_directories(${name} PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})
  lift_control_own_domain(${name})
  if(rclcpp_FOUND)
    # Registered as Humble's ament_add_gmock registers its programs (it cannot put a launcher
    # before one): gmock and its main from ROS 2's own googletest, the plain link signature, and
    # one ament test whose result file colcon reads.
    target_include_directories(${name} SYSTEM PRIVATE ${GMOCK_INCLUDE_DIRS})
    target_link_libraries(${name} ${ARG_LIBS} ${GMOCK_MAIN_LIBRARIES} ${GMOCK_LIBRARIES})
    set(result_file ${AMENT_TEST_RESULTS_DIR}/${PROJECT_NAME}/${name}.gtest.xml)
    ament_add_test(${name}
      COMMAND ${launcher} $<TARGET_FILE:${name}> --gtest_output=xml:${result_file}
      OUTPUT_FILE ${CMAKE_BINARY_DIR}/ament_cmake_gmock/${name}.txt
      RESULT_FILE ${result_file} TIMEOUT 300 ENV ${environment})
    set_tests_properties(${name} PROPERTIES REQUIRED_FILES $<TARGET_FILE:${name}> LABELS gmock)
    if(ARG_FIXTURES)
      set_tests_properties(${name} PROPERTIES FIXTURES_REQUIRED "${ARG_FIXTURES}")
    endif()
    return()
  endif()
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gmock GTest::gtest_main)
  if(launcher)
    # gtest_discover_tests runs the program through this, both to list and to run its cases.
    set_target_properties(${name} PROPERTIES CROSSCOMPILING_EMULATOR "${launcher}")
  endif()
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60)
  # The discovered tests exist only when CTest runs, and a list does not survive the
  # PROPERTIES of gtest_discover_tests, so a file included after the discovered tests gives
  # them their environment and fixtures.
  set(properties "    ENVIRONMENT [==[${environment}]==]\n")
  if(ARG_FIXTURES)
    string(APPEND properties "    FIXTURES_REQUIRED [==[${ARG_FIXTURES}]==]\n")
  endif()
  set(environment_file ${CMAKE_CURRENT_BINARY_DIR}/${name}_environment.cmake)
  file(WRITE ${environment_file}
    "foreach(test IN LISTS ${name}_TESTS)\n"
    "  set_tests_properties(\"\${test}\" PROPERTIES\n"
    "${properties}"
    "  )\n"
    "endforeach()\n")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${environment_file})
endfunction()
