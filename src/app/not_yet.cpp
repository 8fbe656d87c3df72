/*
 * Puts a notice on the status line naming a feature this version lacks.
 */
#include "app/not_yet.h"

#include <string>

namespace kelvo {

void say_not_available_yet(App& app, std::string_view feature) {
    set_status(app, std::string(feature) + " is not available in this version yet.", StatusKind::Notice);
}

}  // namespace kelvo
