#pragma once
// An in-memory file system for tests: files by path, directories, files that
// cannot be read, writes that fail, and another program that changes or
// opens a file just before or after a replace.
#include <functional>
#include <map>
#include <set>
#include <string>

#include "catalogue/platform.h"

namespace quenstrel {

class FakeFileSystem : public FileSystem {
 public:
  std::string runDirectory = "C:\\quenstrel";
  std::map<std::string, std::string> files;
  std::set<std::string> directories;
  std::set<std::string> unreadable;                 // exist, but reading fails
  int failingWrites = 0;                            // this many next writes fail
  ReplaceResult failWith = ReplaceResult::kFailed;  // as this
  int writeCalls = 0;
  // Run at the start and at the end of each replace, as another program
  // would that writes or opens the file.
  std::function<void(const std::string& path)> beforeReplace;
  std::function<void(const std::string& path)> afterReplace;

  std::string RunDirectory() override { return runDirectory; }
  bool Exists(const std::string& path) override {
    return !path.empty() &&
           (files.count(path) || directories.count(path) || unreadable.count(path));
  }
  std::optional<std::string> ReadWholeFile(const std::string& path) override {
    if (unreadable.count(path) || !files.count(path)) return std::nullopt;
    return files.at(path);
  }
  ReplaceResult ReplaceWholeFile(const std::string& path, std::string_view bytes,
                                 std::optional<std::string_view> expected) override {
    ++writeCalls;
    if (beforeReplace) beforeReplace(path);
    const ReplaceResult result = Replace(path, bytes, expected);
    if (afterReplace) afterReplace(path);
    return result;
  }

 private:
  ReplaceResult Replace(const std::string& path, std::string_view bytes,
                        std::optional<std::string_view> expected) {
    if (failingWrites > 0) {
      --failingWrites;
      return failWith;
    }
    if (unreadable.count(path) || directories.count(path)) return ReplaceResult::kFailed;
    const auto file = files.find(path);
    const bool unchanged =
        expected ? file != files.end() && file->second == *expected : file == files.end();
    if (!unchanged) return ReplaceResult::kFileChanged;
    files[path] = std::string(bytes);
    return ReplaceResult::kReplaced;
  }
};

}  // namespace quenstrel
