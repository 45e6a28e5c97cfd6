#pragma once
// Copies of the program that save one catalogue take turns: each holds this
// lock from checking the file to replacing it.
#include <string>

namespace quenstrel {

class SaveLock {
 public:
  // Waits a bounded time for the lock of the file at `path` (any spelling
  // of the path that names the same file the same way gives the same lock).
  explicit SaveLock(const std::wstring& path);
  SaveLock(const SaveLock&) = delete;
  SaveLock& operator=(const SaveLock&) = delete;
  ~SaveLock();
  bool Held() const { return held_; }

 private:
  void* mutex_ = nullptr;
  bool held_ = false;
};

}  // namespace quenstrel
