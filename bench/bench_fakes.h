#pragma once
// Stand-ins for the disk and the controls, so benchmarks time only the core;
// the window with nothing ever waiting is the oracle's reference::NoEvents.
#include <optional>
#include <string>
#include <string_view>

#include "catalogue/platform.h"

namespace quenstrel::bench {

// A catalogue file in memory that every write replaces.
class MemoryFileSystem : public FileSystem {
 public:
  std::string file;
  std::string RunDirectory() override { return "C:\\q"; }
  bool Exists(const std::string&) override { return true; }
  std::optional<std::string> ReadWholeFile(const std::string&) override { return file; }
  ReplaceResult ReplaceWholeFile(const std::string&, std::string_view bytes,
                                 std::optional<std::string_view> expected) override {
    if (!expected || *expected != file) return ReplaceResult::kFileChanged;
    file.assign(bytes);
    return ReplaceResult::kReplaced;
  }
};

// A list and a count caption that show nothing, and a description box.
class NullView : public EditorView {
 public:
  std::string box;
  void ClearList() override {}
  bool AddListItem(const std::string&) override { return true; }
  void SetCountCaption(const std::string&) override {}
  std::optional<std::string> DescriptionText() override { return box; }
};

}  // namespace quenstrel::bench
