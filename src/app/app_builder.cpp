/*
 * Turns the start plan, the loaded data and the terminal setup into the first App state. It copies
 * the run flags and terminal size, moves the loaded clock, data, chat list and settings in, and
 * chooses the page and whether the splash shows. It then reopens the last chat or makes a new one,
 * and queues the summary count, the model list and the file checks.
 */
#include "app/app_builder.h"

#include "app/checks/check_items.h"
#include "app/demo_server_states.h"
#include "app/navigation.h"
#include "app/pages/summary_count.h"
#include "backend/demo_data.h"

namespace kelvo {

App build_app(const StartPlan& plan, StoredData stored, const AppSetup& setup) {
    App app(plan.paths, std::move(stored.chats));
    app.live = setup.run.live();
    app.demo = setup.run.demo;
    app.interactive = setup.run.interactive;
    app.caps = setup.caps;
    app.screen_width = setup.width;
    app.screen_height = setup.height;
    app.clock = std::move(stored.clock);
    app.data = std::move(stored.data);
    app.chat_list = std::move(stored.chat_list.chats);
    app.unreadable_chats = std::move(stored.chat_list.unreadable);
    app.screen = stored.screen.settings;
    app.settings_problems = std::move(stored.screen.problems);
    app.run_look = plan.run_look;
    if (app.demo) app.servers = demo_server_states();

    const bool splash_asked = plan.start_page && plan.start_page->splash();
    // The page -p names wins; without one the saved start page is used.
    app.page = plan.start_page && plan.start_page->page ? *plan.start_page->page : app.screen.start;
    // A dump prints the splash screen only when -p asks for it, so scripts start on the page.
    app.splash = splash_asked ||
                 (setup.run.interactive && !plan.skip_splash && app.screen.splash != SplashStyle::Off);

    // The count of settings problems shows as a notice; the problems themselves are kept.
    if (!app.settings_problems.empty()) {
        set_status(app, settings_problems_status(app.settings_problems.size()), StatusKind::Notice);
    }
    if (app.data.last_session) {
        const std::string& id = *app.data.last_session;
        // The clock is read once here and again below, so a reopened or fresh chat gets the time
        // of this call.
        Result<Chat> chat = app.chats.load(id, now(app.clock));
        if (chat) {
            add_open_chat(app, std::move(chat.value()));
        } else if (app.chats.has(id)) {
            // A chat that is simply gone is no news; one that cannot be read is.
            set_status(app, "Could not open the last chat: " + chat.error(), StatusKind::Problem);
        }
    }
    // Reached when there was no last chat or it could not be loaded, so the app never starts with
    // no tab.
    if (app.open_chats.empty()) add_open_chat(app, new_chat(now(app.clock)));
    if (app.page == Page::Summary) ask_for_summary_count(app);
    // Only a chat whose server is known gets its model list asked for.
    if (const Server* server = chat_server(app, app.current().chat)) ask_for_model_list(app, server->id);
    run_file_checks(app);
    return app;
}

}  // namespace kelvo
