// A catalogue file of any bytes, loaded: cut, filtered, sorted, listed,
// counted; then written and loaded again.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "catalogue/catalogue.h"
#include "catalogue/file_encoding.h"
#include "catalogue/gbk_texts.h"
#include "catalogue/record.h"
#include "fuzz/check.h"
#include "tests/fakes/fake_catalogue_view.h"
#include "tests/fakes/fake_file_system.h"
#include "tests/support/reference.h"

using namespace quenstrel;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  FakeFileSystem fs;
  const std::string path = CatalogueFilePath(fs);
  fs.files[path] = bytes;
  FakeCatalogueView view;
  Catalogue catalogue;
  LoadCatalogue(catalogue, fs, view);

  const auto& records = catalogue.records;
  // A file in another encoding is read as its GBK conversion (fuzz_encoding
  // holds the conversion to the plain rules).
  std::string converted;
  const CatalogueText text = DecodeCatalogueFile(bytes, converted);
  FUZZ_CHECK(records == reference::Load(text.text));
  FUZZ_CHECK(catalogue.flaw == text.flaw);
  // A file is either taken in whole, every line given back as it stands, or
  // protected from every edit.
  if (text.encoding == FileEncoding::kGbk) {
    FUZZ_CHECK(catalogue.fileProtected() == !reference::TakenWhole(bytes));
  }
  if (!catalogue.fileProtected()) {
    std::string joined;
    for (const std::string& line : reference::Cut(text.text)) {
      FUZZ_CHECK(line.find_first_of("\r\n") == std::string::npos);
      FUZZ_CHECK(!EndsInHalfCharacter(line));
      joined += line + "\r\n";
    }
    FUZZ_CHECK(joined == text.text || joined == std::string(text.text) + "\r\n");
  }
  FUZZ_CHECK(std::is_sorted(records.begin(), records.end()));
  for (const std::string& record : records) {
    FUZZ_CHECK(IsRecordLine(record));
    FUZZ_CHECK(!reference::HasLineEnd(record));
    FUZZ_CHECK(!EndsInHalfCharacter(record));
    FUZZ_CHECK(record.find('\0') == std::string::npos);
  }
  FUZZ_CHECK(view.items.size() == records.size());
  for (std::size_t k = 0; k < records.size(); ++k) {
    FUZZ_CHECK(view.items[k] == reference::Mnemonic(records[k]));
  }
  FUZZ_CHECK(catalogue.listedCount == static_cast<int>(records.size()));
  FUZZ_CHECK(!catalogue.listIncomplete());
  FUZZ_CHECK(view.countCaption ==
             gbk::kCountBefore + std::to_string(records.size()) + gbk::kCountAfter);
  // Loading reads; it never rewrites a file that exists.
  FUZZ_CHECK(fs.writeCalls == 0 && fs.files[path] == bytes);

  // What the writer writes where no file is loads as the same catalogue,
  // read as GBK again. A text that would begin with a byte-order mark begins
  // at another line; one that would still read as UTF-8 is not written.
  fs.files.erase(path);
  std::string fileText = reference::FileText(records);
  const bool readsBack = ArrangeToReadBackAsGbk(fileText);
  FUZZ_CHECK(WriteCatalogue(catalogue, fs) == readsBack);
  if (!readsBack) {
    FUZZ_CHECK(!fs.files.count(path));
    return 0;
  }
  FUZZ_CHECK(fs.files[path] == fileText);
  FUZZ_CHECK(DetectFileEncoding(fileText) == FileEncoding::kGbk);
  FUZZ_CHECK(reference::Load(fileText) == records);
  // Records of a whole load make a whole file.
  if (!catalogue.fileProtected()) FUZZ_CHECK(reference::TakenWhole(fileText));
  FakeCatalogueView again;
  Catalogue reloaded;
  LoadCatalogue(reloaded, fs, again);
  FUZZ_CHECK(reloaded.records == records);
  FUZZ_CHECK(again.items == view.items);
  return 0;
}
