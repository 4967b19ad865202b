// Copyright 2026 lift_control authors
#ifndef LIFT_CONTROL_TEST_SUPPORT_SILENT_SERVER_HPP_
#define LIFT_CONTROL_TEST_SUPPORT_SILENT_SERVER_HPP_

#include <atomic>
#include <cstdint>
#include <thread>
#include <vector>

namespace lift_control::test {

// A TCP server on 127.0.0.1 that accepts every connection and never sends a byte: a database
// that hangs. Connections stay open until it is destroyed.
class SilentServer {
 public:
  SilentServer();
  ~SilentServer();
  SilentServer(const SilentServer&) = delete;
  SilentServer& operator=(const SilentServer&) = delete;

  // 0 when the server could not start.
  uint16_t port() const { return port_; }

 private:
  int listener_ = -1;
  uint16_t port_ = 0;
  std::atomic<bool> stopping_{false};
  std::vector<int> connections_;
  std::thread thread_;
};

// A loopback port nothing listens on at the time of the call: a server that refuses at once.
uint16_t UnusedLoopbackPort();

}  // namespace lift_control::test

#endif  // LIFT_CONTROL_TEST_SUPPORT_SILENT_SERVER_HPP_
