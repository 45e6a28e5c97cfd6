#pragma once
// What the core needs from outside, asked for through interfaces of its own:
// the file system, the few controls the catalogue fills, and a way to let
// waiting window events run during a long pass.
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace quenstrel {

enum class ReplaceResult {
  kReplaced,
  kFileChanged,  // it no longer holds what was expected
  kFileBusy,     // another program keeps it open, or another copy keeps saving
  kReadOnly,     // the file is marked read-only
  kNoAccess,     // the folder or the file may not be written
  kDiskFull,
  kFailed,  // anything else
};

// Paths are GBK texts with "\" separators, as the program builds them.
class FileSystem {
 public:
  virtual ~FileSystem() = default;
  // The directory that holds the program, without a trailing separator.
  virtual std::string RunDirectory() = 0;
  // A file or a directory; the empty path never exists.
  virtual bool Exists(const std::string& path) = 0;
  // The whole file, or nothing when it is missing or cannot be read.
  virtual std::optional<std::string> ReadWholeFile(const std::string& path) = 0;
  // Replaces the file with `bytes` in one step, but only while it still
  // holds `expected` (nothing: while it is missing). Copies of the program
  // take turns here, so none replaces what another has just written. On
  // anything but kReplaced the old file is as it was.
  virtual ReplaceResult ReplaceWholeFile(const std::string& path, std::string_view bytes,
                                         std::optional<std::string_view> expected) = 0;
};

// The controls that loading fills.
class CatalogueView {
 public:
  virtual ~CatalogueView() = default;
  virtual void ClearList() = 0;
  // False when the list can take no more items.
  virtual bool AddListItem(const std::string& text) = 0;
  virtual void SetCountCaption(const std::string& text) = 0;
};

// The editing commands read the description box too.
class EditorView : public CatalogueView {
 public:
  // Nothing when the box holds a character that GBK cannot encode, so that
  // it is never stored as "?".
  virtual std::optional<std::string> DescriptionText() = 0;
};

// Lets the window events that are already pending run, then returns; never
// waits. Long passes call it once per record so the window stays alive.
class EventPump {
 public:
  virtual ~EventPump() = default;

  // `beforeDispatch`, when given, runs just before the pending events do, and
  // not at all when none is pending: a pass may put off until then work that only
  // a running event could observe.
  void ProcessPendingEvents(const std::function<void()>& beforeDispatch = kNoHook) {
    DispatchPendingEvents(beforeDispatch);
  }

 private:
  // Passes call the pump once per record, mostly without a hook: the default
  // is this one empty hook, not a new one at every call.
  static inline const std::function<void()> kNoHook;

  virtual void DispatchPendingEvents(const std::function<void()>& beforeDispatch) = 0;
};

}  // namespace quenstrel
