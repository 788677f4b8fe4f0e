#pragma once
// Writing RGBA pixels (top row first) to a PNG file.

#include <cstdint>
#include <string>
#include <vector>

namespace eng {

/// Writes `rgba` (`width` x `height`, top row first) to `path`; false with a reason in `error`.
bool writePng(const std::string& path, int width, int height, const std::vector<std::uint8_t>& rgba,
              std::string* error);

}  // namespace eng
