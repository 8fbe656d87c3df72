// The Models page: one table state per server, and the server shown.
#pragma once

#include <map>
#include <string>

#include "table/table.h"

namespace kelvo {

struct ModelsPageState {
    std::map<std::string, TableState> tables;  // by server id
    std::string view;
};

}  // namespace kelvo
