#include "search/catalogue_search.h"

#include <algorithm>
#include <cstring>
#include <optional>

#include "catalogue/record.h"
#include "search/folded_match.h"
#include "text/initials.h"
#include "text/text.h"

namespace quenstrel {
namespace {

constexpr std::size_t kMnemonicColumn = 15;

bool HasLeadByte(std::string_view text) {
  return std::any_of(text.begin(), text.end(), [](char c) { return IsLeadByte(c); });
}

bool Contains(std::string_view field, std::string_view query) {
  return !query.empty() && field.find(query) != std::string_view::npos;
}

// Folding never creates or swallows a space: a pair is either copied whole or
// becomes one letter, and a lead byte before a space keeps it. So the fields
// of a folded record are the folds of its own fields, and only the field that
// is tested needs folding.
class FieldMatcher {
 public:
  FieldMatcher(std::string_view query, int fieldNumber) : query_(query) {
    if (fieldNumber != kMnemonicField && !query.empty() &&
        query.find(' ') == std::string_view::npos) {
      description_.emplace(query);
    }
  }

  bool Matches(std::string_view record, const FieldViews& f) {
    if (!description_ || !f.hasRest) {
      // An ASCII word folds to itself.
      if (!HasLeadByte(f.first)) return Contains(f.first, query_);
      FoldInitialsInto(f.first, folded_);
      return Contains(folded_, query_);
    }
    // The rest starts at a space, so its pairs line up as they do in the
    // whole record.
    return description_->In(f.rest, record.data());
  }

 private:
  std::string_view query_;
  std::optional<FoldedMatch> description_;
  std::string folded_;
};

void AppendResultLine(std::string& result, const FieldViews& f) {
  result.append(f.first);
  if (f.first.size() < kMnemonicColumn) result.append(kMnemonicColumn - f.first.size(), ' ');
  AppendSecondField(result, f, ' ');
  result.append("\r\n");
}

}  // namespace

std::string SearchCatalogue(const std::vector<std::string>& records, std::string_view query,
                            int fieldNumber, EventPump& pump) {
  std::string result;
  // Both fields are free of spaces, so such a query matches nothing; the
  // pass still runs, for the events it lets through.
  const bool hopeless = query.empty() || query.find(' ') != std::string_view::npos;
  FieldMatcher matcher(query, fieldNumber);
  const std::size_t count = records.size();
  // Events may reload `records`: read by position, and stop at its end.
  for (std::size_t position = 0; position < count && position < records.size(); ++position) {
    // Records lie in memory in order; asking early for one a few ahead hides
    // the miss on catalogues bigger than the cache.
    if (position + 8 < count && position + 8 < records.size()) {
      __builtin_prefetch(records[position + 8].data());
    }
    const std::string_view record = records[position];
    const FieldViews fields = ViewFields(record, ' ');
    if (!hopeless && matcher.Matches(record, fields)) AppendResultLine(result, fields);
    pump.ProcessPendingEvents();
  }
  return result;
}

}  // namespace quenstrel
