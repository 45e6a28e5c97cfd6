// Each command on the running program either keeps every line of the file
// and adds the user's change, or writes nothing and says why: files a load
// cannot give back whole, a file with LF line ends, a record another program
// writes while a save retries, a click in the list while Modify runs, and a
// record renamed from outside before Modify or Delete.
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>

#include "shell/win32/control_ids.h"
#include "tests/e2e/driver_win.h"
#include "tests/e2e/editing_support_win.h"
#include "tests/e2e/oracle.h"
#include "tests/support/folders_win.h"
#include "text/win32/encoding_win.h"

namespace quenstrel::e2e {
namespace {

namespace id = control_id;

const std::vector<std::wstring> kProgramAndCatalogue = {L"Quenstrel.exe", kCatalogueName};

std::wstring CataloguePath(const RunningApp& app) {
  return app.RunDirectory() + L"\\" + kCatalogueName;
}

HWND Box(const RunningApp& app) { return app.Control(id::编辑框_功能); }

std::string Utf8(const std::wstring& wide) {
  const int n = WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), nullptr,
                                    0, nullptr, nullptr);
  std::string bytes(static_cast<std::size_t>(n), '\0');
  WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), bytes.data(), n,
                      nullptr, nullptr);
  return bytes;
}

bool StartsRecordOf(const std::string& line, const std::string& mnemonic) {
  return line.rfind(mnemonic + " ", 0) == 0;
}

struct Command {
  const char* what;
  int button;
  const char* succeeded;
};

const Command kCommands[] = {
    {"add", id::按钮_添加, "亲：添加汇编指令成功！"},
    {"modify", id::按钮_修改, "亲：修改注解成功！"},
    {"delete", id::按钮_删除, "亲：删除汇编指令成功！"},
};

// Selects `item` for Modify and Delete, and types what the command takes.
void Prepare(const RunningApp& app, const Command& command, const std::string& item) {
  if (command.button != id::按钮_添加) {
    const int index = app.FindListItem(item);
    ASSERT_GE(index, 0) << item;
    app.SelectListItem(index);
  }
  app.SetText(Box(app), command.button == id::按钮_添加 ? "zzz  新 的" : item + "  新的注解");
}

// What a command that succeeds writes over the records of `file`: Add, them
// ascending and the new one last; Modify, them descending with the item's
// new description; Delete, them ascending without the item's.
std::string Written(const std::string& file, const Command& command, const std::string& item) {
  std::vector<std::string> lines = LinesOf(LoadedRecords(file));
  if (command.button == id::按钮_添加) {
    lines.push_back("ZZZ   新的");
  } else if (command.button == id::按钮_修改) {
    std::reverse(lines.begin(), lines.end());
    for (std::string& line : lines) {
      if (StartsRecordOf(line, item)) line = item + "   新的注解";
    }
  } else {
    std::erase_if(lines, [&](const std::string& line) { return StartsRecordOf(line, item); });
  }
  return FileOf(lines);
}

// A start-up box, checked as a command's box is.
Clicked SeenAtStartUp(std::optional<MessageBoxSeen> box) {
  Clicked seen;
  seen.returned = true;
  seen.box = std::move(box);
  return seen;
}

struct FileCase {
  const char* what;
  std::string file;
  const char* item;  // selected for Modify and Delete
  int flawLine;      // the line the warnings name; 0 when the load takes in the whole file
  const char* flaw;  // what they say of it
  // A file read whole whose Delete must still write nothing, and why.
  const char* deleteSays;
};

std::vector<FileCase> FileCases() {
  const char* invalid = "不属于GBK编码的字节";
  const char* lone = "单独的回车符或换行符";
  std::string lfOnly = FirstRunFile();
  std::erase(lfOnly, '\r');
  const std::string gbkLine = "CCC  加法\r\n";
  return {
      // 0x80 is "€" in code page 936 and starts no GBK pair: it takes the CR with it.
      {"a euro sign ending a line", "AAA 价格\x80\r\nBBB 第二条\r\nCCC 第三条\r\n", "CCC", 1,
       invalid, nullptr},
      // The GBK line keeps it from being read as UTF-8; read as GBK, "传送"
      // puts the byte 80 where a pair starts.
      {"UTF-8 and a GBK line, a byte that starts no pair",
       Utf8(WideFromGbk("AAA  汉字\r\nBBB  传送\r\n")) + gbkLine, "CCC", 2, invalid, nullptr},
      // Here every byte falls into a whole pair: the lines are kept as they
      // are. Without the GBK line the rest would be read as UTF-8 next time.
      {"UTF-8 and a GBK line, whole pairs",
       Utf8(WideFromGbk("AAA  汉字\r\nBBB  字汉\r\n")) + gbkLine, "CCC", 0, nullptr,
       "误认为另一种编码"},
      // No Chinese character, so read as GBK: the last byte of "→" is a lead
      // byte before CR.
      {"UTF-8 without Chinese, an arrow ending a line",
       Utf8(L"PUSH  y\r\nMOV  to\x2192\r\nPOP  z\r\n"), "PUSH", 2, invalid, nullptr},
      {"LF line ends only", lfOnly, "WAIT", 0, nullptr, nullptr},
      {"a euro sign as the last byte", "AAA  第一条\r\nBBB  价格\x80", "AAA", 2, invalid, nullptr},
      {"one LF alone among CR LF", "AAA  一\r\nBBB  二\nCCC  三\r\n", "AAA", 2, lone, nullptr},
  };
}

// Starts the program on `file` and checks what start-up shows.
void StartOn(RunningApp& app, const FileCase& c) {
  ASSERT_TRUE(WriteWholeFile(CataloguePath(app), c.file));
  const std::vector<Record> loaded = LoadedRecords(c.file);
  ASSERT_TRUE(app.Start(static_cast<int>(loaded.size())));
  const std::optional<MessageBoxSeen> told = app.CloseMessageBox(c.flawLine ? 5000 : 1000);
  if (c.flawLine) {
    ExpectWarning(SeenAtStartUp(told),
                  {"第" + std::to_string(c.flawLine) + "行有", c.flaw, "不会改写这个文件"});
  } else {
    EXPECT_FALSE(told) << told->text;
  }
  EXPECT_TRUE(ShownBy(app) == ShownFor(loaded));
}

TEST(RefusalsFileTest, EachCommandKeepsEveryLineOrWritesNothingAndNamesTheLine) {
  for (const FileCase& c : FileCases()) {
    SCOPED_TRACE(c.what);
    RunningApp app;
    bool started = false;
    for (const Command& command : kCommands) {
      SCOPED_TRACE(command.what);
      // Each command meets the file as the test wrote it.
      if (!started || app.CatalogueBytes() != c.file) {
        StartOn(app, c);
        started = true;
      }
      Prepare(app, command, c.item);
      const Snapshot before = TakeSnapshot(app);
      const Clicked clicked = Click(app, command.button);
      ASSERT_TRUE(clicked);
      const char* refusal = c.flawLine                        ? c.flaw
                            : command.button == id::按钮_删除 ? c.deleteSays
                                                              : nullptr;
      if (refusal) {
        if (c.flawLine) {
          ExpectWarning(clicked, {"第" + std::to_string(c.flawLine) + "行有", refusal});
        } else {
          ExpectWarning(clicked, {refusal});
        }
        ExpectUnchanged(app, before);
        continue;
      }
      EXPECT_FALSE(clicked.box) << clicked.Message();
      EXPECT_EQ(app.Text(Box(app)), command.succeeded);
      const std::string written = Written(c.file, command, c.item);
      EXPECT_EQ(app.CatalogueBytes(), written);
      EXPECT_TRUE(ShownBy(app) == ShownFor(LoadedRecords(written)));
      EXPECT_EQ(FolderNames(app.RunDirectory()), kProgramAndCatalogue);
    }
  }
}

// e2e_holder in its writing mode: holds the catalogue open for writing,
// shared for reading, and writes new bytes into it while a save retries.
class OutsideWriter {
 public:
  OutsideWriter(const std::wstring& path, int delayMs, const std::wstring& bytesFile) {
    SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
    HANDLE outputWrite = nullptr;
    if (!CreatePipe(&output_, &outputWrite, &inherit, 0)) return;
    SetHandleInformation(output_, HANDLE_FLAG_INHERIT, 0);
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdOutput = outputWrite;
    startup.hStdError = GetStdHandle(STD_ERROR_HANDLE);
    const std::wstring holder = BuildTreePath("e2e_holder.exe");
    std::wstring commandLine = L"\"" + holder + L"\" \"" + path + L"\" write " +
                               std::to_wstring(delayMs) + L" \"" + bytesFile + L"\"";
    PROCESS_INFORMATION info{};
    const bool started = CreateProcessW(holder.c_str(), commandLine.data(), nullptr, nullptr, TRUE,
                                        0, nullptr, nullptr, &startup, &info);
    CloseHandle(outputWrite);
    if (!started) return;
    CloseHandle(info.hThread);
    process_ = info.hProcess;
    held_ = Line() == "held";
  }
  OutsideWriter(const OutsideWriter&) = delete;
  OutsideWriter& operator=(const OutsideWriter&) = delete;
  ~OutsideWriter() {
    if (process_) {
      if (WaitForSingleObject(process_, 10000) != WAIT_OBJECT_0) TerminateProcess(process_, 1);
      CloseHandle(process_);
    }
    if (output_) CloseHandle(output_);
  }
  bool Held() const { return held_; }
  // "wrote" when it wrote while the save was retrying; "late", "no save" or
  // "failed ..." otherwise.
  std::string Outcome() { return Line(); }

 private:
  std::string Line() {
    std::string line;
    char c = 0;
    DWORD got = 0;
    while (ReadFile(output_, &c, 1, &got, nullptr) && got == 1 && c != '\n') line += c;
    return line;
  }

  HANDLE process_ = nullptr;
  HANDLE output_ = nullptr;
  bool held_ = false;
};

// Another program holds the file while the save begins, so the first rename
// fails; it writes a record of its own and lets go while the save retries.
// The save sees the change before its next rename and reruns the command on
// that version: both records end in the file.
TEST(RefusalsRaceTest, ARecordWrittenWhileASaveRetriesIsKept) {
  const std::string theirs = FirstRunFile() + "YYY   外面写的一条.\r\n";
  const std::string both = FileOf(LinesOf(LoadedRecords(theirs))) + "ZZZ   新的\r\n";
  const std::wstring folder = FreshFolder(L"quenstrel-e2e-theirs-");
  const std::wstring theirsFile = folder + L"\\theirs.txt";
  ASSERT_TRUE(WriteWholeFile(theirsFile, theirs));
  RunningApp app;
  for (int round = 0; round < 5; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    ASSERT_TRUE(WriteWholeFile(CataloguePath(app), FirstRunFile()));
    ASSERT_TRUE(app.Start(223));
    app.SetText(Box(app), "zzz  新 的");
    // The retries pause 100 ms each: 150 ms falls between the second and third.
    OutsideWriter writer(CataloguePath(app), 150, theirsFile);
    ASSERT_TRUE(writer.Held());
    const Clicked clicked = Click(app, id::按钮_添加);
    ASSERT_TRUE(clicked);
    EXPECT_EQ(writer.Outcome(), "wrote");
    EXPECT_FALSE(clicked.box) << clicked.Message();
    EXPECT_EQ(app.Text(Box(app)), "亲：添加汇编指令成功！");
    const std::optional<std::string> file = app.CatalogueBytes();
    EXPECT_TRUE(file == both) << (file == FirstRunFile() + "ZZZ   新的\r\n"
                                      ? "their record was lost"
                                      : "a file of " + std::to_string(file.value_or("").size()) +
                                            " bytes");
    EXPECT_TRUE(ShownBy(app) == ShownFor(LoadedRecords(both)));
    EXPECT_EQ(FolderNames(app.RunDirectory()), kProgramAndCatalogue);
  }
  RemoveTree(folder);
}

// Modify reads the box once, at the click. A click in the list while its pass
// runs (one event per record) puts a search result into the box; the file
// must get the text the user typed, never that result.
TEST(RefusalsModifyTest, AListClickDuringTheModifyPassStoresNoSearchResult) {
  std::string file;
  for (int i = 0; i < 100; ++i) file += FirstRunFile();
  RunningApp app(file);
  ASSERT_TRUE(app.Start(22300, 60000));
  const int waitItem = app.FindListItem("WAIT");
  const int xlat = app.FindListItem("XLAT");
  ASSERT_GE(waitItem, 0);
  ASSERT_GE(xlat, 0);
  app.SelectListItem(waitItem);
  app.SetText(Box(app), "WAIT  用户 写的注解");

  // Posted behind the click, they can only be handled inside its pass.
  HWND list = app.Control(id::列表框1);
  PostMessageW(app.Control(id::按钮_修改), BM_CLICK, 0, 0);
  PostMessageW(list, LB_SETCURSEL, static_cast<WPARAM>(xlat), 0);
  PostMessageW(GetParent(list), WM_COMMAND, MAKEWPARAM(id::列表框1, LBN_SELCHANGE),
               reinterpret_cast<LPARAM>(list));
  bool searched = false;
  std::string shown;
  WaitUntil(
      [&] {
        shown = app.Text(Box(app));
        searched = searched || shown.rfind("XLAT", 0) == 0;
        return shown == "亲：修改注解成功！";
      },
      60000);
  EXPECT_TRUE(searched) << "the list click was not handled during the pass";
  EXPECT_EQ(shown, "亲：修改注解成功！");

  std::vector<std::string> lines = LinesOf(LoadedRecords(file));
  std::reverse(lines.begin(), lines.end());
  int replaced = 0;
  for (std::string& line : lines) {
    if (StartsRecordOf(line, "WAIT")) {
      line = "WAIT   用户写的注解";
      ++replaced;
    }
  }
  ASSERT_EQ(replaced, 300);
  const std::string expected = FileOf(lines);
  const std::optional<std::string> written = app.CatalogueBytes();
  ASSERT_TRUE(written);
  EXPECT_EQ(written->size(), expected.size());
  EXPECT_TRUE(*written == expected);
  EXPECT_EQ(app.Text(app.Control(id::标签_指令个数)), "共有：22300条汇编指令！");
}

// The selected record was renamed in an editor after the list was loaded:
// Modify and Delete write nothing, say the mnemonic is gone, keep the box's
// text and list the file as it is now.
TEST(RefusalsRenamedTest, ARecordRenamedFromOutsideIsNeitherModifiedNorDeleted) {
  std::string renamed = FirstRunFile();
  const std::size_t at = renamed.find("\r\nXLAT ") + 2;
  ASSERT_EQ(renamed.find("\r\nXLAT ", at), std::string::npos);  // the only XLAT
  renamed.replace(at, 4, "XLAT2");
  for (const Command& command : {kCommands[1], kCommands[2]}) {
    SCOPED_TRACE(command.what);
    RunningApp app(FirstRunFile());
    ASSERT_TRUE(app.Start(223));
    Prepare(app, command, "XLAT");
    const std::string typed = app.Text(Box(app));
    ASSERT_TRUE(WriteWholeFile(CataloguePath(app), renamed));
    const std::optional<unsigned long long> written = LastWriteTime(CataloguePath(app));
    Sleep(20);  // a rewrite would show in the file's time
    const Clicked clicked = Click(app, command.button);
    ASSERT_TRUE(clicked);
    ExpectWarning(clicked, {"已经没有助记符为“XLAT”的指令"});
    EXPECT_EQ(app.CatalogueBytes(), renamed);
    EXPECT_EQ(LastWriteTime(CataloguePath(app)), written);
    EXPECT_EQ(FolderNames(app.RunDirectory()), kProgramAndCatalogue);
    EXPECT_EQ(app.Text(Box(app)), typed);
    EXPECT_TRUE(ShownBy(app) == ShownFor(LoadedRecords(renamed)));
    EXPECT_GE(app.FindListItem("XLAT2"), 0);
    EXPECT_EQ(app.FindListItem("XLAT"), LB_ERR);
  }
}

// Another program holds the file. Unshared at start-up, the load cannot read
// it and says so, and a command refuses with the same words. Held while a
// command saves: shared for reading, the rename is refused and the warning
// says the file is in use; unshared, the command cannot even read the file
// again and says that.
TEST(RefusalsHeldTest, EachWarningSaysTheFileIsHeldOrUnreadable) {
  {
    SCOPED_TRACE("unshared from start-up on");
    RunningApp app(FirstRunFile());
    HeldFile held(CataloguePath(app), false);
    ASSERT_TRUE(held.Held());
    ASSERT_TRUE(app.Start(0));
    ExpectWarning(SeenAtStartUp(app.CloseMessageBox()), {"无法读取", "不会改写这个文件"});
    app.SetText(Box(app), "zzz  新 的");
    const Snapshot before = TakeSnapshot(app);
    const Clicked clicked = Click(app, id::按钮_添加);
    ASSERT_TRUE(clicked);
    ExpectWarning(clicked, {"无法读取"});
    ExpectUnchanged(app, before);
    held.Release();
    EXPECT_EQ(app.CatalogueBytes(), FirstRunFile());
  }
  struct Case {
    bool sharedRead;
    const Command& command;
    const char* saying;
  };
  const Case cases[] = {
      {true, kCommands[0], "正被其他程序占用"},
      {true, kCommands[2], "正被其他程序占用"},
      {false, kCommands[1], "无法读取"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.command.what) +
                 (c.sharedRead ? ", shared for reading" : ", unshared"));
    RunningApp app(FirstRunFile());
    ASSERT_TRUE(app.Start(223));
    Prepare(app, c.command, "WAIT");
    const Snapshot before = TakeSnapshot(app);
    HeldFile held(CataloguePath(app), c.sharedRead);
    ASSERT_TRUE(held.Held());
    const Clicked clicked = Click(app, c.command.button);
    ASSERT_TRUE(clicked);
    ExpectWarning(clicked, {c.saying});
    held.Release();
    // Unshared, it could not be read either: the list shows it as read last.
    ExpectUnchanged(app, before);
    EXPECT_EQ(app.CatalogueBytes(), FirstRunFile());
    EXPECT_EQ(FolderNames(app.RunDirectory()), kProgramAndCatalogue);
  }
}

}  // namespace
}  // namespace quenstrel::e2e
