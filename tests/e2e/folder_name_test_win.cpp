// The program in folders whose names GBK cannot spell, with and without
// short 8.3 aliases. folder_names.sh prepares the folders and names them in
// the environment; run alone, these tests fail.
#include <gtest/gtest.h>
#include <windows.h>

#include <vector>

#include "shell/win32/control_ids.h"
#include "tests/e2e/driver_win.h"
#include "tests/e2e/editing_support_win.h"
#include "tests/e2e/oracle.h"

namespace quenstrel::e2e {
namespace {

namespace id = control_id;

std::vector<std::wstring> Folders() {
  std::vector<std::wstring> folders;
  const std::wstring list = EnvironmentText(L"QUENSTREL_E2E_FOLDERS");
  for (std::size_t start = 0; start < list.size();) {
    std::size_t end = list.find(L';', start);
    if (end == std::wstring::npos) end = list.size();
    folders.push_back(list.substr(start, end - start));
    start = end + 1;
  }
  return folders;
}

// In each folder: the first run creates the catalogue there, the skin
// library beside the program is attached, and an Add, without a warning,
// survives a restart.
TEST(FolderNameTest, TheProgramWorksInAFolderGbkCannotSpell) {
  const std::vector<std::wstring> folders = Folders();
  ASSERT_EQ(folders.size(), 2u) << "not set: run through folder_names.sh, which prepares them";
  const bool shortNames = EnvironmentText(L"QUENSTREL_E2E_SHORT_NAMES") == L"yes";
  for (const std::wstring& dir : folders) {
    SCOPED_TRACE(std::string(shortNames ? "short names, " : "no short names, ") +
                 std::to_string(dir.size()));
    wchar_t alias[MAX_PATH];
    ASSERT_EQ(GetShortPathNameW(dir.c_str(), alias, MAX_PATH) != 0, shortNames)
        << "the short name is not as the test needs it";

    RunningApp app(PreparedDirectory{dir});
    ASSERT_TRUE(app.Start(223));
    EXPECT_EQ(app.CatalogueBytes(), FirstRunFile());
    const std::optional<std::string> skinLog = ReadWholeFile(dir + L"\\SkinH_EL.dll.log");
    ASSERT_TRUE(skinLog.has_value()) << "the skin library beside the program was not attached";
    EXPECT_EQ(skinLog->substr(0, 5), "data=");

    app.SetText(app.Control(id::编辑框_功能), "zzz  新 的");
    const Clicked clicked = Click(app, id::按钮_添加);
    ASSERT_TRUE(clicked);
    EXPECT_FALSE(clicked.box) << clicked.Message();
    EXPECT_EQ(app.Text(app.Control(id::编辑框_功能)), "亲：添加汇编指令成功！");
    const std::string added = FirstRunFile() + "ZZZ   新的\r\n";
    ASSERT_TRUE(app.Start(224));
    EXPECT_EQ(app.CatalogueBytes(), added);
    EXPECT_TRUE(ShownBy(app) == ShownFor(LoadedRecords(added)));
    EXPECT_EQ(FolderNames(dir), (std::vector<std::wstring>{
                                    L"Quenstrel.exe", L"SkinH_EL.dll", L"SkinH_EL.dll.bin",
                                    L"SkinH_EL.dll.lists", L"SkinH_EL.dll.log", kCatalogueName}));
  }
}

}  // namespace
}  // namespace quenstrel::e2e
