// The Checks page: the highlighted item, how far the text is scrolled, and the file checks as
// they were last run.
#pragma once

#include <vector>

#include "app/pages/checks/check_item.h"

namespace kelvo {

struct ChecksPageState {
    int highlight = 0;
    int offset = 0;                      // the first text row shown
    std::vector<CheckItem> file_checks;  // as run_file_checks last made them
};

}  // namespace kelvo
