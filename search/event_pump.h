#pragma once
#include <functional>

namespace quenstrel {

// Lets the window events that are already waiting run, then returns; never
// waits. Long passes call it once per record so the window stays alive.
class EventPump {
 public:
  virtual ~EventPump() = default;

  // `beforeDispatch`, when given, runs just before the waiting events do, and
  // not at all when none waits: a pass may put off until then work that only
  // a running event could observe.
  void ProcessPendingEvents(const std::function<void()>& beforeDispatch = nullptr) {
    DispatchWaitingEvents(beforeDispatch);
  }

 private:
  virtual void DispatchWaitingEvents(const std::function<void()>& beforeDispatch) = 0;
};

}  // namespace quenstrel
