// Testing a server and refreshing its models from the Servers page, as the application state sees
// it: what is queued for the job system and what the status line says when the answers arrive.
#include <gtest/gtest.h>

#include "app/jobs/job_events.h"
#include "app/pages/pages_fixture.h"
#include "backend/wrong_dialect.h"
#include "app/pages/chat/chat_tabs.h"

namespace kelvo {
namespace {

using testing::PagesFixture;
using testing::press;
using testing::status_text;

ModelsListed answer(const App& app, const std::string& server, bool ok, std::vector<std::string> models,
                    std::string message = "") {
    ModelsListed event;
    event.server_id = server;
    event.ok = ok;
    event.models = std::move(models);
    event.message = std::move(message);
    event.job_number = app.servers.at(server).job_number;
    return event;
}

TEST(ServerChecks, TheModelToTestAndTheTimeout) {
    PagesFixture fixture;
    App app = fixture.build();
    app.stored.data.timeout = 300;
    press(app, "3 t");  // Local Ollama: its default model
    EXPECT_EQ(status_text(app), "Testing Local Ollama…");
    ASSERT_EQ(app.outbox.waiting<ServerCheckRequest>().size(), 1u);
    EXPECT_EQ(app.outbox.waiting<ServerCheckRequest>()[0].model, "llama3");
    EXPECT_EQ(app.outbox.waiting<ServerCheckRequest>()[0].timeout, 60u);

    app.stored.data.timeout = 2;
    press(app, "j t");  // Lab box has no default model and no known list: the check picks
    ASSERT_EQ(app.outbox.waiting<ServerCheckRequest>().size(), 2u);
    EXPECT_EQ(app.outbox.waiting<ServerCheckRequest>()[1].model, std::nullopt);
    EXPECT_EQ(app.outbox.waiting<ServerCheckRequest>()[1].timeout, 5u);

    app.servers["lab"].models = {"m1", "m2"};
    press(app, "t");  // now the first known model
    EXPECT_EQ(app.outbox.waiting<ServerCheckRequest>().back().model, "m1");
    EXPECT_EQ(app.outbox.waiting<ServerCheckRequest>().back().server.id, "lab");
}

TEST(ServerChecks, ResultsOnTheStatusLineChangeNothingKnown) {
    PagesFixture fixture;
    App app = fixture.build();
    const ServerState before = app.servers.at("local");
    apply_job_event(app, ServerCheckResult{false, "llama3 answered: OK", "Local Ollama"});
    EXPECT_EQ(status_text(app), "Local Ollama works: llama3 answered: OK");
    EXPECT_EQ(app.status->kind, StatusKind::Done);
    apply_job_event(app, ServerCheckResult{true, "Could not connect\x1b[2J.", "Local Ollama"});
    EXPECT_EQ(status_text(app), "Local Ollama: Could not connect.");
    EXPECT_EQ(app.status->kind, StatusKind::Problem);
    EXPECT_EQ(app.servers.at("local").health, before.health);
    EXPECT_EQ(app.servers.at("local").job_number, before.job_number);
}

TEST(ServerChecks, TheServerFormTestsWhatIsTyped) {
    PagesFixture fixture;
    App app = fixture.build();
    press(app, "3 a Tab C-a C-k C-t");  // the address emptied: refused on its field
    EXPECT_TRUE(app.outbox.waiting<ServerCheckRequest>().empty());
    press(app, "text:http://10.0.0.9:8080 C-t");
    ASSERT_EQ(app.outbox.waiting<ServerCheckRequest>().size(), 1u);
    EXPECT_EQ(app.outbox.waiting<ServerCheckRequest>()[0].server.url, "http://10.0.0.9:8080");
    EXPECT_EQ(status_text(app), "Testing http://10.0.0.9:8080…");
    EXPECT_NE(app.overlay.as<FormOverlay>(), nullptr) << "the form stays open";
    EXPECT_EQ(app.stored.data.servers.size(), 2u) << "nothing is saved by a test";

    // Editing: the typed changes are tested, under the server's own id.
    PagesFixture editing;
    App edit = editing.build();
    edit.servers["lab"].models = {"zeta"};
    press(edit, "3 j e End text:!! C-t");  // End keeps the name, to add to it
    ASSERT_EQ(edit.outbox.waiting<ServerCheckRequest>().size(), 1u);
    EXPECT_EQ(edit.outbox.waiting<ServerCheckRequest>()[0].server.name, "Lab box!!");
    EXPECT_EQ(edit.outbox.waiting<ServerCheckRequest>()[0].model, "zeta");
}

TEST(ServerRefresh, RSaysWhatTheServerAnswered) {
    struct Case {
        std::string name;
        bool ok;
        std::vector<std::string> models;
        std::string message;
        std::string status;
    };
    const std::vector<Case> cases = {
        {"online", true, {"a", "b"}, "", "Lab box answered: 2 models."},
        {"one model", true, {"a"}, "", "Lab box answered: 1 model."},
        {"empty list", true, {}, "", "Lab box answered but offers no models."},
        {"failure", false, {}, "Cannot reach it.", "Could not get the model list of Lab box: Cannot reach it."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PagesFixture fixture;
        App app = fixture.build();
        press(app, "3 j R");
        EXPECT_EQ(status_text(app), "Asking Lab box for its models…");
        EXPECT_EQ(app.servers.at("lab").health, ServerHealth::Checking);
        apply_job_event(app, answer(app, "lab", c.ok, c.models, c.message));
        EXPECT_EQ(status_text(app), c.status);
    }
    // Once another key has taken the status line, a late answer leaves it alone.
    PagesFixture fixture;
    App app = fixture.build();
    press(app, "3 j R Space Esc");
    apply_job_event(app, answer(app, "lab", true, {"a"}));
    EXPECT_NE(status_text(app), "Lab box answered: 1 model.");
}

TEST(ServerRefresh, AFailedServerIsNotAskedAgainOnEveryVisit) {
    PagesFixture fixture;
    App app = fixture.build();
    apply_job_event(app, answer(app, "local", false, {}, "Cannot reach it."));
    app.outbox.drop<ModelListRequest>();
    press(app, "4 1 4");
    EXPECT_TRUE(app.outbox.waiting<ModelListRequest>().empty());
    press(app, "R");  // on request it is
    EXPECT_EQ(app.outbox.waiting<ModelListRequest>().size(), 1u);
}

TEST(WrongDialect, TheChatPageSaysWhichTypeToSet) {
    const std::string wrong = wrong_dialect_message(ApiKind::Ollama, 3, "Server answered HTTP 404: page not found");
    ASSERT_TRUE(is_wrong_dialect_message(wrong));
    PagesFixture fixture;
    App app = fixture.build();  // the chat uses Local Ollama, asked at start-up
    apply_job_event(app, answer(app, "local", false, {}, wrong));
    EXPECT_EQ(status_text(app), "Could not get the model list: " + wrong);
    EXPECT_EQ(chat_header_note(app, app.current(), std::chrono::steady_clock::now()).text, "wrong server type");

    // Any other failure is only the header's note on the Chat page.
    PagesFixture other;
    App down = other.build();
    apply_job_event(down, answer(down, "local", false, {}, "Could not connect to 127.0.0.1:11434."));
    EXPECT_EQ(status_text(down), "");
    EXPECT_EQ(chat_header_note(down, down.current(), std::chrono::steady_clock::now()).text, "server not reachable");
}

TEST(ModelListFailure, TheModelsPageNamesTheServerItShows) {
    PagesFixture fixture;
    App app = fixture.build();
    press(app, "4 v");  // the Lab box view
    apply_job_event(app, answer(app, "lab", false, {}, "Cannot reach it."));
    EXPECT_EQ(status_text(app), "Could not get the model list: Cannot reach it.");
}

}  // namespace
}  // namespace kelvo
