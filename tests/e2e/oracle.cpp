/*
 * Works out what the window should show, independently of the program: lines come from reference::
 * and are sorted by bytes into records, and search results join the result lines of matching
 * records in that order. Every search helper reloads and sorts the built-in catalogue on each
 * call.
 */
#include "tests/e2e/oracle.h"

#include <algorithm>
#include <utility>

#include "resources/resources.h"
#include "tests/support/reference.h"

namespace quenstrel::e2e {

std::vector<Record> SortedBuiltInRecords() { return LoadedRecords(BuiltInCatalogue()); }

std::vector<Record> LoadedRecords(std::string_view file) {
  return RecordsOf(reference::Load(file));
}

std::string FlawLineNamed(std::string_view file) {
  const int line = reference::FlawLine(file);
  // FlawLine returns 0 when every line was taken in.
  return line == 0 ? "" : "第" + std::to_string(line) + "行";
}

// lines is taken by value, so the sort changes only this copy; duplicate lines stay as separate
// records.
std::vector<Record> RecordsOf(std::vector<std::string> lines) {
  // std::string compares its bytes as unsigned values.
  std::sort(lines.begin(), lines.end());
  std::vector<Record> records;
  for (const std::string& line : lines) {
    records.push_back({line, reference::Mnemonic(line), reference::Description(line)});
  }
  return records;
}

std::string FirstRunFile() { return reference::FileText(reference::Load(BuiltInCatalogue())); }

std::string ResultLine(const Record& record) { return reference::ResultLine(record.line); }

std::string MnemonicResult(std::string_view needle) {
  std::string result;
  for (const Record& record : SortedBuiltInRecords()) {
    // The match is case-sensitive; an empty needle matches every record.
    if (record.mnemonic.find(needle) != std::string::npos) result += ResultLine(record);
  }
  return result;
}

std::string ResultFor(const std::vector<std::string>& mnemonics) {
  std::string result;
  for (const Record& record : SortedBuiltInRecords()) {
    // Output follows catalogue order, not the order of mnemonics; a mnemonic listed twice still
    // adds each matching record once.
    if (std::find(mnemonics.begin(), mnemonics.end(), record.mnemonic) != mnemonics.end()) {
      result += ResultLine(record);
    }
  }
  return result;
}

}  // namespace quenstrel::e2e
