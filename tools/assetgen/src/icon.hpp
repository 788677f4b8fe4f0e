// The game's desktop icon.
#pragma once

#include <filesystem>
#include <vector>

namespace assetgen {

class Canvas;

/// Pixel sizes of the icon files: the three a desktop's launcher uses and one large picture.
inline constexpr int kIconSizes[] = {48, 128, 256, 512};

/// Paints the icon filling the (square) canvas.
void drawIcon(Canvas& c);
/// Writes critterdrive-N.png for every size into `dir`; returns the files.
std::vector<std::filesystem::path> writeIcons(const std::filesystem::path& dir);

}  // namespace assetgen
