/*
 * Maps a help picture to its twice-as-large file by comparing bytes, not addresses; any other
 * input gives empty.
 */
#include "shell/help_pictures.h"

#include "resources/resources.h"

namespace quenstrel {

std::string_view DoubleSizeHelpPicture(std::string_view picture) {
  if (picture == FormatPicture()) return FormatPicture2x();
  if (picture == DeletePicture()) return DeletePicture2x();
  return {};
}

}  // namespace quenstrel
