// Copyright 2026 lift_control authors
// The two endpoints of a service or client as the ROS 2 middleware lays them out: topics
// rq/<name>Request and rr/<name>Reply, the services QoS profile, and the id in USER_DATA that
// lets a service wait for the asking client's reply reader.
#include <dds/ddsi/ddsi_serdata.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <iterator>
#include <memory>
#include <thread>

#include "dds/participant.hpp"
#include "dds/raw_sertype.hpp"
#include "rclcpp/detail/context_internals.hpp"
#include "rclcpp/detail/dds_transport.hpp"
#include "rclcpp/exceptions.hpp"
#include "rclcpp/logging.hpp"

namespace rclcpp {
namespace detail {

namespace {

// Bounds one dds_takecdr call. TakeAll loops until the reader is empty, so this limits only the
// size of the stack arrays.
constexpr uint32_t kTakeBatch = 16;

// The DDS return code's text goes into the message; `what` becomes the failed-action text of
// RCLError.
[[noreturn]] void ThrowCreateFailure(const char* what, const std::string& name, dds_return_t rc) {
  throw exceptions::RCLError(
      kRetError,
      std::string("could not create the DDS endpoints of '") + name + "': " + dds_strretcode(rc),
      what);
}

// Starts with room for 8 handles. When DDS reports more matches than fit, the vector grows to that
// count and asks again. Example: 11 matched gives 11 > 8, so it resizes to 11 and the second call
// fits. A negative return gives an empty list, which callers treat as nothing matched.
std::vector<dds_instance_handle_t> Matched(dds_entity_t entity, bool subscriptions) {
  std::vector<dds_instance_handle_t> handles(8);
  while (true) {
    const dds_return_t count =
        subscriptions ? dds_get_matched_subscriptions(entity, handles.data(), handles.size())
                      : dds_get_matched_publications(entity, handles.data(), handles.size());
    if (count < 0) {
      return {};
    }
    // The count can change between calls, so the loop repeats until one result fits the buffer.
    if (static_cast<size_t>(count) <= handles.size()) {
      handles.resize(static_cast<size_t>(count));
      return handles;
    }
    handles.resize(static_cast<size_t>(count));
  }
}

// The USER_DATA id of a matched remote endpoint; nullopt-like "\n" when it is gone.
const std::string kGone = "\n";

// Returns kGone when DDS has no data for the handle any more. An endpoint whose USER_DATA lacks
// `key` yields the empty string from UserDataValue, which callers take as an endpoint that names
// no id.
std::string MatchedId(dds_entity_t entity, dds_instance_handle_t handle, bool subscription,
                      const char* key) {
  dds_builtintopic_endpoint_t* data = subscription
                                          ? dds_get_matched_subscription_data(entity, handle)
                                          : dds_get_matched_publication_data(entity, handle);
  if (data == nullptr) {
    return kGone;
  }
  std::string id = UserDataValue(data->qos, key);
  dds_builtintopic_free_endpoint(data);
  return id;
}

// C callbacks for the DDS listeners. `arg` is the transport passed to NewListener when the
// listener was made.
void OnServiceData(dds_entity_t, void* arg) { static_cast<ServiceTransport*>(arg)->OnRequests(); }
// On a loss (negative count change) it passes the lost writer's handle so its cached id is
// dropped. On a gain it passes 0, which OnEndpointsChanged takes as nothing to erase.
void OnRequestWritersChanged(dds_entity_t, const dds_subscription_matched_status_t status,
                             void* arg) {
  static_cast<ServiceTransport*>(arg)->OnEndpointsChanged(
      true, status.current_count_change < 0 ? status.last_publication_handle : 0);
}
void OnReplyReadersChanged(dds_entity_t, const dds_publication_matched_status_t status, void* arg) {
  static_cast<ServiceTransport*>(arg)->OnEndpointsChanged(
      false, status.current_count_change < 0 ? status.last_subscription_handle : 0);
}
void OnClientData(dds_entity_t, void* arg) { static_cast<ClientTransport*>(arg)->OnReplies(); }
void OnPublicationMatched(dds_entity_t, const dds_publication_matched_status_t, void* arg) {
  static_cast<ClientTransport*>(arg)->OnMatched();
}
void OnSubscriptionMatched(dds_entity_t, const dds_subscription_matched_status_t, void* arg) {
  static_cast<ClientTransport*>(arg)->OnMatched();
}

// KEEP_ALL makes the queue unbounded. A KEEP_LAST depth of 0 counts as 1, as ServiceEndpointQos
// does for the DDS history.
size_t DepthOf(const rmw_qos_profile_t& qos) {
  return qos.history == RMW_QOS_POLICY_HISTORY_KEEP_ALL ? SIZE_MAX
                                                        : (qos.depth > 0 ? qos.depth : 1);
}

using Listener = std::unique_ptr<dds_listener_t, void (*)(dds_listener_t*)>;

Listener NewListener(void* arg) { return Listener(dds_create_listener(arg), dds_delete_listener); }

// A service reads requests and writes replies, a client the other way round.
enum class Side { kService, kClient };

// Where a new pair of endpoints goes. Each is set the moment it exists: the listeners read them.
struct EndpointSlots {
  dds_entity_t* writer;
  dds_entity_t* reader;
  struct ddsi_sertype** written_type;  // what the writer's samples are built with
  uint64_t* writer_handle;             // the writer's instance handle; nullptr: not wanted
};

// Both topics, then the writer and the reader with one USER_DATA id, listed under the owner's
// node. Throws exceptions::RCLError, leaving nothing behind, when any of them cannot be created.
void CreateEndpoints(const EndpointOwner& owner, Side side, const std::string& service_name,
                     const char* request_type, const char* response_type,
                     const rmw_qos_profile_t& qos, const Listener& writer_listener,
                     const Listener& reader_listener, const EndpointSlots& out) {
  // A service reads requests, so the request topic's sertype goes to the discarded read_type and
  // the reply topic's to written_type; a client does the reverse. For service_name "/add" the
  // topics are "rq/addRequest" and "rr/addReply".
  const bool service = side == Side::kService;
  const char* what = service ? "failed to create service" : "failed to create client";
  DdsParticipant& participant = *owner.participant;
  struct ddsi_sertype* read_type = nullptr;
  const dds_entity_t request_topic = participant.Topic(
      "rq" + service_name + "Request", request_type, service ? &read_type : out.written_type);
  const dds_entity_t reply_topic = participant.Topic("rr" + service_name + "Reply", response_type,
                                                     service ? out.written_type : &read_type);
  if (request_topic < 0 || reply_topic < 0) {
    ThrowCreateFailure(what, service_name, request_topic < 0 ? request_topic : reply_topic);
  }
  // One id, "serviceid=<id>;" or "clientid=<id>;", is built once and used for both the writer and
  // the reader. This lets the other side link a client's request writer to its reply reader.
  dds_qos_t* endpoint_qos = ServiceEndpointQos(
      qos, (service ? "serviceid=" : "clientid=") + participant.NextEndpointId() + ";");
  // Stored in the slot at once: the listeners read the slots and can fire before the constructor
  // returns.
  const dds_entity_t writer = *out.writer =
      dds_create_writer(participant.Handle(), service ? reply_topic : request_topic, endpoint_qos,
                        writer_listener.get());
  // Only ClientTransport asks for the handle, into guid_. OnReplies compares it with each reply's
  // leading 64-bit value.
  dds_instance_handle_t handle = 0;
  if (out.writer_handle != nullptr && writer > 0 &&
      dds_get_instance_handle(writer, &handle) == DDS_RETCODE_OK) {
    *out.writer_handle = handle;
  }
  // If the writer failed, the reader takes the writer's error code and is never created, so the
  // one check below covers both.
  const dds_entity_t reader = *out.reader =
      writer < 0 ? writer
                 : dds_create_reader(participant.Handle(), service ? request_topic : reply_topic,
                                     endpoint_qos, reader_listener.get());
  dds_delete_qos(endpoint_qos);
  if (reader < 0) {
    if (writer > 0) dds_delete(writer);
    ThrowCreateFailure(what, service_name, reader);
  }
  // The pair is added to the owner node's entry in the participant's ros_discovery_info listing.
  participant.AddEndpoints(owner.node, {DdsParticipant::GidOf(reader)},
                           {DdsParticipant::GidOf(writer)});
}

// GIDs are read before deletion, since a deleted entity no longer reports one; GidOf would then
// give an all-zero GID.
void DeleteEndpoints(const EndpointOwner& owner, dds_entity_t writer, dds_entity_t reader) {
  const auto reader_gid = DdsParticipant::GidOf(reader);
  const auto writer_gid = DdsParticipant::GidOf(writer);
  dds_delete(reader);
  dds_delete(writer);
  owner.participant->RemoveEndpoints(owner.node, {reader_gid}, {writer_gid});
}

// Takes every sample waiting on `reader`, handing each one with data to `keep`; true when
// `keep` kept any.
template <typename Keep>
bool TakeAll(dds_entity_t reader, Keep keep) {
  struct ddsi_serdata* samples[kTakeBatch];
  dds_sample_info_t infos[kTakeBatch];
  bool any = false;
  dds_return_t count = 0;
  while ((count = dds_takecdr(reader, samples, kTakeBatch, infos, DDS_ANY_STATE)) > 0) {
    for (dds_return_t i = 0; i < count; ++i) {
      // Samples without valid data carry only a state change; they are released here and never
      // reach `keep`.
      if (!infos[i].valid_data) {
        ddsi_serdata_unref(samples[i]);
        continue;
      }
      // `keep` comes first in the expression, so it runs for every sample even after an earlier
      // one was kept.
      any = keep(Sample(samples[i]), infos[i]) || any;
    }
  }
  return any;
}

}  // namespace

// One atomic, process-wide counter starting at 1, so concurrent callers never get the same number.
int64_t NextRequestSequence() {
  static std::atomic<int64_t> next{1};
  return next.fetch_add(1);
}

// The request queue is bounded by DepthOf(qos). The reader listener handles new requests and
// request-writer matches; the writer listener handles reply-reader matches.
ServiceTransport::ServiceTransport(EndpointOwner owner, const std::string& service_name,
                                   const char* request_type, const char* response_type,
                                   const rmw_qos_profile_t& qos)
    : owner_(std::move(owner)), service_name_(service_name), requests_(DepthOf(qos)) {
  const Listener writer_listener = NewListener(this);
  dds_lset_publication_matched(writer_listener.get(), OnReplyReadersChanged);
  const Listener reader_listener = NewListener(this);
  dds_lset_data_available(reader_listener.get(), OnServiceData);
  dds_lset_subscription_matched(reader_listener.get(), OnRequestWritersChanged);
  CreateEndpoints(owner_, Side::kService, service_name, request_type, response_type, qos,
                  writer_listener, reader_listener,
                  {&reply_writer_, &request_reader_, &reply_type_, nullptr});
}

ServiceTransport::~ServiceTransport() { DeleteEndpoints(owner_, reply_writer_, request_reader_); }

// Runs on a DDS listener thread. Each request keeps the publication handle of the writer that sent
// it, which SendReply uses to find the client. Waiters are woken only if something was queued.
void ServiceTransport::OnRequests() {
  const bool any = TakeAll(request_reader_, [this](Sample sample, const dds_sample_info_t& info) {
    requests_.Push(ReceivedRequest{std::move(sample), info.publication_handle});
    return true;
  });
  if (any) {
    owner_.internals->Notify();
  }
}

// writer_ids_ maps a request writer's handle to its client id, and reader_ids_ does the same for
// reply readers.
void ServiceTransport::OnEndpointsChanged(bool request_writer, uint64_t lost) {
  std::lock_guard<std::mutex> lock(ids_mutex_);
  IdCache& ids = request_writer ? writer_ids_ : reader_ids_;
  if (lost != 0) {
    ids.erase(lost);
  }
  // A look-up that raced with this change may have cached an endpoint that is gone by now.
  (request_writer ? prune_writers_ : prune_readers_) = true;
}

// The flags are taken and cleared under the lock. Matched then runs without it, and the lock is
// taken again to erase. Example: writer_ids_ {7:"a", 9:"b"} with matched [9] leaves {9:"b"}.
void ServiceTransport::PruneLostEndpoints() {
  bool writers = false;
  bool readers = false;
  {
    std::lock_guard<std::mutex> lock(ids_mutex_);
    std::swap(writers, prune_writers_);
    std::swap(readers, prune_readers_);
  }
  auto prune = [this](IdCache* ids, const std::vector<dds_instance_handle_t>& matched) {
    std::lock_guard<std::mutex> lock(ids_mutex_);
    for (auto it = ids->begin(); it != ids->end();) {
      const bool live = std::find(matched.begin(), matched.end(), it->first) != matched.end();
      it = live ? std::next(it) : ids->erase(it);
    }
  };
  if (writers) {
    // A request reader's matched publications are the request writers; a reply writer's matched
    // subscriptions are the reply readers.
    prune(&writer_ids_, Matched(request_reader_, false));
  }
  if (readers) {
    prune(&reader_ids_, Matched(reply_writer_, true));
  }
}

namespace {

// A linear scan by value, since both caches are keyed by handle, not by id.
bool HasId(const std::unordered_map<uint64_t, std::string>& ids, const std::string& id) {
  return std::any_of(ids.begin(), ids.end(),
                     [&id](const auto& entry) { return entry.second == id; });
}

}  // namespace

// True when the sender's id is cached and either it is empty or a reply reader with that id is
// cached. False sends SendReply down the slower path.
bool ServiceTransport::ReplyReaderKnown(uint64_t request_writer) {
  std::lock_guard<std::mutex> lock(ids_mutex_);
  const auto found = writer_ids_.find(request_writer);
  return found != writer_ids_.end() && (found->second.empty() || HasId(reader_ids_, found->second));
}

// Answers from the cache, else asks DDS. kGone is not cached, so a later call asks again; empty
// ids are cached.
std::string ServiceTransport::RequestWriterId(uint64_t request_writer) {
  {
    std::lock_guard<std::mutex> lock(ids_mutex_);
    const auto found = writer_ids_.find(request_writer);
    if (found != writer_ids_.end()) {
      return found->second;
    }
  }
  std::string id = MatchedId(request_reader_, request_writer, false, "clientid");
  if (id != kGone) {
    std::lock_guard<std::mutex> lock(ids_mutex_);
    writer_ids_.emplace(request_writer, id);
  }
  return id;
}

// Checks the cache, refreshes it once from DDS, then checks again.
bool ServiceTransport::ReplyReaderMatched(const std::string& client_id) {
  {
    std::lock_guard<std::mutex> lock(ids_mutex_);
    if (HasId(reader_ids_, client_id)) {
      return true;
    }
  }
  RefreshReplyReaders();
  std::lock_guard<std::mutex> lock(ids_mutex_);
  return HasId(reader_ids_, client_id);
}

// Looks up only the readers matched since the last look.
void ServiceTransport::RefreshReplyReaders() {
  // Only handles not yet in reader_ids_ are queried, and ids_mutex_ is released around each
  // MatchedId call.
  for (const dds_instance_handle_t handle : Matched(reply_writer_, true)) {
    {
      std::lock_guard<std::mutex> lock(ids_mutex_);
      if (reader_ids_.count(handle) != 0) {
        continue;
      }
    }
    std::string id = MatchedId(reply_writer_, handle, true, "clientid");
    if (id != kGone) {
      std::lock_guard<std::mutex> lock(ids_mutex_);
      reader_ids_.emplace(handle, std::move(id));
    }
  }
}

void ServiceTransport::SendReply(const ReceivedRequest& request, Bytes reply) {
  PruneLostEndpoints();
  if (!ReplyReaderKnown(request.publication_handle)) {
    // An empty id means the client's writer names no clientid. Then nothing is waited for and the
    // reply is written at once.
    const std::string client_id = RequestWriterId(request.publication_handle);
    if (client_id == kGone) {
      return;  // the client went away: nobody to answer
    }
    if (!client_id.empty()) {
      // Discovery runs on its own: the client's reply reader may not be known here yet.
      bool matched = ReplyReaderMatched(client_id);
      // Up to 10 more tries, 10 ms apart, so about 100 ms in all before the reply is dropped.
      for (int polls = 0; !matched && polls < 10; ++polls) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        matched = ReplyReaderMatched(client_id);
      }
      if (!matched) {
        RCLCPP_ERROR(rclcpp::get_logger("rclcpp"),
                     "failed to send response to %s (timeout): client will not receive response",
                     service_name_.c_str());
        return;
      }
    }
  }
  // Every client of the service reads this topic; each one keeps only replies carrying its own
  // guid_.
  dds_writecdr(reply_writer_, NewRawSerdata(reply_type_, std::move(reply)));
}

// The reply queue is bounded by DepthOf(qos), as the service's request queue is.
ClientTransport::ClientTransport(EndpointOwner owner, const std::string& service_name,
                                 const char* request_type, const char* response_type,
                                 const rmw_qos_profile_t& qos)
    : owner_(std::move(owner)), replies_(DepthOf(qos)) {
  const Listener writer_listener = NewListener(this);
  dds_lset_publication_matched(writer_listener.get(), OnPublicationMatched);
  const Listener reader_listener = NewListener(this);
  dds_lset_subscription_matched(reader_listener.get(), OnSubscriptionMatched);
  dds_lset_data_available(reader_listener.get(), OnClientData);
  // The id is set before the reply reader exists, so no reply is ever compared with a blank one.
  CreateEndpoints(owner_, Side::kClient, service_name, request_type, response_type, qos,
                  writer_listener, reader_listener,
                  {&request_writer_, &reply_reader_, &request_type_, &guid_});
}

ClientTransport::~ClientTransport() { DeleteEndpoints(owner_, request_writer_, reply_reader_); }

// True only when DDS accepted the write. The sample is built with the request topic's sertype, set
// by CreateEndpoints.
bool ClientTransport::SendRequest(Bytes request) {
  return dds_writecdr(request_writer_, NewRawSerdata(request_type_, std::move(request))) ==
         DDS_RETCODE_OK;
}

// Ready when a request reader and a reply writer are matched, and, for a service that names
// itself, when they are the same service's.
bool ClientTransport::ServiceIsReady() const {
  // The reply reader's matched publications are the service reply writers.
  const auto replies_from = Matched(reply_reader_, false);
  if (replies_from.empty()) {
    return false;
  }
  for (const dds_instance_handle_t reader : Matched(request_writer_, true)) {
    // Each request reader's serviceid must match some reply writer's serviceid. A reader that has
    // since vanished is skipped.
    const std::string service_id = MatchedId(request_writer_, reader, true, "serviceid");
    if (service_id == kGone) {
      continue;
    }
    // A request reader naming no serviceid is accepted once any reply writer is matched.
    if (service_id.empty()) {
      return true;
    }
    for (const dds_instance_handle_t writer : replies_from) {
      if (MatchedId(reply_reader_, writer, false, "serviceid") == service_id) {
        return true;
      }
    }
  }
  return false;
}

// A reply shorter than 8 bytes fails the header read and is dropped, like replies meant for other
// clients.
void ClientTransport::OnReplies() {
  const bool any = TakeAll(reply_reader_, [this](Sample reply, const dds_sample_info_t&) {
    rosidl_typesupport_standin::CdrReader header(reply.data(), reply.size());
    uint64_t guid = 0;
    // Every client of the service sees every reply; only its own are kept.
    if (!header.Uint64(&guid) || guid != guid_) {
      return false;
    }
    replies_.Push(std::move(reply));
    return true;
  });
  if (any) {
    owner_.internals->Notify();
  }
}

// Any match change on either endpoint wakes every waiter on the context; it does not say which
// endpoint changed.
void ClientTransport::OnMatched() { owner_.internals->Notify(); }

}  // namespace detail
}  // namespace rclcpp
