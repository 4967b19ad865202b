// Copyright 2026 lift_control authors
// The other process of the stand-in's transport tests.
//   service_peer serve       serves an echo /lift_control until SIGINT or SIGTERM
//   service_peer call CMD N  calls /lift_control N times (cmd CMD, CMD + 1, ...), each waiting for
//                            an answer of cmd + 1; exits 0 when every answer came
// The echo answers cmd + 1 and the request's data followed by its lift_device_id.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "rclcpp/rclcpp.hpp"
#include "vantorel_protocol/srv/lift_control_srv.hpp"

using vantorel_protocol::srv::LiftControlSrv;

constexpr int kAttempts = 4;
constexpr std::chrono::seconds kAnswerTimeout(5);

int main(int argc, char** argv) {
  if (argc < 2) {
    return 2;
  }
  rclcpp::init(1, argv);
  auto node = std::make_shared<rclcpp::Node>("service_peer");
  if (std::strcmp(argv[1], "serve") == 0) {
    auto service = node->create_service<LiftControlSrv>(
        "lift_control", [](const std::shared_ptr<LiftControlSrv::Request> request,
                           std::shared_ptr<LiftControlSrv::Response> response) {
          response->result = request->cmd + 1;
          response->data = request->data + request->lift_device_id;
        });
    std::printf("serving\n");
    std::fflush(stdout);
    rclcpp::spin(node);
  } else if (std::strcmp(argv[1], "call") == 0 && argc > 3) {
    auto client = node->create_client<LiftControlSrv>("lift_control");
    if (!client->wait_for_service(std::chrono::seconds(20))) {
      return 3;
    }
    const int first = std::atoi(argv[2]);
    for (int cmd = first; cmd < first + std::atoi(argv[3]); ++cmd) {
      auto request = std::make_shared<LiftControlSrv::Request>();
      request->cmd = cmd;
      std::shared_ptr<LiftControlSrv::Response> response;
      // As any caller must: the middleware drops a reply when the service has not yet seen this
      // client's reply reader (a loaded machine can take longer than the service waits), so an
      // unanswered call is sent again.
      for (int attempt = 0; attempt < kAttempts && !response; ++attempt) {
        auto future = client->async_send_request(request);
        std::printf("sent %d\n", cmd);
        std::fflush(stdout);
        if (rclcpp::spin_until_future_complete(node, future, kAnswerTimeout) ==
            rclcpp::FutureReturnCode::SUCCESS) {
          response = future.get();
        } else {
          client->remove_pending_request(future);
        }
      }
      if (!response) {
        return 4;
      }
      if (response->result != cmd + 1) {
        std::printf("answer %d to cmd %d\n", response->result, cmd);
        return 5;
      }
    }
  }
  rclcpp::shutdown();
  return 0;
}
