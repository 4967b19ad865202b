// Copyright 2026 lift_control authors
// The lift service type, laid out as the interface generator lays out LiftControlSrv.srv (kept
// beside this tree): one templated struct per half, an allocator alias, and the service struct
// that names both. `data` is a string because it carries serialized protobuf bytes. The type
// support at the end gives the DDS type names and the field layout on the wire.
#ifndef ROS2_STANDIN__VANTOREL_PROTOCOL__SRV__LIFT_CONTROL_SRV_HPP_
#define ROS2_STANDIN__VANTOREL_PROTOCOL__SRV__LIFT_CONTROL_SRV_HPP_

#include <cstdint>
#include <memory>
#include <string>

#include "rosidl_typesupport_standin/cdr.hpp"

namespace vantorel_protocol {
namespace srv {

// The string type rebinds ContainerAllocator to char; with std::allocator<void> it is plain
// std::string.
template <class ContainerAllocator>
using LiftControlSrvString = std::basic_string<
    char, std::char_traits<char>,
    typename std::allocator_traits<ContainerAllocator>::template rebind_alloc<char>>;

template <class ContainerAllocator>
struct LiftControlSrv_Request_ {
  using Type = LiftControlSrv_Request_<ContainerAllocator>;
  using String = LiftControlSrvString<ContainerAllocator>;

  // The integer fields start at 0 through their member initialisers, and both strings start empty.
  LiftControlSrv_Request_() {}

  int32_t cmd{0};
  // The field may hold any bytes, NULs included, because CdrWriter writes text.size() bytes and
  // CdrReader reads length minus 1 bytes.
  String data;
  int32_t origin_floor{0};
  int32_t target_floor{0};
  int32_t open_time{0};
  String lift_device_id;

  // Each setter returns *this for chaining, for example req.set__cmd(1).set__target_floor(3).
  Type& set__cmd(const int32_t& v) {
    cmd = v;
    return *this;
  }
  Type& set__data(const String& v) {
    data = v;
    return *this;
  }
  Type& set__origin_floor(const int32_t& v) {
    origin_floor = v;
    return *this;
  }
  Type& set__target_floor(const int32_t& v) {
    target_floor = v;
    return *this;
  }
  Type& set__open_time(const int32_t& v) {
    open_time = v;
    return *this;
  }
  Type& set__lift_device_id(const String& v) {
    lift_device_id = v;
    return *this;
  }

  using RawPtr = Type*;
  using ConstRawPtr = const Type*;
  using SharedPtr = std::shared_ptr<Type>;
  using ConstSharedPtr = std::shared_ptr<const Type>;
  using UniquePtr = std::unique_ptr<Type>;
  using ConstUniquePtr = std::unique_ptr<const Type>;
  using WeakPtr = std::weak_ptr<Type>;
  using ConstWeakPtr = std::weak_ptr<const Type>;

  // All six fields are compared; there is no tolerance or partial match.
  bool operator==(const Type& other) const {
    return cmd == other.cmd && data == other.data && origin_floor == other.origin_floor &&
           target_floor == other.target_floor && open_time == other.open_time &&
           lift_device_id == other.lift_device_id;
  }
  bool operator!=(const Type& other) const { return !(*this == other); }
};

using LiftControlSrv_Request = LiftControlSrv_Request_<std::allocator<void>>;

template <class ContainerAllocator>
struct LiftControlSrv_Response_ {
  using Type = LiftControlSrv_Response_<ContainerAllocator>;
  using String = LiftControlSrvString<ContainerAllocator>;

  LiftControlSrv_Response_() {}

  int32_t result{0};
  String data;

  Type& set__result(const int32_t& v) {
    result = v;
    return *this;
  }
  Type& set__data(const String& v) {
    data = v;
    return *this;
  }

  using RawPtr = Type*;
  using ConstRawPtr = const Type*;
  using SharedPtr = std::shared_ptr<Type>;
  using ConstSharedPtr = std::shared_ptr<const Type>;
  using UniquePtr = std::unique_ptr<Type>;
  using ConstUniquePtr = std::unique_ptr<const Type>;
  using WeakPtr = std::weak_ptr<Type>;
  using ConstWeakPtr = std::weak_ptr<const Type>;

  bool operator==(const Type& other) const { return result == other.result && data == other.data; }
  bool operator!=(const Type& other) const { return !(*this == other); }
};

using LiftControlSrv_Response = LiftControlSrv_Response_<std::allocator<void>>;

// Ties the two halves together; Service<ServiceT> and ServiceTypeSupport both take this struct as
// their template argument.
struct LiftControlSrv {
  using Request = LiftControlSrv_Request;
  using Response = LiftControlSrv_Response;
};

}  // namespace srv
}  // namespace vantorel_protocol

namespace rosidl_typesupport_standin {

template <>
struct ServiceTypeSupport<vantorel_protocol::srv::LiftControlSrv> {
  using Request = vantorel_protocol::srv::LiftControlSrv::Request;
  using Response = vantorel_protocol::srv::LiftControlSrv::Response;

  // Service passes these to ServiceBase as the DDS type names of its request and reply endpoints.
  static constexpr const char* kRequestTypeName =
      "vantorel_protocol::srv::dds_::LiftControlSrv_Request_";
  static constexpr const char* kResponseTypeName =
      "vantorel_protocol::srv::dds_::LiftControlSrv_Response_";

  // The field order must match Read. For cmd=1, data="ab" and an empty lift_device_id, the body
  // holds cmd at 0–3, length 3 at 4–7, 'a' 'b' NUL at 8–10 and one pad byte, the three floors and
  // open_time at 12–23, then length 1 and a NUL at 24–28; the 33-byte buffer is padded to 36.
  static void Write(const Request& request, CdrWriter* out) {
    out->Int32(request.cmd);
    out->String(request.data);
    out->Int32(request.origin_floor);
    out->Int32(request.target_floor);
    out->Int32(request.open_time);
    out->String(request.lift_device_id);
  }
  // The && chain stops at the first field that fails, but fields read before it have already been
  // overwritten in request.
  static bool Read(CdrReader* in, Request* request) {
    return in->Int32(&request->cmd) && in->String(&request->data) &&
           in->Int32(&request->origin_floor) && in->Int32(&request->target_floor) &&
           in->Int32(&request->open_time) && in->String(&request->lift_device_id);
  }
  // For result 0 and an empty data, the body is 4 + 4 + 1 = 9 bytes; with the 4-byte header that
  // is 13, which Take pads to 16.
  static void Write(const Response& response, CdrWriter* out) {
    out->Int32(response.result);
    out->String(response.data);
  }
  static bool Read(CdrReader* in, Response* response) {
    return in->Int32(&response->result) && in->String(&response->data);
  }
};

}  // namespace rosidl_typesupport_standin

#endif  // ROS2_STANDIN__VANTOREL_PROTOCOL__SRV__LIFT_CONTROL_SRV_HPP_
