// Copyright 2026 lift_control authors
#include "rclcpp/context.hpp"

#include <algorithm>
#include <utility>

#include "arguments.hpp"
#include "dds/participant.hpp"
#include "process_state.hpp"
#include "rcl_refusals.hpp"
#include "rclcpp/contexts/default_context.hpp"
#include "rclcpp/detail/context_internals.hpp"
#include "rclcpp/exceptions.hpp"

namespace rclcpp {

namespace detail {

namespace {

// Never destroyed: a context held by a static elsewhere may shut down during static destruction.
struct Registry {
  // Held by RegisterValidContext, UnregisterValidContext and the copy step of
  // ShutdownContextsOnSignal; never held while a context is shut down.
  std::mutex mutex;
  // The raw pointer is the key UnregisterValidContext searches by, since shutdown has only `this`.
  // The weak_ptr lets the signal path take a strong reference only while the context is still
  // alive.
  std::vector<std::pair<const Context*, std::weak_ptr<Context>>> contexts;
};

Registry& GetRegistry() {
  // A function-local static, so the first caller creates it once even when several threads race.
  static Registry* registry = new Registry;
  return *registry;
}

}  // namespace

// Called by Context::init after valid_ is set. weak_from_this() is empty for a Context not owned
// by a shared_ptr, which is the case the early return skips.
void RegisterValidContext(const std::weak_ptr<Context>& context) {
  auto locked = context.lock();
  if (!locked) {
    return;  // not owned by a shared_ptr: a signal cannot reach it safely
  }
  Registry& registry = GetRegistry();
  std::lock_guard<std::mutex> lock(registry.mutex);
  // init throws while the context is valid, and shutdown unregisters, so a context has at most one
  // entry per valid period.
  registry.contexts.emplace_back(locked.get(), context);
}

// Removes every entry with this address. Dead weak_ptrs of other contexts are not swept here.
void UnregisterValidContext(const Context* context) {
  Registry& registry = GetRegistry();
  std::lock_guard<std::mutex> lock(registry.mutex);
  auto& contexts = registry.contexts;
  contexts.erase(std::remove_if(contexts.begin(), contexts.end(),
                                [context](const auto& entry) { return entry.first == context; }),
                 contexts.end());
}

// Strong references are copied under the lock and shutdown runs after it is released.
// Context::shutdown calls UnregisterValidContext, which takes the same mutex and would otherwise
// deadlock.
void ShutdownContextsOnSignal() {
  std::vector<std::shared_ptr<Context>> contexts;
  {
    Registry& registry = GetRegistry();
    std::lock_guard<std::mutex> lock(registry.mutex);
    for (const auto& entry : registry.contexts) {
      if (auto context = entry.second.lock()) {
        contexts.push_back(context);
      }
    }
  }
  for (const auto& context : contexts) {
    // A context whose init options turn shutdown_on_signal off stays valid after the signal.
    if (context->get_init_options().shutdown_on_signal) {
      context->shutdown("signal handler");
    }
  }
}

ContextInternals& GetInternals(const Context& context) { return *context.internals_; }

void ThrowContextNotValid(const char* failed) {
  throw exceptions::RCLError(kRetNotInit,
                             "the given context is not valid, either rcl_init() was not called "
                             "or rcl_shutdown() was called.",
                             failed);
}

// kThroughNode reports kRetNodeInvalid with a node-specific message; any other check reports
// kRetNotInit through ThrowContextNotValid.
void RequireValidContext(const Context& context, ContextCheck check, const char* failed) {
  if (context.is_valid()) {
    return;
  }
  if (check == ContextCheck::kThroughNode) {
    throw exceptions::RCLError(kRetNodeInvalid, "rcl node's context is invalid", failed);
  }
  ThrowContextNotValid(failed);
}

}  // namespace detail

Context::Context() : internals_(std::make_shared<detail::ContextInternals>()) {}

// A context destroyed while still valid runs its on_shutdown callbacks and releases logging and
// the participant here.
Context::~Context() {
  if (is_valid()) {
    shutdown("context destructor was called while still not shutdown");
  }
}

// Arguments and ROS_DOMAIN_ID are read before any member changes. A throw from either leaves the
// context invalid and as it was, and the lock_guard releases mutex_.
void Context::init(int argc, char const* const* argv, const rclcpp::InitOptions& init_options) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (valid_) {
      throw ContextAlreadyInitialized();
    }
    std::vector<std::string> args;
    // A null argv counts as no arguments, and a null entry becomes an empty string.
    for (int i = 0; argv != nullptr && i < argc; ++i) {
      args.emplace_back(argv[i] != nullptr ? argv[i] : "");
    }
    auto arguments = std::make_shared<const detail::Arguments>(detail::ParseArguments(args));
    const uint32_t domain_id = detail::DomainIdFromEnvironment();
    init_options_ = init_options;
    shutdown_reason_.clear();
    internals_->SetGlobalArguments(arguments);
    internals_->SetDomainId(domain_id);
    // Lets the first StartGraphListener after a re-init check validity again.
    internals_->ResetGraphListener();
    if (init_options.auto_initialize_logging()) {
      detail::AcquireLogging(*arguments);
      // Records that this context took a logging reference, so only the shutdown that clears the
      // flag releases it.
      logging_configured_ = true;
    }
    valid_ = true;
  }
  // Called after mutex_ is released; the registry has its own mutex.
  detail::RegisterValidContext(weak_from_this());
}

// An atomic read without mutex_, so callbacks run by shutdown can call it.
bool Context::is_valid() const { return valid_.load(); }

const rclcpp::InitOptions& Context::get_init_options() const { return init_options_; }

std::string Context::shutdown_reason() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return shutdown_reason_;
}

// Only the first call after init sees valid_ true. A later call, for example from the destructor
// after a signal, returns false and does nothing.
bool Context::shutdown(const std::string& reason) {
  std::vector<OnShutdownCallback> callbacks;
  bool release_logging = false;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (!valid_) {
      return false;
    }
    valid_ = false;
    shutdown_reason_ = reason;
    // A copy, so callbacks added while these run do not change the loop. They are not run by this
    // shutdown.
    callbacks = on_shutdown_callbacks_;
    release_logging = logging_configured_;
    logging_configured_ = false;
  }
  // Outside the lock: a callback may well ask the context something.
  for (const auto& callback : callbacks) {
    callback();
  }
  // Callbacks run first, then the participant closes. Notify then wakes threads in WaitForChange
  // so they see the context is no longer valid.
  internals_->CloseParticipant();
  internals_->Notify();
  detail::UnregisterValidContext(this);
  if (release_logging) {
    detail::ReleaseLogging();
  }
  return true;
}

Context::OnShutdownCallback Context::on_shutdown(OnShutdownCallback callback) {
  std::lock_guard<std::mutex> lock(mutex_);
  on_shutdown_callbacks_.push_back(callback);
  return callback;
}

namespace contexts {

DefaultContext::SharedPtr get_global_default_context() {
  // Created on the first call and shared by every caller afterwards.
  static DefaultContext::SharedPtr default_context = DefaultContext::make_shared();
  return default_context;
}

}  // namespace contexts

namespace detail {

// The counter is bumped under wake_mutex_ before notifying. A waiter that read Generation() and
// then calls WaitForChange compares against that value, so it cannot miss this wake.
void ContextInternals::Notify() {
  {
    std::lock_guard<std::mutex> lock(wake_mutex_);
    ++generation_;
  }
  wake_cv_.notify_all();
}

uint64_t ContextInternals::Generation() const {
  std::lock_guard<std::mutex> lock(wake_mutex_);
  return generation_;
}

// Example: Generation() returns 4, then Notify makes it 5, so WaitForChange(4) returns at once.
// With a deadline it also returns on timeout without saying which happened.
void ContextInternals::WaitForChange(uint64_t seen, std::optional<TimePoint> deadline) const {
  std::unique_lock<std::mutex> lock(wake_mutex_);
  auto changed = [this, seen] { return generation_ != seen; };
  if (deadline) {
    wake_cv_.wait_until(lock, *deadline, changed);
  } else {
    wake_cv_.wait(lock, changed);
  }
}

// Created lazily with the domain id set by init. After CloseParticipant the next call creates a
// new participant.
std::shared_ptr<DdsParticipant> ContextInternals::Participant() {
  std::lock_guard<std::mutex> lock(state_mutex_);
  if (!participant_) {
    participant_ = DdsParticipant::Create(domain_id_);
  }
  return participant_;
}

void ContextInternals::CloseParticipant() {
  std::shared_ptr<DdsParticipant> participant;
  {
    std::lock_guard<std::mutex> lock(state_mutex_);
    // Moving leaves participant_ empty, so a later Participant() call creates a new one. Close
    // runs after state_mutex_ is released.
    participant = std::move(participant_);
  }
  if (participant) {
    participant->Close();
  }
}

// Only the first call checks context_valid; once started, later calls return without checking
// until ResetGraphListener.
void ContextInternals::StartGraphListener(bool context_valid) {
  std::lock_guard<std::mutex> lock(state_mutex_);
  if (graph_listener_started_) {
    return;
  }
  if (!context_valid) {
    ThrowContextNotValid("failed to initialize wait set");
  }
  graph_listener_started_ = true;
}

void ContextInternals::ResetGraphListener() {
  std::lock_guard<std::mutex> lock(state_mutex_);
  graph_listener_started_ = false;
}

void ContextInternals::SetGlobalArguments(std::shared_ptr<const Arguments> arguments) {
  std::lock_guard<std::mutex> lock(state_mutex_);
  global_arguments_ = std::move(arguments);
}

void ContextInternals::SetDomainId(uint32_t domain_id) {
  std::lock_guard<std::mutex> lock(state_mutex_);
  domain_id_ = domain_id;
}

std::shared_ptr<const Arguments> ContextInternals::GlobalArguments() const {
  std::lock_guard<std::mutex> lock(state_mutex_);
  return global_arguments_;
}

}  // namespace detail
}  // namespace rclcpp
