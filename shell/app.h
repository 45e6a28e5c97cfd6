#pragma once
// The program's switchboard: each window event runs one operation of the
// core and puts its result into a control.
#include <functional>
#include <string>
#include <string_view>

#include "catalogue/catalogue.h"
#include "catalogue/editing.h"
#include "catalogue/platform.h"
#include "shell/main_window.h"

namespace quenstrel {

class App {
 public:
  App(MainWindow& window, FileSystem& fs) : window_(window), fs_(fs) {}

  // Runs inside window creation, after the skin was looked for: loads the
  // catalogue, attaches the skin, and puts the focus into the query box.
  void OnWindowCreated();
  void OnQueryTextChanged();
  void OnQueryKeyDown(int keyCode);
  void OnListItemSelected();
  void OnAddClicked();
  void OnModifyClicked();
  void OnDeleteClicked();
  void OnFormatLabelPressed();
  void OnDeleteLabelPressed();
  void OnPicturePanelPressed();

  // The second skin step, run by OnWindowCreated after the load.
  std::function<void()> attachSkin;

  const Catalogue& catalogue() const { return catalogue_; }

 private:
  std::string SelectedMnemonic();
  void RunCommand(const std::function<EditOutcome()>& command, const std::string& mnemonic,
                  const char* successMessage);
  // What the last load could not do, told once.
  void WarnAboutLoad();
  // Runs a handler; one that runs out of memory ends with a word instead of
  // taking the program down.
  void Guarded(const std::function<void()>& handler);
  EditingContext Context();
  std::string Search(std::string_view query, int fieldNumber);

  MainWindow& window_;
  FileSystem& fs_;
  Catalogue catalogue_;
  bool commandRunning_ = false;
  std::string loadWarning_;  // the last one shown
};

}  // namespace quenstrel
