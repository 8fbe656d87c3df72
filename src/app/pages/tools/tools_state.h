// The Tools page: its table of tool servers.
#pragma once

#include "table/table.h"

namespace kelvo {

struct ToolsPageState {
    TableState table;
};

}  // namespace kelvo
