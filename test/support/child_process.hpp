// Copyright 2026 lift_control authors
// A program of the build run as a child process, its output kept in files for the test to read.
#ifndef LIFT_CONTROL_TEST_SUPPORT_CHILD_PROCESS_HPP_
#define LIFT_CONTROL_TEST_SUPPORT_CHILD_PROCESS_HPP_

#include <sys/types.h>

#include <chrono>
#include <string>
#include <vector>

namespace lift_control::test {

class ChildProcess {
 public:
  // Starts the program with the test's environment; work_dir, when given, is its working
  // directory. Killed when destroyed if still running.
  ChildProcess(const std::string& program, const std::vector<std::string>& args,
               const std::string& work_dir = "");
  ~ChildProcess();
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;

  std::string Output() const;  // standard output so far
  std::string Errors() const;  // standard error so far
  // True once standard output or error holds the fragment; gives up after the deadline.
  bool WaitForOutput(const std::string& fragment, std::chrono::milliseconds deadline) const;

  bool Running();
  // Waits for the process to end and returns its wait status (-1 while it still runs).
  int Wait(std::chrono::milliseconds deadline);
  void Signal(int signal);

 private:
  pid_t pid_ = -1;
  bool exited_ = false;
  int status_ = -1;
  std::string out_path_;
  std::string err_path_;
};

// A program run to its end, or killed at the deadline.
struct ChildRun {
  int status;  // wait status; -1 when it had to be killed
  std::string out;
  std::string err;
};
ChildRun RunChild(const std::string& program, const std::vector<std::string>& args,
                  std::chrono::milliseconds deadline);

}  // namespace lift_control::test

#endif  // LIFT_CONTROL_TEST_SUPPORT_CHILD_PROCESS_HPP_
