// The three editing commands on the running program: each one's file, list,
// count and message, and what a restart then shows; and the commands that
// must write nothing, and the warning each shows instead.
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>

#include "shell/win32/control_ids.h"
#include "tests/e2e/driver_win.h"
#include "tests/e2e/editing_support_win.h"
#include "tests/e2e/oracle.h"
#include "text/win32/encoding_win.h"

namespace quenstrel::e2e {
namespace {

namespace id = control_id;

const std::vector<std::wstring> kProgramAndCatalogue = {L"Quenstrel.exe", kCatalogueName};

class EditingTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(app.Start(223)); }

  HWND Box() const { return app.Control(id::编辑框_功能); }
  std::string BoxText() const { return app.Text(Box()); }
  void Select(const std::string& mnemonic) const {
    const int index = app.FindListItem(mnemonic);
    ASSERT_GE(index, 0) << mnemonic;
    app.SelectListItem(index);
  }
  bool NothingSelected() const {
    return SendMessageW(app.Control(id::列表框1), LB_GETCURSEL, 0, 0) == LB_ERR;
  }
  // The file holds `file`, the list and count show what it loads to, and a
  // restart in the same folder shows the same.
  void ExpectSavedAcrossARestart(const std::string& file, std::size_t count) {
    EXPECT_EQ(app.CatalogueBytes(), file);
    const std::vector<Record> loaded = LoadedRecords(file);
    EXPECT_EQ(loaded.size(), count);
    EXPECT_TRUE(ShownBy(app) == ShownFor(loaded));
    EXPECT_TRUE(NothingSelected());
    EXPECT_EQ(FolderNames(app.RunDirectory()), kProgramAndCatalogue);
    ASSERT_TRUE(app.Start(static_cast<int>(count)));
    EXPECT_TRUE(ShownBy(app) == ShownFor(loaded));
    EXPECT_EQ(app.CatalogueBytes(), file);
  }

  RunningApp app;
};

TEST_F(EditingTest, AddWritesTheRecordLastAndListsItSorted) {
  app.SetText(Box(), "lea2  取 有效 地址.");
  const Clicked clicked = Click(app, id::按钮_添加);
  ASSERT_TRUE(clicked);
  EXPECT_FALSE(clicked.box) << clicked.Message();
  EXPECT_EQ(BoxText(), "亲：添加汇编指令成功！");
  const std::string file = FirstRunFile() + "LEA2   取有效地址.\r\n";
  ExpectSavedAcrossARestart(file, 224);
  const int lea2 = app.FindListItem("LEA2");
  EXPECT_EQ(app.ListItem(lea2 - 1), "LEA");
}

TEST_F(EditingTest, ModifyGivesEveryWaitTheNewDescriptionAndWritesDescending) {
  Select("WAIT");
  EXPECT_EQ(BoxText(), MnemonicResult("WAIT"));  // FWAIT and the three WAIT
  app.SetText(Box(), "WAIT           等待 协处理器\r\n空闲.");
  const Clicked clicked = Click(app, id::按钮_修改);
  ASSERT_TRUE(clicked);
  EXPECT_FALSE(clicked.box) << clicked.Message();
  EXPECT_EQ(BoxText(), "亲：修改注解成功！");

  std::vector<std::string> lines = LinesOf(SortedBuiltInRecords());
  std::reverse(lines.begin(), lines.end());
  int replaced = 0;
  for (std::string& line : lines) {
    if (line.rfind("WAIT ", 0) == 0) {
      line = "WAIT   等待协处理器空闲.";
      ++replaced;
    }
  }
  ASSERT_EQ(replaced, 3);
  ExpectSavedAcrossARestart(FileOf(lines), 223);
}

TEST_F(EditingTest, DeleteRemovesEveryWaitAndWritesAscending) {
  Select("WAIT");
  const Clicked clicked = Click(app, id::按钮_删除);
  ASSERT_TRUE(clicked);
  EXPECT_FALSE(clicked.box) << clicked.Message();
  EXPECT_EQ(BoxText(), "亲：删除汇编指令成功！");
  std::vector<std::string> lines = LinesOf(SortedBuiltInRecords());
  std::erase_if(lines, [](const std::string& line) { return line.rfind("WAIT ", 0) == 0; });
  ExpectSavedAcrossARestart(FileOf(lines), 220);
  EXPECT_EQ(app.FindListItem("WAIT"), LB_ERR);
}

// Commands that would store nothing, or something other than what was
// typed, write nothing and say why in a warning; the typed text stays in the
// box.
TEST_F(EditingTest, CommandsThatWouldStoreNothingOrAQuestionMarkWriteNothingAndSayWhy) {
  struct Case {
    const char* what;
    const char* select;  // nothing selected when empty
    std::wstring box;
    int button;
    const char* saying;
  };
  const char* const kNothingSelected = "没有选中指令";
  const char* const kNoRecord = "功能框里没有可以添加的指令";
  const char* const kNotStorable = "功能框里有GBK编码无法保存的字符";
  const std::wstring emoji = L"ZZZ  \x7B11\xD83D\xDE00";  // 笑, then a surrogate pair
  const Case cases[] = {
      {"modify, nothing selected", "", L"MOV  \x65B0", id::按钮_修改, kNothingSelected},
      {"delete, nothing selected", "", L"MOV  \x65B0", id::按钮_删除, kNothingSelected},
      {"add, empty box", "", L"", id::按钮_添加, kNoRecord},
      {"add, only spaces", "", L"   \x3000 ", id::按钮_添加, kNoRecord},
      {"add, an emoji", "", emoji, id::按钮_添加, kNotStorable},
      {"modify, an emoji", "MOV", emoji, id::按钮_修改, kNotStorable},
      // Every line of it skipped by the reload.
      {"add, line ends and a full-width space", "", L"\r\n\x3000\r\n", id::按钮_添加, kNoRecord},
      // Stored as the lone byte 80, it would take the line end with it.
      {"add, a euro sign", "", L"ZZZ  \x4EF7\x20AC", id::按钮_添加, kNotStorable},
      {"modify, a euro sign", "MOV", L"MOV  \x4EF7\x20AC", id::按钮_修改, kNotStorable},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (*c.select) {
      Select(c.select);
    } else {
      SendMessageW(app.Control(id::列表框1), LB_SETCURSEL, static_cast<WPARAM>(-1), 0);
    }
    SetWideText(Box(), c.box);
    const Snapshot before = TakeSnapshot(app);
    ASSERT_EQ(before.file, FirstRunFile());
    ASSERT_EQ(before.box, c.box);
    Sleep(20);  // a rewrite would show in the file's time
    const Clicked clicked = Click(app, c.button);
    ASSERT_TRUE(clicked);
    ExpectWarning(clicked, {c.saying, "功能框里的文字没有改动"});
    ExpectUnchanged(app, before);
  }
  ExpectAnswers(app);
}

// Beside the built-in records, mnemonics that are no valid GBK: an invalid
// pair and a lone lead byte. The list shows both as "ZZ?", the mnemonic of
// another record, yet the selection search takes the stored bytes of the
// item selected. The load cannot take such a file in whole: it warns once the
// window shows, and Modify and Delete write nothing and name the first line
// to mend.
class OddMnemonicTest : public ::testing::Test {
 protected:
  // The first invalid pair, after the 223 built-in lines.
  static constexpr char kFirstFlaw[] = "第224行";
  static std::string File() {
    return FirstRunFile() + FileOf({"ZZ\x81\x7F   无效的字节对.  ", "ZZ?   问号.  ",
                                    "ZZ\x81\x7F   第二条.  ", "ZZ\x81  孤立的前导字节.  "});
  }

  void SetUp() override {
    ASSERT_TRUE(app.Start(227));
    ExpectStartUpWarning(app, {kFirstFlaw, "不属于GBK编码", "不会改写这个文件"});
  }

  HWND Box() const { return app.Control(id::编辑框_功能); }
  // What the window shows of `file`: GBK that the controls cannot hold
  // comes back as "?".
  static Shown ShownOnScreen(const std::string& file) {
    Shown shown = ShownFor(LoadedRecords(file));
    for (std::string& item : shown.items) item = GbkFromWide(WideFromGbk(item));
    return shown;
  }

  RunningApp app{File()};
};

TEST_F(OddMnemonicTest, SelectingAnItemSearchesForItsOwnBytes) {
  for (int index = 223; index < 227; ++index) {
    EXPECT_EQ(app.ListItem(index), "ZZ?") << index;
  }
  const std::vector<Record> records = LoadedRecords(File());
  for (int index = 223; index < 227; ++index) {
    const std::string& needle = records[static_cast<std::size_t>(index)].mnemonic;
    SCOPED_TRACE(needle);
    std::string result;
    for (const Record& record : records) {
      if (record.mnemonic.find(needle) != std::string::npos) result += ResultLine(record);
    }
    app.SelectListItem(index);
    EXPECT_EQ(app.Text(Box()), GbkFromWide(WideFromGbk(result)));
  }
}

// Ascending, the list shows ... "ZZ?", the lone lead, the pair twice.
TEST_F(OddMnemonicTest, ModifyAndDeleteOfTheSelectedBytesWriteNothingAndNameTheLine) {
  struct Case {
    const char* what;
    int item;
    const char* box;
    int button;
  };
  const Case cases[] = {
      {"delete the pair", 225, "", id::按钮_删除},
      {"modify the lone lead byte", 224, "ZZ  改过的注解.", id::按钮_修改},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    app.SelectListItem(c.item);
    app.SetText(Box(), c.box);
    const Snapshot before = TakeSnapshot(app);
    const Clicked clicked = Click(app, c.button);
    ASSERT_TRUE(clicked);
    ExpectWarning(clicked, {kFirstFlaw, "不会改写这个文件", "功能框里的文字没有改动"});
    ExpectUnchanged(app, before);
    EXPECT_EQ(app.CatalogueBytes(), File());
    EXPECT_TRUE(ShownBy(app) == ShownOnScreen(File()));
  }
  ASSERT_TRUE(app.Start(227));
  ExpectStartUpWarning(app, {kFirstFlaw});
  EXPECT_TRUE(ShownBy(app) == ShownOnScreen(File()));
  EXPECT_EQ(app.CatalogueBytes(), File());
}

}  // namespace
}  // namespace quenstrel::e2e
