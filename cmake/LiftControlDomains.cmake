# Every program of ours that starts DDS participants outside a manual run (tests, benchmarks)
# takes a ROS domain of its own from this range and runs with ROS_LOCALHOST_ONLY=1, both set
# before main by test/support/ros_test_domain.cpp: no DDS traffic leaves loopback. Above 101 a
# domain's ports fall in Linux's ephemeral port range, where any socket may hold them; 0 is
# left to manual runs.
include_guard(GLOBAL)

set(LIFT_CONTROL_TEST_DOMAIN_FIRST 1 CACHE STRING "First ROS domain id the tests may take")
set(LIFT_CONTROL_TEST_DOMAIN_LAST 101 CACHE STRING "Last ROS domain id the tests may take")

# lift_control_own_domain(<target>): the program takes its domain before main.
function(lift_control_own_domain target)
  target_sources(${target} PRIVATE ${PROJECT_SOURCE_DIR}/test/support/ros_test_domain.cpp)
  target_compile_definitions(${target} PRIVATE
    LIFT_CONTROL_TEST_DOMAIN_FIRST=${LIFT_CONTROL_TEST_DOMAIN_FIRST}
    LIFT_CONTROL_TEST_DOMAIN_LAST=${LIFT_CONTROL_TEST_DOMAIN_LAST})
endfunction()
