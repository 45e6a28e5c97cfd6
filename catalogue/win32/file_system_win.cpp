#include "catalogue/win32/file_system_win.h"

#include <windows.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "catalogue/win32/save_lock_win.h"
#include "text/win32/encoding_win.h"

namespace quenstrel {
namespace {

// Antivirus and indexers hold a fresh file for a moment; a read or a replace
// that meets them is tried again a few times, under half a second in all,
// before it gives up.
constexpr int kAttempts = 5;
constexpr DWORD kPauseMs = 100;
// Temporary names tried before a save gives up.
constexpr int kNameAttempts = 100;
// ERROR_DISK_QUOTA_EXCEEDED, which mingw-w64's headers lack: the user's share
// of the disk is full.
constexpr DWORD kDiskQuotaExceeded = 1295;

class Handle {
 public:
  explicit Handle(HANDLE h) : h_(h) {}
  Handle(const Handle&) = delete;
  Handle& operator=(const Handle&) = delete;
  ~Handle() { Close(); }
  bool Valid() const { return h_ != INVALID_HANDLE_VALUE; }
  HANDLE Get() const { return h_; }
  bool Close() {
    if (!Valid()) return true;
    const bool closed = CloseHandle(h_) != 0;
    h_ = INVALID_HANDLE_VALUE;
    return closed;
  }

 private:
  HANDLE h_;
};

// The error of the call that just failed, never "success".
DWORD LastError() {
  const DWORD error = GetLastError();
  return error == ERROR_SUCCESS ? ERROR_GEN_FAILURE : error;
}

DWORD WriteAll(HANDLE file, std::string_view bytes) {
  while (!bytes.empty()) {
    const DWORD chunk = bytes.size() > (1u << 20) ? (1u << 20) : static_cast<DWORD>(bytes.size());
    DWORD written = 0;
    if (!WriteFile(file, bytes.data(), chunk, &written, nullptr)) return LastError();
    // A nearly full disk can report success with fewer bytes written, and
    // the next write fails; one that takes nothing has no room left.
    if (written == 0) return ERROR_DISK_FULL;
    bytes.remove_prefix(written);
  }
  return ERROR_SUCCESS;
}

bool IsTransient(DWORD error) {
  return error == ERROR_ACCESS_DENIED || error == ERROR_SHARING_VIOLATION ||
         error == ERROR_LOCK_VIOLATION;
}

// Writes `bytes` to the new temporary file, makes sure they reached the
// disk, and closes it. Returns the error that stopped it, or ERROR_SUCCESS.
DWORD WriteTemporary(Handle& file, std::string_view bytes) {
  DWORD error = WriteAll(file.Get(), bytes);
  LARGE_INTEGER size{};
  if (error == ERROR_SUCCESS && !GetFileSizeEx(file.Get(), &size)) error = LastError();
  if (error == ERROR_SUCCESS && static_cast<unsigned long long>(size.QuadPart) != bytes.size()) {
    error = ERROR_WRITE_FAULT;
  }
  if (error == ERROR_SUCCESS && !FlushFileBuffers(file.Get())) error = LastError();
  if (!file.Close() && error == ERROR_SUCCESS) error = LastError();
  return error;
}

std::wstring TemporaryNameFor(const std::wstring& target) {
  static unsigned counter = 0;
  return target + L"." + std::to_wstring(GetCurrentProcessId()) + L"-" +
         std::to_wstring(++counter) + L".tmp";
}

// A new file beside `target`, named into `tmp`, or the error that kept it
// from being made. A name that a killed process of the same id left behind
// is passed over, never reused.
Handle CreateTemporary(const std::wstring& target, std::wstring& tmp, DWORD* error) {
  for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
    tmp = TemporaryNameFor(target);
    HANDLE file = CreateFileW(tmp.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file != INVALID_HANDLE_VALUE) return Handle(file);
    *error = LastError();
    if (*error != ERROR_FILE_EXISTS && *error != ERROR_ALREADY_EXISTS) break;
  }
  return Handle(INVALID_HANDLE_VALUE);
}

// The process that named a temporary file "<stem><pid>-<n>.tmp", if `name`
// has that form.
bool TemporaryOwner(const std::wstring& name, const std::wstring& stem, DWORD* pid) {
  if (name.size() <= stem.size() + 4 || name.compare(0, stem.size(), stem) != 0 ||
      name.compare(name.size() - 4, 4, L".tmp") != 0) {
    return false;
  }
  const std::wstring middle = name.substr(stem.size(), name.size() - stem.size() - 4);
  const std::size_t dash = middle.find(L'-');
  if (dash == 0 || dash == std::wstring::npos || dash + 1 == middle.size() || dash > 10) {
    return false;
  }
  for (std::size_t i = 0; i < middle.size(); ++i) {
    if (i != dash && (middle[i] < L'0' || middle[i] > L'9')) return false;
  }
  const unsigned long long value = std::stoull(middle.substr(0, dash));
  *pid = static_cast<DWORD>(value);
  return value == *pid;
}

bool ProcessRunning(DWORD pid) {
  if (pid == GetCurrentProcessId()) return true;
  HANDLE process = OpenProcess(SYNCHRONIZE, FALSE, pid);
  if (!process) return GetLastError() == ERROR_ACCESS_DENIED;
  const bool running = WaitForSingleObject(process, 0) == WAIT_TIMEOUT;
  CloseHandle(process);
  return running;
}

// A save cut short by a crash or a kill leaves its temporary file behind.
// After a save has succeeded, those of processes that have ended go; one of
// a process still running may be on its way into place.
void RemoveStaleTemporaries(const std::wstring& target) {
  const std::size_t cut = target.find_last_of(L"\\/") + 1;  // npos + 1 is 0
  const std::wstring dir = target.substr(0, cut);
  const std::wstring stem = target.substr(cut) + L".";
  WIN32_FIND_DATAW found;
  HANDLE search = FindFirstFileW((target + L".*.tmp").c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return;
  do {
    DWORD pid = 0;
    const std::wstring name = found.cFileName;
    if (TemporaryOwner(name, stem, &pid) && !ProcessRunning(pid)) DeleteFileW((dir + name).c_str());
  } while (FindNextFileW(search, &found));
  FindClose(search);
}

// The whole file, read sharing everything, so that a reader never keeps
// another program from saving; nothing, and the error, when it cannot be read.
std::optional<std::string> ReadOnce(const std::wstring& path, DWORD* error) {
  Handle file(CreateFileW(path.c_str(), GENERIC_READ,
                          FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                          OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file.Valid()) {
    *error = LastError();
    return std::nullopt;
  }
  std::string bytes;
  LARGE_INTEGER size{};
  if (GetFileSizeEx(file.Get(), &size) && size.QuadPart > 0 && size.QuadPart < (1ll << 30)) {
    bytes.reserve(static_cast<std::size_t>(size.QuadPart));
  }
  char chunk[1 << 16];
  for (;;) {
    DWORD got = 0;
    if (!ReadFile(file.Get(), chunk, sizeof chunk, &got, nullptr)) {
      *error = LastError();
      return std::nullopt;
    }
    if (got == 0) break;
    bytes.append(chunk, got);
  }
  return bytes;
}

// The whole file, after the retries that a file an antivirus or indexer
// holds for a moment deserves: a command must not take a busy file for an
// unreadable one.
std::optional<std::string> ReadWhole(const std::wstring& path) {
  for (int attempt = 1;; ++attempt) {
    DWORD error = ERROR_SUCCESS;
    std::optional<std::string> bytes = ReadOnce(path, &error);
    if (bytes) return bytes;
    const DWORD attributes = GetFileAttributesW(path.c_str());
    const bool directory =
        attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
    if (attempt == kAttempts || !IsTransient(error) || directory) return std::nullopt;
    Sleep(kPauseMs);
  }
}

// Whether the file holds `expected` (nothing: whether it is missing) at this
// moment; nothing, and the error, when that cannot be told.
std::optional<bool> HoldsNow(const std::wstring& path, std::optional<std::string_view> expected,
                             DWORD* error) {
  if (expected) {
    const std::optional<std::string> bytes = ReadOnce(path, error);
    if (bytes) return *bytes == *expected;
  } else if (GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES) {
    return false;
  } else {
    *error = LastError();
  }
  if (*error == ERROR_FILE_NOT_FOUND || *error == ERROR_PATH_NOT_FOUND) return !expected;
  return std::nullopt;
}

// A target that is not replaced whatever it holds: a directory, or a file
// marked read-only, which Windows refuses to replace and Wine would not.
std::optional<ReplaceResult> Refusal(DWORD attributes) {
  if (attributes == INVALID_FILE_ATTRIBUTES) return std::nullopt;
  if (attributes & FILE_ATTRIBUTE_DIRECTORY) return ReplaceResult::kFailed;
  if (attributes & FILE_ATTRIBUTE_READONLY) return ReplaceResult::kReadOnly;
  return std::nullopt;
}

// Why a rename kept failing. Windows denies one over a file that someone
// holds open as it denies one over a file we may not delete; opening the
// file for deletion tells the two apart.
ReplaceResult WhyRenameFailed(const std::wstring& target, DWORD error) {
  if (error != ERROR_ACCESS_DENIED) return ReplaceFailureOf(error);
  const Handle probe(CreateFileW(target.c_str(), DELETE,
                                 FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                 OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!probe.Valid() && GetLastError() == ERROR_ACCESS_DENIED) return ReplaceResult::kNoAccess;
  return ReplaceResult::kFileBusy;
}

// Moves `tmp` over `target`, under the save lock. Every attempt first checks
// that the target still holds `expected`: a program that held the file
// while an attempt failed may have written it before letting go.
ReplaceResult CheckAndMove(const std::wstring& tmp, const std::wstring& target,
                           std::optional<std::string_view> expected) {
  for (int attempt = 1;; ++attempt) {
    if (const std::optional<ReplaceResult> refused = Refusal(GetFileAttributesW(target.c_str()))) {
      return *refused;
    }
    DWORD error = ERROR_SUCCESS;
    const std::optional<bool> unchanged = HoldsNow(target, expected, &error);
    if (unchanged && !*unchanged) return ReplaceResult::kFileChanged;
    if (unchanged) {
      if (MoveFileExW(tmp.c_str(), target.c_str(),
                      MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        return ReplaceResult::kReplaced;
      }
      error = LastError();
    }
    if (!IsTransient(error) || attempt == kAttempts) {
      return unchanged.has_value() ? WhyRenameFailed(target, error) : ReplaceFailureOf(error);
    }
    Sleep(kPauseMs);
  }
}

// Whether `path` is `folder` or lies inside it, in either spelling.
template <typename Text>
bool InFolder(const Text& path, const Text& folder) {
  return !folder.empty() && path.compare(0, folder.size(), folder) == 0 &&
         (path.size() == folder.size() || path[folder.size()] == '\\');
}

// The folder of the program file, exactly as Windows spells it.
std::wstring ProgramFolder() {
  std::vector<wchar_t> buffer(MAX_PATH);
  for (;;) {
    const DWORD n = GetModuleFileNameW(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
    if (n == 0) return {};
    if (n < buffer.size()) {
      std::wstring path(buffer.data(), n);
      const std::size_t separator = path.find_last_of(L"\\/");
      path.erase(separator == std::wstring::npos ? 0 : separator);
      return path;
    }
    buffer.resize(buffer.size() * 2);
  }
}

// Where a save goes: through a symbolic link to the file it names, so that
// the link stays and the file behind it gets the edit. Without the call
// (before Windows Vista) or without a file, the path itself.
std::wstring SaveTarget(const std::wstring& path) {
  using GetFinalPath = DWORD(WINAPI*)(HANDLE, LPWSTR, DWORD, DWORD);
  static const auto getFinalPath = reinterpret_cast<GetFinalPath>(reinterpret_cast<void (*)()>(
      GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "GetFinalPathNameByHandleW")));
  if (!getFinalPath) return path;
  const Handle file(CreateFileW(path.c_str(), 0,
                                FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
  if (!file.Valid()) return path;
  std::wstring target(MAX_PATH, L'\0');
  DWORD n = getFinalPath(file.Get(), target.data(), static_cast<DWORD>(target.size()), 0);
  if (n >= target.size()) {
    target.resize(n + 1);
    n = getFinalPath(file.Get(), target.data(), static_cast<DWORD>(target.size()), 0);
  }
  if (n == 0 || n >= target.size()) return path;
  target.resize(n);
  // The answer comes as "\\?\C:\..." or "\\?\UNC\server\...": the plain form
  // where it is short enough, so every copy names the file alike.
  const std::wstring unc = L"\\\\?\\UNC\\", local = L"\\\\?\\";
  if (target.compare(0, unc.size(), unc) == 0 && n - unc.size() + 2 < MAX_PATH) {
    return L"\\\\" + target.substr(unc.size());
  }
  if (target.compare(0, local.size(), local) == 0 && n - local.size() < MAX_PATH) {
    return target.substr(local.size());
  }
  return target;
}

}  // namespace

// Access denied means permissions everywhere but on the rename, where
// WhyRenameFailed tells a held file apart; Wine reports a read-only mount so
// too. A write-protected medium has an error of its own.
ReplaceResult ReplaceFailureOf(unsigned long error) {
  switch (error) {
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
      return ReplaceResult::kFileBusy;
    case ERROR_ACCESS_DENIED:
    case ERROR_WRITE_PROTECT:
      return ReplaceResult::kNoAccess;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
    case kDiskQuotaExceeded:
      return ReplaceResult::kDiskFull;
    default:
      return ReplaceResult::kFailed;
  }
}

WindowsFileSystem::WindowsFileSystem(std::wstring runDirectory)
    : runWide_(std::move(runDirectory)) {
  if (runWide_.empty()) runWide_ = ProgramFolder();
  // A character GBK cannot spell stands as "?", which no real path holds,
  // so the text is never taken for another folder's.
  std::wstring spelled = runWide_;
  std::replace(spelled.begin(), spelled.end(), L'\x20AC', L'?');
  runGbk_ = GbkFromWide(spelled);
}

std::string WindowsFileSystem::RunDirectory() { return runGbk_; }

std::wstring WindowsFileSystem::WidePath(const std::string& path) const {
  if (!InFolder(path, runGbk_)) return WideFromGbk(path);
  return runWide_ + WideFromGbk(std::string_view(path).substr(runGbk_.size()));
}

std::optional<std::string> WindowsFileSystem::GbkPath(const std::wstring& path) const {
  const bool inRunDirectory = InFolder(path, runWide_);
  const std::wstring_view rest =
      inRunDirectory ? std::wstring_view(path).substr(runWide_.size()) : std::wstring_view(path);
  bool lossless = false;
  std::string gbk = GbkFromWide(rest, &lossless);
  if (!lossless) return std::nullopt;
  return inRunDirectory ? runGbk_ + gbk : gbk;
}

bool WindowsFileSystem::Exists(const std::string& path) {
  if (path.empty()) return false;
  return GetFileAttributesW(WidePath(path).c_str()) != INVALID_FILE_ATTRIBUTES;
}

std::optional<std::string> WindowsFileSystem::ReadWholeFile(const std::string& path) {
  return ReadWhole(WidePath(path));
}

ReplaceResult WindowsFileSystem::ReplaceWholeFile(const std::string& path, std::string_view bytes,
                                                  std::optional<std::string_view> expected) {
  const std::wstring target = SaveTarget(WidePath(path));
  const DWORD attributes = GetFileAttributesW(target.c_str());
  if (const std::optional<ReplaceResult> refused = Refusal(attributes)) return *refused;
  std::wstring tmp;
  DWORD error = ERROR_SUCCESS;
  Handle file = CreateTemporary(target, tmp, &error);
  if (!file.Valid()) return ReplaceFailureOf(error);
  error = WriteTemporary(file, bytes);
  ReplaceResult result = ReplaceFailureOf(error);
  if (error == ERROR_SUCCESS) {
    // The new text is on disk before the lock is taken, so the lock covers
    // only the checks and the renames.
    const SaveLock lock(target);
    result = lock.Held() ? CheckAndMove(tmp, target, expected) : ReplaceResult::kFileBusy;
  }
  if (result != ReplaceResult::kReplaced) {
    DeleteFileW(tmp.c_str());
    return result;
  }
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & ~FILE_ATTRIBUTE_NORMAL)) {
    SetFileAttributesW(target.c_str(), attributes);  // keep hidden, archive and the like
  }
  RemoveStaleTemporaries(target);
  return ReplaceResult::kReplaced;
}

}  // namespace quenstrel
