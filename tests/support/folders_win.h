#pragma once
// Folders for the Windows tests: a fresh one of each test's own under %TEMP%,
// what a folder holds, and removing a folder with everything in it.
#include <string>
#include <vector>

namespace quenstrel {

// %TEMP%, ending in a separator.
std::wstring TemporaryFolder();

// A new, empty folder under %TEMP% named `prefix`, the process number and a
// serial number; "" when none could be made.
std::wstring FreshFolder(const std::wstring& prefix);

// The names in `dir` without "." and "..", sorted.
std::vector<std::wstring> FolderNames(const std::wstring& dir);

// Removes `dir` with everything in it, read-only files too.
void RemoveTree(const std::wstring& dir);

}  // namespace quenstrel
