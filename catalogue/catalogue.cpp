#include "catalogue/catalogue.h"

#include <string_view>
#include <utility>

#include "catalogue/file_encoding.h"
#include "catalogue/gbk_texts.h"
#include "catalogue/record.h"
#include "resources/resources.h"
#include "search/text.h"

namespace quenstrel {
namespace {

// A failed write is tried again this often; each attempt already retries a
// briefly held file, so the bound keeps a read-only directory from hanging
// the window.
constexpr int kWriteAttempts = 3;

}  // namespace

std::string CatalogueFilePath(FileSystem& fs) {
  return fs.RunDirectory() + gbk::kCatalogueFileName;
}

std::string CountText(int count) {
  return gbk::kCountBefore + std::to_string(count) + gbk::kCountAfter;
}

FileSnapshot ReadCatalogueFile(FileSystem& fs) {
  const std::string path = CatalogueFilePath(fs);
  FileSnapshot file;
  file.exists = fs.Exists(path);
  if (file.exists) file.bytes = fs.ReadWholeFile(path);
  return file;
}

void LoadCatalogue(Catalogue& catalogue, FileSystem& fs, CatalogueView& view) {
  LoadCatalogue(catalogue, fs, view, ReadCatalogueFile(fs));
}

void LoadCatalogue(Catalogue& catalogue, FileSystem& fs, CatalogueView& view, FileSnapshot file) {
  catalogue.records.clear();
  catalogue.listedCount = 0;
  catalogue.file = std::move(file);

  std::string converted;
  CatalogueText source{FileEncoding::kGbk, BuiltInCatalogue(), true};
  if (catalogue.file.exists) {
    source = catalogue.file.bytes ? DecodeCatalogueFile(*catalogue.file.bytes, converted)
                                  : CatalogueText{FileEncoding::kGbk, {}, false};
  }
  catalogue.fileProtected = !source.complete;
  // Pieces are views into the text: sorting moves views, and each record is
  // made once, in sorted order, so records lie in memory in the order every
  // search walks.
  std::vector<std::string_view> pieces = CutLineViews(source.text);
  // Only the text after the last line end can end in a half character; the
  // record keeps what the writer would write back, so rewrites lose nothing.
  if (!pieces.empty() && EndsInHalfCharacter(pieces.back())) pieces.back().remove_suffix(1);

  // The sort runs over every piece before any is filtered.
  SortTexts(pieces);
  for (std::string_view piece : pieces) {
    if (!IsRecordLine(piece)) continue;
    view.AddListItem(TakeField(piece, " ", kMnemonicField));
    catalogue.records.emplace_back(piece);
    ++catalogue.listedCount;
  }

  if (!catalogue.file.exists) WriteCatalogue(catalogue, fs);
  view.SetCountCaption(CountText(catalogue.listedCount));
}

bool ReadsBackAsGbk(std::string& fileText) {
  if (DetectFileEncoding(fileText) == FileEncoding::kGbk) return true;
  if (!StartsWithByteOrderMark(fileText)) return false;
  for (const std::string_view line : CutLineViews(fileText)) {
    if (StartsWithByteOrderMark(line)) continue;
    const std::size_t start = static_cast<std::size_t>(line.data() - fileText.data());
    fileText = fileText.substr(start) + fileText.substr(0, start);
    return DetectFileEncoding(fileText) == FileEncoding::kGbk;
  }
  return false;
}

bool WriteCatalogue(Catalogue& catalogue, FileSystem& fs) {
  std::string text = FileTextOf(catalogue.records);
  if (!ReadsBackAsGbk(text)) return false;
  const std::string path = CatalogueFilePath(fs);
  for (int attempt = 0; attempt < kWriteAttempts; ++attempt) {
    // Only where there is no file yet: one that appeared meanwhile is
    // somebody's catalogue.
    switch (fs.ReplaceWholeFile(path, text, std::nullopt)) {
      case ReplaceResult::kReplaced:
        catalogue.file = {true, std::move(text)};
        return true;
      case ReplaceResult::kFileChanged:
        return false;
      case ReplaceResult::kFailed:
        break;
    }
  }
  return false;
}

std::string FileTextOf(const std::vector<std::string>& records) {
  std::string text;
  for (const std::string& record : records) AppendFileLine(text, record);
  return text;
}

}  // namespace quenstrel
