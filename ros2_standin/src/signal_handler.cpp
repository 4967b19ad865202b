// Copyright 2026 lift_control authors
// SIGINT/SIGTERM handling: the handler itself only chains to a previous real handler and posts a
// semaphore (both async-signal-safe); a helper thread does the logging and shuts the contexts
// down, which wakes every executor so that spin() returns normally.
#include <semaphore.h>
#include <signal.h>

#include <atomic>
#include <cerrno>
#include <mutex>
#include <thread>

#include "process_state.hpp"
#include "rclcpp/logging.hpp"
#include "rclcpp/utilities.hpp"

namespace rclcpp {

namespace {

// Read by the handler, so plain globals written before the handler goes in.
struct sigaction g_previous_sigint;
struct sigaction g_previous_sigterm;
sem_t g_wakeup;
std::atomic<int> g_last_signal{0};

void CallPrevious(const struct sigaction& previous, int signum, siginfo_t* info, void* context) {
  if ((previous.sa_flags & SA_SIGINFO) != 0) {
    if (previous.sa_sigaction != nullptr) {
      previous.sa_sigaction(signum, info, context);
    }
  } else if (previous.sa_handler != SIG_DFL && previous.sa_handler != SIG_IGN &&
             previous.sa_handler != nullptr) {
    // Never the default action: that would end the process instead of shutting ROS down.
    previous.sa_handler(signum);
  }
}

void OnSignal(int signum, siginfo_t* info, void* context) {
  const int saved_errno = errno;
  CallPrevious(signum == SIGINT ? g_previous_sigint : g_previous_sigterm, signum, info, context);
  g_last_signal.store(signum);
  sem_post(&g_wakeup);
  errno = saved_errno;
}

class SignalHandler {
 public:
  static SignalHandler& Instance() {
    static SignalHandler instance;
    return instance;
  }

  ~SignalHandler() { Uninstall(); }

  bool Install(SignalHandlerOptions options) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (installed_ || options == SignalHandlerOptions::None) {
      return !installed_;
    }
    sem_init(&g_wakeup, 0, 0);
    stopping_ = false;
    thread_ = std::thread([this] { DeferredLoop(); });
    struct sigaction action {};
    action.sa_sigaction = OnSignal;
    action.sa_flags = SA_SIGINFO;
    sigemptyset(&action.sa_mask);
    if (options == SignalHandlerOptions::All || options == SignalHandlerOptions::SigInt) {
      sigaction(SIGINT, &action, &g_previous_sigint);
    }
    if (options == SignalHandlerOptions::All || options == SignalHandlerOptions::SigTerm) {
      sigaction(SIGTERM, &action, &g_previous_sigterm);
    }
    options_ = options;
    installed_ = true;
    return true;
  }

  bool Uninstall() {
    std::lock_guard<std::mutex> lock(mutex_);
    if (!installed_) {
      return false;
    }
    if (options_ == SignalHandlerOptions::All || options_ == SignalHandlerOptions::SigInt) {
      sigaction(SIGINT, &g_previous_sigint, nullptr);
    }
    if (options_ == SignalHandlerOptions::All || options_ == SignalHandlerOptions::SigTerm) {
      sigaction(SIGTERM, &g_previous_sigterm, nullptr);
    }
    stopping_ = true;
    sem_post(&g_wakeup);
    if (thread_.get_id() == std::this_thread::get_id()) {
      thread_.detach();  // uninstalled from a shutdown callback run by the helper thread itself
    } else {
      thread_.join();
      sem_destroy(&g_wakeup);
    }
    installed_ = false;
    options_ = SignalHandlerOptions::None;
    return true;
  }

  bool Installed() {
    std::lock_guard<std::mutex> lock(mutex_);
    return installed_;
  }

  SignalHandlerOptions Options() {
    std::lock_guard<std::mutex> lock(mutex_);
    return options_;
  }

 private:
  SignalHandler() = default;

  void DeferredLoop() {
    while (true) {
      while (sem_wait(&g_wakeup) == -1 && errno == EINTR) {
      }
      if (stopping_) {
        return;
      }
      RCLCPP_INFO(rclcpp::get_logger("rclcpp"), "signal_handler(signum=%d)", g_last_signal.load());
      detail::ShutdownContextsOnSignal();
    }
  }

  std::mutex mutex_;
  bool installed_ = false;
  SignalHandlerOptions options_ = SignalHandlerOptions::None;
  std::atomic<bool> stopping_{false};
  std::thread thread_;
};

}  // namespace

bool install_signal_handlers(SignalHandlerOptions signal_handler_options) {
  return SignalHandler::Instance().Install(signal_handler_options);
}

bool signal_handlers_installed() { return SignalHandler::Instance().Installed(); }

SignalHandlerOptions get_current_signal_handler_options() {
  return SignalHandler::Instance().Options();
}

bool uninstall_signal_handlers() { return SignalHandler::Instance().Uninstall(); }

}  // namespace rclcpp
