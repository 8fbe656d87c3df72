// The Settings page: the highlighted row and the first row shown.
#pragma once

namespace kelvo {

struct SettingsPageState {
    int highlight = 0;
    int first = 0;  // the first row shown, kept by the drawing
};

}  // namespace kelvo
