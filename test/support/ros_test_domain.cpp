// Copyright 2026 lift_control authors
// Linked into every test and benchmark program: before main, the process takes a DDS domain that no
// other test process on this machine holds, and keeps it for its whole life. ctest runs cases in
// parallel, each in a process of its own, other build folders run their suites at the same time,
// and several cases serve /lift_control; a domain each keeps them apart, and keeps each domain
// well under the ten processes that loopback discovery allows. A domain is held by an flock on
// a lock file of its own under /tmp, which the kernel releases when the process ends however it
// ends; child processes inherit ROS_DOMAIN_ID and so share their parent's domain.
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

#ifndef LIFT_CONTROL_TEST_DOMAIN_FIRST
#define LIFT_CONTROL_TEST_DOMAIN_FIRST 1
#endif
#ifndef LIFT_CONTROL_TEST_DOMAIN_LAST
#define LIFT_CONTROL_TEST_DOMAIN_LAST 101
#endif

namespace lift_control::test {
namespace {

// An open descriptor holding the lock, or -1.
int TryLock(int domain) {
  const std::string path = "/tmp/lift_control_ros_domain_" + std::to_string(domain) + ".lock";
  int fd = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
  if (fd < 0) {
    fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);  // made by another user: locking still works
  }
  if (fd < 0) {
    return -1;
  }
  if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
    close(fd);
    return -1;
  }
  return fd;
}

struct TestDomain {
  TestDomain() {
    setenv("ROS_LOCALHOST_ONLY", "1", 1);
    const int first = LIFT_CONTROL_TEST_DOMAIN_FIRST;
    const int count = LIFT_CONTROL_TEST_DOMAIN_LAST - first + 1;
    // Starting at a place of its own makes parallel processes rarely try the same files.
    const int offset = static_cast<int>(getpid()) % count;
    const auto give_up = std::chrono::steady_clock::now() + std::chrono::minutes(5);
    while (std::chrono::steady_clock::now() < give_up) {
      for (int i = 0; i < count; ++i) {
        const int domain = first + (offset + i) % count;
        if (TryLock(domain) >= 0) {  // the descriptor stays open: the lock lives with us
          setenv("ROS_DOMAIN_ID", std::to_string(domain).c_str(), 1);
          return;
        }
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(200));
    }
    std::fprintf(stderr, "no free ROS domain in %d..%d for this test\n", first,
                 LIFT_CONTROL_TEST_DOMAIN_LAST);
    std::_Exit(1);
  }
};

const TestDomain g_test_domain;

}  // namespace
}  // namespace lift_control::test
