// Copyright 2026 lift_control authors
#include "support/child_process.hpp"

#include <fcntl.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <thread>

namespace lift_control::test {

namespace {

// mkstemp replaces XXXXXX in the local array and creates the file, so the returned path already
// exists; *fd is -1 if creation failed.
std::string TempFile(int* fd) {
  char path[] = "/tmp/lift_control_child_XXXXXX";
  *fd = mkstemp(path);
  return path;
}

// Reads the whole file at each call, so later calls also see output the child wrote since.
std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

}  // namespace

// Both files are opened before fork so the child inherits them as stdout and stderr; the parent
// closes its copies and later reads by path only.
ChildProcess::ChildProcess(const std::string& program, const std::vector<std::string>& args,
                           const std::string& work_dir) {
  int out_fd = -1;
  int err_fd = -1;
  out_path_ = TempFile(&out_fd);
  err_path_ = TempFile(&err_fd);
  // Built before fork: the child of a threaded process may only make async-signal-safe calls.
  std::vector<std::string> all = {program};
  all.insert(all.end(), args.begin(), args.end());
  std::vector<char*> argv;
  // argv points into the strings of all, which stay alive until execv has run in the child.
  for (std::string& a : all) argv.push_back(a.data());
  argv.push_back(nullptr);
  pid_ = fork();
  if (pid_ == 0) {
    dup2(out_fd, STDOUT_FILENO);
    dup2(err_fd, STDERR_FILENO);
    // In the child, 126 marks a failed chdir and 127 a failed execv; _exit skips stdio flushes and
    // exit handlers copied from the parent.
    if (!work_dir.empty() && chdir(work_dir.c_str()) != 0) _exit(126);
    execv(argv[0], argv.data());
    _exit(127);
  }
  close(out_fd);
  close(err_fd);
}

ChildProcess::~ChildProcess() {
  if (pid_ > 0 && !exited_) {
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
  }
  std::remove(out_path_.c_str());
  std::remove(err_path_.c_str());
}

std::string ChildProcess::Output() const { return ReadFile(out_path_); }

std::string ChildProcess::Errors() const { return ReadFile(err_path_); }

bool ChildProcess::WaitForOutput(const std::string& fragment,
                                 std::chrono::milliseconds deadline) const {
  const auto end = std::chrono::steady_clock::now() + deadline;
  while (std::chrono::steady_clock::now() < end) {
    if (Output().find(fragment) != std::string::npos ||
        Errors().find(fragment) != std::string::npos) {
      return true;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return false;
}

bool ChildProcess::Running() {
  if (exited_) return false;
  int status = 0;
  // WNOHANG makes waitpid return 0 while the child runs; otherwise the status is stored and
  // exited_ set, so it is reaped only once.
  if (waitpid(pid_, &status, WNOHANG) == 0) return true;
  exited_ = true;
  status_ = status;
  return false;
}

// Returns -1 when the deadline passes first, since status_ is only set by Running once the child
// has ended.
int ChildProcess::Wait(std::chrono::milliseconds deadline) {
  const auto end = std::chrono::steady_clock::now() + deadline;
  while (Running() && std::chrono::steady_clock::now() < end) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return status_;
}

void ChildProcess::Signal(int signal) {
  if (!exited_) kill(pid_, signal);
}

// Output is read before child is destroyed, which kills a still-running program and removes its
// files.
ChildRun RunChild(const std::string& program, const std::vector<std::string>& args,
                  std::chrono::milliseconds deadline) {
  ChildProcess child(program, args);
  const int status = child.Wait(deadline);
  return {status, child.Output(), child.Errors()};
}

}  // namespace lift_control::test
