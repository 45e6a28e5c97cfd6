#pragma once
// The catalogue in memory, and loading it from the catalogue file.
#include <optional>
#include <string>
#include <vector>

#include "catalogue/file_flaw.h"
#include "catalogue/platform.h"

namespace quenstrel {

// What the catalogue file held when the program last read or wrote it.
struct FileSnapshot {
  bool exists = false;
  std::optional<std::string> bytes;  // nothing when missing or unreadable
  bool operator==(const FileSnapshot&) const = default;
};

struct Catalogue {
  // The records in ascending byte order after a load.
  std::vector<std::string> records;
  // Records listed by the last load: fewer than the records only when the
  // list could take no more.
  int listedCount = 0;
  // The file the records came from, as it was then.
  FileSnapshot file;
  // Why the last load did not take in all the file holds, if it did not.
  // Writing the records back would then lose or change lines, so nothing
  // may overwrite the file.
  FileFlawAt flaw;
  bool fileProtected() const { return flaw.kind != FileFlaw::kNone; }
  bool listIncomplete() const { return listedCount < static_cast<int>(records.size()); }
};

// The run directory followed by "\汇编指令集.txt".
std::string CatalogueFilePath(FileSystem& fs);

// "共有：<n>条汇编指令！"
std::string CountText(int count);

// The catalogue file as it is now.
FileSnapshot ReadCatalogueFile(FileSystem& fs);

// Replaces `catalogue` from the file, or from the built-in text when the file
// is missing (and then creates the file). Adds one list item per record
// without clearing the list first, and sets the count caption to the number
// of records. Out of memory, it keeps nothing and marks the file protected.
void LoadCatalogue(Catalogue& catalogue, FileSystem& fs, CatalogueView& view);
// The same from a snapshot just taken.
void LoadCatalogue(Catalogue& catalogue, FileSystem& fs, CatalogueView& view, FileSnapshot file);

// Writes the records in their order, each ended by CR LF, where no file is
// yet; a few attempts, then gives up. True when the file holds the new text.
bool WriteCatalogue(Catalogue& catalogue, FileSystem& fs);

// Makes the program's own file text one that reads back as the GBK it is,
// where it can: a text that would begin with a byte-order mark is turned to
// begin at a later line (loading sorts, so the order of lines carries
// nothing). False when it would still be taken for UTF-8 or UTF-16, and must
// not be written.
bool ArrangeToReadBackAsGbk(std::string& fileText);

// Whether a record a command composed reads back as written, lines of its
// own included: its pairs whole, its line breaks CR LF, no NUL. Records a
// whole load gave are so already, so a file text of such records is whole.
bool ReadsBackWhole(std::string_view record);

// The file text of `records`: each followed by CR LF.
std::string FileTextOf(const std::vector<std::string>& records);

}  // namespace quenstrel
