#include "catalogue/catalogue.h"

#include <new>
#include <string_view>
#include <utility>

#include "catalogue/file_encoding.h"
#include "catalogue/gbk_texts.h"
#include "catalogue/record.h"
#include "resources/resources.h"
#include "text/text.h"

namespace quenstrel {
namespace {

// A failed write is tried again this often; each attempt already retries a
// briefly held file, so the bound keeps a read-only directory from hanging
// the window.
constexpr int kWriteAttempts = 3;

// Keeps nothing of a load that ran out of memory: no list, no records, and a
// file that nothing may overwrite until a load takes it in whole.
void ForgetAfterRunningOut(Catalogue& catalogue, CatalogueView& view) {
  std::vector<std::string>().swap(catalogue.records);
  catalogue.listedCount = 0;
  catalogue.file = {true, std::nullopt};
  catalogue.flaw = {FileFlaw::kOutOfMemory, 0};
  view.ClearList();
  view.SetCountCaption(CountText(0));
}

void Fill(Catalogue& catalogue, FileSystem& fs, CatalogueView& view) {
  std::string converted;
  CatalogueText source{FileEncoding::kGbk, BuiltInCatalogue(), {}};
  if (catalogue.file.exists) {
    source = catalogue.file.bytes
                 ? DecodeCatalogueFile(*catalogue.file.bytes, converted)
                 : CatalogueText{FileEncoding::kGbk, {}, {FileFlaw::kUnreadable, 0}};
  }
  catalogue.flaw = source.flaw;
  // Pieces are views into the text: sorting moves views, and each record is
  // made once, in sorted order, so records lie in memory in the order every
  // search walks.
  std::vector<std::string_view> pieces =
      source.complete() ? CutWholeLineViews(source.text) : CutLineViews(source.text);
  // Only the text after the last line end can end in a half character (the
  // file is then protected); the record shows what stands before it.
  if (!pieces.empty() && EndsInHalfCharacter(pieces.back())) pieces.back().remove_suffix(1);

  // The sort runs over every piece before any is filtered.
  SortTexts(pieces);
  // A list that can take no more stops growing; the records are all kept,
  // and listedCount tells how many the list shows.
  bool listHasRoom = true;
  for (std::string_view piece : pieces) {
    if (!IsRecordLine(piece)) continue;
    if (listHasRoom) listHasRoom = view.AddListItem(std::string(Mnemonic(piece)));
    catalogue.records.emplace_back(piece);
    if (listHasRoom) ++catalogue.listedCount;
  }

  if (!catalogue.file.exists) WriteCatalogue(catalogue, fs);
  view.SetCountCaption(CountText(static_cast<int>(catalogue.records.size())));
}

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
  try {
    LoadCatalogue(catalogue, fs, view, ReadCatalogueFile(fs));
  } catch (const std::bad_alloc&) {
    ForgetAfterRunningOut(catalogue, view);
  }
}

void LoadCatalogue(Catalogue& catalogue, FileSystem& fs, CatalogueView& view, FileSnapshot file) {
  catalogue.records.clear();
  catalogue.listedCount = 0;
  catalogue.file = std::move(file);
  try {
    Fill(catalogue, fs, view);
  } catch (const std::bad_alloc&) {
    ForgetAfterRunningOut(catalogue, view);
  }
}

bool ArrangeToReadBackAsGbk(std::string& fileText) {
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

bool ReadsBackWhole(std::string_view record) {
  std::string line(record);
  line += "\r\n";  // so that an LF alone is no line end
  return line.find('\0') == std::string::npos && FirstFlawInLines(line).kind == FileFlaw::kNone;
}

bool WriteCatalogue(Catalogue& catalogue, FileSystem& fs) {
  std::string text = FileTextOf(catalogue.records);
  if (!ArrangeToReadBackAsGbk(text)) return false;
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
      default:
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
