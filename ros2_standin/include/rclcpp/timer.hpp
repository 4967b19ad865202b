// Copyright 2026 lift_control authors
// Wall timers on the steady clock. A timer is due once its period has passed since it was
// created, reset or last fired; an executor serving its group runs it then.
#ifndef ROS2_STANDIN__RCLCPP__TIMER_HPP_
#define ROS2_STANDIN__RCLCPP__TIMER_HPP_

#include <chrono>
#include <memory>
#include <mutex>
#include <optional>
#include <type_traits>
#include <utility>

#include "rclcpp/context.hpp"
#include "rclcpp/macros.hpp"

namespace rclcpp {

class Executor;

class TimerBase {
 public:
  RCLCPP_SMART_PTR_ALIASES_ONLY(TimerBase)

  TimerBase(std::chrono::nanoseconds period, rclcpp::Context::SharedPtr context);
  virtual ~TimerBase();

  void cancel();
  bool is_canceled();
  // Starts a full period from now and undoes a cancel.
  void reset();
  bool is_ready();
  // Time left until the timer is due (negative when overdue); nanoseconds::max() while
  // cancelled.
  std::chrono::nanoseconds time_until_trigger();

  virtual void execute_callback() = 0;

 private:
  RCLCPP_DISABLE_COPY(TimerBase)
  friend class Executor;

  using TimePoint = std::chrono::steady_clock::time_point;

  // Takes the tick if the timer is due and moves the due time on by whole periods, so a late
  // executor fires once rather than catching up on every missed tick.
  bool Claim(TimePoint now);
  // Empty while cancelled.
  std::optional<TimePoint> NextDue();

  std::mutex mutex_;
  const std::chrono::nanoseconds period_;
  TimePoint next_due_;
  bool canceled_ = false;
  rclcpp::Context::SharedPtr context_;
};

template <typename FunctorT>
class GenericTimer : public TimerBase {
 public:
  RCLCPP_SMART_PTR_DEFINITIONS(GenericTimer)

  GenericTimer(std::chrono::nanoseconds period, FunctorT&& callback,
               rclcpp::Context::SharedPtr context)
      : TimerBase(period, std::move(context)), callback_(std::forward<FunctorT>(callback)) {}

  // Whatever the callback returns is dropped, as a bound bool-returning member would be.
  void execute_callback() override {
    if constexpr (std::is_invocable_v<FunctorT&>) {
      callback_();
    } else {
      callback_(*this);
    }
  }

 protected:
  FunctorT callback_;
};

template <typename FunctorT,
          typename std::enable_if<std::is_invocable_v<FunctorT&> ||
                                  std::is_invocable_v<FunctorT&, TimerBase&>>::type* = nullptr>
class WallTimer : public GenericTimer<FunctorT> {
 public:
  RCLCPP_SMART_PTR_DEFINITIONS(WallTimer)

  WallTimer(std::chrono::nanoseconds period, FunctorT&& callback,
            rclcpp::Context::SharedPtr context)
      : GenericTimer<FunctorT>(period, std::forward<FunctorT>(callback), std::move(context)) {}
};

}  // namespace rclcpp

#endif  // ROS2_STANDIN__RCLCPP__TIMER_HPP_
