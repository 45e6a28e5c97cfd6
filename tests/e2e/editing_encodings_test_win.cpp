// Catalogues the user saved from an editor in another encoding, on the
// running program: UTF-8 with and without its mark and UTF-16 load as the
// characters they hold, search like the GBK file, and the next edit writes
// GBK. A file the load could not take in whole (a character GBK cannot
// spell, a NUL) is never overwritten.
#include <gtest/gtest.h>
#include <windows.h>

#include "shell/win32/control_ids.h"
#include "tests/e2e/driver_win.h"
#include "tests/e2e/editing_support_win.h"
#include "tests/e2e/oracle.h"
#include "text/win32/encoding_win.h"

namespace quenstrel::e2e {
namespace {

namespace id = control_id;

// As Notepad saves it, converted by Windows itself.
std::string Utf8(const std::wstring& wide) {
  const int n = WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), nullptr,
                                    0, nullptr, nullptr);
  std::string bytes(static_cast<std::size_t>(n), '\0');
  WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), bytes.data(), n,
                      nullptr, nullptr);
  return bytes;
}

std::string Utf16Le(const std::wstring& wide) {
  std::string bytes = "\xFF\xFE";
  for (const wchar_t c : wide) {
    bytes += static_cast<char>(c & 0xFF);
    bytes += static_cast<char>(c >> 8);
  }
  return bytes;
}

TEST(OtherEncodingsTest, AConvertedCatalogueSearchesAndIsWrittenBackAsGbk) {
  const std::wstring text = WideFromGbk(FirstRunFile());
  struct Case {
    const char* what;
    std::string file;
  };
  const Case cases[] = {
      {"UTF-8", Utf8(text)},
      {"UTF-8 with its mark", "\xEF\xBB\xBF" + Utf8(text)},
      {"UTF-16 LE with its mark", Utf16Le(text)},
  };
  const std::string jcq = ResultFor({"ASSUME", "BSWAP", "LAHF", "OUT", "SAHF", "XCHG"});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    RunningApp app(c.file);
    ASSERT_TRUE(app.Start(223));
    EXPECT_TRUE(ShownBy(app) == ShownFor(SortedBuiltInRecords()));
    EXPECT_EQ(app.ListItem(0), "AAA");
    HWND query = app.Control(id::编辑框_查询);
    HWND box = app.Control(id::编辑框_功能);
    app.SetText(query, "jcq");
    app.PostKey(query, VK_RETURN);
    EXPECT_TRUE(WaitUntil([&] { return app.Text(box) == jcq; })) << app.Text(box);
    EXPECT_EQ(app.CatalogueBytes(), c.file);  // loading never rewrites

    app.SetText(box, "zzz  新 的");
    ASSERT_TRUE(Click(app, id::按钮_添加));
    EXPECT_EQ(app.Text(box), "亲：添加汇编指令成功！");
    EXPECT_EQ(app.CatalogueBytes(), FirstRunFile() + "ZZZ   新的\r\n");
  }
}

TEST(OtherEncodingsTest, AFileTheLoadCouldNotTakeInWholeIsLeftByteForByte) {
  const std::string first = FirstRunFile();
  const std::size_t middle = first.find("\r\nMOV ") + 2;
  const std::size_t late = first.find("\r\nXADD ") + 2;
  // An emoji in the MOV record, and the file cut by a NUL before XADD.
  const std::wstring emoji =
      WideFromGbk(first.substr(0, middle)) + L"\xD83D\xDE00" + WideFromGbk(first.substr(middle));
  struct Case {
    const char* what;
    std::string file;
    int listed;
  };
  const Case cases[] = {
      {"UTF-8, an emoji", Utf8(emoji), 223},
      {"UTF-8 with its mark, an emoji", "\xEF\xBB\xBF" + Utf8(emoji), 223},
      {"UTF-16, an emoji", Utf16Le(emoji), 223},
      {"GBK, a NUL", first.substr(0, late) + std::string(1, '\0') + first.substr(late),
       static_cast<int>(LoadedRecords(first.substr(0, late)).size())},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    RunningApp app(c.file);
    ASSERT_TRUE(app.Start(c.listed));
    const std::optional<MessageBoxSeen> told = app.CloseMessageBox();
    ASSERT_TRUE(told);
    EXPECT_NE(told->text.find("不会改写这个文件"), std::string::npos) << told->text;
    ExpectEveryCommandChangesNothing(app, "不会改写这个文件");
    EXPECT_EQ(app.CatalogueBytes(), c.file);
    ExpectAnswers(app);
  }
}

}  // namespace
}  // namespace quenstrel::e2e
