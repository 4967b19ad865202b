// Copyright 2026 lift_control authors
// The other process of the stand-in's transport tests.
//   service_peer serve       serves an echo /lift_control until SIGINT or SIGTERM
//   service_peer call CMD N  calls /lift_control N times (cmd CMD, CMD + 1, ...), each waiting up
//                            to 20 s for an answer of cmd + 1; exits 0 when every answer came
// The echo answers cmd + 1 and the request's data followed by its lift_device_id.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "rclcpp/rclcpp.hpp"
#include "vantorel_protocol/srv/lift_control_srv.hpp"

using vantorel_protocol::srv::LiftControlSrv;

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
      auto future = client->async_send_request(request);
      std::printf("sent %d\n", cmd);
      std::fflush(stdout);
      if (rclcpp::spin_until_future_complete(node, future, std::chrono::seconds(20)) !=
          rclcpp::FutureReturnCode::SUCCESS) {
        return 4;
      }
      const auto response = future.get();
      if (response->result != cmd + 1) {
        std::printf("answer %d to cmd %d\n", response->result, cmd);
        return 5;
      }
    }
  }
  rclcpp::shutdown();
  return 0;
}
