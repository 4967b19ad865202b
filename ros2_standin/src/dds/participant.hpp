// Copyright 2026 lift_control authors
// One DDS domain participant per context, as the ROS 2 middleware keeps one: the domain set up
// from ROS_DOMAIN_ID, ROS_LOCALHOST_ONLY and CYCLONEDDS_URI, the topics of its endpoints, the
// ids that pair a service's or client's two endpoints, and the ros_discovery_info sample that
// lists this context's nodes with their endpoints.
#ifndef ROS2_STANDIN__SRC__DDS__PARTICIPANT_HPP_
#define ROS2_STANDIN__SRC__DDS__PARTICIPANT_HPP_

#include <dds/dds.h>

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "rcl_refusals.hpp"
#include "rmw/types.h"

namespace rclcpp {
namespace detail {

// The domain id in ROS_DOMAIN_ID (0 when unset), read when a context is initialised as rcl_init
// reads it. Throws exceptions::RCLError when it is not a number or overflows, and
// exceptions::RCLInvalidArgument when it does not fit a DDS domain id.
uint32_t DomainIdFromEnvironment();
// The Cyclone configuration of a new domain: the loopback interface when ROS_LOCALHOST_ONLY is
// "1", then CYCLONEDDS_URI.
std::string DomainConfigFromEnvironment();

class DdsParticipant {
 public:
  using Gid = std::array<unsigned char, 24>;

  // Throws exceptions::RCLError with Cyclone's own reasons when the domain or participant
  // cannot be created (a bad configuration, no free participant index, a domain id beyond the
  // ports Cyclone can give).
  static std::shared_ptr<DdsParticipant> Create(uint32_t domain_id);
  ~DdsParticipant();

  DdsParticipant(const DdsParticipant&) = delete;
  DdsParticipant& operator=(const DdsParticipant&) = delete;

  // Deletes every DDS entity of the context; later calls find nothing to work on.
  void Close();

  // The topic, created on first use; a negative DDS return code once closed or on failure.
  // `sertype` receives the type to build samples with.
  dds_entity_t Topic(const std::string& name, const char* type_name, struct ddsi_sertype** sertype);
  dds_entity_t Handle() const;

  // "<12 bytes of the participant GUID>.<4-byte counter>" as dot-joined hex bytes.
  std::string NextEndpointId();
  static Gid GidOf(dds_entity_t entity);

  uint64_t AddNode(const std::string& name_space, const std::string& name);
  void RemoveNode(uint64_t node);
  void AddEndpoints(uint64_t node, const std::vector<Gid>& readers,
                    const std::vector<Gid>& writers);
  void RemoveEndpoints(uint64_t node, const std::vector<Gid>& readers,
                       const std::vector<Gid>& writers);

 private:
  struct NodeEntry {
    std::string name_space;
    std::string name;
    std::vector<Gid> readers;
    std::vector<Gid> writers;
  };

  DdsParticipant(uint32_t domain_id, dds_entity_t participant);
  void PublishLocked();

  const uint32_t domain_id_;
  mutable std::mutex mutex_;
  dds_entity_t participant_;
  dds_entity_t discovery_writer_ = 0;
  struct ddsi_sertype* discovery_type_ = nullptr;
  std::map<std::pair<std::string, std::string>, std::pair<dds_entity_t, struct ddsi_sertype*>>
      topics_;
  uint32_t next_endpoint_id_ = 0;
  uint64_t next_node_ = 0;
  std::map<uint64_t, NodeEntry> nodes_;
};

// The QoS of a service's or client's endpoints with the given USER_DATA text.
dds_qos_t* ServiceEndpointQos(const rmw_qos_profile_t& profile, const std::string& user_data);
// The value of `key` ("clientid", "serviceid") in an endpoint's USER_DATA "key=value;" list.
std::string UserDataValue(const dds_qos_t* qos, const std::string& key);

}  // namespace detail
}  // namespace rclcpp

#endif  // ROS2_STANDIN__SRC__DDS__PARTICIPANT_HPP_
