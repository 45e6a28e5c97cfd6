#pragma once
// What the window should show, worked out from the built-in catalogue text
// and a file's bytes with the plain rules of tests/support/reference.h, never
// with the program's own code.
#include <string>
#include <string_view>
#include <vector>

namespace quenstrel::e2e {

struct Record {
  std::string line;         // as stored
  std::string mnemonic;     // field 1
  std::string description;  // field 2
};

// The built-in records in ascending byte order, as a first run loads them.
std::vector<Record> SortedBuiltInRecords();

// The records a load of `file` lists, in list order: lines cut at CR LF (at
// LF when the file has no CR), blank and space-led lines skipped, sorted by
// bytes.
std::vector<Record> LoadedRecords(std::string_view file);

// How a warning names the first line a load of `file` could not take in
// whole ("第224行"); "" when it takes in all.
std::string FlawLineNamed(std::string_view file);

// Stored lines as records, in ascending byte order.
std::vector<Record> RecordsOf(std::vector<std::string> lines);

// The catalogue file a first run writes: every sorted record and CR LF.
std::string FirstRunFile();

// A result line: the mnemonic padded to 15 bytes, the description, CR LF.
std::string ResultLine(const Record& record);

// The lines of every record whose mnemonic contains `needle`.
std::string MnemonicResult(std::string_view needle);

// The lines of the records with these mnemonics, in catalogue order.
std::string ResultFor(const std::vector<std::string>& mnemonics);

}  // namespace quenstrel::e2e
