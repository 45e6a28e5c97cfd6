#include "catalogue/win32/file_system_win.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <iterator>
#include <ostream>
#include <string>
#include <vector>

#include "catalogue/win32/save_lock_win.h"
#include "tests/support/folders_win.h"
#include "text/win32/encoding_win.h"

namespace quenstrel {

void PrintTo(ReplaceResult result, std::ostream* out) {
  static const char* const names[] = {"kReplaced", "kFileChanged", "kFileBusy", "kReadOnly",
                                      "kNoAccess", "kDiskFull",    "kFailed"};
  const auto n = static_cast<std::size_t>(result);
  *out << (n < std::size(names) ? names[n] : "ReplaceResult?");
}

namespace {

// Each test works in a fresh directory with a Chinese name under %TEMP%.
class WindowsFileSystemTest : public testing::Test {
 protected:
  void SetUp() override {
    dir = FreshFolder(L"quenstrel-\x76EE\x5F55-");
    ASSERT_FALSE(dir.empty());
    target = GbkFromWide(dir) + "\\汇编指令集.txt";
  }
  void TearDown() override { RemoveTree(dir); }
  std::vector<std::wstring> Names() { return FolderNames(dir); }
  // Opens the target without sharing, as another program might.
  HANDLE HoldExclusively() {
    return CreateFileW(WideFromGbk(target).c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING,
                       FILE_ATTRIBUTE_NORMAL, nullptr);
  }

  // Replaces the target as an edit does: expecting what it holds now.
  ReplaceResult Replace(std::string_view bytes) {
    const std::optional<std::string> now = fs.ReadWholeFile(target);
    return fs.ReplaceWholeFile(target, bytes,
                               now ? std::optional<std::string_view>(*now) : std::nullopt);
  }

  WindowsFileSystem fs;
  std::wstring dir;
  std::string target;
};

TEST_F(WindowsFileSystemTest, ReplacesWholeFilesAndLeavesNothingBehind) {
  EXPECT_FALSE(fs.Exists(target));
  EXPECT_FALSE(fs.ReadWholeFile(target).has_value());
  ASSERT_EQ(Replace("MOV  x\r\n"), ReplaceResult::kReplaced);
  EXPECT_TRUE(fs.Exists(target));
  EXPECT_EQ(fs.ReadWholeFile(target), std::optional<std::string>("MOV  x\r\n"));

  std::string big(5 << 20, 'A');
  for (std::size_t i = 0; i < big.size(); i += 4099) big[i] = '\xB0';
  ASSERT_EQ(Replace(big), ReplaceResult::kReplaced);
  EXPECT_EQ(fs.ReadWholeFile(target), std::optional<std::string>(big));
  ASSERT_EQ(Replace(""), ReplaceResult::kReplaced);
  EXPECT_EQ(fs.ReadWholeFile(target), std::optional<std::string>(""));
  EXPECT_EQ(Names(), std::vector<std::wstring>{L"\x6C47\x7F16\x6307\x4EE4\x96C6.txt"});
}

// Another copy or an editor changed the file after the command read it: the
// replace leaves their version, and no temporary file.
TEST_F(WindowsFileSystemTest, ReplacesOnlyWhatTheCommandRead) {
  struct Case {
    const char* what;
    std::optional<std::string> onDisk;    // nothing: missing
    std::optional<std::string> expected;  // nothing: expected missing
  };
  const Case cases[] = {
      {"changed", "theirs\r\n", "ours\r\n"},
      {"grown by a line", "ours\r\nMORE  x\r\n", "ours\r\n"},
      {"created meanwhile", "theirs\r\n", std::nullopt},
      {"deleted meanwhile", std::nullopt, "ours\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    DeleteFileW(WideFromGbk(target).c_str());
    if (c.onDisk) {
      ASSERT_EQ(Replace(*c.onDisk), ReplaceResult::kReplaced);
    }
    const std::optional<std::string_view> expected =
        c.expected ? std::optional<std::string_view>(*c.expected) : std::nullopt;
    EXPECT_EQ(fs.ReplaceWholeFile(target, "new\r\n", expected), ReplaceResult::kFileChanged);
    EXPECT_EQ(fs.ReadWholeFile(target), c.onDisk);
    EXPECT_EQ(Names().size(), c.onDisk ? 1u : 0u);
  }
}

TEST_F(WindowsFileSystemTest, RefusesAReadOnlyFileAndKeepsIt) {
  ASSERT_EQ(Replace("old\r\n"), ReplaceResult::kReplaced);
  const std::wstring wide = WideFromGbk(target);
  ASSERT_TRUE(SetFileAttributesW(wide.c_str(), FILE_ATTRIBUTE_READONLY));
  EXPECT_EQ(Replace("new\r\n"), ReplaceResult::kReadOnly);
  EXPECT_EQ(fs.ReadWholeFile(target), std::optional<std::string>("old\r\n"));
  EXPECT_TRUE(GetFileAttributesW(wide.c_str()) & FILE_ATTRIBUTE_READONLY);
  EXPECT_EQ(Names().size(), 1u);
}

TEST_F(WindowsFileSystemTest, AFileHeldWithoutSharingIsUnreadableAndNotReplaced) {
  ASSERT_EQ(Replace("old\r\n"), ReplaceResult::kReplaced);
  HANDLE held = HoldExclusively();
  ASSERT_NE(held, INVALID_HANDLE_VALUE);
  EXPECT_TRUE(fs.Exists(target));
  EXPECT_FALSE(fs.ReadWholeFile(target).has_value());
  EXPECT_EQ(fs.ReplaceWholeFile(target, "new\r\n", "old\r\n"), ReplaceResult::kFileBusy);
  CloseHandle(held);
  EXPECT_EQ(fs.ReadWholeFile(target), std::optional<std::string>("old\r\n"));
  EXPECT_EQ(Names().size(), 1u);
}

// A program that keeps the file open through every attempt, whether or not
// it lets others read, write or delete it: the file is busy, and kept.
TEST_F(WindowsFileSystemTest, AFileHeldThroughEveryAttemptIsBusy) {
  ASSERT_EQ(Replace("old\r\n"), ReplaceResult::kReplaced);
  const DWORD sharings[] = {0, FILE_SHARE_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                            FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE};
  for (const DWORD sharing : sharings) {
    SCOPED_TRACE(sharing);
    HANDLE held = CreateFileW(WideFromGbk(target).c_str(), GENERIC_WRITE, sharing, nullptr,
                              OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    EXPECT_EQ(fs.ReplaceWholeFile(target, "new\r\n", "old\r\n"), ReplaceResult::kFileBusy);
    CloseHandle(held);
    EXPECT_EQ(fs.ReadWholeFile(target), std::optional<std::string>("old\r\n"));
    EXPECT_EQ(Names().size(), 1u);
  }
}

// Another copy of the program in the middle of a save that does not end.
struct StuckSave {
  std::wstring path;
  HANDLE locked = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  HANDLE finish = CreateEventW(nullptr, TRUE, FALSE, nullptr);
};

DWORD WINAPI HoldTheSaveLock(void* parameter) {
  const StuckSave& save = *static_cast<const StuckSave*>(parameter);
  const SaveLock lock(save.path);
  if (lock.Held()) SetEvent(save.locked);
  WaitForSingleObject(save.finish, INFINITE);
  return 0;
}

TEST_F(WindowsFileSystemTest, AFileAnotherCopyKeepsSavingIsBusy) {
  ASSERT_EQ(Replace("old\r\n"), ReplaceResult::kReplaced);
  StuckSave save{WideFromGbk(target)};
  HANDLE thread = CreateThread(nullptr, 0, HoldTheSaveLock, &save, 0, nullptr);
  ASSERT_NE(thread, nullptr);
  ASSERT_EQ(WaitForSingleObject(save.locked, 10000), WAIT_OBJECT_0);
  EXPECT_EQ(fs.ReplaceWholeFile(target, "new\r\n", "old\r\n"), ReplaceResult::kFileBusy);
  SetEvent(save.finish);
  WaitForSingleObject(thread, INFINITE);
  CloseHandle(thread);
  CloseHandle(save.locked);
  CloseHandle(save.finish);
  EXPECT_EQ(fs.ReadWholeFile(target), std::optional<std::string>("old\r\n"));
  EXPECT_EQ(Names().size(), 1u);
}

DWORD WINAPI CloseSoon(void* handle) {
  Sleep(150);
  CloseHandle(static_cast<HANDLE>(handle));
  return 0;
}

// An antivirus or indexer holds a file for a moment: reading waits for it
// instead of taking the file for unreadable, and so does a save.
TEST_F(WindowsFileSystemTest, AFileHeldForAMomentIsStillReadAndReplaced) {
  ASSERT_EQ(Replace("old\r\n"), ReplaceResult::kReplaced);
  for (const bool save : {false, true}) {
    SCOPED_TRACE(save ? "save" : "read");
    HANDLE held = HoldExclusively();
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    HANDLE release = CreateThread(nullptr, 0, CloseSoon, held, 0, nullptr);
    ASSERT_NE(release, nullptr);
    if (save) {
      EXPECT_EQ(fs.ReplaceWholeFile(target, "new\r\n", "old\r\n"), ReplaceResult::kReplaced);
    } else {
      EXPECT_EQ(fs.ReadWholeFile(target), std::optional<std::string>("old\r\n"));
    }
    WaitForSingleObject(release, INFINITE);
    CloseHandle(release);
  }
  EXPECT_EQ(fs.ReadWholeFile(target), std::optional<std::string>("new\r\n"));
}

// Another program that holds the file open, letting others read it, and
// writes it and lets go after a moment. A thread will do: sharing modes hold
// between the handles of one process too.
struct LateWriter {
  HANDLE file;
  std::optional<std::string> writes;  // nothing: only lets go
};

DWORD WINAPI WriteAndLetGo(void* parameter) {
  const LateWriter& writer = *static_cast<const LateWriter*>(parameter);
  Sleep(150);
  if (writer.writes) {
    DWORD written = 0;
    WriteFile(writer.file, writer.writes->data(), static_cast<DWORD>(writer.writes->size()),
              &written, nullptr);
    SetEndOfFile(writer.file);
  }
  CloseHandle(writer.file);
  return 0;
}

// A save that waits for a held file checks it again before each attempt:
// what the holder wrote in the meantime is kept.
TEST_F(WindowsFileSystemTest, AFileWrittenWhileASaveWaitsIsKept) {
  struct Case {
    const char* what;
    std::optional<std::string> writes;
    ReplaceResult result;
    std::string after;
  };
  const Case cases[] = {
      {"written", "theirs\r\n", ReplaceResult::kFileChanged, "theirs\r\n"},
      {"only held", std::nullopt, ReplaceResult::kReplaced, "new\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_EQ(Replace("old\r\n"), ReplaceResult::kReplaced);
    LateWriter writer{CreateFileW(WideFromGbk(target).c_str(), GENERIC_WRITE, FILE_SHARE_READ,
                                  nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr),
                      c.writes};
    ASSERT_NE(writer.file, INVALID_HANDLE_VALUE);
    HANDLE thread = CreateThread(nullptr, 0, WriteAndLetGo, &writer, 0, nullptr);
    ASSERT_NE(thread, nullptr);
    EXPECT_EQ(fs.ReplaceWholeFile(target, "new\r\n", "old\r\n"), c.result);
    WaitForSingleObject(thread, INFINITE);
    CloseHandle(thread);
    EXPECT_EQ(fs.ReadWholeFile(target), std::optional<std::string>(c.after));
    EXPECT_EQ(Names().size(), 1u);
  }
}

TEST_F(WindowsFileSystemTest, ADirectoryExistsButIsNeitherReadNorReplaced) {
  ASSERT_TRUE(CreateDirectoryW(WideFromGbk(target).c_str(), nullptr));
  EXPECT_TRUE(fs.Exists(target));
  EXPECT_EQ(fs.ReplaceWholeFile(target, "new\r\n", std::nullopt), ReplaceResult::kFailed);
  RemoveDirectoryW(WideFromGbk(target).c_str());
  EXPECT_TRUE(Names().empty());
  EXPECT_FALSE(fs.Exists(""));
}

TEST_F(WindowsFileSystemTest, KeepsTheFilesOtherAttributes) {
  ASSERT_EQ(Replace("old\r\n"), ReplaceResult::kReplaced);
  const std::wstring wide = WideFromGbk(target);
  ASSERT_TRUE(SetFileAttributesW(wide.c_str(), FILE_ATTRIBUTE_HIDDEN));
  ASSERT_EQ(Replace("new\r\n"), ReplaceResult::kReplaced);
  EXPECT_TRUE(GetFileAttributesW(wide.c_str()) & FILE_ATTRIBUTE_HIDDEN);
}

// The id of a process that has ended: this test program run once more,
// for no test.
DWORD EndedProcessId() {
  wchar_t self[MAX_PATH];
  GetModuleFileNameW(nullptr, self, MAX_PATH);
  std::wstring commandLine = L"\"" + std::wstring(self) + L"\" --gtest_filter=None";
  SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
  HANDLE nul =
      CreateFileW(L"NUL", GENERIC_WRITE, FILE_SHARE_WRITE, &inherit, OPEN_EXISTING, 0, nullptr);
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdOutput = startup.hStdError = nul;
  PROCESS_INFORMATION info{};
  if (!CreateProcessW(self, commandLine.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr,
                      &startup, &info)) {
    return 0;
  }
  WaitForSingleObject(info.hProcess, 30000);
  CloseHandle(info.hThread);
  CloseHandle(info.hProcess);
  CloseHandle(nul);
  return info.dwProcessId;
}

// A save that a kill cut short leaves its temporary file; the next save
// removes it, and nothing that is not such a leftover of an ended process.
TEST_F(WindowsFileSystemTest, ASaveRemovesTheTemporaryFilesOfEndedProcesses) {
  const DWORD ended = EndedProcessId();
  ASSERT_NE(ended, 0u);
  const std::wstring name = L"\x6C47\x7F16\x6307\x4EE4\x96C6.txt";
  const std::wstring endedOwn = name + L"." + std::to_wstring(ended) + L"-1.tmp";
  std::vector<std::wstring> kept = {
      name + L".notes.tmp",
      name + L"." + std::to_wstring(ended) + L"-x.tmp",
      L"other.txt." + std::to_wstring(ended) + L"-1.tmp",
  };
  // Names this process would pick next: a killed process of the same id may
  // have left them. They are passed over, and kept.
  for (int n = 1; n <= 30; ++n) {
    kept.push_back(name + L"." + std::to_wstring(GetCurrentProcessId()) + L"-" +
                   std::to_wstring(n) + L".tmp");
  }
  std::vector<std::wstring> created = kept;
  created.push_back(endedOwn);
  kept.push_back(name);
  for (const std::wstring& file : created) {
    HANDLE handle = CreateFileW((dir + L"\\" + file).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(handle, INVALID_HANDLE_VALUE);
    CloseHandle(handle);
  }
  ASSERT_EQ(Replace("new\r\n"), ReplaceResult::kReplaced);
  std::vector<std::wstring> names = Names();
  std::sort(names.begin(), names.end());
  std::sort(kept.begin(), kept.end());
  EXPECT_EQ(names, kept);
  EXPECT_EQ(fs.ReadWholeFile(target), std::optional<std::string>("new\r\n"));
}

// A read-only folder or a full disk cannot be made without mounts (the
// end-to-end tests make them); the errors they give are mapped here.
TEST(ReplaceFailure, SaysWhyFromTheWindowsError) {
  struct Case {
    DWORD error;
    ReplaceResult result;
  };
  const Case cases[] = {
      {ERROR_SHARING_VIOLATION, ReplaceResult::kFileBusy},
      {ERROR_LOCK_VIOLATION, ReplaceResult::kFileBusy},
      {ERROR_ACCESS_DENIED, ReplaceResult::kNoAccess},  // a folder we may not write, or
                                                        // a read-only mount under Wine
      {ERROR_WRITE_PROTECT, ReplaceResult::kNoAccess},  // a write-protected medium
      {ERROR_DISK_FULL, ReplaceResult::kDiskFull},
      {ERROR_HANDLE_DISK_FULL, ReplaceResult::kDiskFull},
      {1295, ReplaceResult::kDiskFull},  // ERROR_DISK_QUOTA_EXCEEDED
      {ERROR_PATH_NOT_FOUND, ReplaceResult::kFailed},
      {ERROR_NOT_SAME_DEVICE, ReplaceResult::kFailed},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ReplaceFailureOf(c.error), c.result) << c.error;
  }
}

TEST(WindowsRunDirectory, IsTheFolderOfTheProgramWithoutSeparator) {
  WindowsFileSystem fs;
  const std::string dir = fs.RunDirectory();
  ASSERT_FALSE(dir.empty());
  EXPECT_NE(dir.back(), '\\');
  wchar_t module[MAX_PATH];
  GetModuleFileNameW(nullptr, module, MAX_PATH);
  const std::string self = GbkFromWide(module);
  EXPECT_EQ(self.rfind('\\'), dir.size());
  EXPECT_EQ(self.substr(0, dir.size()), dir);
}

// Folders GBK cannot spell: the run directory's text holds "?" for those
// characters, and the catalogue, its temporary files and the skin library
// reach the folder by its exact name.
TEST(WindowsRunDirectory, AFolderGbkCannotSpellIsReachedByItsExactName) {
  const std::wstring temp = TemporaryFolder();
  struct Case {
    std::wstring name;
    std::string spelled;
  };
  const Case cases[] = {
      {L"\xD55C\xAD6D\xC5B4", "???"},  // 한국어
      {L"\x141\xF3\x64\x17A",
       "?\xA8\xAE"
       "d?"},                            // Łódź: ó is in GBK
      {L"x\x20AC\xD83D\xDE00", "x???"},  // a euro sign and an emoji
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(GbkFromWide(c.name));
    const std::wstring dir = temp + L"quenstrel-" + c.name;
    CreateDirectoryW(dir.c_str(), nullptr);
    WindowsFileSystem fs(dir);
    const std::string run = fs.RunDirectory();
    EXPECT_EQ(run.substr(run.size() - c.spelled.size()), c.spelled);
    const std::string catalogue = run + "\\汇编指令集.txt";
    EXPECT_FALSE(fs.Exists(catalogue));
    ASSERT_EQ(fs.ReplaceWholeFile(catalogue, "MOV  x\r\n", std::nullopt), ReplaceResult::kReplaced);
    const std::wstring exact = dir + L"\\\x6C47\x7F16\x6307\x4EE4\x96C6.txt";
    EXPECT_NE(GetFileAttributesW(exact.c_str()), INVALID_FILE_ATTRIBUTES);
    EXPECT_TRUE(fs.Exists(catalogue));
    EXPECT_EQ(fs.ReadWholeFile(catalogue), std::optional<std::string>("MOV  x\r\n"));
    EXPECT_EQ(fs.WidePath(run + "\\SkinH_EL.dll"), dir + L"\\SkinH_EL.dll");
    EXPECT_EQ(fs.GbkPath(dir + L"\\SkinH_EL.dll"), run + "\\SkinH_EL.dll");
    EXPECT_EQ(fs.GbkPath(L"C:\\" + c.name), std::nullopt);
    // A text that only looks alike is another folder.
    EXPECT_EQ(fs.WidePath(run + "x\\a"), WideFromGbk(run + "x\\a"));
    DeleteFileW(exact.c_str());
    RemoveDirectoryW(dir.c_str());
  }
}

}  // namespace
}  // namespace quenstrel
