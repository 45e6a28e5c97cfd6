#include "catalogue/win32/save_lock_win.h"

#include <windows.h>

#include <cstdint>

namespace quenstrel {
namespace {

// Another copy holds the lock only while it checks and renames a file, half
// a second at most when the file is held; a wait this long means it hangs,
// and the save reports a busy file instead of the window hanging.
constexpr DWORD kWaitMs = 2000;

// Mutex names cannot hold "\", and paths are longer than names may be: the
// name carries a hash of the path, upper-cased as the file system compares.
std::wstring MutexName(const std::wstring& path) {
  std::wstring upper = path;
  if (!upper.empty()) CharUpperBuffW(upper.data(), static_cast<DWORD>(upper.size()));
  std::uint64_t hash = 14695981039346656037ull;  // FNV-1a
  for (wchar_t c : upper) {
    hash = (hash ^ static_cast<std::uint16_t>(c)) * 1099511628211ull;
  }
  std::wstring name = L"Local\\Quenstrel-save-";
  for (int shift = 60; shift >= 0; shift -= 4) name += L"0123456789abcdef"[(hash >> shift) & 15];
  return name;
}

}  // namespace

SaveLock::SaveLock(const std::wstring& path) {
  mutex_ = CreateMutexW(nullptr, FALSE, MutexName(path).c_str());
  if (!mutex_) return;
  // An abandoned lock belonged to a copy that ended in the middle of a save;
  // its rename either happened or not, and the check after this sees which.
  const DWORD waited = WaitForSingleObject(mutex_, kWaitMs);
  held_ = waited == WAIT_OBJECT_0 || waited == WAIT_ABANDONED;
}

SaveLock::~SaveLock() {
  if (held_) ReleaseMutex(mutex_);
  if (mutex_) CloseHandle(mutex_);
}

}  // namespace quenstrel
