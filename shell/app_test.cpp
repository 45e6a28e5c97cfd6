/*
 * Drives App through a fake window and a fake file system, and checks what each event leaves in
 * the window's controls. Each AppTest starts from a five-record catalogue file in the run
 * directory and a created window, so the list is already loaded and sorted. The fake window's
 * queue stands in for events that wait during a search: a queued action runs inside App::Search,
 * which lets tests nest typing, clicks, a quit or a memory failure inside a running handler.
 * PanelLoggingWindow records the picture panel's calls in order, so the label handlers can be
 * checked.
 */
#include "shell/app.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <new>
#include <string>
#include <vector>

#include "catalogue/record.h"
#include "resources/resources.h"
#include "tests/fakes/fake_file_system.h"
#include "tests/fakes/fake_window.h"
#include "text/text.h"

namespace quenstrel {
namespace {

using Texts = std::vector<std::string>;

class AppTest : public testing::Test {
 protected:
  void SetUp() override {
    // Each record is a mnemonic, spaces, a description, trailing spaces and CRLF. The list sorts
    // them, so index 2 is MOV and index 4 is XCHG.
    fs.files[fs.runDirectory + "\\汇编指令集.txt"] =
        "MOV     传送字或字节.  \r\n"
        "MOVSX   先符号扩展,再传送.  \r\n"
        "FCMOVB  ST(0),ST(i)  <时传送  \r\n"
        "XCHG    交换寄存器.  \r\n"
        "CMPXCHG 比较并交换.  \r\n";
    app.OnWindowCreated();
  }
  // Works like a keystroke: the box's text changes first, then the change event fires.
  void Type(const std::string& text) {
    window.queryText = text;
    app.OnQueryTextChanged();
  }
  // Reads back the mnemonics listed in the description box, one per line, in the order shown, so
  // tests compare matches without the padding between fields.
  Texts ShownMnemonics() {
    Texts result;
    for (const std::string& line : CutLines(window.descriptionText)) {
      result.push_back(TakeField(line, " ", kMnemonicField));
    }
    return result;
  }

  FakeFileSystem fs;
  FakeWindow window;
  App app{window, fs};
};

TEST_F(AppTest, CreationLoadsThenAttachesTheSkinThenFocusesTheQuery) {
  FakeWindow fresh;
  App other(fresh, fs);
  bool attached = false;
  // The hook checks the order OnWindowCreated keeps: the list and count caption are filled before
  // the skin is attached, and focus comes only after.
  other.attachSkin = [&] {
    attached = true;
    EXPECT_EQ(fresh.items.size(), 5u);  // the list is complete first
    EXPECT_EQ(fresh.countCaption, "共有：5条汇编指令！");
    EXPECT_FALSE(fresh.queryFocused);
  };
  other.OnWindowCreated();
  EXPECT_TRUE(attached);
  EXPECT_TRUE(fresh.queryFocused);
  EXPECT_EQ(fresh.items, (Texts{"CMPXCHG", "FCMOVB", "MOV", "MOVSX", "XCHG"}));
}

TEST_F(AppTest, TypingSearchesMnemonicsUpperCasedAndEndsAtTheLastLine) {
  Type("mov");
  const std::string lower = window.descriptionText;
  // Lower case finds the same records as upper case because the query is upper-cased; FCMOVB shows
  // that a match inside a mnemonic counts.
  EXPECT_EQ(ShownMnemonics(), (Texts{"FCMOVB", "MOV", "MOVSX"}));
  EXPECT_TRUE(window.descriptionShowsEnd);
  Type("MOV");
  EXPECT_EQ(window.descriptionText, lower);
  // An empty query and one with a trailing space both leave the box empty.
  Type("");
  EXPECT_EQ(window.descriptionText, "");
  Type("mov ");
  EXPECT_EQ(window.descriptionText, "");
}

TEST_F(AppTest, EnterSearchesDescriptionsByInitialsAndShowsFromTheStart) {
  window.queryText = "jcq";
  app.OnQueryKeyDown(65);  // other keys act only through the change event
  EXPECT_EQ(window.descriptionText, "");
  // Enter runs the initials search: the lower-case jcq finds XCHG through its description. The
  // result is set, not appended, so the box shows from its start.
  app.OnQueryKeyDown(13);
  EXPECT_EQ(ShownMnemonics(), Texts{"XCHG"});
  EXPECT_FALSE(window.descriptionShowsEnd);
  window.queryText = "寄存器";
  app.OnQueryKeyDown(13);
  EXPECT_EQ(ShownMnemonics(), Texts{"XCHG"});
  // Upper-case initials find nothing here, and an empty query clears text left over from before.
  window.queryText = "JCQ";
  app.OnQueryKeyDown(13);
  EXPECT_EQ(window.descriptionText, "");
  window.descriptionText = "old";
  window.queryText = "";
  app.OnQueryKeyDown(13);
  EXPECT_EQ(window.descriptionText, "");
}

TEST_F(AppTest, SelectingShowsEveryMnemonicThatContainsTheItem) {
  window.selectedIndex = 2;  // MOV
  app.OnListItemSelected();
  EXPECT_EQ(ShownMnemonics(), (Texts{"FCMOVB", "MOV", "MOVSX"}));
  EXPECT_FALSE(window.descriptionShowsEnd);
  // With nothing selected the box is emptied rather than keeping the earlier result.
  window.selectedIndex = -1;
  app.OnListItemSelected();
  EXPECT_EQ(window.descriptionText, "");
}

TEST_F(AppTest, ANestedChangeEmptiesAndAppendsAndTheOlderResultFollows) {
  window.queryText = "XCHG";
  window.Queue([&] { Type("MOVS"); });  // the user types on during the search
  // The queued typing runs inside this search: it empties the box and appends MOVSX. The outer
  // XCHG search then appends CMPXCHG and XCHG after it.
  app.OnQueryTextChanged();
  EXPECT_EQ(ShownMnemonics(), (Texts{"MOVSX", "CMPXCHG", "XCHG"}));
}

TEST_F(AppTest, AResumedEnterOrSelectionSetsItsOwnResult) {
  window.queryText = "jcq";
  window.Queue([&] { Type("MOV"); });
  // Enter sets its result after the nested typing appended the MOV matches, so only XCHG remains.
  // The selection below replaces the nested MOVSX result in the same way.
  app.OnQueryKeyDown(13);
  EXPECT_EQ(ShownMnemonics(), Texts{"XCHG"});

  window.selectedIndex = 4;  // XCHG
  window.Queue([&] { Type("MOVSX"); });
  app.OnListItemSelected();
  EXPECT_EQ(ShownMnemonics(), (Texts{"CMPXCHG", "XCHG"}));
}

TEST_F(AppTest, AWindowClosedDuringASearchEndsTheProgramAfterIt) {
  window.queryText = "MOV";
  // The search takes no queued event after the quit request. It still shows its own result, and
  // the quit takes effect once the message loop runs.
  window.QueueQuit();
  window.Queue([&] { ADD_FAILURE() << "nothing after the quit request runs"; });
  app.OnQueryTextChanged();
  EXPECT_EQ(ShownMnemonics(), (Texts{"FCMOVB", "MOV", "MOVSX"}));
  window.RunMessageLoop();
  EXPECT_TRUE(window.quit);
}

TEST_F(AppTest, ButtonsShowTheirMessageWhenTheWriteSucceeded) {
  window.descriptionText = "add  添加.";
  // Add reads its record from the description box. The lower-case add is listed as ADD at index 0,
  // and after the reload six items show.
  app.OnAddClicked();
  EXPECT_EQ(window.descriptionText, "亲：添加汇编指令成功！");
  EXPECT_EQ(window.items.size(), 6u);
  EXPECT_EQ(window.selectedIndex, -1);  // the reload leaves nothing selected

  window.selectedIndex = 0;  // ADD
  window.descriptionText = "ADD  加.";
  app.OnModifyClicked();
  EXPECT_EQ(window.descriptionText, "亲：修改注解成功！");
  // The stored record is laid out anew, with three spaces after ADD where two were typed.
  EXPECT_EQ(app.catalogue().records.front(), "ADD   加.");

  window.selectedIndex = 0;
  app.OnDeleteClicked();
  EXPECT_EQ(window.descriptionText, "亲：删除汇编指令成功！");
  EXPECT_EQ(window.items.front(), "CMPXCHG");

  EXPECT_TRUE(window.warnings.empty());
}

// A command that writes nothing says why in a message box and leaves the
// user's text in the box.
TEST_F(AppTest, ACommandThatWritesNothingSaysWhy) {
  // One failing write: add refuses and warns, naming the file and saying it stays as it was, and
  // the typed record stays in the box.
  fs.failingWrites = 1;
  window.descriptionText = "NOP  空.";
  app.OnAddClicked();
  EXPECT_EQ(window.descriptionText, "NOP  空.");
  ASSERT_EQ(window.warnings.size(), 1u);
  EXPECT_NE(window.warnings[0].find("保存“汇编指令集.txt”失败"), std::string::npos);
  EXPECT_NE(window.warnings[0].find("保持原样"), std::string::npos);

  // With no selection, delete and modify each warn, and both use the same text.
  window.selectedIndex = -1;
  app.OnDeleteClicked();
  app.OnModifyClicked();
  EXPECT_EQ(window.descriptionText, "NOP  空.");
  ASSERT_EQ(window.warnings.size(), 3u);
  EXPECT_NE(window.warnings[1].find("没有选中指令"), std::string::npos);
  EXPECT_EQ(window.warnings[2], window.warnings[1]);

  // Renamed from outside since the list showed it.
  window.selectedIndex = 4;  // XCHG
  // The file changes on disk after the list was loaded. Modify refuses because XCHG is no longer
  // in the file, yet the list now shows the file's own record.
  fs.files[fs.runDirectory + "\\汇编指令集.txt"] = "XCHG2   交换.  \r\n";
  app.OnModifyClicked();
  ASSERT_EQ(window.warnings.size(), 4u);
  EXPECT_NE(window.warnings[3].find("没有助记符为“XCHG”的指令"), std::string::npos);
  EXPECT_EQ(window.descriptionText, "NOP  空.");
  EXPECT_EQ(window.items, Texts{"XCHG2"});
}

// A file that cannot be read, or not taken in whole, is told about once the
// load is done; so is a list that could not take every record.
TEST(AppStartTest, ALoadThatCouldNotTakeInTheWholeFileSaysSo) {
  FakeFileSystem fs;
  const std::string path = fs.runDirectory + "\\汇编指令集.txt";
  // An unreadable file gives one warning after the load and a count of zero.
  fs.unreadable.insert(path);
  FakeWindow window;
  App app(window, fs);
  app.OnWindowCreated();
  ASSERT_EQ(window.warnings.size(), 1u);
  EXPECT_NE(window.warnings[0].find("无法读取"), std::string::npos);
  EXPECT_EQ(window.countCaption, "共有：0条汇编指令！");

  fs.unreadable.clear();
  fs.files[path] = "A  1\r\nB  价\x80\r\nC  3\r\n";
  FakeWindow second;
  App again(second, fs);
  again.OnWindowCreated();
  ASSERT_EQ(second.warnings.size(), 1u);
  EXPECT_NE(second.warnings[0].find("第2行"), std::string::npos);

  fs.files[path] = "A  1\r\nB  2\r\nC  3\r\n";
  FakeWindow full;
  // listRoom caps the fake list at two items, so the warning gives both the record count of 3 and
  // the 2 shown.
  full.listRoom = 2;
  App third(full, fs);
  third.OnWindowCreated();
  ASSERT_EQ(full.warnings.size(), 1u);
  EXPECT_NE(full.warnings[0].find("共有3条指令"), std::string::npos);
  EXPECT_NE(full.warnings[0].find("前2条"), std::string::npos);
  full.selectedIndex = 0;
  full.descriptionText = "A  x";
  // Modify reloads and meets the same cap. WarnAboutLoad compares the text with the last warning
  // shown and stays silent.
  third.OnModifyClicked();  // the same list again: not told twice
  EXPECT_EQ(full.warnings.size(), 1u);
}

// Memory that runs out in a search ends the search with a word; the program
// goes on.
TEST_F(AppTest, AHandlerThatRunsOutOfMemorySaysSoAndTheProgramGoesOn) {
  // The throw happens inside the MOV search, so Guarded catches the bad_alloc and warns. The next
  // search runs normally.
  window.Queue([] { throw std::bad_alloc(); });
  Type("MOV");
  ASSERT_EQ(window.warnings.size(), 1u);
  EXPECT_NE(window.warnings[0].find("内存不足"), std::string::npos);
  Type("XCHG");
  EXPECT_EQ(ShownMnemonics(), (Texts{"CMPXCHG", "XCHG"}));
}

TEST_F(AppTest, AClickDuringACommandsPassIsIgnored) {
  struct Case {
    const char* name;
    std::function<void()> start;
  };
  const Case cases[] = {
      {"add",
       [&] {
         window.descriptionText = "NOP  空.";
         app.OnAddClicked();
       }},
      {"modify",
       [&] {
         window.selectedIndex = 2;
         window.descriptionText = "MOV  x";
         app.OnModifyClicked();
       }},
      {"delete",
       [&] {
         window.selectedIndex = 2;
         app.OnDeleteClicked();
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const int writesBefore = fs.writeCalls;
    // The running command's pass runs this action, which tries all three buttons. commandRunning_
    // makes each of them return at once, so the write count rises by exactly one.
    window.Queue([&] {
      window.selectedIndex = 0;
      window.descriptionText = "INT  中断.";
      app.OnAddClicked();
      app.OnModifyClicked();
      app.OnDeleteClicked();
    });
    c.start();
    EXPECT_EQ(fs.writeCalls, writesBefore + 1);
    // An empty queue shows the nested clicks did run, so the single write means they were ignored.
    EXPECT_TRUE(window.pending.empty());
    // Only the running command wrote; its reload is complete and consistent.
    EXPECT_EQ(window.items.size(), app.catalogue().records.size());
  }
  // INT, offered by each ignored add, never reaches the list.
  EXPECT_EQ(std::count(window.items.begin(), window.items.end(), "INT"), 0);
}

// The panel's operations in the order they are called; the fake keeps the state.
class PanelLoggingWindow : public FakeWindow {
 public:
  std::vector<std::string> panelCalls;

  void ShowPicturePanel() override {
    panelCalls.push_back("show");
    FakeWindow::ShowPicturePanel();
  }
  void HidePicturePanel() override {
    panelCalls.push_back("hide");
    FakeWindow::HidePicturePanel();
  }
  void SetPanelPicture(std::string_view pngBytes) override {
    // The picture is named by comparing its bytes with the two resources.
    panelCalls.push_back(pngBytes == FormatPicture()   ? "format"
                         : pngBytes == DeletePicture() ? "delete"
                                                       : "other");
    FakeWindow::SetPanelPicture(pngBytes);
  }
};

class PicturePanelTest : public testing::Test {
 protected:
  void SetUp() override {
    fs.files[fs.runDirectory + "\\汇编指令集.txt"] =
        "MOV     传送字或字节.  \r\nXCHG    交换寄存器.  \r\n";
    app.OnWindowCreated();
  }
  std::string Shown() const {
    if (!window.panelVisible) return "hidden";
    return window.panelPicture == FormatPicture()   ? "format"
           : window.panelPicture == DeletePicture() ? "delete"
                                                    : "other";
  }

  FakeFileSystem fs;
  PanelLoggingWindow window;
  App app{window, fs};
};

TEST_F(PicturePanelTest, EachLabelShowsItsPictureAndThePanelHidesItself) {
  EXPECT_EQ(Shown(), "hidden");
  struct Step {
    const char* press;
    const char* shown;
    Texts calls;  // show before the picture, so only the new picture is painted
  };
  // Pressing the same label twice shows its picture again. A panel press hides the panel, and the
  // next label press shows the panel before setting the new picture.
  const Step steps[] = {
      {"格式", "format", {"show", "format"}}, {"格式", "format", {"show", "format"}},
      {"删除", "delete", {"show", "delete"}}, {"删除", "delete", {"show", "delete"}},
      {"格式", "format", {"show", "format"}}, {"panel", "hidden", {"hide"}},
      {"删除", "delete", {"show", "delete"}}, {"panel", "hidden", {"hide"}},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.press);
    window.panelCalls.clear();
    const std::string press = step.press;
    if (press == "格式") app.OnFormatLabelPressed();
    if (press == "删除") app.OnDeleteLabelPressed();
    if (press == "panel") app.OnPicturePanelPressed();
    EXPECT_EQ(Shown(), step.shown);
    EXPECT_EQ(window.panelCalls, step.calls);
  }
  EXPECT_EQ(window.panelPicture, DeletePicture());  // hiding keeps the picture
}

TEST_F(PicturePanelTest, OtherEventsLeaveThePanelAndStillFillTheBoxBeneathIt) {
  app.OnFormatLabelPressed();
  window.panelCalls.clear();
  window.queryText = "xch";
  app.OnQueryTextChanged();
  // Records show padded to a 15-column mnemonic field: XCHG plus 11 spaces, MOV plus 12. The
  // stored trailing spaces are dropped, and each line ends with CRLF.
  EXPECT_EQ(window.descriptionText, "XCHG           交换寄存器.\r\n");
  window.queryText = "jh";
  app.OnQueryKeyDown(13);
  EXPECT_EQ(window.descriptionText, "XCHG           交换寄存器.\r\n");
  window.selectedIndex = 0;
  app.OnListItemSelected();
  EXPECT_EQ(window.descriptionText, "MOV            传送字或字节.\r\n");
  window.descriptionText = "NOP  空.";
  app.OnAddClicked();
  EXPECT_EQ(window.descriptionText, "亲：添加汇编指令成功！");
  window.selectedIndex = 0;
  app.OnModifyClicked();
  window.selectedIndex = 0;
  app.OnDeleteClicked();
  EXPECT_EQ(window.descriptionText, "亲：删除汇编指令成功！");
  // The label's panel stays up through searches and edits, and none of them makes a panel call.
  EXPECT_EQ(Shown(), "format");
  EXPECT_EQ(window.panelCalls, Texts{});
}

}  // namespace
}  // namespace quenstrel
