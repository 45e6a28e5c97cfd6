// The three editing commands on a catalogue file of any bytes, with any box
// text and selection, writes that fail, a file another program holds from
// before the click or from the save on, and a box edited during the pass.
// Each file is held against the one composed step by step, and the reload
// must keep every record the command did not select. A command writes the
// lines the file had plus the change, or nothing.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "catalogue/editing.h"
#include "catalogue/gbk_texts.h"
#include "catalogue/record.h"
#include "fuzz/check.h"
#include "tests/fakes/fake_catalogue_view.h"
#include "tests/fakes/fake_file_system.h"
#include "tests/fakes/scripted_pump.h"
#include "tests/support/reference.h"
#include "text/text.h"

using namespace quenstrel;
using Texts = std::vector<std::string>;

namespace {

// Takes the bytes up to the next NUL (a control's text never holds one).
std::string_view TakeUpToNul(std::string_view& rest) {
  const std::size_t nul = std::min(rest.find('\0'), rest.size());
  const std::string_view piece = rest.substr(0, nul);
  rest.remove_prefix(std::min(nul + 1, rest.size()));
  return piece;
}

// Each text of `part` is also in `whole`, as often at least.
bool Contains(Texts whole, Texts part) {
  std::sort(whole.begin(), whole.end());
  std::sort(part.begin(), part.end());
  return std::includes(whole.begin(), whole.end(), part.begin(), part.end());
}

// When another program holds the file without sharing, so that it cannot
// be read or replaced.
enum class Held { kNever, kBeforeTheClick, kFromTheSave };

struct Input {
  int command = 0;
  bool failWrite = false;
  Held held = Held::kNever;
  std::string box;
  std::string selected;
  int boxEditAtCall = 0;
};

// The file text the command composes, or false when it writes nothing. The
// box is taken once, with its lone line breaks made CR LF; an edit of it
// during the pass changes nothing.
bool Compose(const Input& in, const Texts& records, std::string& file) {
  Texts lines;
  const std::string box = reference::LineBreaksAsCrLf(in.box);
  const bool matches = std::any_of(records.begin(), records.end(), [&](const std::string& r) {
    return reference::Mnemonic(r) == in.selected;
  });
  if (in.command == 0) {
    const std::string record =
        ComposeRecord(UpperCaseText(reference::Mnemonic(box)), reference::Description(box));
    if (!reference::HasRecordLine(record)) return false;
    lines = records;
    lines.push_back(record);
  } else if (in.selected.empty() || !matches) {
    return false;
  } else if (in.command == 1) {
    for (auto r = records.rbegin(); r != records.rend(); ++r) {
      lines.push_back(reference::Mnemonic(*r) == in.selected
                          ? ComposeRecord(in.selected, reference::Description(RemoveLineEnds(box)))
                          : *r);
    }
  } else {
    for (const std::string& r : records) {
      if (reference::Mnemonic(r) != in.selected) lines.push_back(r);
    }
  }
  file = reference::FileText(lines);
  return true;
}

void CheckLoaded(const Catalogue& catalogue, const FakeCatalogueView& view,
                 const std::string& file) {
  FUZZ_CHECK(catalogue.records == reference::Load(file));
  FUZZ_CHECK(view.items.size() == catalogue.records.size());
  for (std::size_t k = 0; k < view.items.size(); ++k) {
    FUZZ_CHECK(view.items[k] == reference::Mnemonic(catalogue.records[k]));
  }
  FUZZ_CHECK(view.countCaption ==
             gbk::kCountBefore + std::to_string(catalogue.records.size()) + gbk::kCountAfter);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 3) return 0;
  Input in;
  in.command = data[0] % 3;
  in.failWrite = data[0] / 3 % 2 == 1;
  const int selection = data[0] / 6 % 3;
  in.held = static_cast<Held>(data[0] / 18 % 3);
  in.boxEditAtCall = data[2];
  std::string_view rest(reinterpret_cast<const char*>(data) + 3, size - 3);
  in.box = TakeUpToNul(rest);
  const std::string_view typedSelection = TakeUpToNul(rest);
  const std::string original(rest);

  FakeFileSystem fs;
  const std::string path = CatalogueFilePath(fs);
  fs.files[path] = original;
  FakeCatalogueView view;
  Catalogue catalogue;
  LoadCatalogue(catalogue, fs, view);
  const Texts before = catalogue.records;
  const Texts itemsBefore = view.items;
  if (selection == 0 && !view.items.empty()) in.selected = view.items[data[1] % view.items.size()];
  if (selection == 1) in.selected = typedSelection;

  // A file the load could not take in whole (a NUL, characters GBK lacks, a
  // pair cut by a line end, a lone CR or LF) is never written over; a text
  // that would not read back as written is not written either.
  std::string expected;
  const bool writes = Compose(in, before, expected) && !catalogue.fileProtected() &&
                      ArrangeToReadBackAsGbk(expected) && reference::TakenWhole(expected);

  view.descriptionText = in.box;
  ScriptedPump pump;
  // Delete removes lazily: an event must still see, at every point, the
  // descending list with each matching record visited so far removed. Each
  // visit pumps once; data[1]'s bits say at which visits events wait.
  Texts descending = before;
  std::sort(descending.rbegin(), descending.rend());
  bool sawEagerState = true;
  if (in.command == 2) {
    pump.waiting = [&](int call) { return ((data[1] >> ((call - 1) % 8)) & 1) != 0; };
  }
  pump.onCall = [&](int call) {
    if (call == in.boxEditAtCall) view.descriptionText += " EDITED";
    if (in.command != 2) return;
    const std::size_t visited = static_cast<std::size_t>(call);
    const std::size_t unvisited = descending.size() - visited;
    Texts eager(descending.begin(), descending.begin() + static_cast<std::ptrdiff_t>(unvisited));
    for (std::size_t i = unvisited; i < descending.size(); ++i) {
      if (reference::Mnemonic(descending[i]) != in.selected) eager.push_back(descending[i]);
    }
    sawEagerState = sawEagerState && eager == catalogue.records;
  };
  fs.failingWrites = in.failWrite ? 1 : 0;
  if (in.held == Held::kBeforeTheClick) fs.unreadable.insert(path);
  if (in.held == Held::kFromTheSave) {
    fs.beforeReplace = [&](const std::string& held) { fs.unreadable.insert(held); };
  }
  EditingContext ctx{catalogue, fs, view, pump};
  const EditOutcome outcome = in.command == 0   ? AddInstruction(ctx)
                              : in.command == 1 ? ModifyInstruction(ctx, in.selected)
                                                : DeleteInstruction(ctx, in.selected);
  const bool ok = outcome.Done();
  fs.unreadable.clear();

  FUZZ_CHECK(sawEagerState);
  const bool tries = writes && in.held != Held::kBeforeTheClick;
  FUZZ_CHECK(ok == (tries && !in.failWrite && in.held == Held::kNever));
  if (tries && !ok) FUZZ_CHECK(outcome.result == EditResult::kWriteFailed);
  FUZZ_CHECK(fs.writeCalls == (tries ? 1 : 0));
  if (!ok) {
    // Nothing written: the file to the byte, and the state it loads, also
    // while the file could not be read.
    FUZZ_CHECK(fs.files[path] == original);
    FUZZ_CHECK(catalogue.records == before);
    FUZZ_CHECK(view.items == itemsBefore);
    return 0;
  }
  const std::string& file = fs.files[path];
  FUZZ_CHECK(file == expected);
  CheckLoaded(catalogue, view, file);

  // Records the command did not select are all still there, unchanged.
  Texts untouched;
  for (const std::string& r : before) {
    if (in.command == 0 || reference::Mnemonic(r) != in.selected) untouched.push_back(r);
  }
  FUZZ_CHECK(Contains(catalogue.records, untouched));
  if (in.command == 2) {
    const Texts lines = reference::Cut(file);
    FUZZ_CHECK(std::is_sorted(lines.begin(), lines.end()));
    for (const std::string& r : catalogue.records)
      FUZZ_CHECK(reference::Mnemonic(r) != in.selected);
  }
  return 0;
}
