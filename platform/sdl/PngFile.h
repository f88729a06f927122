#pragma once
// Writes RGBA pixels (rows from the top) to a PNG file.
#include <string>
#include <vector>

namespace tv {

// False, with a logged warning, when the file cannot be written or the pixels are short.
bool WritePng(const std::string& path, int width, int height, const std::vector<unsigned char>& rgba);

}  // namespace tv
