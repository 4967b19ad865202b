// Copyright 2026 lift_control authors
// rcl's allocator is rcutils' one under another name.
#ifndef ROS2_STANDIN__RCL__ALLOCATOR_H_
#define ROS2_STANDIN__RCL__ALLOCATOR_H_

#include "rcutils/allocator.h"

typedef rcutils_allocator_t rcl_allocator_t;
#define rcl_get_default_allocator rcutils_get_default_allocator

#endif  // ROS2_STANDIN__RCL__ALLOCATOR_H_
