// The Servers page: its one table.
#pragma once

#include "table/table.h"

namespace kelvo {

struct ServersPageState {
    TableState table;
};

}  // namespace kelvo
