// Copyright 2026 lift_control authors
#include "bare_service.hpp"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "lift_control_srv.h"

namespace bare_dds {

namespace {

using Request = vantorel_protocol_srv_dds__LiftControlSrv_Request_;
using Reply = vantorel_protocol_srv_dds__LiftControlSrv_Response_;
// Both descriptors are bound by reference, so CreateTopics can pass their addresses to
// dds_create_topic.
constexpr auto& kRequestType = vantorel_protocol_srv_dds__LiftControlSrv_Request__desc;
constexpr auto& kReplyType = vantorel_protocol_srv_dds__LiftControlSrv_Response__desc;

// Loopback has no multicast: peers are found by unicast over participant indices, as
// ROS_LOCALHOST_ONLY=1 makes the ROS middleware do.
constexpr char kLoopbackConfig[] =
    "<CycloneDDS><Domain Id=\"any\"><General>"
    "<Interfaces><NetworkInterface address=\"127.0.0.1\"/></Interfaces>"
    "<AllowMulticast>false</AllowMulticast></General>"
    "<Discovery><ParticipantIndex>auto</ParticipantIndex>"
    "<Peers><Peer Address=\"127.0.0.1\"/></Peers></Discovery></Domain></CycloneDDS>";

// Any negative entity or return code counts as a DDS error: its name is printed and the whole
// process exits with status 1, so callers never go on with an invalid handle.
void Check(dds_entity_t entity, const char* what) {
  if (entity < 0) {
    std::fprintf(stderr, "bare_dds: %s failed: %s\n", what, dds_strretcode(entity));
    std::exit(1);
  }
}

}  // namespace

dds_entity_t LoopbackParticipant() {
  const char* id = std::getenv("ROS_DOMAIN_ID");
  // If ROS_DOMAIN_ID is unset or empty, domain 0 is used, and atoi also gives 0 for text with no
  // leading digits. For example, "7" gives domain 7.
  const dds_domainid_t domain = id != nullptr && *id != '\0' ? std::atoi(id) : 0;
  // In a process whose ROS middleware already runs the domain, the pair shares its set-up.
  const dds_entity_t created = dds_create_domain(domain, kLoopbackConfig);
  // Any failure other than PRECONDITION_NOT_MET ends the process. On that one code the participant
  // below joins the domain with whatever configuration it already has.
  if (created != DDS_RETCODE_PRECONDITION_NOT_MET) Check(created, "dds_create_domain");
  const dds_entity_t participant = dds_create_participant(domain, nullptr, nullptr);
  Check(participant, "dds_create_participant");
  return participant;
}

// The caller owns the returned QoS and must free it with dds_delete_qos. Setting the writer data
// lifecycle to false turns off auto-dispose of unregistered instances, and the one-entry list
// allows XCDR1 encoding only.
dds_qos_t* ServicesQos() {
  dds_qos_t* qos = dds_create_qos();
  dds_qset_history(qos, DDS_HISTORY_KEEP_LAST, 10);
  dds_qset_reliability(qos, DDS_RELIABILITY_RELIABLE, DDS_INFINITY);
  dds_qset_durability(qos, DDS_DURABILITY_VOLATILE);
  dds_qset_writer_data_lifecycle(qos, false);
  const dds_data_representation_id_t xcdr1 = DDS_DATA_REPRESENTATION_XCDR1;
  dds_qset_data_representation(qos, 1, &xcdr1);
  return qos;
}

// For service "bench_echo" the topics are "rq/bench_echoRequest" and "rr/bench_echoReply". Each
// temporary name string lives until its call returns, so c_str() stays valid for dds_create_topic.
ServiceTopics CreateTopics(dds_entity_t participant, const std::string& service) {
  dds_qos_t* qos = ServicesQos();
  ServiceTopics topics;
  topics.request = dds_create_topic(participant, &kRequestType,
                                    ("rq/" + service + "Request").c_str(), qos, nullptr);
  Check(topics.request, "request topic");
  topics.reply =
      dds_create_topic(participant, &kReplyType, ("rr/" + service + "Reply").c_str(), qos, nullptr);
  Check(topics.reply, "reply topic");
  dds_delete_qos(qos);
  return topics;
}

// Returns 1 only when a waitset wait fails; otherwise it loops for as long as the process runs.
int ServeEcho(const std::string& service, size_t reply_bytes) {
  const dds_entity_t participant = LoopbackParticipant();
  const ServiceTopics topics = CreateTopics(participant, service);
  dds_qos_t* qos = ServicesQos();
  const dds_entity_t reader = dds_create_reader(participant, topics.request, qos, nullptr);
  Check(reader, "request reader");
  const dds_entity_t writer = dds_create_writer(participant, topics.reply, qos, nullptr);
  Check(writer, "reply writer");
  dds_delete_qos(qos);
  const dds_entity_t waitset = dds_create_waitset(participant);
  // DDS_ANY_STATE keeps the condition triggered while any sample sits in the reader, so each
  // wake-up is followed by a take that drains up to ten samples.
  const dds_entity_t readable = dds_create_readcondition(reader, DDS_ANY_STATE);
  Check(dds_waitset_attach(waitset, readable, 0), "waitset");

  // The answer's data as a string on the wire: the bytes and a trailing NUL.
  std::vector<uint8_t> payload(reply_bytes + 1, 'x');
  // For example, reply_bytes 5 gives 6 bytes: five 'x' and a 0.
  payload.back() = 0;
  Reply reply{};
  reply.result = 1;
  // The sequence points into the vector, which lives for the whole loop. _release false marks the
  // buffer as not owned by the sequence.
  reply.data._length = reply.data._maximum = static_cast<uint32_t>(payload.size());
  reply.data._buffer = payload.data();
  reply.data._release = false;

  constexpr int kBatch = 10;
  void* samples[kBatch] = {};
  dds_sample_info_t infos[kBatch];
  for (;;) {
    if (dds_waitset_wait(waitset, nullptr, 0, DDS_INFINITY) < 0) return 1;
    // Null sample pointers make dds_take loan up to kBatch samples from the reader. If the count
    // is 0 or negative, nothing is written and no loan is returned.
    const int count = dds_take(reader, samples, infos, kBatch, kBatch);
    for (int i = 0; i < count; ++i) {
      // Samples without valid data carry no request, so no reply is written for them; their loans
      // are still returned below.
      if (!infos[i].valid_data) continue;
      const Request* request = static_cast<const Request*>(samples[i]);
      // The reply echoes the request's guid and seq, which is how EchoClient::Call tells its own
      // reply from others.
      reply.guid = request->guid;
      reply.seq = request->seq;
      dds_write(writer, &reply);
    }
    if (count > 0) dds_return_loan(reader, samples, count);
  }
}

EchoClient::EchoClient(const std::string& service) {
  participant_ = LoopbackParticipant();
  const ServiceTopics topics = CreateTopics(participant_, service);
  dds_qos_t* qos = ServicesQos();
  writer_ = dds_create_writer(participant_, topics.request, qos, nullptr);
  Check(writer_, "request writer");
  reader_ = dds_create_reader(participant_, topics.reply, qos, nullptr);
  Check(reader_, "reply reader");
  dds_delete_qos(qos);
  waitset_ = dds_create_waitset(participant_);
  Check(dds_waitset_attach(waitset_, dds_create_readcondition(reader_, DDS_ANY_STATE), 0),
        "waitset");
  std::random_device random;
  // Two 32-bit random_device draws form the high and low halves of the guid that identifies this
  // client's replies.
  guid_ = (static_cast<uint64_t>(random()) << 32) | random();
}

// Deleting the participant also deletes its child entities: topics, writer, reader, waitset and
// read condition.
EchoClient::~EchoClient() { dds_delete(participant_); }

bool EchoClient::WaitForServer(std::chrono::milliseconds timeout) {
  const auto end = std::chrono::steady_clock::now() + timeout;
  // Polls every 10 ms until both matched counts are positive or the deadline passes.
  while (std::chrono::steady_clock::now() < end) {
    dds_publication_matched_status_t published;
    dds_subscription_matched_status_t subscribed;
    if (dds_get_publication_matched_status(writer_, &published) == DDS_RETCODE_OK &&
        dds_get_subscription_matched_status(reader_, &subscribed) == DDS_RETCODE_OK &&
        published.current_count > 0 && subscribed.current_count > 0) {
      return true;
    }
    dds_sleepfor(DDS_MSECS(10));
  }
  return false;
}

bool EchoClient::Call(int32_t cmd, std::chrono::milliseconds timeout) {
  uint8_t empty = 0;
  Request request{};
  request.guid = guid_;
  // Pre-increment makes the first call's seq 1, so every call has a fresh number.
  request.seq = ++seq_;
  request.cmd = cmd;
  // The request carries one zero byte as data and an empty device id. Both point at locals that
  // outlive the dds_write call.
  request.data._length = request.data._maximum = 1;
  request.data._buffer = &empty;
  request.data._release = false;
  char no_device[] = "";
  request.lift_device_id = no_device;
  if (dds_write(writer_, &request) < 0) return false;

  const dds_time_t end = dds_time() + DDS_MSECS(timeout.count());
  for (;;) {
    // Returns false on a timeout (0) or an error (negative) before a matching reply arrives.
    if (dds_waitset_wait_until(waitset_, nullptr, 0, end) <= 0) return false;
    void* samples[1] = {};
    dds_sample_info_t info;
    // Samples are taken one at a time and each loan is returned before the match is checked. Late
    // replies to earlier timed-out calls, and replies for other guids, are dropped here.
    while (dds_take(reader_, samples, &info, 1, 1) == 1) {
      const Reply* reply = static_cast<const Reply*>(samples[0]);
      const bool mine = info.valid_data && reply->guid == guid_ && reply->seq == request.seq;
      dds_return_loan(reader_, samples, 1);
      if (mine) return true;
    }
  }
}

}  // namespace bare_dds
