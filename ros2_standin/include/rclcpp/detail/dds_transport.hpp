// Copyright 2026 lift_control authors
// The DDS endpoints of one service or one client, carrying serialized samples (see
// service_wire.hpp). Samples are taken off DDS as they arrive and queued, and the context is
// notified, so that the executor runs them on its spinning thread. Not part of the rclcpp API;
// keeps Cyclone's headers out of the public ones.
#ifndef ROS2_STANDIN__RCLCPP__DETAIL__DDS_TRANSPORT_HPP_
#define ROS2_STANDIN__RCLCPP__DETAIL__DDS_TRANSPORT_HPP_

#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "rmw/types.h"
#include "rosidl_typesupport_standin/cdr.hpp"

struct ddsi_sertype;
struct ddsi_serdata;

namespace rclcpp {
namespace detail {

class ContextInternals;
class DdsParticipant;
using rosidl_typesupport_standin::Bytes;

// Where a service or client belongs: its context's participant and its node's listing entry.
struct EndpointOwner {
  std::shared_ptr<DdsParticipant> participant;
  uint64_t node = 0;
  ContextInternals* internals = nullptr;  // outlived by the entity, which holds the context
};

// A sample taken off DDS and read where it lies: it holds Cyclone's reference, not a copy.
class Sample {
 public:
  Sample() = default;
  // Takes over the one reference to `taken`.
  explicit Sample(ddsi_serdata* taken);
  Sample(Sample&& other) noexcept { *this = std::move(other); }
  Sample& operator=(Sample&& other) noexcept;
  Sample(const Sample&) = delete;
  Sample& operator=(const Sample&) = delete;
  ~Sample() { Release(); }

  // The serialized bytes, encapsulation header included.
  const unsigned char* data() const { return data_; }
  size_t size() const { return size_; }

 private:
  void Release();

  ddsi_serdata* serdata_ = nullptr;
  const unsigned char* data_ = nullptr;
  size_t size_ = 0;
};

// Samples waiting for the executor, at most `depth` of them: the oldest goes first when a new
// one finds the queue full, as a KEEP_LAST history would lose it.
template <typename T>
class SampleQueue {
 public:
  explicit SampleQueue(size_t depth) : depth_(depth) {}

  void Push(T item) {
    std::lock_guard<std::mutex> lock(mutex_);
    items_.push_back(std::move(item));
    while (items_.size() > depth_) {
      items_.pop_front();
    }
  }
  bool Empty() {
    std::lock_guard<std::mutex> lock(mutex_);
    return items_.empty();
  }
  // False when there was none.
  bool Pop(T* item) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (items_.empty()) {
      return false;
    }
    *item = std::move(items_.front());
    items_.pop_front();
    return true;
  }

 private:
  const size_t depth_;
  std::mutex mutex_;
  std::deque<T> items_;
};

struct ReceivedRequest {
  Sample sample;
  uint64_t publication_handle = 0;  // the asking client's request writer
};

class ServiceTransport {
 public:
  // Throws exceptions::RCLError when the endpoints cannot be created.
  ServiceTransport(EndpointOwner owner, const std::string& service_name, const char* request_type,
                   const char* response_type, const rmw_qos_profile_t& qos);
  ~ServiceTransport();

  bool HasRequest() { return !requests_.Empty(); }
  bool TakeRequest(ReceivedRequest* request) { return requests_.Pop(request); }
  // Answers once the asking client's reply reader is there (waiting up to 100 ms for it);
  // a client that is gone is skipped, one whose reader never shows up is logged.
  void SendReply(const ReceivedRequest& request, Bytes reply);

  // Called from Cyclone's threads.
  void OnRequests();
  // A request writer (`request_writer` true) or reply reader was matched or lost; `lost` names
  // the one that went, 0 if none did.
  void OnEndpointsChanged(bool request_writer, uint64_t lost);

 private:
  using IdCache = std::unordered_map<uint64_t, std::string>;  // instance handle -> clientid

  void PruneLostEndpoints();
  // The cached answer, without asking DDS: true when the writer's client needs no wait.
  bool ReplyReaderKnown(uint64_t request_writer);
  // The writer's clientid ("" for none), or "\n" when the writer is gone.
  std::string RequestWriterId(uint64_t request_writer);
  bool ReplyReaderMatched(const std::string& client_id);
  void RefreshReplyReaders();

  EndpointOwner owner_;
  const std::string service_name_;
  int32_t request_reader_ = 0;
  int32_t reply_writer_ = 0;
  ddsi_sertype* reply_type_ = nullptr;
  SampleQueue<ReceivedRequest> requests_;

  // The clientids of the matched request writers and reply readers, so that a reply costs no
  // discovery look-ups; entries go when their endpoint does.
  std::mutex ids_mutex_;
  IdCache writer_ids_;
  IdCache reader_ids_;
  bool prune_writers_ = false;
  bool prune_readers_ = false;
};

class ClientTransport {
 public:
  ClientTransport(EndpointOwner owner, const std::string& service_name, const char* request_type,
                  const char* response_type, const rmw_qos_profile_t& qos);
  ~ClientTransport();

  // The id that the client's replies carry.
  uint64_t Guid() const { return guid_; }
  bool SendRequest(Bytes request);
  bool ServiceIsReady() const;
  bool HasReply() { return !replies_.Empty(); }
  bool TakeReply(Sample* reply) { return replies_.Pop(reply); }

  // Called from Cyclone's threads.
  void OnReplies();
  void OnMatched();

 private:
  EndpointOwner owner_;
  int32_t request_writer_ = 0;
  int32_t reply_reader_ = 0;
  ddsi_sertype* request_type_ = nullptr;
  uint64_t guid_ = 0;
  SampleQueue<Sample> replies_;
};

// The next request sequence number of this process: every client shares one counter.
int64_t NextRequestSequence();

}  // namespace detail
}  // namespace rclcpp

#endif  // ROS2_STANDIN__RCLCPP__DETAIL__DDS_TRANSPORT_HPP_
