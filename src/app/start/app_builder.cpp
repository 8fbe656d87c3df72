/*
 * Assembles the first App state from the command-line plan, the loaded data and the terminal
 * setup. The loaded pieces are moved into app.run and app.stored. It then picks the start page and
 * whether the splash shows, and reopens the last chat or creates a new one. Last, it queues the
 * first jobs: the summary count when starting on Summary, the model list of the current chat's
 * server, and the file checks.
 */
#include "app/start/app_builder.h"

#include "app/pages/checks/check_items.h"
#include "app/servers/demo_server_states.h"
#include "app/navigation.h"
#include "app/pages/summary/summary_count.h"
#include "backend/demo_data.h"

namespace kelvo {

App build_app(const StartPlan& plan, LoadedData stored, const AppSetup& setup) {
    App app(plan.paths, std::move(stored.chats));
    app.run.live = setup.run.live();
    app.run.demo = setup.run.demo;
    app.run.interactive = setup.run.interactive;
    app.run.caps = setup.caps;
    app.run.screen_width = setup.width;
    app.run.screen_height = setup.height;
    app.run.clock = std::move(stored.clock);
    app.stored.data = std::move(stored.data);
    app.stored.chat_list = std::move(stored.chat_list.chats);
    app.stored.unreadable_chats = std::move(stored.chat_list.unreadable);
    app.stored.screen = stored.screen.settings;
    app.stored.settings_problems = std::move(stored.screen.problems);
    app.looks.run = plan.run_look;
    // In demo mode the sample servers already show as online or unreachable before any request.
    if (app.run.demo) app.servers = demo_server_states();

    const bool splash_asked = plan.start_page && plan.start_page->splash();
    // A -p choice that names a page wins. A -p that only asks for the splash still starts on the
    // saved start page.
    app.pages.shown = plan.start_page && plan.start_page->page ? *plan.start_page->page : app.stored.screen.start;
    // A dump prints the splash screen only when -p asks for it, so scripts start on the page.
    app.loop.splash = splash_asked ||
                 (setup.run.interactive && !plan.skip_splash && app.stored.screen.splash != SplashStyle::Off);

    if (!app.stored.settings_problems.empty()) {
        set_status(app, settings_problems_status(app.stored.settings_problems.size()), StatusKind::Notice);
    }
    // If the last chat fails to load, the status reports it only when the chat store still has
    // that id.
    if (app.stored.data.last_session) {
        const std::string& id = *app.stored.data.last_session;
        Result<Chat> chat = app.stored.chats.load(id, now(app.run.clock));
        if (chat) {
            add_open_chat(app, std::move(chat.value()));
        } else if (app.stored.chats.has(id)) {
            // A chat that is simply gone is no news; one that cannot be read is.
            set_status(app, "Could not open the last chat: " + chat.error(), StatusKind::Problem);
        }
    }
    // This guarantees at least one open chat, so app.current() below always has a chat to read.
    if (app.open.list.empty()) add_open_chat(app, new_chat(now(app.run.clock)));
    if (app.pages.shown == Page::Summary) ask_for_summary_count(app);
    if (const Server* server = chat_server(app.stored.data, app.current().chat)) ask_for_model_list(app, server->id);
    run_file_checks(app);
    return app;
}

}  // namespace kelvo
