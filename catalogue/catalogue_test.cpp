#include "catalogue/catalogue.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <new>
#include <string>
#include <vector>

#include "catalogue/record.h"
#include "resources/resources.h"
#include "tests/fakes/fake_catalogue_view.h"
#include "tests/fakes/fake_file_system.h"

namespace quenstrel {
namespace {

using Texts = std::vector<std::string>;

class LoadCatalogueTest : public testing::Test {
 protected:
  std::string Path() { return CatalogueFilePath(fs); }
  void Load() { LoadCatalogue(catalogue, fs, view); }
  // The mnemonics of the records, which the list must show.
  Texts Mnemonics() {
    Texts result;
    for (const std::string& r : catalogue.records)
      result.push_back(TakeField(r, " ", kMnemonicField));
    return result;
  }

  FakeFileSystem fs;
  FakeCatalogueView view;
  Catalogue catalogue;
};

TEST_F(LoadCatalogueTest, FirstRunListsTheBuiltInRecordsSortedAndWritesThem) {
  Load();
  Texts builtIn = CutLines(BuiltInCatalogue());
  std::sort(builtIn.begin(), builtIn.end());
  EXPECT_EQ(catalogue.records, builtIn);
  EXPECT_EQ(catalogue.listedCount, 223);
  EXPECT_EQ(view.items, Mnemonics());
  EXPECT_EQ(view.countCaption, "共有：223条汇编指令！");
  ASSERT_TRUE(fs.files.count(Path()));
  std::string expected;
  for (const std::string& r : builtIn) expected += r + "\r\n";
  EXPECT_EQ(fs.files[Path()], expected);
  EXPECT_EQ(fs.writeCalls, 1);

  // Once the file exists it is the only source: a second start reads it and
  // writes nothing.
  FakeCatalogueView again;
  Catalogue reloaded;
  LoadCatalogue(reloaded, fs, again);
  EXPECT_EQ(reloaded.records, catalogue.records);
  EXPECT_EQ(again.items, view.items);
  EXPECT_EQ(fs.writeCalls, 1);
}

TEST_F(LoadCatalogueTest, BuiltInOrderIsWholeLineByteOrder) {
  Load();
  const Texts& items = view.items;
  const Texts head(items.begin(), items.begin() + 9);
  EXPECT_EQ(head, (Texts{"AAA", "AAD", "AAM", "AAS", "ADC", "AND", "ASSUME", "BSWAP", "CALL"}));
  const Texts tail(items.end() - 8, items.end());
  EXPECT_EQ(tail, (Texts{"TEST", "WAIT", "WAIT", "WAIT", "XADD", "XCHG", "XLAT", "XOR"}));

  // The three WAIT records come as lines 137, 103 and 130 of the built-in text.
  const Texts lines = CutLines(BuiltInCatalogue());
  const auto wait = std::find(items.begin(), items.end(), "WAIT") - items.begin();
  EXPECT_EQ(catalogue.records[wait], lines[136]);
  EXPECT_EQ(catalogue.records[wait + 1], lines[102]);
  EXPECT_EQ(catalogue.records[wait + 2], lines[129]);

  auto position = [&](const std::string& mnemonic) {
    return std::find(items.begin(), items.end(), mnemonic) - items.begin();
  };
  auto lastPosition = [&](const std::string& mnemonic) {
    return items.rend() - std::find(items.rbegin(), items.rend(), mnemonic) - 1;
  };
  EXPECT_LT(lastPosition("FLD"), position("FLD1"));
  EXPECT_LT(position("CMP"), position("CMPS"));
  EXPECT_LT(position("CMPS"), position("CMPXCHG"));
  EXPECT_LT(position("JE/JZ"), position("JECXZ"));
  // The CLC record with the longer run of spaces sorts first.
  const auto clc = position("CLC");
  EXPECT_EQ(items[clc + 1], "CLC");
  EXPECT_EQ(catalogue.records[clc].find_first_not_of(' ', 3), 12u);
  EXPECT_EQ(catalogue.records[clc + 1].find_first_not_of(' ', 3), 8u);
}

TEST_F(LoadCatalogueTest, SkipsBlankAndIndentedLinesWithoutRewritingTheFile) {
  const std::string text =
      "MOV     b.  \r\n"
      "\r\n"
      "    \r\n"
      "\xA1\xA1\xA1\xA1\r\n"
      " ADD    indented.  \r\n"
      "\xA1\xA1"
      "FW   starts with a full-width space\r\n"
      "AND     a.  \r\n"
      "CMP  c";  // no final line end
  fs.files[Path()] = text;
  Load();
  EXPECT_EQ(catalogue.records, (Texts{"AND     a.  ", "CMP  c", "MOV     b.  ",
                                      "\xA1\xA1"
                                      "FW   starts with a full-width space"}));
  EXPECT_EQ(view.items, (Texts{"AND", "CMP", "MOV",
                               "\xA1\xA1"
                               "FW"}));
  EXPECT_EQ(view.countCaption, CountText(4));
  EXPECT_EQ(fs.files[Path()], text);
  EXPECT_EQ(fs.writeCalls, 0);
}

// Lines are cut at CR LF, or at LF in a file without a CR. What cannot be
// given back as it stands marks the file protected, with the first line to
// mend; the records still show what the reading rules find.
TEST_F(LoadCatalogueTest, ReadsUpToTheFirstNulAndTellsWhatItCouldNotTakeIn) {
  struct Case {
    std::string fileText;
    Texts records;
    FileFlawAt flaw;
  };
  const Case cases[] = {
      {std::string("B  x\r\nA  y\r\n\0C  z\r\n", 20), {"A  y", "B  x"}, {FileFlaw::kNul, 3}},
      {"B  x\nA  y\n", {"A  y", "B  x"}, {}},  // LF alone: line by line
      {"B  x\nA  y\r\n", {"B  x\nA  y"}, {FileFlaw::kLoneLineBreak, 1}},
      {"B  x\r\nA  y\rC\r\n", {"A  y\rC", "B  x"}, {FileFlaw::kLoneLineBreak, 2}},
      {" A  x\r\n B  y\r\n", {}, {}},
      // A half character ends the text: it would swallow the CR of the line
      // end at the next rewrite.
      {"B  x\r\nA  y\xB0", {"A  y", "B  x"}, {FileFlaw::kInvalidGbk, 2}},
      {std::string("A  y\xB0\0B  x\r\n", 11), {"A  y"}, {FileFlaw::kNul, 1}},
      // A lead byte before CR LF takes the CR: the next line is hidden in it.
      {"A  \x80\r\nB  x\r\nC  y\r\n", {"A  \x80\r\nB  x", "C  y"}, {FileFlaw::kInvalidGbk, 1}},
      {"A  x\r\nB  \xB0\x30\r\n", {"A  x", "B  \xB0\x30"}, {FileFlaw::kInvalidGbk, 2}},
      {"A  \xFF\x41\r\n", {"A  \xFF\x41"}, {FileFlaw::kInvalidGbk, 1}},
      {"A  \xB0\x41\xFE\xFE\x81\x40\r\n", {"A  \xB0\x41\xFE\xFE\x81\x40"}, {}},
      {"", {}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fileText);
    fs.files[Path()] = c.fileText;
    view.ClearList();
    Load();
    EXPECT_EQ(catalogue.records, c.records);
    EXPECT_EQ(catalogue.listedCount, static_cast<int>(c.records.size()));
    EXPECT_EQ(view.items.size(), c.records.size());
    EXPECT_EQ(fs.files[Path()], c.fileText);
    EXPECT_EQ(catalogue.flaw, c.flaw);
  }
  EXPECT_EQ(fs.writeCalls, 0);
  EXPECT_EQ(view.countCaption, "共有：0条汇编指令！");
}

// A list that can take no more shows what it took; the count and the
// searches still have every record.
TEST_F(LoadCatalogueTest, AFullListKeepsEveryRecord) {
  fs.files[Path()] = "C  z\r\nB  x\r\nA  y\r\n";
  view.listRoom = 2;
  Load();
  EXPECT_EQ(view.items, (Texts{"A", "B"}));
  EXPECT_EQ(catalogue.records.size(), 3u);
  EXPECT_EQ(catalogue.listedCount, 2);
  EXPECT_TRUE(catalogue.listIncomplete());
  EXPECT_EQ(view.countCaption, CountText(3));
}

// Out of memory, the load keeps nothing half made and nothing may overwrite
// the file; a later load that has the memory takes it in.
TEST_F(LoadCatalogueTest, ALoadThatRunsOutOfMemoryKeepsNothing) {
  struct ThrowingView : FakeCatalogueView {
    bool AddListItem(const std::string& text) override {
      if (items.size() == 1) throw std::bad_alloc();
      return FakeCatalogueView::AddListItem(text);
    }
  } throwing;
  fs.files[Path()] = "B  x\r\nA  y\r\n";
  LoadCatalogue(catalogue, fs, throwing);
  EXPECT_TRUE(catalogue.records.empty());
  EXPECT_TRUE(throwing.items.empty());
  EXPECT_EQ(throwing.countCaption, CountText(0));
  EXPECT_EQ(catalogue.flaw, (FileFlawAt{FileFlaw::kOutOfMemory, 0}));
  Load();
  EXPECT_FALSE(catalogue.fileProtected());
  EXPECT_EQ(catalogue.records, (Texts{"A  y", "B  x"}));
}

TEST_F(LoadCatalogueTest, AnUnreadableFileLoadsEmptyAndIsRemembered) {
  fs.unreadable.insert(Path());
  Load();
  EXPECT_TRUE(catalogue.records.empty());
  EXPECT_TRUE(view.items.empty());
  EXPECT_EQ(view.countCaption, CountText(0));
  EXPECT_EQ(catalogue.flaw, (FileFlawAt{FileFlaw::kUnreadable, 0}));
  EXPECT_EQ(fs.writeCalls, 0);

  // Readable again: the next load reads it and forgets.
  fs.unreadable.clear();
  fs.files[Path()] = "MOV  x\r\n";
  Load();
  EXPECT_FALSE(catalogue.fileProtected());
  EXPECT_EQ(catalogue.records, Texts{"MOV  x"});
}

TEST_F(LoadCatalogueTest, AddsItemsWithoutClearingAndReloadsTheSame) {
  fs.files[Path()] = "B  x\r\nA  y\r\n";
  Load();
  Load();
  EXPECT_EQ(view.items, (Texts{"A", "B", "A", "B"}));
  view.ClearList();
  Load();
  EXPECT_EQ(view.items, (Texts{"A", "B"}));
  EXPECT_EQ(catalogue.records, (Texts{"A  y", "B  x"}));
}

TEST_F(LoadCatalogueTest, AFailedFirstWriteIsBoundedAndTriedAgainNextLoad) {
  fs.failingWrites = 1000;
  Load();
  EXPECT_EQ(catalogue.listedCount, 223);
  EXPECT_FALSE(fs.files.count(Path()));
  const int attempts = fs.writeCalls;
  EXPECT_GE(attempts, 1);
  EXPECT_LE(attempts, 5);

  fs.failingWrites = 0;
  view.ClearList();
  Load();
  EXPECT_TRUE(fs.files.count(Path()));
  EXPECT_EQ(view.items.size(), 223u);
}

TEST(WriteCatalogue, WritesRecordsInOrderAndAnEmptyCatalogueAsZeroBytes) {
  FakeFileSystem fs;
  const std::string path = CatalogueFilePath(fs);
  Catalogue catalogue;
  EXPECT_TRUE(WriteCatalogue(catalogue, fs));
  EXPECT_EQ(fs.files[path], "");
  fs.files.clear();
  catalogue.records = {"B  x", "A  y"};
  EXPECT_TRUE(WriteCatalogue(catalogue, fs));
  EXPECT_EQ(fs.files[path], "B  x\r\nA  y\r\n");
  EXPECT_EQ(catalogue.file, (FileSnapshot{true, "B  x\r\nA  y\r\n"}));
  fs.files.clear();
  fs.failingWrites = 2;
  catalogue.records = {"C  z"};
  EXPECT_TRUE(WriteCatalogue(catalogue, fs));  // the third attempt lands
  EXPECT_EQ(fs.files[path], "C  z\r\n");
}

// Another copy, or the user, created the file after the load found none:
// theirs stays.
TEST(WriteCatalogue, NeverOverwritesAFileThatAppearedMeanwhile) {
  FakeFileSystem fs;
  const std::string path = CatalogueFilePath(fs);
  fs.beforeReplace = [&](const std::string& p) { fs.files[p] = "THEIRS  x\r\n"; };
  FakeCatalogueView view;
  Catalogue catalogue;
  LoadCatalogue(catalogue, fs, view);
  EXPECT_EQ(fs.files[path], "THEIRS  x\r\n");
  EXPECT_EQ(fs.writeCalls, 1);  // not tried again
  EXPECT_EQ(catalogue.listedCount, 223);
  EXPECT_FALSE(catalogue.file.exists);  // so the next command reloads theirs
}

TEST(CatalogueFilePath, IsTheRunDirectoryAndTheFixedName) {
  FakeFileSystem fs;
  fs.runDirectory = "D:\\工具";
  EXPECT_EQ(CatalogueFilePath(fs), "D:\\工具\\汇编指令集.txt");
  EXPECT_EQ(CountText(12345), "共有：12345条汇编指令！");
}

}  // namespace
}  // namespace quenstrel
