#pragma once
// Why a load could not take in all that the catalogue file holds. Writing the
// records back would then lose or change lines, so no command overwrites
// such a file; the user is told which line to mend.

namespace quenstrel {

enum class FileFlaw {
  kNone,
  kUnreadable,   // it exists but could not be opened or read
  kOutOfMemory,  // too large for the memory the program has left
  kNul,          // a NUL byte: nothing after it is read
  kMalformed,    // a UTF-8 or UTF-16 sequence that is not well formed
  kUnspellable,  // a character that GBK has no bytes for
  // A byte that starts no GBK character, or a lead byte without its trail
  // (before a line end, or at the very end): it would swallow what follows.
  kInvalidGbk,
  // A CR without LF after it, or an LF without CR before it, in a file that
  // ends its lines with CR LF: the line would be read as part of another.
  kLoneLineBreak,
};

struct FileFlawAt {
  FileFlaw kind = FileFlaw::kNone;
  int line = 0;  // the first line it was found on, from 1; 0 when none
  bool operator==(const FileFlawAt&) const = default;
};

}  // namespace quenstrel
