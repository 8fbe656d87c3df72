// The Sessions page: one table state per view, and the view shown.
#pragma once

#include <map>
#include <string>

#include "table/table.h"

namespace kelvo {

struct SessionsPageState {
    std::map<std::string, TableState> tables;  // by view: "" is "All", else a server id
    std::string view;
};

}  // namespace kelvo
