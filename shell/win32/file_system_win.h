#pragma once
#include "catalogue/platform.h"

namespace quenstrel {

// The real file system. A replace writes a temporary file beside the target,
// checks every count, flushes, and moves it over the target in one step, so a
// full disk or a crash leaves the old file or the new one, never a mix. A
// symbolic link stays: the file it names is replaced, in that file's folder.
class WindowsFileSystem : public FileSystem {
 public:
  std::string RunDirectory() override;
  bool Exists(const std::string& path) override;
  std::optional<std::string> ReadWholeFile(const std::string& path) override;
  ReplaceResult ReplaceWholeFile(const std::string& path, std::string_view bytes,
                                 std::optional<std::string_view> expected) override;
};

}  // namespace quenstrel
