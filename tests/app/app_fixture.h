// An application built the way start-up builds it, over a private temporary folder.
#pragma once

#include <string>
#include <vector>

#include "app/start/app_builder.h"
#include "app/app_keys.h"
#include "keys/key_script.h"
#include "support/temp_folder.h"

namespace kelvo::testing {

struct AppFixture {
    TempFolder folder;
    std::string data_file = folder / "kelvo.json";

    // A run over the folder's data file: live unless `live` is false (as in a dump).
    App build(bool live = true, std::optional<StartPageChoice> page = std::nullopt) {
        Result<StorePaths> paths = StorePaths::from(data_file, Environment::from_map({{"HOME", folder.path()}}));
        RunKind run{live, false};
        Result<LoadedData> stored = load_stored_data(*paths, run);
        if (!stored) throw std::runtime_error(stored.error());
        StartPlan plan;
        plan.paths = *paths;
        plan.start_page = page;
        plan.skip_splash = true;
        return build_app(plan, std::move(stored.value()), AppSetup{run, TerminalCaps{}, 100, 32});
    }
};

// Presses the keys of a key script ("2 Down Enter") one by one.
inline void press(App& app, const std::string& script) {
    auto steps = parse_key_script(script);
    if (!steps) throw std::runtime_error(steps.error());
    for (const KeyScriptStep& step : *steps) {
        if (!step.wait) handle_key(app, step.key);
    }
}

inline std::string status_text(const App& app) { return app.status ? app.status->text : ""; }

// A chat file with one exchange, as the program writes it.
inline Chat saved_chat(const std::string& id, const std::string& updated) {
    Chat chat = new_chat("2026-01-01T00:00:00");
    chat.id = id;
    chat.title = "Chat " + id;
    push(chat, Role::User, "hello", updated);
    push(chat, Role::Assistant, "hi", updated);
    return chat;
}

}  // namespace kelvo::testing
