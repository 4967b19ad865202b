// Copyright 2026 lift_control authors
// A service sample on the wire: the 16-byte request header (the asking client's writer id and
// the request's sequence number, copied unchanged into the reply) before the type's own fields.
// Not part of the rclcpp API.
#ifndef ROS2_STANDIN__RCLCPP__DETAIL__SERVICE_WIRE_HPP_
#define ROS2_STANDIN__RCLCPP__DETAIL__SERVICE_WIRE_HPP_

#include <cstddef>
#include <cstdint>

#include "rosidl_typesupport_standin/cdr.hpp"

namespace rclcpp {
namespace detail {

struct RequestHeader {
  uint64_t guid = 0;
  int64_t seq = 0;
};

// MessageT is ServiceT::Request or ServiceT::Response.
template <typename ServiceT, typename MessageT>
rosidl_typesupport_standin::Bytes Serialize(const RequestHeader& header, const MessageT& message) {
  rosidl_typesupport_standin::CdrWriter out;
  out.Uint64(header.guid);
  out.Int64(header.seq);
  rosidl_typesupport_standin::ServiceTypeSupport<ServiceT>::Write(message, &out);
  return out.Take();
}

// False when the bytes are not a whole sample of the type.
template <typename ServiceT, typename MessageT>
bool Deserialize(const unsigned char* data, size_t size, RequestHeader* header, MessageT* message) {
  rosidl_typesupport_standin::CdrReader in(data, size);
  return in.Uint64(&header->guid) && in.Int64(&header->seq) &&
         rosidl_typesupport_standin::ServiceTypeSupport<ServiceT>::Read(&in, message);
}

template <typename ServiceT, typename MessageT>
bool Deserialize(const rosidl_typesupport_standin::Bytes& bytes, RequestHeader* header,
                 MessageT* message) {
  return Deserialize<ServiceT>(bytes.data(), bytes.size(), header, message);
}

}  // namespace detail
}  // namespace rclcpp

#endif  // ROS2_STANDIN__RCLCPP__DETAIL__SERVICE_WIRE_HPP_
