#include "app/exchange/export_actions.h"

#include "app/not_yet.h"

namespace kelvo {

void write_confirmed_export(App& app, const std::string&, const std::string&) {
    say_not_available_yet(app, "Exporting chats");
}

}  // namespace kelvo
