#pragma once
// The three commands that change the catalogue. Each builds the whole new
// file text, replaces the file in one step, clears the list and reloads; a
// file another program keeps from being read is shown as it was read last.
// Pending events run once per record. A command either writes the lines the
// file had plus the user's change, or writes nothing and says why.
#include <string>

#include "catalogue/catalogue.h"
#include "catalogue/file_flaw.h"
#include "catalogue/platform.h"

namespace quenstrel {

struct EditingContext {
  Catalogue& catalogue;
  FileSystem& fs;
  EditorView& view;
  EventPump& pump;
};

enum class EditResult {
  kDone,
  kNothingSelected,   // Modify or Delete with no item highlighted
  kNoRecordTyped,     // Add: nothing in the box that a load would read as a record
  kBoxNotStorable,    // the box holds a character GBK cannot store
  kTextNotStorable,   // the new file would not read back as written
  kNotInFile,         // no record of the mnemonic is in the file any more
  kFileProtected,     // the file cannot be read now, or the load could not take
                      // it in whole (see `flaw`)
  kFileKeptChanging,  // other writers changed the file at every attempt
  kFileBusy,
  kReadOnly,
  kNoAccess,
  kDiskFull,
  kWriteFailed,
  kOutOfMemory,
};

struct EditOutcome {
  EditResult result = EditResult::kDone;
  FileFlawAt flaw;  // for kFileProtected
  bool Done() const { return result == EditResult::kDone; }
};

// Adds the record typed into the description box, its mnemonic upper-cased.
EditOutcome AddInstruction(EditingContext ctx);

// Gives every record of `selectedMnemonic` the description box's text after
// its first word, as the box holds it when the command starts.
EditOutcome ModifyInstruction(EditingContext ctx, const std::string& selectedMnemonic);

// Removes every record of `selectedMnemonic`.
EditOutcome DeleteInstruction(EditingContext ctx, const std::string& selectedMnemonic);

}  // namespace quenstrel
