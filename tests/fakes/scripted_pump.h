#pragma once
#include <functional>

#include "catalogue/platform.h"

namespace quenstrel {

// Counts its calls and runs a test's action at each one, as a waiting event
// would run. `waiting`, when set, answers for each call (by its number)
// whether events wait; when none does, neither the hook nor the action runs.
struct ScriptedPump : EventPump {
  int calls = 0;
  std::function<void(int)> onCall;
  std::function<bool(int)> waiting;

 private:
  void DispatchPendingEvents(const std::function<void()>& beforeDispatch) override {
    ++calls;
    if (waiting && !waiting(calls)) return;
    if (beforeDispatch) beforeDispatch();
    if (onCall) onCall(calls);
  }
};

}  // namespace quenstrel
