#pragma once
// The help pictures' larger forms, for screens of a larger scale.
#include <string_view>

namespace quenstrel {

// The file of the same help picture drawn twice as large, for the file of
// FormatPicture or DeletePicture (by its bytes); empty for any other.
std::string_view DoubleSizeHelpPicture(std::string_view picture);

}  // namespace quenstrel
