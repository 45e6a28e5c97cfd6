#pragma once
// What the program tells the user when a command writes nothing, or a load
// could not take in the whole catalogue: what happened, that the file was
// left as it was, and what the user can do. GBK texts, kept in one table.
#include <string>

#include "catalogue/catalogue.h"
#include "catalogue/editing.h"

namespace quenstrel {

// Why `outcome` wrote nothing; `mnemonic` is the one the command acted on.
std::string RefusalText(const EditOutcome& outcome, const std::string& mnemonic);

// An operation that ran out of memory and was given up.
std::string OutOfMemoryText();

// What the last load of `catalogue` could not do: take in the whole file,
// or list every record. Empty when it did both.
std::string LoadWarningText(const Catalogue& catalogue);

}  // namespace quenstrel
