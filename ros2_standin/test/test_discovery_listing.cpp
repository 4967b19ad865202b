// Copyright 2026 lift_control authors
// The node listing on ros_discovery_info as another ROS 2 process reads it: the participant's
// gid, each node by namespace and name with the gids of its services' and clients' endpoints as
// DDS discovery reports them, and a new listing when a node goes. Also what DDS discovery itself
// tells about services and clients: the ids in their endpoints' USER_DATA, and a client's
// readiness for a service whose two endpoints are not one service's.
#include <dds/dds.h>
#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "lift_control_srv.h"
#include "participant_entities_info.h"
#include "rclcpp/rclcpp.hpp"
#include "vantorel_protocol/srv/lift_control_srv.hpp"

namespace {

using vantorel_protocol::srv::LiftControlSrv;
using namespace std::chrono_literals;
using Gid = std::array<unsigned char, 24>;

struct NodeListing {
  std::string name_space;
  std::string name;
  std::vector<Gid> readers;
  std::vector<Gid> writers;
};

struct Listing {
  Gid gid{};
  std::vector<NodeListing> nodes;
  dds_instance_handle_t writer = 0;  // the listing's DDS writer
};

Gid GidOf(const dds_guid_t& guid) {
  Gid gid{};
  std::memcpy(gid.data(), guid.v, sizeof(guid.v));
  return gid;
}

std::vector<Gid> Gids(const dds_sequence_rmw_dds_common_msg_dds__Gid_& seq) {
  std::vector<Gid> gids(seq._length);
  for (uint32_t i = 0; i < seq._length; ++i) {
    std::memcpy(gids[i].data(), seq._buffer[i].data, gids[i].size());
  }
  return gids;
}

Listing ToListing(const rmw_dds_common_msg_dds__ParticipantEntitiesInfo_& info,
                  dds_instance_handle_t writer) {
  Listing listing;
  std::memcpy(listing.gid.data(), info.gid.data, listing.gid.size());
  listing.writer = writer;
  for (uint32_t i = 0; i < info.node_entities_info_seq._length; ++i) {
    const auto& node = info.node_entities_info_seq._buffer[i];
    listing.nodes.push_back(NodeListing{node.node_namespace, node.node_name,
                                        Gids(node.reader_gid_seq), Gids(node.writer_gid_seq)});
  }
  return listing;
}

class DiscoveryListingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    rclcpp::init(0, nullptr);
    // The first node sets the domain up for loopback only; the readers below join it.
    node_ = std::make_shared<rclcpp::Node>("lift_control");
    service_ = node_->create_service<LiftControlSrv>(
        "lift_control", [](const std::shared_ptr<LiftControlSrv::Request>,
                           std::shared_ptr<LiftControlSrv::Response>) {});
    const char* domain = std::getenv("ROS_DOMAIN_ID");
    participant_ =
        dds_create_participant(domain != nullptr ? std::atoi(domain) : 0, nullptr, nullptr);
    ASSERT_GT(participant_, 0) << dds_strretcode(participant_);
    const dds_entity_t topic =
        dds_create_topic(participant_, &rmw_dds_common_msg_dds__ParticipantEntitiesInfo__desc,
                         "ros_discovery_info", nullptr, nullptr);
    dds_qos_t* qos = dds_create_qos();
    dds_qset_reliability(qos, DDS_RELIABILITY_RELIABLE, DDS_INFINITY);
    dds_qset_durability(qos, DDS_DURABILITY_TRANSIENT_LOCAL);
    dds_qset_history(qos, DDS_HISTORY_KEEP_LAST, 1);
    const dds_data_representation_id_t xcdr1 = DDS_DATA_REPRESENTATION_XCDR1;
    dds_qset_data_representation(qos, 1, &xcdr1);
    listing_reader_ = dds_create_reader(participant_, topic, qos, nullptr);
    dds_delete_qos(qos);
    ASSERT_GT(listing_reader_, 0) << dds_strretcode(listing_reader_);
  }

  void TearDown() override {
    // Before shutdown, which deletes the domain and with it this participant.
    if (participant_ > 0) dds_delete(participant_);
    rclcpp::shutdown();
  }

  // The newest listing that satisfies `wanted`, or the last one seen when none does in time.
  Listing WaitForListing(const std::function<bool(const Listing&)>& wanted) {
    Listing last;
    const auto end = std::chrono::steady_clock::now() + 20s;
    while (std::chrono::steady_clock::now() < end) {
      void* samples[1] = {nullptr};
      dds_sample_info_t info;
      while (dds_take(listing_reader_, samples, &info, 1, 1) == 1) {
        if (info.valid_data) {
          last = ToListing(
              *static_cast<const rmw_dds_common_msg_dds__ParticipantEntitiesInfo_*>(samples[0]),
              info.publication_handle);
        }
        dds_return_loan(listing_reader_, samples, 1);
      }
      if (last.writer != 0 && wanted(last)) return last;
      std::this_thread::sleep_for(10ms);
    }
    return last;
  }

  // The participant GUID of the listing's writer, from DDS discovery.
  Gid ParticipantOf(dds_instance_handle_t listing_writer) {
    dds_builtintopic_endpoint_t* data =
        dds_get_matched_publication_data(listing_reader_, listing_writer);
    if (data == nullptr) return Gid{};
    const Gid gid = GidOf(data->participant_key);
    dds_builtintopic_free_endpoint(data);
    return gid;
  }

  // Hands `use` every endpoint of the participant on `topic`, as DDS discovery reports them.
  void ForEachEndpoint(dds_entity_t builtin_topic, const Gid& participant, const std::string& topic,
                       const std::function<void(const dds_builtintopic_endpoint_t&)>& use) {
    const dds_entity_t reader = dds_create_reader(participant_, builtin_topic, nullptr, nullptr);
    void* samples[64] = {nullptr};
    dds_sample_info_t infos[64];
    const int count = dds_read(reader, samples, infos, 64, 64);
    for (int i = 0; i < count; ++i) {
      const auto* endpoint = static_cast<const dds_builtintopic_endpoint_t*>(samples[i]);
      if (infos[i].valid_data && GidOf(endpoint->participant_key) == participant &&
          topic == endpoint->topic_name) {
        use(*endpoint);
      }
    }
    if (count > 0) dds_return_loan(reader, samples, count);
    dds_delete(reader);
  }

  std::vector<Gid> Endpoints(dds_entity_t builtin_topic, const Gid& participant,
                             const std::string& topic) {
    std::vector<Gid> gids;
    ForEachEndpoint(
        builtin_topic, participant, topic,
        [&gids](const dds_builtintopic_endpoint_t& e) { gids.push_back(GidOf(e.key)); });
    return gids;
  }

  // The USER_DATA texts of the participant's endpoints on `topic`.
  std::vector<std::string> UserData(dds_entity_t builtin_topic, const Gid& participant,
                                    const std::string& topic) {
    std::vector<std::string> texts;
    ForEachEndpoint(builtin_topic, participant, topic,
                    [&texts](const dds_builtintopic_endpoint_t& e) {
                      void* value = nullptr;
                      size_t size = 0;
                      if (dds_qget_userdata(e.qos, &value, &size) && value != nullptr) {
                        texts.emplace_back(static_cast<const char*>(value), size);
                        dds_free(value);
                      } else {
                        texts.emplace_back();
                      }
                    });
    return texts;
  }

  std::shared_ptr<rclcpp::Node> node_;
  rclcpp::Service<LiftControlSrv>::SharedPtr service_;
  dds_entity_t participant_ = 0;
  dds_entity_t listing_reader_ = 0;
};

TEST_F(DiscoveryListingTest, ListsEachNodeWithItsEndpointsAndRepublishesWhenANodeGoes) {
  auto caller = std::make_shared<rclcpp::Node>("lift_control_call", "/robot");
  auto client = caller->create_client<LiftControlSrv>("/lift_control");

  const Listing both = WaitForListing([](const Listing& l) { return l.nodes.size() == 2; });
  ASSERT_EQ(both.nodes.size(), 2u);
  const Gid participant = ParticipantOf(both.writer);
  Gid expected_gid{};  // the GUID's 16 bytes, then zeros
  std::memcpy(expected_gid.data(), participant.data(), 16);
  ASSERT_NE(participant, Gid{});
  EXPECT_EQ(both.gid, expected_gid);

  const std::string request_topic = "rq/lift_controlRequest";
  const std::string reply_topic = "rr/lift_controlReply";
  const std::vector<Gid> request_readers =
      Endpoints(DDS_BUILTIN_TOPIC_DCPSSUBSCRIPTION, participant, request_topic);
  const std::vector<Gid> reply_writers =
      Endpoints(DDS_BUILTIN_TOPIC_DCPSPUBLICATION, participant, reply_topic);
  const std::vector<Gid> reply_readers =
      Endpoints(DDS_BUILTIN_TOPIC_DCPSSUBSCRIPTION, participant, reply_topic);
  const std::vector<Gid> request_writers =
      Endpoints(DDS_BUILTIN_TOPIC_DCPSPUBLICATION, participant, request_topic);
  ASSERT_EQ(request_readers.size(), 1u);
  ASSERT_EQ(reply_writers.size(), 1u);
  ASSERT_EQ(reply_readers.size(), 1u);
  ASSERT_EQ(request_writers.size(), 1u);

  struct Expected {
    const char* name_space;
    const char* name;
    std::vector<Gid> readers;
    std::vector<Gid> writers;
  };
  const Expected service_node{"/", "lift_control", request_readers, reply_writers};
  const Expected client_node{"/robot", "lift_control_call", reply_readers, request_writers};
  auto check = [](const NodeListing& listed, const Expected& expected) {
    EXPECT_EQ(listed.name_space, expected.name_space);
    EXPECT_EQ(listed.name, expected.name);
    EXPECT_EQ(listed.readers, expected.readers) << expected.name;
    EXPECT_EQ(listed.writers, expected.writers) << expected.name;
  };
  check(both.nodes[0], service_node);
  check(both.nodes[1], client_node);

  client.reset();
  caller.reset();
  const Listing one = WaitForListing([](const Listing& l) { return l.nodes.size() == 1; });
  ASSERT_EQ(one.nodes.size(), 1u);
  EXPECT_EQ(one.gid, expected_gid);
  check(one.nodes[0], service_node);
}

struct UserDataCase {
  const char* label;
  dds_entity_t builtin_topic;
  const char* topic;
  const char* key;
};

// A service's endpoints name the service and a client's the client, one id for both of each, so
// that a service can wait for the asking client's reply reader and a client can check that a
// request reader and a reply writer are one service's.
TEST_F(DiscoveryListingTest, EndpointsCarryTheIdOfTheirServiceOrClient) {
  auto client = node_->create_client<LiftControlSrv>("/lift_control");
  const Listing listing = WaitForListing(
      [](const Listing& l) { return l.nodes.size() == 1 && l.nodes[0].readers.size() == 2; });
  const Gid participant = ParticipantOf(listing.writer);
  ASSERT_NE(participant, Gid{});

  const UserDataCase cases[] = {
      {"service's request reader", DDS_BUILTIN_TOPIC_DCPSSUBSCRIPTION, "rq/lift_controlRequest",
       "serviceid"},
      {"service's reply writer", DDS_BUILTIN_TOPIC_DCPSPUBLICATION, "rr/lift_controlReply",
       "serviceid"},
      {"client's request writer", DDS_BUILTIN_TOPIC_DCPSPUBLICATION, "rq/lift_controlRequest",
       "clientid"},
      {"client's reply reader", DDS_BUILTIN_TOPIC_DCPSSUBSCRIPTION, "rr/lift_controlReply",
       "clientid"},
  };
  // 16 bytes in hex joined by dots; the middleware pads the first with a space, not a zero.
  const std::regex user_data("(serviceid|clientid)=([ 0-9a-f][0-9a-f](?:\\.[0-9a-f]{2}){15});");
  std::map<std::string, std::vector<std::string>> ids;  // key -> the ids found under it
  for (const auto& c : cases) {
    const std::vector<std::string> texts = UserData(c.builtin_topic, participant, c.topic);
    ASSERT_EQ(texts.size(), 1u) << c.label;
    std::smatch match;
    ASSERT_TRUE(std::regex_match(texts[0], match, user_data)) << c.label << ": " << texts[0];
    EXPECT_EQ(match[1], std::string(c.key)) << c.label << ": " << texts[0];
    ids[c.key].push_back(match[2]);
  }
  ASSERT_EQ(ids["serviceid"].size(), 2u);
  ASSERT_EQ(ids["clientid"].size(), 2u);
  EXPECT_EQ(ids["serviceid"][0], ids["serviceid"][1]);
  EXPECT_EQ(ids["clientid"][0], ids["clientid"][1]);
  EXPECT_NE(ids["serviceid"][0], ids["clientid"][0]);
}

// A request reader of one service and a reply writer of another are not a service to call, as
// when two services of one name come and go: the client waits for both endpoints of one.
TEST_F(DiscoveryListingTest, ClientIsReadyOnlyForEndpointsOfOneService) {
  auto client = node_->create_client<LiftControlSrv>("/split_service");
  auto endpoint = [this](const dds_topic_descriptor_t* type, const char* topic_name,
                         const char* service_id, bool writer) {
    const dds_entity_t topic = dds_create_topic(participant_, type, topic_name, nullptr, nullptr);
    dds_qos_t* qos = dds_create_qos();
    dds_qset_reliability(qos, DDS_RELIABILITY_RELIABLE, DDS_INFINITY);
    dds_qset_history(qos, DDS_HISTORY_KEEP_LAST, 10);
    const dds_data_representation_id_t xcdr1 = DDS_DATA_REPRESENTATION_XCDR1;
    dds_qset_data_representation(qos, 1, &xcdr1);
    const std::string user_data = std::string("serviceid=") + service_id + ";";
    dds_qset_userdata(qos, user_data.data(), user_data.size());
    const dds_entity_t entity = writer ? dds_create_writer(participant_, topic, qos, nullptr)
                                       : dds_create_reader(participant_, topic, qos, nullptr);
    dds_delete_qos(qos);
    return entity;
  };
  const auto& request = vantorel_protocol_srv_dds__LiftControlSrv_Request__desc;
  const auto& reply = vantorel_protocol_srv_dds__LiftControlSrv_Response__desc;
  const dds_entity_t request_reader = endpoint(&request, "rq/split_serviceRequest", "aa.01", false);
  const dds_entity_t reply_writer = endpoint(&reply, "rr/split_serviceReply", "bb.02", true);
  ASSERT_GT(request_reader, 0) << dds_strretcode(request_reader);
  ASSERT_GT(reply_writer, 0) << dds_strretcode(reply_writer);

  // Cyclone matches the endpoints of one process as they are made: once both have met the
  // client's, the client has seen all it will.
  dds_subscription_matched_status_t readers_match{};
  dds_publication_matched_status_t writers_match{};
  const auto end = std::chrono::steady_clock::now() + 20s;
  while ((dds_get_subscription_matched_status(request_reader, &readers_match) != DDS_RETCODE_OK ||
          dds_get_publication_matched_status(reply_writer, &writers_match) != DDS_RETCODE_OK ||
          readers_match.current_count == 0 || writers_match.current_count == 0) &&
         std::chrono::steady_clock::now() < end) {
    std::this_thread::sleep_for(10ms);
  }
  ASSERT_EQ(readers_match.current_count, 1u);
  ASSERT_EQ(writers_match.current_count, 1u);
  EXPECT_FALSE(client->service_is_ready());

  // The reply writer of the request reader's own service completes it.
  ASSERT_GT(endpoint(&reply, "rr/split_serviceReply", "aa.01", true), 0);
  EXPECT_TRUE(client->wait_for_service(20s));
}

}  // namespace
