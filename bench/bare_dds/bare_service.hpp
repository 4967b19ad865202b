// Copyright 2026 lift_control authors
// A service pair built from Cyclone DDS alone, with the lift service's types, topics and QoS: the
// yardstick the node's round trip is measured against.
#ifndef BARE_DDS__BARE_SERVICE_HPP_
#define BARE_DDS__BARE_SERVICE_HPP_

#include <dds/dds.h>

#include <chrono>
#include <cstdint>
#include <string>

namespace bare_dds {

// A participant in ROS_DOMAIN_ID (default 0) that talks over loopback only.
dds_entity_t LoopbackParticipant();

// The request and reply topics of a service, as rmw_cyclonedds_cpp names them.
struct ServiceTopics {
  dds_entity_t request;
  dds_entity_t reply;
};
ServiceTopics CreateTopics(dds_entity_t participant, const std::string& service);

// The services QoS profile: KEEP_LAST 10, RELIABLE, VOLATILE, XCDR1.
dds_qos_t* ServicesQos();

// Answers every request with result 1 and reply_bytes bytes of data, until the process is ended.
int ServeEcho(const std::string& service, size_t reply_bytes);

// The calling half: a request writer and a reply reader, matched with a server before use.
class EchoClient {
 public:
  explicit EchoClient(const std::string& service);
  ~EchoClient();
  // True once both endpoints have matched the server's.
  bool WaitForServer(std::chrono::milliseconds timeout);
  // One request of the command, waiting for its own reply; false after the time-out.
  bool Call(int32_t cmd, std::chrono::milliseconds timeout);

 private:
  dds_entity_t participant_;
  dds_entity_t writer_;
  dds_entity_t reader_;
  dds_entity_t waitset_;
  uint64_t guid_;
  int64_t seq_ = 0;
};

}  // namespace bare_dds

#endif  // BARE_DDS__BARE_SERVICE_HPP_
