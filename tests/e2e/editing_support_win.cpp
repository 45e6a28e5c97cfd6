/*
 * Shared helpers for the end-to-end editing tests. They build expected catalogue bytes from
 * records, capture what the running program shows and keeps on disk, click a button while another
 * thread dismisses any message box, and check warnings and unchanged state. A test usually takes a
 * Snapshot, clicks, then passes the Clicked to ExpectWarning and the Snapshot to ExpectUnchanged.
 * HeldFile runs e2e_holder.exe with pipes on its standard input and output; it counts as holding
 * the file only once the child has written "held\n".
 */
#include "tests/e2e/editing_support_win.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <atomic>
#include <thread>

#include "shell/win32/control_ids.h"
#include "text/win32/encoding_win.h"

namespace quenstrel::e2e {
namespace {

namespace id = control_id;

// Used only in failure messages: each name converted to GBK and followed by a space.
std::string Joined(const std::vector<std::wstring>& names) {
  std::string joined;
  for (const std::wstring& name : names) joined += GbkFromWide(name) + " ";
  return joined;
}

}  // namespace

// Every line, the last included, ends in CR LF, so {"A", "B"} gives "A\r\nB\r\n" and an empty list
// gives an empty string.
std::string FileOf(const std::vector<std::string>& lines) {
  std::string file;
  for (const std::string& line : lines) file += line + "\r\n";
  return file;
}

std::vector<std::string> LinesOf(const std::vector<Record>& records) {
  std::vector<std::string> lines;
  for (const Record& record : records) lines.push_back(record.line);
  return lines;
}

// Packs the two halves of the FILETIME into one number so that equal values mean no rewrite; a
// file that cannot be queried gives nullopt, so two missing files compare equal.
std::optional<unsigned long long> LastWriteTime(const std::wstring& path) {
  WIN32_FILE_ATTRIBUTE_DATA data;
  if (!GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &data)) return std::nullopt;
  return (static_cast<unsigned long long>(data.ftLastWriteTime.dwHighDateTime) << 32) |
         data.ftLastWriteTime.dwLowDateTime;
}

// Items are read in list order, so comparing with ShownFor checks the order as well as the count
// label.
Shown ShownBy(const RunningApp& app) {
  Shown shown;
  const int count = app.ListCount();
  for (int i = 0; i < count; ++i) shown.items.push_back(app.ListItem(i));
  shown.count = app.Text(app.Control(id::标签_指令个数));
  return shown;
}

// Builds the count label the way the program shows it, so three records give "共有：3条汇编指令！".
Shown ShownFor(const std::vector<Record>& records) {
  Shown shown;
  for (const Record& record : records) shown.items.push_back(record.mnemonic);
  shown.count = "共有：" + std::to_string(records.size()) + "条汇编指令！";
  return shown;
}

Snapshot TakeSnapshot(const RunningApp& app) {
  const std::wstring path = app.RunDirectory() + L"\\" + kCatalogueName;
  return {app.CatalogueBytes(), LastWriteTime(path), FolderNames(app.RunDirectory()), ShownBy(app),
          WideText(app.Control(id::编辑框_功能))};
}

const EditCommand kEditCommands[3] = {
    {"add", "", "zzz  新 的", id::按钮_添加},
    {"modify", "WAIT", "WAIT  新的注解", id::按钮_修改},
    {"delete", "WAIT", "WAIT  等待", id::按钮_删除},
};

void PrepareCommand(const RunningApp& app, const EditCommand& command) {
  // An empty select string marks Add, which needs no selected item.
  if (*command.select) {
    const int index = app.FindListItem(command.select);
    ASSERT_GE(index, 0) << command.select;
    app.SelectListItem(index);
  }
  app.SetText(app.Control(id::编辑框_功能), command.box);
}

Clicked Click(const RunningApp& app, int buttonId, unsigned timeoutMs) {
  Clicked clicked;
  // The handler does not return while its message box is open: another
  // thread reads the box and presses its button.
  std::atomic<bool> returned{false};
  std::thread watcher([&] {
    while (!returned) {
      std::optional<MessageBoxSeen> box = app.CloseMessageBox(20);
      // Only the first box is kept for the checks, but later ones are still closed so the handler
      // can return.
      if (box && !clicked.box) clicked.box = std::move(box);
    }
  });
  DWORD_PTR result = 0;
  // False when the handler does not return within timeoutMs; the flag is set only afterwards so
  // the watcher keeps closing boxes until then, and the join must come before the return because
  // the thread writes into clicked.
  clicked.returned = SendMessageTimeoutW(app.Control(buttonId), BM_CLICK, 0, 0, SMTO_NORMAL,
                                         timeoutMs, &result) != 0;
  returned = true;
  watcher.join();
  return clicked;
}

// Besides the given parts, every warning must belong to the window, show the warning icon, have
// one button and say the file is kept as it was.
void ExpectWarning(const Clicked& clicked, std::initializer_list<std::string_view> parts) {
  ASSERT_TRUE(clicked.box) << "no message box";
  EXPECT_TRUE(clicked.box->ownedByWindow);
  EXPECT_EQ(clicked.box->icon, "warning");
  EXPECT_EQ(clicked.box->buttons, 1);
  EXPECT_NE(clicked.box->text.find("保持原样"), std::string::npos) << clicked.box->text;
  for (const std::string_view part : parts) {
    EXPECT_NE(clicked.box->text.find(part), std::string::npos) << part << "\n" << clicked.box->text;
  }
}

void ExpectStartUpWarning(const RunningApp& app, std::initializer_list<std::string_view> parts) {
  ExpectWarning(Clicked{true, app.CloseMessageBox()}, parts);
}

void ExpectUnchanged(const RunningApp& app, const Snapshot& before) {
  const Snapshot after = TakeSnapshot(app);
  // The box text is compared wide and printed in GBK only on failure.
  EXPECT_TRUE(after.box == before.box) << GbkFromWide(after.box);
  EXPECT_EQ(after.shown.count, before.shown.count);
  EXPECT_TRUE(after.shown.items == before.shown.items);
  EXPECT_TRUE(after.file == before.file);
  EXPECT_EQ(after.written, before.written);
  EXPECT_TRUE(after.names == before.names) << Joined(after.names);
}

void ExpectAnswers(const RunningApp& app) {
  DWORD_PTR result = 0;
  // A timed send, so a window that hangs fails the test instead of blocking it.
  const LRESULT answered =
      SendMessageTimeoutW(app.Control(id::编辑框_查询), WM_SETTEXT, 0,
                          reinterpret_cast<LPARAM>(L"WAIT"), SMTO_NORMAL, 10000, &result);
  ASSERT_NE(answered, 0) << "the window did not answer";
  const std::vector<std::string> items = ShownBy(app).items;
  const auto waits = std::count_if(items.begin(), items.end(), [](const std::string& item) {
    return item.find("WAIT") != std::string::npos;
  });
  const std::string shown = app.Text(app.Control(id::编辑框_功能));
  // One newline per listed item that contains WAIT, and each answered line must name a WAIT
  // mnemonic.
  EXPECT_EQ(std::count(shown.begin(), shown.end(), '\n'), waits) << shown;
  for (const Record& line : LoadedRecords(shown))
    EXPECT_NE(line.mnemonic.find("WAIT"), std::string::npos);
}

void ExpectEveryCommandChangesNothing(const RunningApp& app, std::string_view saying) {
  // Each command starts from the state the one before left, which must be the original.
  for (const EditCommand& command : kEditCommands) {
    SCOPED_TRACE(command.what);
    PrepareCommand(app, command);
    const Snapshot before = TakeSnapshot(app);
    const Clicked clicked = Click(app, command.button);
    ASSERT_TRUE(clicked);
    ExpectWarning(clicked, {saying});
    ExpectUnchanged(app, before);
  }
}

std::wstring EnvironmentText(const wchar_t* name) {
  std::vector<wchar_t> value(32768);
  const DWORD length = GetEnvironmentVariableW(name, value.data(), 32768);
  // When the variable is missing the length is 0; when it is too long the call returns the size it
  // would need, at least 32768. Both cases give an empty string.
  return std::wstring(value.data(), length < 32768 ? length : 0);
}

HeldFile::HeldFile(const std::wstring& path, bool sharedRead) {
  SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
  HANDLE inputRead = nullptr, outputRead = nullptr, outputWrite = nullptr;
  // Any early return leaves held_ false, so Held() reports the failure.
  if (!CreatePipe(&inputRead, &input_, &inherit, 0)) return;
  if (!CreatePipe(&outputRead, &outputWrite, &inherit, 0)) return;
  // Only the child's ends are inherited; the parent closes those ends once the process exists.
  SetHandleInformation(input_, HANDLE_FLAG_INHERIT, 0);
  SetHandleInformation(outputRead, HANDLE_FLAG_INHERIT, 0);
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = inputRead;
  startup.hStdOutput = outputWrite;
  startup.hStdError = GetStdHandle(STD_ERROR_HANDLE);
  const std::wstring holder = BuildTreePath("e2e_holder.exe");
  std::wstring commandLine =
      L"\"" + holder + L"\" \"" + path + L"\"" + (sharedRead ? L" read" : L"");
  PROCESS_INFORMATION info{};
  const bool started = CreateProcessW(holder.c_str(), commandLine.data(), nullptr, nullptr, TRUE, 0,
                                      nullptr, nullptr, &startup, &info);
  CloseHandle(inputRead);
  CloseHandle(outputWrite);
  if (started) {
    CloseHandle(info.hThread);
    process_ = info.hProcess;
    char said[16] = {};
    DWORD got = 0;
    // One read of at most 15 bytes: held_ is set only if exactly "held\n" arrives in it.
    ReadFile(outputRead, said, sizeof said - 1, &got, nullptr);
    held_ = std::string_view(said, got) == "held\n";
  }
  CloseHandle(outputRead);
}

void HeldFile::Release() {
  // Closing the child's input is the signal to let go; the handles are then nulled, so a second
  // call or the destructor does nothing more to them.
  if (input_) CloseHandle(input_);
  input_ = nullptr;
  if (process_) {
    WaitForSingleObject(process_, 10000);
    CloseHandle(process_);
  }
  process_ = nullptr;
  held_ = false;
}

}  // namespace quenstrel::e2e
