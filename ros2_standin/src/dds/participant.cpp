// Copyright 2026 lift_control authors
#include "dds/participant.hpp"

#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>

#include "dds/raw_sertype.hpp"
#include "rclcpp/exceptions.hpp"
#include "rcutils/logging_macros.h"
#include "rmw/types.h"

namespace rclcpp {
namespace detail {

namespace {

constexpr const char* kDiscoveryTopic = "ros_discovery_info";
constexpr const char* kDiscoveryType = "rmw_dds_common::msg::dds_::ParticipantEntitiesInfo_";

// Cyclone reports why a domain or participant could not be made only through its log, so its
// lines are kept while one is being made and become the exception's text. Never destroyed:
// Cyclone may log while static objects are being destroyed.
struct Domains {
  std::mutex mutex;
  std::map<uint32_t, std::pair<dds_entity_t, int>> domains;  // id -> (handle, participants)
  bool sink_installed = false;
  std::mutex log_mutex;
  bool capturing = false;
  std::string captured;
};

Domains& GetDomains() {
  static Domains* domains = new Domains;
  return *domains;
}

void LogSink(void*, const dds_log_data_t* data) {
  std::string line(data->message, data->size);
  while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) {
    line.pop_back();
  }
  std::fprintf(stderr, "%s\n", line.c_str());
  Domains& domains = GetDomains();
  std::lock_guard<std::mutex> lock(domains.log_mutex);
  if (domains.capturing && (data->priority & (DDS_LC_FATAL | DDS_LC_ERROR)) != 0) {
    domains.captured += (domains.captured.empty() ? "" : "; ") + line;
  }
}

void SetCapture(bool on) {
  Domains& domains = GetDomains();
  std::lock_guard<std::mutex> lock(domains.log_mutex);
  domains.capturing = on;
  domains.captured.clear();
}

std::string Captured() {
  Domains& domains = GetDomains();
  std::lock_guard<std::mutex> lock(domains.log_mutex);
  return domains.captured;
}

[[noreturn]] void ThrowStartFailure(const std::string& what, dds_return_t rc) {
  std::string reason = Captured();
  SetCapture(false);
  if (reason.empty()) {
    reason = dds_strretcode(rc);
  }
  throw exceptions::RCLError(kRetError, "rmw_create_node: " + what + ": " + reason,
                             "failed to initialize rcl node");
}

}  // namespace

// As rcl reads it: strtoul in any base, so reading stops at the first character that is not part
// of the number ("5x" is domain 5), and only text with no number in front is refused. An id that
// Cyclone cannot map to ports fails later, when the domain is made.
uint32_t DomainIdFromEnvironment() {
  const char* text = std::getenv("ROS_DOMAIN_ID");
  if (text == nullptr || *text == '\0') {
    return 0;
  }
  char* end = nullptr;
  errno = 0;
  const unsigned long id = std::strtoul(text, &end, 0);  // NOLINT(runtime/int)
  if (id == 0 && *end != '\0') {
    throw exceptions::RCLError(kRetError, "ROS_DOMAIN_ID is not an integral number",
                               "failed to initialize rcl");
  }
  if (id == ULONG_MAX && errno == ERANGE) {
    throw exceptions::RCLError(kRetError, "ROS_DOMAIN_ID is out of range",
                               "failed to initialize rcl");
  }
  if (id == std::numeric_limits<size_t>::max()) {
    return 0;  // rcl's "default domain" ("-1" reads as this), which the middleware maps to 0
  }
  if (id >= UINT32_MAX) {
    // The middleware only logs why; rcl has no message of its own to give.
    RCUTILS_LOG_ERROR_NAMED("rmw_cyclonedds_cpp", "rmw_create_node: domain id out of range");
    throw exceptions::RCLInvalidArgument(kRetInvalidArgument, "error not set",
                                         "failed to initialize rcl");
  }
  return static_cast<uint32_t>(id);
}

// As the middleware does it: loopback only means the loopback interface, without multicast,
// put before the user's own configuration so that it can still tune everything else. Cyclone
// then finds its peers by unicast over participant indices; saying AllowMulticast=false as well
// would turn those indices off, and with them discovery between processes. Only "1" asks for
// loopback: "0", unset or anything else leaves Cyclone on its usual interfaces.
std::string DomainConfigFromEnvironment() {
  std::string config;
  const char* localhost_only = std::getenv("ROS_LOCALHOST_ONLY");
  if (localhost_only != nullptr && std::strcmp(localhost_only, "1") == 0) {
    config =
        "<CycloneDDS><Domain><General><Interfaces>"
        "<NetworkInterface address=\"127.0.0.1\" multicast=\"false\"/>"
        "</Interfaces></General></Domain></CycloneDDS>";
  }
  const char* uri = std::getenv("CYCLONEDDS_URI");
  if (uri != nullptr && *uri != '\0') {
    config += (config.empty() ? "" : ",") + std::string(uri);
  }
  return config;
}

namespace {

// Takes one participant's share of the domain, creating it for the first.
void AcquireDomain(uint32_t domain_id) {
  Domains& domains = GetDomains();
  auto found = domains.domains.find(domain_id);
  if (found != domains.domains.end()) {
    ++found->second.second;
    return;
  }
  const std::string config = DomainConfigFromEnvironment();
  const dds_entity_t domain = dds_create_domain(domain_id, config.c_str());
  if (domain < 0 && domain != DDS_RETCODE_PRECONDITION_NOT_MET) {
    ThrowStartFailure("failed to create DDS domain " + std::to_string(domain_id), domain);
  }
  domains.domains[domain_id] = {domain, 1};
}

// Gives back one participant's share, deleting the domain with the last. Called with
// domains.mutex held.
void ReleaseDomainLocked(Domains& domains, uint32_t domain_id) {
  auto found = domains.domains.find(domain_id);
  if (found != domains.domains.end() && --found->second.second == 0) {
    if (found->second.first > 0) {
      dds_delete(found->second.first);
    }
    domains.domains.erase(found);
  }
}

void ReleaseDomain(uint32_t domain_id) {
  Domains& domains = GetDomains();
  std::lock_guard<std::mutex> lock(domains.mutex);
  ReleaseDomainLocked(domains, domain_id);
}

void SetDataRepresentationXcdr1(dds_qos_t* qos) {
  const dds_data_representation_id_t xcdr1 = DDS_DATA_REPRESENTATION_XCDR1;
  dds_qset_data_representation(qos, 1, &xcdr1);
}

}  // namespace

std::shared_ptr<DdsParticipant> DdsParticipant::Create(uint32_t domain_id) {
  Domains& domains = GetDomains();
  dds_entity_t participant = 0;
  {
    std::lock_guard<std::mutex> lock(domains.mutex);
    if (!domains.sink_installed) {
      dds_set_log_sink(LogSink, nullptr);
      domains.sink_installed = true;
    }
    SetCapture(true);
    AcquireDomain(domain_id);
    dds_qos_t* qos = dds_create_qos();
    const char enclave[] = "enclave=/;";
    dds_qset_userdata(qos, enclave, sizeof(enclave) - 1);
    participant = dds_create_participant(domain_id, qos, nullptr);
    dds_delete_qos(qos);
    if (participant < 0) {
      ReleaseDomainLocked(domains, domain_id);
      ThrowStartFailure("failed to create DDS participant in domain " + std::to_string(domain_id),
                        participant);
    }
    SetCapture(false);
  }
  std::shared_ptr<DdsParticipant> created(new DdsParticipant(domain_id, participant));
  {
    std::lock_guard<std::mutex> lock(created->mutex_);
    created->PublishLocked();
  }
  return created;
}

DdsParticipant::DdsParticipant(uint32_t domain_id, dds_entity_t participant)
    : domain_id_(domain_id), participant_(participant) {
  discovery_type_ = NewRawSertype(kDiscoveryType);
  const dds_entity_t topic = dds_create_topic_sertype(participant_, kDiscoveryTopic,
                                                      &discovery_type_, nullptr, nullptr, nullptr);
  if (topic < 0) {
    return;  // the node works without a listing
  }
  dds_qos_t* qos = dds_create_qos();
  dds_qset_reliability(qos, DDS_RELIABILITY_RELIABLE, DDS_INFINITY);
  dds_qset_durability(qos, DDS_DURABILITY_TRANSIENT_LOCAL);
  dds_qset_history(qos, DDS_HISTORY_KEEP_LAST, 1);
  SetDataRepresentationXcdr1(qos);
  discovery_writer_ = dds_create_writer(participant_, topic, qos, nullptr);
  dds_delete_qos(qos);
}

DdsParticipant::~DdsParticipant() { Close(); }

void DdsParticipant::Close() {
  dds_entity_t participant = 0;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    participant = participant_;
    participant_ = 0;
    discovery_writer_ = 0;
    topics_.clear();
  }
  if (participant > 0) {
    // Waits for listeners still running, so nothing calls back into the endpoints afterwards.
    dds_delete(participant);
    ReleaseDomain(domain_id_);
  }
}

dds_entity_t DdsParticipant::Handle() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return participant_;
}

dds_entity_t DdsParticipant::Topic(const std::string& name, const char* type_name,
                                   struct ddsi_sertype** sertype) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (participant_ <= 0) {
    return DDS_RETCODE_ALREADY_DELETED;
  }
  const auto key = std::make_pair(name, std::string(type_name));
  auto found = topics_.find(key);
  if (found == topics_.end()) {
    struct ddsi_sertype* type = NewRawSertype(type_name);
    const dds_entity_t topic =
        dds_create_topic_sertype(participant_, name.c_str(), &type, nullptr, nullptr, nullptr);
    if (topic < 0) {
      return topic;
    }
    found = topics_.emplace(key, std::make_pair(topic, type)).first;
  }
  *sertype = found->second.second;
  return found->second.first;
}

std::string DdsParticipant::NextEndpointId() {
  std::lock_guard<std::mutex> lock(mutex_);
  dds_guid_t guid{};
  dds_get_guid(participant_, &guid);
  const uint32_t counter = next_endpoint_id_++;
  unsigned char bytes[16];
  std::memcpy(bytes, guid.v, 12);
  for (int i = 0; i < 4; ++i) {
    bytes[12 + i] = static_cast<unsigned char>(counter >> (24 - 8 * i));
  }
  std::string id;
  char hex[4];
  for (unsigned char byte : bytes) {
    std::snprintf(hex, sizeof(hex), id.empty() ? "%02x" : ".%02x", byte);
    id += hex;
  }
  return id;
}

DdsParticipant::Gid DdsParticipant::GidOf(dds_entity_t entity) {
  Gid gid{};
  dds_guid_t guid{};
  if (dds_get_guid(entity, &guid) == DDS_RETCODE_OK) {
    std::memcpy(gid.data(), guid.v, sizeof(guid.v));
  }
  return gid;
}

uint64_t DdsParticipant::AddNode(const std::string& name_space, const std::string& name) {
  std::lock_guard<std::mutex> lock(mutex_);
  const uint64_t node = next_node_++;
  nodes_[node] = NodeEntry{name_space, name, {}, {}};
  PublishLocked();
  return node;
}

void DdsParticipant::RemoveNode(uint64_t node) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (nodes_.erase(node) != 0) {
    PublishLocked();
  }
}

void DdsParticipant::AddEndpoints(uint64_t node, const std::vector<Gid>& readers,
                                  const std::vector<Gid>& writers) {
  std::lock_guard<std::mutex> lock(mutex_);
  auto found = nodes_.find(node);
  if (found == nodes_.end()) {
    return;
  }
  found->second.readers.insert(found->second.readers.end(), readers.begin(), readers.end());
  found->second.writers.insert(found->second.writers.end(), writers.begin(), writers.end());
  PublishLocked();
}

void DdsParticipant::RemoveEndpoints(uint64_t node, const std::vector<Gid>& readers,
                                     const std::vector<Gid>& writers) {
  std::lock_guard<std::mutex> lock(mutex_);
  auto found = nodes_.find(node);
  if (found == nodes_.end()) {
    return;
  }
  auto erase = [](std::vector<Gid>* from, const std::vector<Gid>& gids) {
    for (const Gid& gid : gids) {
      for (auto it = from->begin(); it != from->end(); ++it) {
        if (*it == gid) {
          from->erase(it);
          break;
        }
      }
    }
  };
  erase(&found->second.readers, readers);
  erase(&found->second.writers, writers);
  PublishLocked();
}

// The whole listing each time: a late joiner reads only the last sample.
void DdsParticipant::PublishLocked() {
  if (participant_ <= 0 || discovery_writer_ <= 0) {
    return;
  }
  rosidl_typesupport_standin::CdrWriter out;
  const Gid own = GidOf(participant_);
  out.Octets(own.data(), own.size());
  out.Uint32(static_cast<uint32_t>(nodes_.size()));
  for (const auto& [key, node] : nodes_) {
    out.String(node.name_space);
    out.String(node.name);
    for (const auto* gids : {&node.readers, &node.writers}) {
      out.Uint32(static_cast<uint32_t>(gids->size()));
      for (const Gid& gid : *gids) {
        out.Octets(gid.data(), gid.size());
      }
    }
  }
  dds_writecdr(discovery_writer_, NewRawSerdata(discovery_type_, out.Take()));
}

dds_qos_t* ServiceEndpointQos(const rmw_qos_profile_t& profile, const std::string& user_data) {
  dds_qos_t* qos = dds_create_qos();
  if (profile.history == RMW_QOS_POLICY_HISTORY_KEEP_ALL) {
    dds_qset_history(qos, DDS_HISTORY_KEEP_ALL, DDS_LENGTH_UNLIMITED);
  } else {
    dds_qset_history(qos, DDS_HISTORY_KEEP_LAST,
                     profile.depth > 0 ? static_cast<int32_t>(profile.depth) : 1);
  }
  if (profile.reliability == RMW_QOS_POLICY_RELIABILITY_BEST_EFFORT) {
    dds_qset_reliability(qos, DDS_RELIABILITY_BEST_EFFORT, 0);
  } else {
    dds_qset_reliability(qos, DDS_RELIABILITY_RELIABLE, DDS_INFINITY);
  }
  dds_qset_durability(qos, profile.durability == RMW_QOS_POLICY_DURABILITY_TRANSIENT_LOCAL
                               ? DDS_DURABILITY_TRANSIENT_LOCAL
                               : DDS_DURABILITY_VOLATILE);
  dds_qset_liveliness(qos, DDS_LIVELINESS_AUTOMATIC, DDS_INFINITY);
  dds_qset_writer_data_lifecycle(qos, false);
  SetDataRepresentationXcdr1(qos);
  dds_qset_userdata(qos, user_data.data(), user_data.size());
  return qos;
}

std::string UserDataValue(const dds_qos_t* qos, const std::string& key) {
  void* value = nullptr;
  size_t size = 0;
  if (qos == nullptr || !dds_qget_userdata(qos, &value, &size) || value == nullptr) {
    return "";
  }
  const std::string text(static_cast<const char*>(value), size);
  dds_free(value);
  size_t start = 0;
  while (start < text.size()) {
    const size_t end = std::min(text.find(';', start), text.size());
    const std::string pair = text.substr(start, end - start);
    if (pair.compare(0, key.size() + 1, key + "=") == 0) {
      return pair.substr(key.size() + 1);
    }
    start = end + 1;
  }
  return "";
}

}  // namespace detail
}  // namespace rclcpp
