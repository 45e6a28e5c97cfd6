// A catalogue that is a symbolic link to a file in another folder.
// editing_links.sh prepares the folders and checks afterwards that the links
// are still links; run alone, these tests fail.
#include <gtest/gtest.h>
#include <windows.h>

#include "shell/win32/control_ids.h"
#include "tests/e2e/driver_win.h"
#include "tests/e2e/editing_support_win.h"
#include "tests/e2e/oracle.h"

namespace quenstrel::e2e {
namespace {

namespace id = control_id;

// Each edit reaches the file the link names, replaced in its own folder,
// without a warning, and the program reads it back through the link.
TEST(LinkedCatalogueTest, EditsReachTheFileTheLinkNames) {
  for (const wchar_t* variable :
       {L"QUENSTREL_E2E_LINKED_RELATIVE", L"QUENSTREL_E2E_LINKED_ABSOLUTE"}) {
    const std::wstring dir = EnvironmentText(variable);
    SCOPED_TRACE(std::string(variable, variable + wcslen(variable)));
    ASSERT_FALSE(dir.empty()) << "not set: run through editing_links.sh, which prepares it";
    const std::wstring shared = dir + L"\\shared\\" + kCatalogueName;
    RunningApp app(PreparedDirectory{dir + L"\\run"});
    ASSERT_TRUE(app.Start(223));

    app.SetText(app.Control(id::编辑框_功能), "zzz  新 的");
    const Clicked added = Click(app, id::按钮_添加);
    ASSERT_TRUE(added);
    EXPECT_FALSE(added.box) << added.Message();
    EXPECT_EQ(app.Text(app.Control(id::编辑框_功能)), "亲：添加汇编指令成功！");
    std::vector<std::string> lines = LinesOf(SortedBuiltInRecords());
    lines.push_back("ZZZ   新的");
    EXPECT_EQ(ReadWholeFile(shared), FileOf(lines));

    app.SelectListItem(app.FindListItem("ZZZ"));
    const Clicked deleted = Click(app, id::按钮_删除);
    ASSERT_TRUE(deleted);
    EXPECT_FALSE(deleted.box) << deleted.Message();
    EXPECT_EQ(app.Text(app.Control(id::编辑框_功能)), "亲：删除汇编指令成功！");
    lines.pop_back();
    EXPECT_EQ(ReadWholeFile(shared), FileOf(lines));
    EXPECT_EQ(app.CatalogueBytes(), FileOf(lines));
    EXPECT_EQ(FolderNames(dir + L"\\shared"), std::vector<std::wstring>{kCatalogueName});
    EXPECT_EQ(FolderNames(dir + L"\\run"),
              (std::vector<std::wstring>{L"Quenstrel.exe", kCatalogueName}));

    ASSERT_TRUE(app.Start(223));
    EXPECT_TRUE(ShownBy(app) == ShownFor(SortedBuiltInRecords()));
  }
}

}  // namespace
}  // namespace quenstrel::e2e
