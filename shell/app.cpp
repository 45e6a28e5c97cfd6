#include "shell/app.h"

#include <new>
#include <optional>

#include "catalogue/editing.h"
#include "catalogue/gbk_texts.h"
#include "resources/resources.h"
#include "search/catalogue_search.h"
#include "shell/messages.h"
#include "text/initials.h"
#include "text/text.h"

namespace quenstrel {
namespace {
constexpr int kEnterKey = 13;
}

void App::OnWindowCreated() {
  Guarded([this] { LoadCatalogue(catalogue_, fs_, window_); });
  if (attachSkin) attachSkin();
  window_.FocusQuery();
  WarnAboutLoad();
}

void App::OnQueryTextChanged() {
  Guarded([this] {
    window_.SetDescriptionText("");
    const std::string query = UpperCaseText(window_.QueryText());
    // A change handled inside this search empties the box and appends its
    // own result; ours follows it when the search resumes.
    window_.AppendDescriptionText(Search(query, kMnemonicField));
  });
}

void App::OnQueryKeyDown(int keyCode) {
  if (keyCode != kEnterKey) return;
  Guarded([this] {
    const std::string query = FoldInitials(window_.QueryText());
    window_.SetDescriptionText(Search(query, kDescriptionField));
  });
}

void App::OnListItemSelected() {
  Guarded([this] {
    const std::string mnemonic = SelectedMnemonic();
    window_.SetDescriptionText(Search(mnemonic, kMnemonicField));
  });
}

void App::OnAddClicked() {
  RunCommand([this] { return AddInstruction(Context()); }, {}, gbk::kAddSucceeded);
}

void App::OnModifyClicked() {
  const std::string mnemonic = SelectedMnemonic();
  RunCommand([&] { return ModifyInstruction(Context(), mnemonic); }, mnemonic,
             gbk::kModifySucceeded);
}

void App::OnDeleteClicked() {
  const std::string mnemonic = SelectedMnemonic();
  RunCommand([&] { return DeleteInstruction(Context(), mnemonic); }, mnemonic,
             gbk::kDeleteSucceeded);
}

void App::RunCommand(const std::function<EditOutcome()>& command, const std::string& mnemonic,
                     const char* successMessage) {
  // A click handled inside a running command's pass would rewrite and reload
  // the catalogue under it; such clicks are ignored.
  if (commandRunning_) return;
  commandRunning_ = true;
  std::optional<EditOutcome> outcome;
  Guarded([&] { outcome = command(); });
  commandRunning_ = false;
  if (!outcome) return;  // told already
  if (!outcome->Done()) {
    // The box keeps what the user typed.
    window_.ShowWarning(RefusalText(*outcome, mnemonic));
    return;
  }
  window_.SetDescriptionText(successMessage);
  WarnAboutLoad();
}

void App::WarnAboutLoad() {
  const std::string warning = LoadWarningText(catalogue_);
  if (warning.empty() || warning == loadWarning_) return;
  loadWarning_ = warning;
  window_.ShowWarning(warning);
}

void App::Guarded(const std::function<void()>& handler) {
  try {
    handler();
  } catch (const std::bad_alloc&) {
    window_.ShowWarning(OutOfMemoryText());
  }
}

EditingContext App::Context() { return {catalogue_, fs_, window_, window_}; }

// Waiting window events run inside the search.
std::string App::Search(std::string_view query, int fieldNumber) {
  return SearchCatalogue(catalogue_.records, query, fieldNumber, window_);
}

// Shown first, the picture set second: both before the panel next paints,
// so only the new picture is ever seen.
void App::OnFormatLabelPressed() {
  window_.ShowPicturePanel();
  window_.SetPanelPicture(FormatPicture());
}

void App::OnDeleteLabelPressed() {
  window_.ShowPicturePanel();
  window_.SetPanelPicture(DeletePicture());
}

// The picture stays set; the next label press replaces it.
void App::OnPicturePanelPressed() { window_.HidePicturePanel(); }

std::string App::SelectedMnemonic() { return window_.ListItemText(window_.SelectedListIndex()); }

}  // namespace quenstrel
