#include "text/text.h"

#include <algorithm>
#include <cstddef>
#include <functional>

namespace quenstrel {
namespace {

constexpr std::string_view kFullWidthSpace = "\xA1\xA1";

// Width of the character that starts at `i`: 2 for a lead byte with a byte
// after it, else 1.
std::size_t CharWidthAt(std::string_view text, std::size_t i) {
  return IsLeadByte(text[i]) && i + 1 < text.size() ? 2 : 1;
}

bool IsBlankAt(std::string_view text, std::size_t i) {
  return text[i] == ' ' || text.substr(i, 2) == kFullWidthSpace;
}

}  // namespace

int CompareText(std::string_view a, std::string_view b) {
  // char_traits<char> compares as unsigned char, which is byte order.
  const int c = a.compare(b);
  return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

namespace {

// Byte order, since std::string and std::string_view compare their bytes as
// unsigned char. std::sort is introsort: in place, O(n log n) for any order,
// and its recursion stays O(log n) deep.
template <typename Text>
void Sort(std::vector<Text>& texts, SortOrder order) {
  if (order == SortOrder::kAscending) {
    std::sort(texts.begin(), texts.end());
  } else {
    std::sort(texts.begin(), texts.end(), std::greater<>());
  }
}

}  // namespace

void SortTexts(std::vector<std::string>& texts, SortOrder order) { Sort(texts, order); }

void SortTexts(std::vector<std::string_view>& texts, SortOrder order) { Sort(texts, order); }

std::string UpperCaseText(std::string_view text) {
  std::string result(text);
  for (std::size_t i = 0; i < result.size(); ++i) {
    const char c = result[i];
    if (IsLeadByte(c)) {
      ++i;
    } else if (c >= 'a' && c <= 'z') {
      result[i] = static_cast<char>(c - 0x20);
    }
  }
  return result;
}

std::string RemoveBlanks(std::string_view text) {
  std::string result;
  result.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    const std::size_t w = CharWidthAt(text, i);
    if (!IsBlankAt(text, i)) result.append(text.substr(i, w));
    i += w;
  }
  return result;
}

std::string TrimBlanks(std::string_view text) {
  std::size_t begin = 0;
  std::size_t end = 0;  // one past the last character that is not a blank
  bool leading = true;
  for (std::size_t i = 0; i < text.size();) {
    const std::size_t w = CharWidthAt(text, i);
    if (!IsBlankAt(text, i)) {
      if (leading) begin = i;
      leading = false;
      end = i + w;
    }
    i += w;
  }
  return leading ? std::string() : std::string(text.substr(begin, end - begin));
}

std::string RemoveLineEnds(std::string_view text) {
  std::string result;
  result.reserve(text.size());
  // A CR and an LF that meet once the pair between them is gone make a line
  // end too, which would split the record when written: remove those as well.
  std::size_t trailingCrs = 0;  // single-byte CRs at the end of `result`
  for (std::size_t i = 0; i < text.size();) {
    const std::size_t w = CharWidthAt(text, i);
    if (w == 1 && text[i] == '\n' && trailingCrs > 0) {
      result.pop_back();
      --trailingCrs;
    } else {
      result.append(text.substr(i, w));
      trailingCrs = w == 1 && text[i] == '\r' ? trailingCrs + 1 : 0;
    }
    i += w;
  }
  return result;
}

}  // namespace quenstrel
