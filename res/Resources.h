#pragma once

// Quintor's embedded images: where they are in the resource system and how the tile strip is laid
// out. Linking the `res` target is all it takes to make the paths below readable; no
// Q_INIT_RESOURCE is needed.

#include "res/TileStrip.h"

class QIcon;

namespace quintor::res {

// The board tiles (laid out as res/TileStrip.h says).
inline constexpr char kTilesPath[] = ":/res/tiles.png";
// The program icon, 32 x 32 and 16 x 16.
inline constexpr char kIcon32Path[] = ":/res/icon32.png";
inline constexpr char kIcon16Path[] = ":/res/icon16.png";

// The program icon in both sizes, for the window and the About box.
// @pre a QGuiApplication exists
QIcon AppIcon();

}  // namespace quintor::res
