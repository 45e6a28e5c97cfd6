// Other writers of the catalogue on the running program: the user appending
// a record in an editor while the program runs, and a second copy of the
// program on the same folder, one after the other and at the same moment.
// Every record either of them wrote is in the file afterwards.
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>

#include "shell/win32/control_ids.h"
#include "tests/e2e/driver_win.h"
#include "tests/e2e/editing_support_win.h"
#include "tests/e2e/oracle.h"

namespace quenstrel::e2e {
namespace {

namespace id = control_id;

constexpr char kAdded[] = "ZZZ   新的";
const std::string kAppended = "WAIT   外加的等待.\r\nAPPENDED   外来的记录.\r\n";

std::wstring CataloguePath(const RunningApp& app) {
  return app.RunDirectory() + L"\\" + kCatalogueName;
}

bool Appended(const RunningApp& app) {
  const std::optional<std::string> file = app.CatalogueBytes();
  return file && WriteWholeFile(CataloguePath(app), *file + kAppended);
}

// The file each command writes over the records `lines` (ascending).
std::string Written(const EditCommand& command, std::vector<std::string> lines) {
  if (command.button == id::按钮_添加) {
    lines.push_back(kAdded);
  } else if (command.button == id::按钮_修改) {
    std::reverse(lines.begin(), lines.end());
    for (std::string& line : lines) {
      if (line.rfind("WAIT ", 0) == 0) line = "WAIT   新的注解";
    }
  } else {
    std::erase_if(lines, [](const std::string& line) { return line.rfind("WAIT ", 0) == 0; });
  }
  return FileOf(lines);
}

// Two records appended from outside after the start-up load, one of them a
// fourth WAIT: Add keeps them, Modify and Delete act on all four WAIT.
TEST(OtherWritersTest, EachCommandWorksOnTheFileAsItIsNow) {
  const std::vector<std::string> current = LinesOf(LoadedRecords(FirstRunFile() + kAppended));
  ASSERT_EQ(current.size(), 225u);
  const char* messages[] = {"亲：添加汇编指令成功！", "亲：修改注解成功！",
                            "亲：删除汇编指令成功！"};
  for (int k = 0; k < 3; ++k) {
    const EditCommand& command = kEditCommands[k];
    SCOPED_TRACE(command.what);
    RunningApp app(FirstRunFile());
    ASSERT_TRUE(app.Start(223));
    PrepareCommand(app, command);
    ASSERT_TRUE(Appended(app));
    const Clicked clicked = Click(app, command.button);
    ASSERT_TRUE(clicked);
    EXPECT_FALSE(clicked.box) << clicked.Message();
    EXPECT_EQ(app.Text(app.Control(id::编辑框_功能)), messages[k]);
    const std::string file = Written(command, current);
    EXPECT_EQ(app.CatalogueBytes(), file);
    EXPECT_TRUE(ShownBy(app) == ShownFor(LoadedRecords(file)));
    ASSERT_TRUE(app.Start());
    EXPECT_TRUE(ShownBy(app) == ShownFor(LoadedRecords(file)));
  }
}

// Two copies started on one folder, each adding a record.
TEST(OtherWritersTest, TwoCopiesOnOneFolderKeepBothRecords) {
  RunningApp first(FirstRunFile());
  RunningApp second(PreparedDirectory{first.RunDirectory()});
  ASSERT_TRUE(first.Start(223));
  ASSERT_TRUE(second.Start(223));
  first.SetText(first.Control(id::编辑框_功能), "one  第一");
  const Clicked one = Click(first, id::按钮_添加);
  ASSERT_TRUE(one);
  EXPECT_FALSE(one.box) << one.Message();
  second.SetText(second.Control(id::编辑框_功能), "two  第二");
  const Clicked two = Click(second, id::按钮_添加);
  ASSERT_TRUE(two);
  EXPECT_FALSE(two.box) << two.Message();
  EXPECT_EQ(second.Text(second.Control(id::编辑框_功能)), "亲：添加汇编指令成功！");

  std::vector<std::string> lines = LinesOf(SortedBuiltInRecords());
  lines.push_back("ONE   第一");
  lines = LinesOf(RecordsOf(lines));
  lines.push_back("TWO   第二");
  EXPECT_EQ(second.CatalogueBytes(), FileOf(lines));
  EXPECT_TRUE(ShownBy(second) == ShownFor(LoadedRecords(FileOf(lines))));
}

// Both copies save a catalogue of 1000 times the built-in one at the same
// moment: each pass takes long enough that both start from the same file,
// so whichever replaces second finds the file changed, and adds its record
// again to the newer file.
TEST(OtherWritersTest, TwoCopiesSavingAtOnceKeepBothRecords) {
  std::string large;
  for (int k = 0; k < 1000; ++k) large += FirstRunFile();
  RunningApp first(large);
  RunningApp second(PreparedDirectory{first.RunDirectory()});
  ASSERT_TRUE(first.Start(223000, 60000));
  ASSERT_TRUE(second.Start(223000, 60000));
  first.SetText(first.Control(id::编辑框_功能), "one  第一");
  second.SetText(second.Control(id::编辑框_功能), "two  第二");
  PostMessageW(first.Control(id::按钮_添加), BM_CLICK, 0, 0);
  PostMessageW(second.Control(id::按钮_添加), BM_CLICK, 0, 0);
  auto done = [](const RunningApp& app) {
    return app.Text(app.Control(id::编辑框_功能)) == "亲：添加汇编指令成功！";
  };
  EXPECT_TRUE(WaitUntil([&] { return done(first) && done(second); }, 120000));

  const std::optional<std::string> file = first.CatalogueBytes();
  ASSERT_TRUE(file.has_value());
  std::vector<std::string> expected = LinesOf(LoadedRecords(large));
  expected.push_back("ONE   第一");
  expected.push_back("TWO   第二");
  std::sort(expected.begin(), expected.end());
  EXPECT_TRUE(LinesOf(LoadedRecords(*file)) == expected);
  EXPECT_EQ(FolderNames(first.RunDirectory()),
            (std::vector<std::wstring>{L"Quenstrel.exe", kCatalogueName}));
}

}  // namespace
}  // namespace quenstrel::e2e
