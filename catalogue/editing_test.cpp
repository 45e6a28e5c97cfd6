#include "catalogue/editing.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <new>
#include <string>
#include <utility>
#include <vector>

#include "catalogue/record.h"
#include "resources/resources.h"
#include "tests/fakes/fake_catalogue_view.h"
#include "tests/fakes/fake_file_system.h"
#include "tests/fakes/scripted_pump.h"
#include "tests/support/reference.h"
#include "tests/support/saved_as.h"

namespace quenstrel {
namespace {

using Texts = std::vector<std::string>;
constexpr EditResult kDone = EditResult::kDone;

class EditingTest : public testing::Test {
 protected:
  void Start(const std::string& fileText) {
    fs.files[Path()] = fileText;
    LoadCatalogue(catalogue, fs, view);
  }
  void StartFromBuiltIn() { LoadCatalogue(catalogue, fs, view); }
  std::string Path() { return CatalogueFilePath(fs); }
  std::string& File() { return fs.files[Path()]; }
  EditingContext Context() { return {catalogue, fs, view, pump}; }
  EditResult Add(const std::string& box) {
    view.descriptionText = box;
    return AddInstruction(Context()).result;
  }
  EditResult Modify(const std::string& mnemonic, const std::string& box) {
    view.descriptionText = box;
    return ModifyInstruction(Context(), mnemonic).result;
  }
  EditResult Delete(const std::string& mnemonic) {
    return DeleteInstruction(Context(), mnemonic).result;
  }
  int Count(const std::string& item) {
    return static_cast<int>(std::count(view.items.begin(), view.items.end(), item));
  }

  FakeFileSystem fs;
  FakeCatalogueView view;
  ScriptedPump pump;
  Catalogue catalogue;
};

TEST_F(EditingTest, AddUpperCasesWritesTheRecordLastAndListsItSorted) {
  Start("MOV     b.  \r\nAND     a.  \r\n");
  ASSERT_EQ(Add("cmp  比较 两个 数."), kDone);
  EXPECT_EQ(File(), "AND     a.  \r\nMOV     b.  \r\nCMP   比较两个数.\r\n");
  EXPECT_EQ(view.items, (Texts{"AND", "CMP", "MOV"}));
  EXPECT_EQ(view.countCaption, CountText(3));
  EXPECT_EQ(pump.calls, 3);  // once per record of the file text

  ASSERT_EQ(Add("CMP x"), kDone);  // a mnemonic that exists already adds a second record
  EXPECT_EQ(view.items, (Texts{"AND", "CMP", "CMP", "MOV"}));
}

TEST_F(EditingTest, AddKeepsTheLinesOfAMultiLineBox) {
  Start("MOV     b.  \r\n");
  ASSERT_EQ(Add("abc  x y\r\nDEF  z\r\n"), kDone);
  EXPECT_EQ(File(), "MOV     b.  \r\nABC   xy\r\nDEFz\r\n\r\n");
  EXPECT_EQ(view.items, (Texts{"ABC", "DEFz", "MOV"}));
}

TEST_F(EditingTest, AddRefusesWhatWouldBeSkippedOrCannotBeStored) {
  Start("MOV     b.  \r\n");
  const std::string before = File();
  for (const char* box : {"", "   ", "\xA1\xA1 \xA1\xA1", " ", "\r\n\xA1\xA1\r\n", "\r\n \r\n"}) {
    SCOPED_TRACE(box);
    EXPECT_EQ(Add(box), EditResult::kNoRecordTyped);
  }
  view.descriptionEncodable = false;  // an emoji would be stored as "?"
  EXPECT_EQ(Add("MOV x"), EditResult::kBoxNotStorable);
  EXPECT_EQ(File(), before);
  EXPECT_EQ(fs.writeCalls, 0);
  EXPECT_EQ(catalogue.records, Texts{"MOV     b.  "});
}

TEST_F(EditingTest, ModifyGivesEveryRecordOfTheMnemonicTheNewDescription) {
  StartFromBuiltIn();
  ASSERT_EQ(Count("WAIT"), 3);
  ASSERT_EQ(Modify("WAIT", "WAIT           等待 FPU\r\n 完成."), kDone);
  const Texts lines = CutLines(File());
  EXPECT_EQ(std::count(lines.begin(), lines.end(), "WAIT   等待FPU完成."), 3);
  EXPECT_EQ(lines.size(), 223u);
  EXPECT_TRUE(std::is_sorted(lines.rbegin(), lines.rend()));  // written descending
  EXPECT_EQ(Count("WAIT"), 3);
  EXPECT_TRUE(std::is_sorted(catalogue.records.begin(), catalogue.records.end()));
  EXPECT_EQ(pump.calls, 223);
}

// A click in the list during the pass puts a search result into the box:
// what is stored is what the box held when the button was clicked.
TEST_F(EditingTest, ModifyTakesTheBoxOnceWhenClicked) {
  Start("A  1\r\nB  2\r\nB  3\r\nC  4\r\n");
  pump.onCall = [&](int call) {
    if (call == 2) view.descriptionText = "B           3\r\nB           2\r\n";
  };
  ASSERT_EQ(Modify("B", "B first"), kDone);
  EXPECT_EQ(File(), "C  4\r\nB   first\r\nB   first\r\nA  1\r\n");
}

TEST_F(EditingTest, ModifyWithOneWordOrAnEmptyBox) {
  Start("A  1\r\nB  2\r\n");
  ASSERT_EQ(Modify("B", "word"), kDone);  // no space after it: the word itself
  EXPECT_EQ(catalogue.records, (Texts{"A  1", "B   word"}));
  ASSERT_EQ(Modify("B", "word   "), kDone);
  EXPECT_EQ(catalogue.records, (Texts{"A  1", "B   "}));
}

// Code page 936 turns a typed euro sign into the lone byte 80, which would
// take the CR of its line end and join the next record to this one.
TEST_F(EditingTest, ABoxTheNextLoadWouldNotGiveBackIsNeverWritten) {
  Start("A  1\r\nB  2\r\nC  3\r\n");
  const std::string before = File();
  EXPECT_EQ(Modify("B", "B x\x80"), EditResult::kTextNotStorable);
  EXPECT_EQ(Add("D y\x80"), EditResult::kTextNotStorable);
  EXPECT_EQ(Add("D y\x80z"), EditResult::kTextNotStorable);
  EXPECT_EQ(File(), before);
  EXPECT_EQ(fs.writeCalls, 0);
  EXPECT_EQ(catalogue.records, (Texts{"A  1", "B  2", "C  3"}));
  EXPECT_EQ(view.items, (Texts{"A", "B", "C"}));
}

// A lone CR or LF in the box is a line break the user sees: it is written as
// CR LF, so the file reads back as it was written.
TEST_F(EditingTest, ALoneLineBreakInTheBoxIsWrittenAsALineEnd) {
  Start("A  1\r\n");
  ASSERT_EQ(Add("b  x\ny\rC z"), kDone);
  EXPECT_EQ(File(), "A  1\r\nB   x\r\ny\r\nCz\r\n");
  ASSERT_EQ(Modify("A", "A  p\nq"), kDone);
  EXPECT_EQ(catalogue.records, (Texts{"A   pq", "B   x", "Cz", "y"}));
}

TEST_F(EditingTest, DeleteRemovesEveryRecordOfTheMnemonicAndWritesAscending) {
  StartFromBuiltIn();
  Texts expected = catalogue.records;
  std::erase_if(expected,
                [](const std::string& r) { return TakeField(r, " ", kMnemonicField) == "WAIT"; });
  ASSERT_EQ(Delete("WAIT"), kDone);
  EXPECT_EQ(CutLines(File()), expected);
  EXPECT_EQ(Count("WAIT"), 0);
  EXPECT_EQ(view.countCaption, CountText(220));
  EXPECT_EQ(pump.calls, 223);
}

TEST_F(EditingTest, DeleteMatchesAMnemonicThatHoldsChineseCharacters) {
  Start("寄存 x\r\nMOV  y\r\n");
  ASSERT_EQ(Delete("寄存"), kDone);
  EXPECT_EQ(File(), "MOV  y\r\n");
}

TEST_F(EditingTest, ASearchDuringDeleteSeesTheReducedList) {
  Start("A  1\r\nB  2\r\nC  3\r\n");
  std::vector<std::size_t> sizes;
  pump.onCall = [&](int) { sizes.push_back(catalogue.records.size()); };
  ASSERT_EQ(Delete("A"), kDone);
  EXPECT_EQ(sizes, (std::vector<std::size_t>{2, 2, 2}));
}

TEST_F(EditingTest, DeleteRemovesLazilyButAnEventSeesEveryRemovalSoFar) {
  Start("A  1\r\nA  2\r\nB  3\r\nA  5\r\nC  4\r\n");
  // Visited in ascending order: A 1, A 2, A 5, B 3, C 4. Events wait only
  // once, after A 2.
  std::vector<Texts> seen;
  int asked = 0;
  pump.waiting = [&](int) { return ++asked == 2; };
  pump.onCall = [&](int) { seen.push_back(catalogue.records); };
  ASSERT_EQ(Delete("A"), kDone);
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0], (Texts{"C  4", "B  3", "A  5"}));
  EXPECT_EQ(File(), "B  3\r\nC  4\r\n");
  EXPECT_EQ(catalogue.records, (Texts{"B  3", "C  4"}));
}

TEST_F(EditingTest, ModifyAndDeleteWithNothingSelectedChangeNothing) {
  Start("B  x\r\nA  y\r\n");
  EXPECT_EQ(Modify("", "X new"), EditResult::kNothingSelected);
  EXPECT_EQ(Delete(""), EditResult::kNothingSelected);
  EXPECT_EQ(File(), "B  x\r\nA  y\r\n");
  EXPECT_EQ(fs.writeCalls, 0);
}

TEST_F(EditingTest, AFailedWriteLeavesFileListAndCountAsTheyWere) {
  Start("B  x\r\nA  y\r\n");
  const Texts items = view.items;
  const Texts records = catalogue.records;
  // Each failure of the file system is told as what it is.
  const std::pair<ReplaceResult, EditResult> failures[] = {
      {ReplaceResult::kFileBusy, EditResult::kFileBusy},
      {ReplaceResult::kReadOnly, EditResult::kReadOnly},
      {ReplaceResult::kNoAccess, EditResult::kNoAccess},
      {ReplaceResult::kDiskFull, EditResult::kDiskFull},
      {ReplaceResult::kFailed, EditResult::kWriteFailed},
  };
  for (const auto& [failure, told] : failures) {
    fs.failWith = failure;
    fs.failingWrites = 3;
    EXPECT_EQ(Add("C z"), told);
    EXPECT_EQ(Modify("A", "A new"), told);
    EXPECT_EQ(Delete("A"), told);
    EXPECT_EQ(File(), "B  x\r\nA  y\r\n");
    EXPECT_EQ(view.items, items);
    EXPECT_EQ(catalogue.records, records);
    EXPECT_EQ(view.countCaption, CountText(2));
    EXPECT_EQ(view.descriptionText, "A new");  // the user's text stays in the box
  }
}

// Another copy or an editor renamed or removed the record since the list
// showed it: nothing matches, so nothing is written and the box keeps the
// user's text; the list shows the file as it is now.
TEST_F(EditingTest, ModifyOrDeleteOfARecordNoLongerInTheFileWritesNothing) {
  Start("A  1\r\nB  2\r\n");
  File() = "A  1\r\nRENAMED  2\r\n";
  EXPECT_EQ(Modify("B", "B new"), EditResult::kNotInFile);
  EXPECT_EQ(view.descriptionText, "B new");
  EXPECT_EQ(view.items, (Texts{"A", "RENAMED"}));
  EXPECT_EQ(Delete("B"), EditResult::kNotInFile);
  EXPECT_EQ(File(), "A  1\r\nRENAMED  2\r\n");
  EXPECT_EQ(fs.writeCalls, 0);
  EXPECT_TRUE(std::is_sorted(catalogue.records.begin(), catalogue.records.end()));
}

TEST_F(EditingTest, AFileThatCouldNotBeReadIsNeverOverwritten) {
  Start("B  x\r\nA  y\r\n");
  fs.unreadable.insert(Path());
  view.ClearList();
  LoadCatalogue(catalogue, fs, view);
  ASSERT_EQ(catalogue.flaw, (FileFlawAt{FileFlaw::kUnreadable, 0}));
  EXPECT_EQ(Add("C z"), EditResult::kFileProtected);
  EXPECT_EQ(Modify("A", "A new"), EditResult::kFileProtected);
  EXPECT_EQ(Delete("A"), EditResult::kFileProtected);
  EXPECT_EQ(fs.writeCalls, 0);
  fs.unreadable.clear();
  EXPECT_EQ(File(), "B  x\r\nA  y\r\n");

  // Once the file is readable again, the next command reloads it and works
  // on what it holds.
  EXPECT_EQ(Add("C z"), kDone);
  EXPECT_EQ(File(), "A  y\r\nB  x\r\nC   z\r\n");
  EXPECT_EQ(view.items, (Texts{"A", "B", "C"}));
}

// Another program that opens the file without sharing keeps it from being
// read: a command cannot check or write it, and the list keeps showing the
// file as it was read last rather than nothing.
TEST_F(EditingTest, AFileHeldByAnotherProgramKeepsItsListShown) {
  Start("B  x\r\nA  y\r\n");
  const Texts records = catalogue.records;
  const auto expectShown = [&](const Texts& items) {
    EXPECT_EQ(view.items, items);
    EXPECT_EQ(view.countCaption, CountText(static_cast<int>(items.size())));
    EXPECT_EQ(catalogue.records.size(), items.size());
  };
  {
    SCOPED_TRACE("held before the click");
    fs.unreadable.insert(Path());
    view.descriptionText = "C z";
    const EditOutcome added = AddInstruction(Context());
    EXPECT_EQ(added.result, EditResult::kFileProtected);
    EXPECT_EQ(added.flaw, (FileFlawAt{FileFlaw::kUnreadable, 0}));
    EXPECT_EQ(Modify("A", "A new"), EditResult::kFileProtected);
    EXPECT_EQ(Delete("A"), EditResult::kFileProtected);
    EXPECT_EQ(fs.writeCalls, 0);
    expectShown({"A", "B"});
    EXPECT_EQ(catalogue.records, records);
  }
  {
    SCOPED_TRACE("taken during the save");
    fs.unreadable.clear();
    fs.beforeReplace = [&](const std::string& path) { fs.unreadable.insert(path); };
    EXPECT_EQ(Add("C z"), EditResult::kWriteFailed);
    expectShown({"A", "B"});
    EXPECT_EQ(catalogue.records, records);  // the refused pass is undone
  }
  {
    SCOPED_TRACE("changed by another writer, then held");
    fs.unreadable.clear();
    fs.beforeReplace = [&](const std::string& path) { fs.files[path] = "D  w\r\n"; };
    fs.afterReplace = [&](const std::string& path) { fs.unreadable.insert(path); };
    EXPECT_EQ(Add("C z"), EditResult::kFileProtected);
    expectShown({"A", "B"});
    EXPECT_EQ(catalogue.records, records);
  }
  {
    SCOPED_TRACE("taken just after a save");
    fs.unreadable.clear();
    File() = "B  x\r\nA  y\r\n";
    fs.beforeReplace = nullptr;
    EXPECT_EQ(Add("C z"), kDone);
    expectShown({"A", "B", "C"});
    fs.unreadable.clear();
    EXPECT_EQ(File(), "A  y\r\nB  x\r\nC   z\r\n");
  }
  {
    SCOPED_TRACE("let go");
    fs.afterReplace = nullptr;
    EXPECT_EQ(Delete("B"), kDone);
    expectShown({"A", "C"});
    EXPECT_EQ(File(), "A  y\r\nC   z\r\n");
  }
}

// The user appended a record in an editor (or another copy added one) after
// the program loaded the file: each command works on the file as it is now.
TEST_F(EditingTest, ACommandWorksOnTheFileAsItIsNow) {
  struct Case {
    const char* what;
    std::function<EditResult()> command;
    std::string file;  // written
  };
  const Case cases[] = {
      {"add", [this] { return Add("C z"); }, "A  1\r\nB  2\r\nB  3\r\nD  4\r\nC   z\r\n"},
      {"modify", [this] { return Modify("B", "B new"); }, "D  4\r\nB   new\r\nB   new\r\nA  1\r\n"},
      {"delete", [this] { return Delete("B"); }, "A  1\r\nD  4\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fs.writeCalls = 0;
    view.ClearList();
    Start("B  2\r\nA  1\r\n");
    File() += "D  4\r\nB  3\r\n";  // appended from outside, unsorted
    ASSERT_EQ(c.command(), kDone);
    EXPECT_EQ(File(), c.file);
    EXPECT_EQ(catalogue.records, reference::Load(c.file));
    EXPECT_EQ(fs.writeCalls, 1);
  }
}

// Another copy replaced the file while this command's pass ran: the command
// runs again on their version, so both changes are kept.
TEST_F(EditingTest, AFileChangedDuringThePassIsReadAgainAndBothChangesKept) {
  Start("A  1\r\nB  2\r\n");
  int replaces = 0;
  fs.beforeReplace = [&](const std::string& path) {
    if (++replaces == 1) fs.files[path] = "A  1\r\nB  2\r\nOTHER   theirs\r\n";
  };
  ASSERT_EQ(Add("mine  x"), kDone);
  EXPECT_EQ(File(), "A  1\r\nB  2\r\nOTHER   theirs\r\nMINE   x\r\n");
  EXPECT_EQ(view.items, (Texts{"A", "B", "MINE", "OTHER"}));
  EXPECT_EQ(fs.writeCalls, 2);
  EXPECT_EQ(pump.calls, 3 + 4);  // the first pass, then the second over the new file

  replaces = 0;
  ASSERT_EQ(Delete("A"), kDone);
  EXPECT_EQ(File(), "B  2\r\nOTHER   theirs\r\n");
}

// A file that changes under every attempt is left to its other writer.
TEST_F(EditingTest, AFileThatKeepsChangingIsGivenUpOnBoundedly) {
  Start("A  1\r\n");
  int replaces = 0;
  fs.beforeReplace = [&](const std::string& path) {
    fs.files[path] = "A  1\r\nT" + std::to_string(++replaces) + "  t\r\n";
  };
  EXPECT_EQ(Add("B x"), EditResult::kFileKeptChanging);
  EXPECT_GE(replaces, 2);
  EXPECT_LE(replaces, 10);
  const std::string theirs = "A  1\r\nT" + std::to_string(replaces) + "  t\r\n";
  EXPECT_EQ(File(), theirs);
  EXPECT_EQ(catalogue.records, reference::Load(theirs));  // shown as it is now
}

// What a load did not take in as it stands is never written over: bytes
// after a NUL, a character GBK cannot spell, a line that would swallow the
// next one, a lone line break. The command says which line to mend.
TEST_F(EditingTest, AFileTheLoadCouldNotTakeInWholeIsNeverOverwritten) {
  struct Case {
    std::string file;
    FileFlawAt flaw;
  };
  const Case cases[] = {
      {std::string("B  x\r\nA  y\r\n\0C  z\r\n", 20), {FileFlaw::kNul, 3}},
      {"\xEF\xBB\xBF" + Utf8Bytes(u8"A  寄存器\r\nB  \U0001F600\r\n"), {FileFlaw::kUnspellable, 2}},
      {Utf8Bytes(u8"A  寄存器\r\nB  \U0001F600\r\n"), {FileFlaw::kUnspellable, 2}},
      // Notepad's "ANSI" on Chinese Windows: the euro sign is the lone byte 80.
      {std::string("AAA 价格") + "\x80\r\n" + std::string("BBB 第二条\r\nCCC 第三条\r\n"),
       {FileFlaw::kInvalidGbk, 1}},
      // UTF-8 with one GBK line appended: read as GBK, its pairs cut lines.
      {Utf8Bytes(u8"AAA 值\r\nBBB 第二\r\n") + std::string("CCC 第三\r\n"),
       {FileFlaw::kInvalidGbk, 1}},
      // UTF-8 without a Chinese character stays GBK to the detection rule.
      {Utf8Bytes(u8"MOV  to→\r\nPUSH  y\r\n"), {FileFlaw::kInvalidGbk, 1}},
      {"A  1\r\nB  \xB0", {FileFlaw::kInvalidGbk, 2}},
      {"A  1\r\nB  2\r\nC  3\x80", {FileFlaw::kInvalidGbk, 3}},
      {"A  1\r\nB  2\nC  3\r\n", {FileFlaw::kLoneLineBreak, 2}},
      {"A  1\rB  2\r\n", {FileFlaw::kLoneLineBreak, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    fs.writeCalls = 0;
    view.ClearList();
    Start(c.file);
    ASSERT_EQ(catalogue.flaw, c.flaw);
    view.descriptionText = "A new";
    for (const auto& outcome : {AddInstruction(Context()), ModifyInstruction(Context(), "A"),
                                DeleteInstruction(Context(), "A")}) {
      EXPECT_EQ(outcome.result, EditResult::kFileProtected);
      EXPECT_EQ(outcome.flaw, c.flaw);
    }
    EXPECT_EQ(File(), c.file);
    EXPECT_EQ(fs.writeCalls, 0);
  }
}

// Unix line ends, as editors set to them and Git checkouts write: the file
// is read line by line, and the next edit writes it with CR LF.
TEST_F(EditingTest, AFileWithLineFeedsAloneIsEditedLineByLine) {
  Start("B  2\nA  1\nC  3\n");
  EXPECT_EQ(view.items, (Texts{"A", "B", "C"}));
  EXPECT_FALSE(catalogue.fileProtected());
  ASSERT_EQ(Modify("B", "B new"), kDone);
  EXPECT_EQ(File(), "C  3\r\nB   new\r\nA  1\r\n");
  view.ClearList();
  Start(Utf8Bytes(u8"B  字节\nA  寄存器"));
  ASSERT_EQ(Delete("A"), kDone);
  EXPECT_EQ(File(), "B  字节\r\n");
}

// Memory runs out in the middle of a pass: nothing is written, and the list
// shows the file again.
TEST_F(EditingTest, ACommandThatRunsOutOfMemoryWritesNothing) {
  Start("A  1\r\nB  2\r\nC  3\r\n");
  for (const auto& command : std::vector<std::function<EditResult()>>{
           [this] { return Add("D x"); }, [this] { return Modify("B", "B x"); },
           [this] { return Delete("B"); }}) {
    pump.onCall = [](int call) {
      if (call % 3 == 2) throw std::bad_alloc();
    };
    EXPECT_EQ(command(), EditResult::kOutOfMemory);
    EXPECT_EQ(File(), "A  1\r\nB  2\r\nC  3\r\n");
    EXPECT_EQ(catalogue.records, (Texts{"A  1", "B  2", "C  3"}));
    EXPECT_EQ(view.items, (Texts{"A", "B", "C"}));
  }
  EXPECT_EQ(fs.writeCalls, 0);
}

// Saved by Notepad as UTF-8 or UTF-16: the next edit writes the records as
// GBK, with the change.
TEST_F(EditingTest, AnEditWritesAConvertedCatalogueAsGbk) {
  const std::string files[] = {
      Utf8Bytes(u8"B  字节\r\nA  寄存器\r\n"),
      "\xEF\xBB\xBF" + Utf8Bytes(u8"B  字节\r\nA  寄存器\r\n"),
      Utf16Bytes(u"B  字节\r\nA  寄存器\r\n"),
  };
  for (const std::string& file : files) {
    SCOPED_TRACE(file);
    view.ClearList();
    Start(file);
    EXPECT_EQ(catalogue.records, (Texts{"A  寄存器", "B  字节"}));
    EXPECT_EQ(view.items, (Texts{"A", "B"}));
    ASSERT_EQ(Add("c 新的"), kDone);
    EXPECT_EQ(File(), "A  寄存器\r\nB  字节\r\nC   新的\r\n");
  }
}

TEST_F(EditingTest, DeletingTheLastRecordLeavesAnEmptyFileThatStaysEmpty) {
  Start("A  1\r\n");
  ASSERT_EQ(Delete("A"), kDone);
  EXPECT_EQ(File(), "");
  EXPECT_EQ(view.countCaption, CountText(0));
  FakeCatalogueView nextStart;
  Catalogue reloaded;
  LoadCatalogue(reloaded, fs, nextStart);
  EXPECT_TRUE(reloaded.records.empty());
  EXPECT_EQ(File(), "");
}

}  // namespace
}  // namespace quenstrel
