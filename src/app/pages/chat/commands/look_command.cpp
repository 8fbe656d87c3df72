/*
 * Resolves a typed name to a look number and makes it the saved look. A name is matched first
 * against every look's own name, then against three extra names.
 */
#include "app/pages/chat/commands/look_command.h"

#include <array>
#include <string>

#include "app/saving.h"
#include "text/ascii.h"
#include "text/utf8.h"
#include "ui/look_names.h"

namespace kelvo {
namespace {

// An extra name and the look number it stands for.
struct ExtraName {
    std::string_view name;
    int look;
};

// Fewer than -c knows: the command offers only these three besides the looks' own names.
constexpr std::array<ExtraName, 3> kExtraNames{{{"blue", 1}, {"dark", 13}, {"light", 14}}};

}  // namespace

std::optional<int> look_for_command(std::string_view name) {
    // Leading and trailing white space is trimmed and ASCII case is ignored. A look's own name is
    // tried before the extra names, so it wins if both match.
    const std::string wanted = ascii_lower(trim_white_space(name));
    for (int look = 0; look < kLookCount; ++look) {
        if (wanted == look_info(look).name) return look;
    }
    for (const ExtraName& extra : kExtraNames) {
        if (wanted == extra.name) return extra.look;
    }
    return std::nullopt;
}

void look_command(App& app, std::string_view argument) {
    const std::optional<int> look = look_for_command(argument);
    if (!look) {
        set_status(app, "Colors are: " + look_name_list() + ".", StatusKind::Problem);
        return;
    }
    // The look is saved with the screen settings, and the confirmation shows the look's label, not
    // its name.
    app.stored.screen.look = *look;
    save_screen_settings(app);
    set_status(app, std::string("Colors: ") + look_info(*look).label + ".", StatusKind::Notice);
}

}  // namespace kelvo
