/*
 * Checks SearchCatalogue on hand-worked cases, on catalogues reloaded or searched again from
 * inside an event, against a step-by-step reference on random records, and on the catalogue a
 * first load writes. Each test passes a ScriptedPump; its `calls` counts the pumps, and its
 * `onCall` runs with the call's number, from 1, where a test needs an event to change the
 * catalogue mid-pass.
 */
#include "search/catalogue_search.h"

#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <string>
#include <vector>

#include "catalogue/catalogue.h"
#include "catalogue/record.h"
#include "tests/fakes/fake_catalogue_view.h"
#include "tests/fakes/fake_file_system.h"
#include "tests/fakes/scripted_pump.h"
#include "tests/support/reference.h"
#include "text/initials.h"
#include "text/text.h"

namespace quenstrel {
namespace {

using Texts = std::vector<std::string>;

// The width of `spaces` is 15 minus the mnemonic's length, so MOV (3 bytes) takes 12 and XCHG (4)
// takes 11.
std::string Line(const std::string& mnemonic, int spaces, const std::string& description) {
  return mnemonic + std::string(static_cast<std::size_t>(spaces), ' ') + description + "\r\n";
}

TEST(SearchCatalogue, MatchesFoldedFieldsAndShowsStoredOnes) {
  // The runs of spaces inside and after each description must be gone from the result lines, as
  // NEG's expected line shows.
  const Texts records = {
      "MOV     传送字或字节.  ", "NEG     求反(以    0 减之).  ", "FSUBP  ",
      "ABCDEFGHIJKLMNO 十五.  ", "ABCDEFGHIJKLMNOP 十六.  ",      "XCHG    交换寄存器.  ",
  };
  struct Case {
    std::string query;
    int field;
    std::string expected;
  };
  // Queries with a space match nothing, since both fields are free of spaces. Upper-case initials
  // such as JCQ miss too, because the fold gives lower-case letters.
  const Case cases[] = {
      {"MOV", kMnemonicField, Line("MOV", 12, "传送字或字节.")},
      {"cszhzj", kDescriptionField, Line("MOV", 12, "传送字或字节.")},
      {"传送", kDescriptionField, ""},  // records are folded: the characters are gone
      {"qf(y0jz)", kDescriptionField, Line("NEG", 12, "求反(以0减之).")},
      {"", kMnemonicField, ""},
      {"", kDescriptionField, ""},
      {"MOV ", kMnemonicField, ""},
      {"y 0", kDescriptionField, ""},
      {"FSUBP", kMnemonicField, Line("FSUBP", 10, "")},
      {"FSUBP", kDescriptionField, ""},  // an empty description is no copy of the mnemonic
      // 15 bytes or more: no padding, nothing cut.
      {"NO", kMnemonicField,
       Line("ABCDEFGHIJKLMNO", 0, "十五.") + Line("ABCDEFGHIJKLMNOP", 0, "十六.")},
      {"jcq", kDescriptionField, Line("XCHG", 11, "交换寄存器.")},
      {"JCQ", kDescriptionField, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.query + " in field " + std::to_string(c.field));
    ScriptedPump pump;
    EXPECT_EQ(SearchCatalogue(records, c.query, c.field, pump), c.expected);
    // The pump runs once per record even when the query is empty or holds a space, so events still
    // flow.
    EXPECT_EQ(pump.calls, static_cast<int>(records.size()));
  }
}

// With no records the loop body never runs, so no event is let through.
TEST(SearchCatalogue, AnEmptyCatalogueNeverPumps) {
  ScriptedPump pump;
  EXPECT_EQ(SearchCatalogue({}, "MOV", kMnemonicField, pump), "");
  EXPECT_EQ(pump.calls, 0);
}

// After the second pump the catalogue has three records. Position 2 reads AZ from the new one, and
// the loop stops there because position 3 is past its end, so only three calls are made.
TEST(SearchCatalogue, StopsAtTheEndOfACatalogueThatShrankDuringThePass) {
  Texts records = {"A  1", "AB  2", "ABC  3", "ABCD  4"};
  ScriptedPump pump;
  pump.onCall = [&](int call) {
    if (call == 2) records = {"AX  x", "AY  y", "AZ  z"};  // a reload with fewer records
  };
  EXPECT_EQ(SearchCatalogue(records, "A", kMnemonicField, pump),
            Line("A", 14, "1") + Line("AB", 13, "2") + Line("AZ", 13, "z"));
  EXPECT_EQ(pump.calls, 3);

  records = {"A  1", "AB  2", "ABC  3"};
  pump = ScriptedPump();
  pump.onCall = [&](int call) {
    if (call == 1) records.clear();
  };
  // The cleared catalogue ends the pass after the first record.
  EXPECT_EQ(SearchCatalogue(records, "A", kMnemonicField, pump), Line("A", 14, "1"));
}

// The count of 2 is taken before the first pump, so AC and AD are never read although the reload
// holds them.
TEST(SearchCatalogue, KeepsTheCountTakenAtTheStartWhenTheCatalogueGrows) {
  Texts records = {"A  1", "B  2"};
  ScriptedPump pump;
  pump.onCall = [&](int call) {
    if (call == 1) records = {"A  1", "AB  2", "AC  3", "AD  4"};
  };
  EXPECT_EQ(SearchCatalogue(records, "A", kMnemonicField, pump),
            Line("A", 14, "1") + Line("AB", 13, "2"));
}

// The inner search runs to its end inside the outer one's first pump, and the outer pass then goes
// on to MOVS.
TEST(SearchCatalogue, ANestedSearchFinishesWithItsOwnResult) {
  const Texts records = {"MOV  a", "MOVS  b", "XCHG  c"};
  ScriptedPump pump;
  std::string nested;
  pump.onCall = [&](int call) {
    if (call != 1) return;
    ScriptedPump inner;
    nested = SearchCatalogue(records, "XCHG", kMnemonicField, inner);
  };
  EXPECT_EQ(SearchCatalogue(records, "MOV", kMnemonicField, pump),
            Line("MOV", 12, "a") + Line("MOVS", 11, "b"));
  EXPECT_EQ(nested, Line("XCHG", 11, "c"));
}

TEST(SearchCatalogue, AgreesWithTheStepByStepSearchOnRandomRecords) {
  std::mt19937 rng(11);
  // Spaces, ASCII letters of both cases, characters with and without an
  // initial, and lead bytes before a space or at the end of a record.
  const std::vector<std::string> pieces = {" ",     "  ",       "A",        "b",   "X",
                                           "寄",    "存",       "器",       "，",  "\xB0",
                                           "\xB0 ", "\x81\x40", "\xD8\xAD", "jcq", "MOV"};
  auto randomText = [&] {
    std::string text;
    for (int n = static_cast<int>(rng() % 9); n > 0; --n) text += pieces[rng() % pieces.size()];
    return text;
  };
  Texts records;
  for (int k = 0; k < 400; ++k) records.push_back(randomText());
  for (int k = 0; k < 400; ++k) {
    // Queries cut from folded records, so that many of them match.
    std::string query = FoldInitials(records[rng() % records.size()]);
    const std::size_t from = query.empty() ? 0 : rng() % query.size();
    query = query.substr(from, 1 + rng() % 4);
    for (int field : {kMnemonicField, kDescriptionField}) {
      SCOPED_TRACE(query + " in field " + std::to_string(field));
      ScriptedPump pump;
      ASSERT_EQ(SearchCatalogue(records, query, field, pump),
                reference::Search(records, query, field));
    }
  }
}

// Facts of the catalogue a first run writes out.
class BuiltInSearchTest : public testing::Test {
 protected:
  void SetUp() override {
    FakeFileSystem fs;
    FakeCatalogueView view;
    // Loading into fakes fills `catalogue` with the records a first run writes.
    LoadCatalogue(catalogue, fs, view);
  }
  std::string Search(const std::string& query, int field) {
    ScriptedPump pump;
    return SearchCatalogue(catalogue.records, query, field, pump);
  }
  Texts Mnemonics(const std::string& result) {
    Texts mnemonics;
    for (const std::string& line : CutLines(result))
      mnemonics.push_back(TakeField(line, " ", kMnemonicField));
    return mnemonics;
  }
  Catalogue catalogue;
};

TEST_F(BuiltInSearchTest, MnemonicQueries) {
  EXPECT_EQ(Search("MOVS", kMnemonicField),
            Line("MOVS", 11, "串传送.(MOVSB传送字节.MOVSW传送字.MOVSD传送双字.)") +
                Line("MOVSX", 10, "先符号扩展,再传送."));
  EXPECT_EQ(Mnemonics(Search("XCHG", kMnemonicField)), (Texts{"CMPXCHG", "XCHG"}));
  EXPECT_EQ(Mnemonics(Search("FSTP", kMnemonicField)), (Texts{"FSTP", "FSTP", "FSTP"}));
  EXPECT_EQ(Search("FSUBP", kMnemonicField), Line("FSUBP", 10, ""));
  EXPECT_EQ(Search("movs", kMnemonicField), "");  // the caller upper-cases what is typed
}

TEST_F(BuiltInSearchTest, DescriptionQueriesByInitials) {
  EXPECT_EQ(Mnemonics(Search("jcq", kDescriptionField)),
            (Texts{"ASSUME", "BSWAP", "LAHF", "OUT", "SAHF", "XCHG"}));
  EXPECT_EQ(Search("JCQ", kDescriptionField), "");
  // A query may mix lower-case initials with ASCII that the fold copies unchanged.
  EXPECT_EQ(Mnemonics(Search("bAX", kDescriptionField)), (Texts{"CWD", "CWDE", "PUSHA"}));
  EXPECT_EQ(Search(FoldInitials("寄存器"), kDescriptionField), Search("jcq", kDescriptionField));
  // A result line never holds a space in its description.
  for (const std::string& line : CutLines(Search("j", kDescriptionField))) {
    SCOPED_TRACE(line);
    // The search for a space starts at column 15, or at the end of a shorter line, so the padding
    // itself is not counted.
    EXPECT_EQ(line.find(' ', line.size() > 15 ? 15 : line.size()), std::string::npos);
  }
}

}  // namespace
}  // namespace quenstrel
