/*
 * Makes, lists and removes folders for the Windows tests. Entries reads a folder once with
 * FindFirstFileW, skipping "." and "..", and FolderNames and the recursive RemoveTree both build
 * on it; FreshFolder makes unique folders under TemporaryFolder's path.
 */
#include "tests/support/folders_win.h"

#include <windows.h>

#include <algorithm>

namespace quenstrel {
namespace {

struct Entry {
  std::wstring name;
  bool isFolder;
};

std::vector<Entry> Entries(const std::wstring& dir) {
  std::vector<Entry> entries;
  WIN32_FIND_DATAW found;
  HANDLE search = FindFirstFileW((dir + L"\\*").c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return entries;
  do {
    const std::wstring name = found.cFileName;
    if (name == L"." || name == L"..") continue;
    entries.push_back({name, (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0});
  } while (FindNextFileW(search, &found));
  FindClose(search);
  return entries;
}

}  // namespace

std::wstring TemporaryFolder() {
  wchar_t temp[MAX_PATH + 1];
  const DWORD length = GetTempPathW(MAX_PATH + 1, temp);
  // GetTempPathW returns the size needed when the buffer is too small, so a length above MAX_PATH
  // means the path did not fit.
  return length == 0 || length > MAX_PATH ? std::wstring() : std::wstring(temp, length);
}

std::wstring FreshFolder(const std::wstring& prefix) {
  // Climbs across calls in the process, so each try gets a new name: process 412, prefix "q-"
  // gives %TEMP%q-412-1, then q-412-2.
  static unsigned serial = 0;
  const std::wstring temp = TemporaryFolder();
  if (temp.empty()) return {};
  // A folder of an earlier run with the same process number may be left.
  for (;;) {
    std::wstring dir =
        temp + prefix + std::to_wstring(GetCurrentProcessId()) + L"-" + std::to_wstring(++serial);
    if (CreateDirectoryW(dir.c_str(), nullptr)) return dir;
    if (GetLastError() != ERROR_ALREADY_EXISTS) return {};
  }
}

std::vector<std::wstring> FolderNames(const std::wstring& dir) {
  std::vector<std::wstring> names;
  for (const Entry& entry : Entries(dir)) names.push_back(entry.name);
  std::sort(names.begin(), names.end());
  return names;
}

void RemoveTree(const std::wstring& dir) {
  for (const Entry& entry : Entries(dir)) {
    const std::wstring path = dir + L"\\" + entry.name;
    if (entry.isFolder) {
      RemoveTree(path);
    } else {
      // DeleteFileW refuses read-only files, so the attributes are cleared first.
      SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL);
      DeleteFileW(path.c_str());
    }
  }
  // Only after the contents are gone, since RemoveDirectoryW removes empty folders only.
  RemoveDirectoryW(dir.c_str());
}

}  // namespace quenstrel
