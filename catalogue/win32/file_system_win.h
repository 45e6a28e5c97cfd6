#pragma once
#include <optional>
#include <string>

#include "catalogue/platform.h"

namespace quenstrel {

// The real file system. A replace writes a temporary file beside the target,
// checks every count, flushes, and moves it over the target in one step, so a
// full disk or a crash leaves the old file or the new one, never a mix. A
// symbolic link stays: the file it names is replaced, in that file's folder.
class WindowsFileSystem : public FileSystem {
 public:
  // The program's folder, or the one given (for tests).
  explicit WindowsFileSystem(std::wstring runDirectory = {});

  // The run directory as a GBK text. Where GBK cannot spell a character of
  // the folder's name, the text holds "?" for it, and every path built on
  // the text still reaches Windows through the folder's exact name.
  std::string RunDirectory() override;
  bool Exists(const std::string& path) override;
  std::optional<std::string> ReadWholeFile(const std::string& path) override;
  ReplaceResult ReplaceWholeFile(const std::string& path, std::string_view bytes,
                                 std::optional<std::string_view> expected) override;

  // A path of the program's as Windows takes it, and back; nothing where a
  // path outside the run directory has no GBK spelling.
  std::wstring WidePath(const std::string& path) const;
  std::optional<std::string> GbkPath(const std::wstring& path) const;

 private:
  std::wstring runWide_;
  std::string runGbk_;
};

// What a replace that Windows stopped with `error` reports.
ReplaceResult ReplaceFailureOf(unsigned long error);

}  // namespace quenstrel
