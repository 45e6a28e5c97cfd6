#pragma once
// Finds the optional skin library beside the program or in the system
// directory and hands it the built-in skin.
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "catalogue/platform.h"
#include "skin/skin_platform.h"

namespace quenstrel {

inline constexpr std::string_view kSkinLibraryName = "SkinH_EL.dll";
inline constexpr std::string_view kAttachExportName = "SkinH_AttachRes";
// Handed to the library as a null pointer.
inline constexpr std::string_view kNoSkinPassword = "";

class Skin {
 public:
  // Paths are looked for in `fs`, the program's one file system.
  Skin(SkinPlatform& platform, FileSystem& fs) : platform_(platform), fs_(fs) {}

  // At start-up, before the window exists.
  void FirstSkinStep();
  // Once the window has been created: the run directory's copy is preferred.
  // The result (whether the skin was attached) is for tests; the program
  // does not use it.
  bool SecondSkinStep();

  void LocateSkinLibrary(std::string_view candidate);
  // "" when the system directory cannot be obtained.
  std::string SystemDirectoryWithSlash();
  bool BindSkinExport(std::string_view exportName);
  bool AttachSkin(std::string_view skinData, std::string_view skinPassword,
                  const SkinSettings& settings);

  const std::string& SkinLibraryPath() const { return skinLibraryPath_; }

 private:
  SkinPlatform::Library LoadedFrom(const std::string& absolutePath) const;

  SkinPlatform& platform_;
  FileSystem& fs_;
  std::string skinLibraryPath_;
  // Libraries loaded here stay loaded until the process ends: the skin keeps
  // working through them. Never released once bound.
  std::vector<std::pair<std::string, SkinPlatform::Library>> loaded_;
  SkinPlatform::Export bound_ = nullptr;
};

}  // namespace quenstrel
