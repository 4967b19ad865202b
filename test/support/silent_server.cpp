// Copyright 2026 lift_control authors
#include "support/silent_server.hpp"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace lift_control::test {

SilentServer::SilentServer() {
  listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  // Port 0 in the value-initialised address lets the kernel pick a free port, which getsockname
  // reads back below.
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof(address);
  // Any failure leaves port_ at 0 and starts no thread, which port() reports as a server that
  // could not start.
  if (listener_ < 0 || ::bind(listener_, reinterpret_cast<sockaddr*>(&address), length) != 0 ||
      ::listen(listener_, 16) != 0 ||
      ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
    return;
  }
  port_ = ntohs(address.sin_port);
  // The 50 ms poll timeout lets the loop notice stopping_ soon, so the destructor's join does not
  // hang; accepted sockets are kept but never read or written, so a client waiting for a greeting
  // waits forever.
  thread_ = std::thread([this] {
    while (!stopping_) {
      pollfd ready{listener_, POLLIN, 0};
      if (::poll(&ready, 1, 50) <= 0) continue;
      const int connection = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
      // connections_ is touched only here and by the destructor after join, so it needs no lock.
      if (connection >= 0) connections_.push_back(connection);
    }
  });
}

SilentServer::~SilentServer() {
  stopping_ = true;
  if (thread_.joinable()) thread_.join();
  // Closed only after the join, so the accept thread can no longer add to the list.
  for (const int connection : connections_) ::close(connection);
  if (listener_ >= 0) ::close(listener_);
}

// The socket is closed before returning, so the port is free only at the time of the call; 0 means
// no port could be bound.
uint16_t UnusedLoopbackPort() {
  const int fd = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t size = sizeof(address);
  uint16_t port = 0;
  if (fd >= 0 && bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0 &&
      getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size) == 0) {
    port = ntohs(address.sin_port);
  }
  if (fd >= 0) close(fd);
  return port;
}

}  // namespace lift_control::test
