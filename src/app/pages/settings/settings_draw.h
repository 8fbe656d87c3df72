// The Settings page inside the frame: the rows of settings with their values, the help of the
// highlighted row and, when there is room, where the files are and which version this is.
#pragma once

#include <string>
#include <vector>

#include "app/app.h"
#include "ui/frame_layout.h"
#include "ui/screen.h"

namespace kelvo {

// How much of the page fits between the rule under the headings and the content's bottom.
struct SettingsLayout {
    int first = 0;       // the first setting row shown
    int rows = 0;        // setting rows shown
    int help_lines = 0;  // lines of the highlighted row's help shown
    bool info = false;   // the block of files and version below the help
};

// `room` is the rows below the headings and their rule; `help_lines` the wrapped help's length.
// `first` is the first row shown by the last frame; it moves only as far as the highlight needs.
SettingsLayout settings_layout(int room, int help_lines, int highlight, int first);

// Where a row's label stops: half the width on narrow pages, else 30 columns.
int settings_label_columns(int width);

struct SettingsInfoLine {
    std::string label;
    std::string value;
};
// "Data files", "Settings file" and "Version" with their values.
std::vector<SettingsInfoLine> settings_info(const App& app);

// Keeps the first row shown in app.settings_first, moved only as far as the highlight needs, before
// drawing.
void prepare_settings_page(App& app, const FrameLayout& layout);

// Draws the page into the content rectangle and appends its click targets.
void draw_settings_page(const App& app, Screen& screen, const FrameLayout& layout, std::vector<ClickTarget>& targets);

}  // namespace kelvo
