// The splash screen's picture: 8 rows of 22 cells, coloured by the look in force.
#pragma once

#include "ui/screen.h"

namespace kelvo {

inline constexpr int kSplashPictureWidth = 22;
inline constexpr int kSplashPictureHeight = 8;

// The cell at a row (0 to 7) and column (0 to 21) of the picture in a look (0 to 14).
Cell splash_picture_cell(int row, int column, int look);

}  // namespace kelvo
