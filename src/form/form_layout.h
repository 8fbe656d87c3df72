// Where the parts of a form go on a screen of a given size. Pure, so that the sizes can be checked
// without drawing.
#pragma once

#include <string>
#include <vector>

#include "form/form.h"

namespace kelvo {

struct FormLayout {
    int x = 0;  // the box, border included
    int y = 0;
    int width = 0;
    int height = 0;
    int inner = 0;        // the width for help, error and hints (box width less 5)
    int label_width = 0;  // the label column
    int value_width = 0;  // a value box, its brackets included
    int field_rows = 0;   // the rows of the field area
    int first_field = 0;  // the first field shown, so that the focused one fits
    std::vector<std::string> help;  // the focused field's help, wrapped, at most 3 lines

    // Box columns of a value box's brackets.
    int value_left() const { return 3 + label_width + 1; }
    int value_right() const { return 3 + label_width + value_width; }
};

FormLayout form_layout(const Form& form, int screen_width, int screen_height);

// The rows a field takes in the field area.
int field_height(const FormField& field);

// The open list's box.
struct ListBox {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;  // the shown entries plus the two borders
    int shown = 0;   // entry rows
};

// The list under (or over) the field whose value box starts at (column, row); box_right is the
// column just past the form box.
ListBox list_box(const std::vector<std::string>& entries, int matches, int column, int row, int box_right,
                 int screen_height);

}  // namespace kelvo
