#include "catalogue/editing.h"

#include <functional>
#include <optional>
#include <utility>
#include <vector>

#include "catalogue/record.h"
#include "search/text.h"

namespace quenstrel {
namespace {

// A command is tried again this often when the file keeps changing under it.
constexpr int kEditAttempts = 5;

void Reload(EditingContext ctx, FileSnapshot file) {
  ctx.view.ClearList();
  LoadCatalogue(ctx.catalogue, ctx.fs, ctx.view, std::move(file));
}

std::optional<std::string_view> Expected(const FileSnapshot& file) {
  if (!file.exists) return std::nullopt;
  return *file.bytes;
}

// Runs `pass` on the catalogue as the file holds it now, and replaces the
// file with the text the pass builds, unless somebody (an editor, another
// copy of the program) changed the file meanwhile: then the pass runs again
// on their version. Whatever happens, the list ends reloaded from the file,
// except when the pass gives up on its input.
bool Edit(EditingContext ctx, const std::function<std::optional<std::string>()>& pass) {
  for (int attempt = 0; attempt < kEditAttempts; ++attempt) {
    FileSnapshot now = ReadCatalogueFile(ctx.fs);
    // A pass that was refused left its changes in the catalogue: start anew.
    if (attempt > 0 || now != ctx.catalogue.file) Reload(ctx, std::move(now));
    // Records the load could not take in would be lost.
    if (ctx.catalogue.fileProtected) return false;
    std::optional<std::string> fileText = pass();
    if (!fileText) return false;
    const ReplaceResult result = ReadsBackAsGbk(*fileText)
                                     ? ctx.fs.ReplaceWholeFile(CatalogueFilePath(ctx.fs), *fileText,
                                                               Expected(ctx.catalogue.file))
                                     : ReplaceResult::kFailed;
    if (result != ReplaceResult::kFileChanged) {
      Reload(ctx, ReadCatalogueFile(ctx.fs));
      return result == ReplaceResult::kReplaced;
    }
  }
  Reload(ctx, ReadCatalogueFile(ctx.fs));
  return false;
}

// Positions to remove from `records`, added from the last to the first.
class RemovalQueue {
 public:
  explicit RemovalQueue(std::vector<std::string>& records) : records_(records) {}
  void Add(std::size_t position) { positions_.push_back(position); }
  // Removes them all, moving each record behind them once.
  void Apply() {
    if (positions_.empty()) return;
    std::size_t to = positions_.back();
    std::size_t next = positions_.size() - 1;  // index of the next removal, ascending
    for (std::size_t from = to; from < records_.size(); ++from) {
      if (next != kNone && from == positions_[next]) {
        next = next == 0 ? kNone : next - 1;
        continue;
      }
      if (to != from) records_[to] = std::move(records_[from]);
      ++to;
    }
    records_.resize(to);
    positions_.clear();
  }

 private:
  static constexpr std::size_t kNone = static_cast<std::size_t>(-1);
  std::vector<std::string>& records_;
  std::vector<std::size_t> positions_;  // descending
};

}  // namespace

bool AddInstruction(EditingContext ctx) {
  const std::optional<std::string> box = ctx.view.DescriptionText();
  if (!box) return false;
  const std::string record = ComposeRecord(UpperCaseText(TakeField(*box, " ", kMnemonicField)),
                                           TakeField(*box, " ", kDescriptionField));
  // A record the reload would skip, line by line, adds nothing; saying it
  // was added would lie.
  if (!HoldsARecordLine(record)) return false;

  return Edit(ctx, [&]() -> std::optional<std::string> {
    std::vector<std::string>& records = ctx.catalogue.records;
    records.push_back(record);
    std::string fileText;
    for (std::size_t position = 0; position < records.size(); ++position) {
      AppendFileLine(fileText, records[position]);
      ctx.pump.ProcessPendingEvents();
    }
    return fileText;
  });
}

bool ModifyInstruction(EditingContext ctx, const std::string& selectedMnemonic) {
  // No selection matches no record; rewriting the file would change nothing.
  if (selectedMnemonic.empty()) return false;

  return Edit(ctx, [&]() -> std::optional<std::string> {
    const std::vector<std::string>& records = ctx.catalogue.records;
    std::string fileText;
    for (std::size_t k = records.size(); k > 0; --k) {
      const std::string& record = records[k - 1];
      if (CompareText(TakeField(record, " ", kMnemonicField), selectedMnemonic) == 0) {
        // The box is read at each match, so an edit made during the pass
        // reaches the records matched after it.
        const std::optional<std::string> box = ctx.view.DescriptionText();
        if (!box) return std::nullopt;
        AppendFileLine(fileText,
                       ComposeRecord(selectedMnemonic,
                                     TakeField(RemoveLineEnds(*box), " ", kDescriptionField)));
      } else {
        AppendFileLine(fileText, record);
      }
      ctx.pump.ProcessPendingEvents();
    }
    return fileText;
  });
}

bool DeleteInstruction(EditingContext ctx, const std::string& selectedMnemonic) {
  if (selectedMnemonic.empty()) return false;

  return Edit(ctx, [&]() -> std::optional<std::string> {
    std::vector<std::string>& records = ctx.catalogue.records;
    SortTexts(records, SortOrder::kDescending);
    std::string fileText;
    // Removing a record moves every record behind it, so removals wait until
    // an event could see the catalogue: the pump applies them just before it
    // runs one. One move per waiting event instead of one per removed record,
    // and an event still sees the list reduced by every record removed so far.
    RemovalQueue removals(records);
    const std::function<void()> applyRemovals = [&removals] { removals.Apply(); };
    // From the last position to the first: ascending order. A removal moves
    // only records already visited.
    for (std::size_t k = records.size(); k > 0; --k) {
      const std::size_t position = k - 1;
      // The stored mnemonic, as Modify compares it: a folded one would never
      // match a mnemonic that holds a Chinese character.
      if (CompareText(TakeField(records[position], " ", kMnemonicField), selectedMnemonic) == 0) {
        removals.Add(position);
      } else {
        AppendFileLine(fileText, records[position]);
      }
      ctx.pump.ProcessPendingEvents(applyRemovals);
    }
    removals.Apply();
    return fileText;
  });
}

}  // namespace quenstrel
