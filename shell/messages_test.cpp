#include "shell/messages.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace quenstrel {
namespace {

bool Holds(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

// Every refusal says what happened, that the file was left as it was, and
// what the user can do; no two say the same.
TEST(Messages, EveryRefusalSaysWhatHappenedAndThatTheFileWasKept) {
  std::set<std::string> seen;
  for (int r = static_cast<int>(EditResult::kNothingSelected);
       r <= static_cast<int>(EditResult::kOutOfMemory); ++r) {
    const EditResult result = static_cast<EditResult>(r);
    if (result == EditResult::kFileProtected) continue;
    SCOPED_TRACE(r);
    const std::string text = RefusalText({result, {}}, "WAIT");
    EXPECT_TRUE(Holds(text, "保持原样"));
    EXPECT_TRUE(Holds(text, "功能框里的文字没有改动"));
    EXPECT_TRUE(seen.insert(text).second);
  }
  EXPECT_TRUE(Holds(RefusalText({EditResult::kNotInFile, {}}, "WAIT"), "“WAIT”"));
  EXPECT_EQ(RefusalText({EditResult::kDone, {}}, ""), "");
}

// A file the program will not overwrite is named by its first line to mend.
TEST(Messages, AProtectedFileIsToldWithTheLineToMend) {
  std::set<std::string> seen;
  for (int f = static_cast<int>(FileFlaw::kUnreadable);
       f <= static_cast<int>(FileFlaw::kLoneLineBreak); ++f) {
    const FileFlaw flaw = static_cast<FileFlaw>(f);
    SCOPED_TRACE(f);
    const std::string refusal = RefusalText({EditResult::kFileProtected, {flaw, 17}}, "");
    Catalogue catalogue;
    catalogue.flaw = {flaw, 17};
    const std::string warning = LoadWarningText(catalogue);
    for (const std::string& text : {refusal, warning}) {
      EXPECT_TRUE(Holds(text, "不会改写这个文件"));
      const bool aboutALine = flaw != FileFlaw::kUnreadable && flaw != FileFlaw::kOutOfMemory;
      EXPECT_EQ(Holds(text, "第17行"), aboutALine);
      EXPECT_FALSE(Holds(text, "{}"));
    }
    EXPECT_TRUE(seen.insert(warning).second);
  }
  EXPECT_EQ(LoadWarningText(Catalogue{}), "");
}

}  // namespace
}  // namespace quenstrel
