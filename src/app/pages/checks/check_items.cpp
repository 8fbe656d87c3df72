/*
 * Builds the Checks page's list. check_items assembles, on every call, failed saves and unreadable
 * chat files as Bad, screen settings problems and unreachable servers as Warn, and servers with no
 * default model as Info, then appends the file checks stored by the last run of run_file_checks.
 * run_file_checks does the file lookups and replaces that stored list whole, so check_items shows
 * file findings only as fresh as that last run.
 */
#include "app/pages/checks/check_items.h"

#include "app/pages/checks/file_checks.h"
#include "text/utf8.h"

namespace kelvo {

std::vector<CheckItem> check_items(const App& app) {
    std::vector<CheckItem> items;
    for (const auto& [kind, message] : app.stored.save_failures.all()) {
        // Failed saves carry no target page, so Enter on them only says there is nothing to open.
        items.push_back({"NOT SAVED: " + kind, message, CheckKind::Bad, std::nullopt});
    }
    for (const UnreadableChat& chat : app.stored.unreadable_chats) {
        items.push_back({"A saved chat cannot be read: " + printable_path(chat.file_name),
                         chat.reason + " It is left as it is and never overwritten.", CheckKind::Bad, Page::Sessions});
    }
    for (const std::string& problem : app.stored.settings_problems) {
        items.push_back({"Screen settings file", problem, CheckKind::Warn, Page::Settings});
    }
    for (const Server& server : app.stored.data.servers) {
        const auto state = app.servers.find(server.id);
        // Only a server whose state is known and marked NotReachable is reported; a server absent
        // from app.servers gives no item.
        if (state != app.servers.end() && state->second.health == ServerHealth::NotReachable) {
            // Without a recorded problem the item falls back to a general sentence.
            items.push_back({server.name + " does not answer",
                             state->second.last_problem.value_or("The server could not be reached."),
                             CheckKind::Warn, Page::Servers});
        }
        // A model of only white space counts as no model.
        if (trim_white_space(server.model).empty()) {
            items.push_back({server.name + " has no default model",
                             "Pick one on the Models page (4) so new chats know what to ask.", CheckKind::Info,
                             Page::Models});
        }
    }
    items.insert(items.end(), app.pages.checks.file_checks.begin(), app.pages.checks.file_checks.end());
    return items;
}

void run_file_checks(App& app) {
    std::vector<CheckItem> items;
    // A demo run lists just the sample data item and looks at no files.
    if (app.run.demo) {
        items.push_back(sample_data_item());
    } else {
        // The pictures of the open chats: looked up, not read. Those of other chats are looked
        // for when their chat is opened.
        for (const OpenChat& open : app.open.list) {
            // Missing pictures come first, one item per picture, chat by chat in tab order.
            for (const MissingPicture& picture : app.stored.chats.missing_pictures(open.chat)) {
                items.push_back(missing_picture_item(picture));
            }
        }
        std::vector<CheckItem> files = file_check_items(app.run.paths, app.stored.data.servers, app.run.env);
        items.insert(items.end(), files.begin(), files.end());
    }
    // The whole list is swapped in at once, so readers never see half a run.
    app.pages.checks.file_checks = std::move(items);
}

CheckItem missing_picture_item(const MissingPicture& picture) {
    // Every name, title and path passes through printable_path before it reaches the screen.
    return {"A picture is missing: " + printable_path(picture.name),
            "\"" + printable_path(picture.chat_title) + "\" names it, but " + printable_path(picture.path) +
                " is not there. Its message is sent without it.",
            CheckKind::Warn, Page::Sessions};
}

}  // namespace kelvo
