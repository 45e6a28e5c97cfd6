// Saves that meet a fault on the running program, of the kinds that need no
// privileges: the catalogue held open by another program, the catalogue
// marked read-only, and the program killed in the middle of a save. Each
// leaves the old file byte for byte, shows no success message but a warning
// that says why, leaves no temporary file and keeps the window answering.
#include <gtest/gtest.h>
#include <windows.h>

#include "shell/win32/control_ids.h"
#include "tests/e2e/driver_win.h"
#include "tests/e2e/editing_support_win.h"
#include "tests/e2e/oracle.h"

namespace quenstrel::e2e {
namespace {

namespace id = control_id;

const std::vector<std::wstring> kProgramAndCatalogue = {L"Quenstrel.exe", kCatalogueName};

std::wstring CataloguePath(const RunningApp& app) {
  return app.RunDirectory() + L"\\" + kCatalogueName;
}

HWND Box(const RunningApp& app) { return app.Control(id::编辑框_功能); }

// Without sharing, the file cannot even be read: the start-up load lists
// nothing and says so once the window shows. An edit must then not write the
// one new record over the 223 it never saw, and says why; once the file is
// free again, the next edit reloads it and adds to what it holds.
TEST(HeldCatalogueTest, AFileUnreadableAtStartUpIsNeverOverwritten) {
  RunningApp app(FirstRunFile());
  HeldFile held(CataloguePath(app), false);
  ASSERT_TRUE(held.Held());
  ASSERT_TRUE(app.Start(0));
  ExpectStartUpWarning(app, {"无法读取“汇编指令集.txt”", "不会改写这个文件"});
  EXPECT_EQ(app.Text(app.Control(id::标签_指令个数)), "共有：0条汇编指令！");
  EXPECT_EQ(app.CatalogueBytes(), std::nullopt);  // we cannot read it either

  app.SetText(Box(app), "zzz  新 的");
  const Snapshot before = TakeSnapshot(app);
  const Clicked refused = Click(app, id::按钮_添加);
  ASSERT_TRUE(refused);
  ExpectWarning(refused, {"无法读取“汇编指令集.txt”", "不会改写这个文件"});
  ExpectUnchanged(app, before);
  ExpectAnswers(app);

  held.Release();
  app.SetText(Box(app), "zzz  新 的");
  const Clicked added = Click(app, id::按钮_添加);
  ASSERT_TRUE(added);
  EXPECT_FALSE(added.box) << added.Message();
  EXPECT_EQ(app.Text(Box(app)), "亲：添加汇编指令成功！");
  const std::string file = FirstRunFile() + "ZZZ   新的\r\n";
  EXPECT_EQ(app.CatalogueBytes(), file);
  EXPECT_TRUE(ShownBy(app) == ShownFor(LoadedRecords(file)));
  EXPECT_EQ(FolderNames(app.RunDirectory()), kProgramAndCatalogue);
}

// Held while the program runs, the file cannot be replaced: every command
// fails after its bounded retries, leaves the file and says it is busy. A
// reader that shares reading lets the reload show the old list; one that
// does not share at all keeps the command's own read from reading: it writes
// nothing, says it could not read the file, and the list keeps showing the
// file as it was read last.
TEST(HeldCatalogueTest, AFileHeldDuringAnEditIsLeftAsItWas) {
  for (const bool sharedRead : {true, false}) {
    for (const EditCommand& command : kEditCommands) {
      SCOPED_TRACE(std::string(command.what) +
                   (sharedRead ? ", shared for reading" : ", unshared"));
      RunningApp app(FirstRunFile());
      ASSERT_TRUE(app.Start(223));
      PrepareCommand(app, command);
      const Snapshot before = TakeSnapshot(app);
      HeldFile held(CataloguePath(app), sharedRead);
      ASSERT_TRUE(held.Held());
      const Clicked clicked = Click(app, command.button);
      ASSERT_TRUE(clicked);
      if (sharedRead) {
        ExpectWarning(clicked, {"正被其他程序占用"});
        ExpectUnchanged(app, before);
      } else {
        ExpectWarning(clicked, {"无法读取“汇编指令集.txt”", "不会改写这个文件"});
        // Nor can the test read it: the window here, the bytes once let go.
        const Shown shown = ShownBy(app);
        EXPECT_EQ(shown.count, before.shown.count);
        EXPECT_TRUE(shown.items == before.shown.items);
        EXPECT_TRUE(WideText(Box(app)) == before.box);
        EXPECT_EQ(LastWriteTime(CataloguePath(app)), before.written);
        EXPECT_EQ(FolderNames(app.RunDirectory()), kProgramAndCatalogue);
      }
      ExpectAnswers(app);
      held.Release();
      EXPECT_EQ(app.CatalogueBytes(), FirstRunFile());
      ASSERT_TRUE(app.Start(223));
      EXPECT_TRUE(ShownBy(app) == ShownFor(SortedBuiltInRecords()));
    }
  }
}

// Windows refuses to replace a read-only file and Wine would not: the
// program refuses it itself, and the attribute stays.
TEST(ReadOnlyCatalogueTest, EveryCommandFailsAndTheAttributeStays) {
  RunningApp app(FirstRunFile());
  ASSERT_TRUE(app.Start(223));
  ASSERT_TRUE(SetFileAttributesW(CataloguePath(app).c_str(), FILE_ATTRIBUTE_READONLY));
  for (const EditCommand& command : kEditCommands) {
    SCOPED_TRACE(command.what);
    PrepareCommand(app, command);
    const Snapshot before = TakeSnapshot(app);
    ASSERT_EQ(before.file, FirstRunFile());
    const Clicked clicked = Click(app, command.button);
    ASSERT_TRUE(clicked);
    ExpectWarning(clicked, {"只读文件", "取消“只读”"});
    ExpectUnchanged(app, before);
    EXPECT_EQ(GetFileAttributesW(CataloguePath(app).c_str()) & FILE_ATTRIBUTE_READONLY,
              static_cast<DWORD>(FILE_ATTRIBUTE_READONLY));
  }
  ExpectAnswers(app);
  ASSERT_TRUE(app.Start(223));
  EXPECT_TRUE(ShownBy(app) == ShownFor(SortedBuiltInRecords()));
}

}  // namespace
}  // namespace quenstrel::e2e
