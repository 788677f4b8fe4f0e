#pragma once
// Where an installed game finds its files: beside its executable, as a desktop program is laid out
// (PREFIX/games/critterdrive, PREFIX/share/critterdrive/assets and the window module under
// PREFIX/LIBDIR/critterdrive), wherever PREFIX is.

#include <string>

/// The asset pack of an installed game (EXE_DIR/../share/critterdrive/assets) when it is there,
/// else "" (the build tree's pack is the default then).
std::string installedAssetRoot();
/// The window module: the installed one (EXE_DIR/CRITTERDRIVE_MODULE_DIR/critterdrive-window.so)
/// when it is there, else the one beside the executable, as the build tree has it. "" when neither is.
std::string windowModulePath();
/// The game's icon for its window: the installed one (EXE_DIR/../share/icons/hicolor/128x128/apps)
/// when it is there, else the build tree's. "" when neither is.
std::string windowIconPath();
