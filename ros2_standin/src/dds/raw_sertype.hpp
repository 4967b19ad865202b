// Copyright 2026 lift_control authors
// A Cyclone DDS type that carries already-serialized samples (encapsulation header included)
// under any type name: the typed layouts live in the interface headers, so one sertype serves
// every service type and the discovery topic. Keyless, XCDR1 only, no XTypes information, so
// the middleware's endpoints match it by type name as they match each other.
#ifndef ROS2_STANDIN__SRC__DDS__RAW_SERTYPE_HPP_
#define ROS2_STANDIN__SRC__DDS__RAW_SERTYPE_HPP_

#include <dds/dds.h>

#include "rosidl_typesupport_standin/cdr.hpp"

namespace rclcpp {
namespace detail {

using rosidl_typesupport_standin::Bytes;

// The new sertype has one reference, which dds_create_topic_sertype takes over.
struct ddsi_sertype* NewRawSertype(const char* type_name);

// A data sample of `type` holding `bytes`; the caller owns its one reference.
struct ddsi_serdata* NewRawSerdata(const struct ddsi_sertype* type, Bytes bytes);

}  // namespace detail
}  // namespace rclcpp

#endif  // ROS2_STANDIN__SRC__DDS__RAW_SERTYPE_HPP_
