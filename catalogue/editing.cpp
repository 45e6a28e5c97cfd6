#include "catalogue/editing.h"

#include <algorithm>
#include <functional>
#include <new>
#include <optional>
#include <utility>
#include <vector>

#include "catalogue/record.h"
#include "text/text.h"

namespace quenstrel {
namespace {

// A command is tried again this often when the file keeps changing under it.
constexpr int kEditAttempts = 5;

// A pass builds the new file text from the catalogue as the file holds it
// now, or refuses without changing the catalogue.
using Pass = std::function<EditResult(std::string& fileText)>;

void Reload(EditingContext ctx, FileSnapshot file) {
  ctx.view.ClearList();
  LoadCatalogue(ctx.catalogue, ctx.fs, ctx.view, std::move(file));
}

bool Unreadable(const FileSnapshot& file) { return file.exists && !file.bytes; }

// The file as the list shows it after a command: as it is now, or, while
// another program keeps it from being read, as `known` says it is (the
// command left it so), rather than an empty list.
FileSnapshot FileToShow(EditingContext ctx, const FileSnapshot& known) {
  FileSnapshot now = ReadCatalogueFile(ctx.fs);
  if (Unreadable(now) && known.bytes) return known;
  return now;
}

std::optional<std::string_view> Expected(const FileSnapshot& file) {
  if (!file.exists) return std::nullopt;
  return *file.bytes;
}

EditResult WhyNotReplaced(ReplaceResult result) {
  switch (result) {
    case ReplaceResult::kReplaced:
      return EditResult::kDone;
    case ReplaceResult::kFileChanged:
      return EditResult::kFileKeptChanging;
    case ReplaceResult::kFileBusy:
      return EditResult::kFileBusy;
    case ReplaceResult::kReadOnly:
      return EditResult::kReadOnly;
    case ReplaceResult::kNoAccess:
      return EditResult::kNoAccess;
    case ReplaceResult::kDiskFull:
      return EditResult::kDiskFull;
    case ReplaceResult::kFailed:
      break;
  }
  return EditResult::kWriteFailed;
}

// Runs `pass` on the catalogue as the file holds it now, and replaces the
// file with the text the pass builds, unless somebody (an editor, another
// copy of the program) changed the file meanwhile: then the pass runs again
// on their version. Whatever happens, the list ends reloaded from the file,
// or, while the file cannot be read, showing it as it was read last.
EditOutcome EditFile(EditingContext ctx, const Pass& pass) {
  for (int attempt = 0; attempt < kEditAttempts; ++attempt) {
    FileSnapshot now = ReadCatalogueFile(ctx.fs);
    // Held by another program: nothing can be checked or written, and the
    // list keeps showing the file as it was read last.
    if (Unreadable(now) && ctx.catalogue.file.bytes) {
      if (attempt > 0) Reload(ctx, ctx.catalogue.file);
      return {EditResult::kFileProtected, {FileFlaw::kUnreadable, 0}};
    }
    // A pass that was refused left its changes in the catalogue: start anew.
    if (attempt > 0 || now != ctx.catalogue.file) Reload(ctx, std::move(now));
    // Lines the load could not take in would be lost or changed.
    if (ctx.catalogue.fileProtected()) return {EditResult::kFileProtected, ctx.catalogue.flaw};
    std::string fileText;
    const EditResult passed = pass(fileText);
    if (passed != EditResult::kDone) return {passed, {}};
    // A text that would be taken for another encoding stays unwritten.
    if (!ArrangeToReadBackAsGbk(fileText)) {
      Reload(ctx, FileToShow(ctx, ctx.catalogue.file));
      return {EditResult::kTextNotStorable, {}};
    }
    const ReplaceResult result =
        ctx.fs.ReplaceWholeFile(CatalogueFilePath(ctx.fs), fileText, Expected(ctx.catalogue.file));
    if (result == ReplaceResult::kFileChanged) continue;
    const FileSnapshot written{true, std::move(fileText)};
    Reload(ctx, FileToShow(ctx, result == ReplaceResult::kReplaced ? written : ctx.catalogue.file));
    return {WhyNotReplaced(result), {}};
  }
  Reload(ctx, FileToShow(ctx, ctx.catalogue.file));
  return {EditResult::kFileKeptChanging, {}};
}

EditOutcome Edit(EditingContext ctx, const Pass& pass) {
  try {
    return EditFile(ctx, pass);
  } catch (const std::bad_alloc&) {
    // The pass may have left the catalogue half changed; the load keeps
    // nothing when memory is still short.
    ctx.view.ClearList();
    LoadCatalogue(ctx.catalogue, ctx.fs, ctx.view);
    return {EditResult::kOutOfMemory, {}};
  }
}

bool IsRecordOf(std::string_view record, std::string_view mnemonic) {
  return Mnemonic(record) == mnemonic;
}

bool AnyRecordOf(const std::vector<std::string>& records, std::string_view mnemonic) {
  return std::any_of(records.begin(), records.end(),
                     [&](const std::string& record) { return IsRecordOf(record, mnemonic); });
}

// The box's text as the user sees it: a line break is CR LF, whatever the
// box was given. Nothing when it holds a character GBK cannot store.
std::optional<std::string> TypedText(EditingContext ctx) {
  std::optional<std::string> box = ctx.view.DescriptionText();
  if (box) *box = WithCrLfLineEnds(*box);
  return box;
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

EditOutcome AddInstruction(EditingContext ctx) {
  const std::optional<std::string> box = TypedText(ctx);
  if (!box) return {EditResult::kBoxNotStorable, {}};
  const std::string record = ComposeRecord(UpperCaseText(Mnemonic(*box)), Description(*box));
  // A record the reload would skip, line by line, adds nothing; saying it
  // was added would lie.
  if (!HoldsARecordLine(record)) return {EditResult::kNoRecordTyped, {}};

  return Edit(ctx, [&](std::string& fileText) {
    // Nor may it swallow the line end written after it. (Told after a file
    // the program will not write, which no other box would mend.)
    if (!ReadsBackWhole(record)) return EditResult::kTextNotStorable;
    std::vector<std::string>& records = ctx.catalogue.records;
    records.push_back(record);
    for (std::size_t position = 0; position < records.size(); ++position) {
      AppendFileLine(fileText, records[position]);
      ctx.pump.ProcessPendingEvents();
    }
    return EditResult::kDone;
  });
}

EditOutcome ModifyInstruction(EditingContext ctx, const std::string& selectedMnemonic) {
  if (selectedMnemonic.empty()) return {EditResult::kNothingSelected, {}};
  // The box is read once, when the button is clicked: what a click in the
  // list puts there during the pass is a search result, not the user's text.
  const std::optional<std::string> box = TypedText(ctx);
  if (!box) return {EditResult::kBoxNotStorable, {}};
  const std::string replacement =
      ComposeRecord(selectedMnemonic, Description(RemoveLineEnds(*box)));

  return Edit(ctx, [&](std::string& fileText) {
    if (!ReadsBackWhole(replacement)) return EditResult::kTextNotStorable;
    const std::vector<std::string>& records = ctx.catalogue.records;
    if (!AnyRecordOf(records, selectedMnemonic)) return EditResult::kNotInFile;
    for (std::size_t k = records.size(); k > 0; --k) {
      const std::string& record = records[k - 1];
      AppendFileLine(fileText, IsRecordOf(record, selectedMnemonic) ? replacement : record);
      ctx.pump.ProcessPendingEvents();
    }
    return EditResult::kDone;
  });
}

EditOutcome DeleteInstruction(EditingContext ctx, const std::string& selectedMnemonic) {
  if (selectedMnemonic.empty()) return {EditResult::kNothingSelected, {}};

  return Edit(ctx, [&](std::string& fileText) {
    std::vector<std::string>& records = ctx.catalogue.records;
    if (!AnyRecordOf(records, selectedMnemonic)) return EditResult::kNotInFile;
    SortTexts(records, SortOrder::kDescending);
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
      if (IsRecordOf(records[position], selectedMnemonic)) {
        removals.Add(position);
      } else {
        AppendFileLine(fileText, records[position]);
      }
      ctx.pump.ProcessPendingEvents(applyRemovals);
    }
    removals.Apply();
    return EditResult::kDone;
  });
}

}  // namespace quenstrel
