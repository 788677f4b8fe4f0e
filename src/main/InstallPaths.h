#pragma once
// Where an installed game finds its files: beside its executable, as a desktop program is laid out
// (PREFIX/bin/critterdrive and PREFIX/share/critterdrive/assets), wherever PREFIX is.

#include <string>

/// The asset pack of an installed game (EXE_DIR/../share/critterdrive/assets) when it is there,
/// else "" (the build tree's pack is the default then).
std::string installedAssetRoot();
