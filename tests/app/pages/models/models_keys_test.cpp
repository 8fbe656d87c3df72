/*
 * Checks the models page: its table lists the viewed server's models, then a model the chat typed
 * by hand, then the server's default when it is not listed. Key presses are sent as text through
 * press, and their results are read from the status line, the chat, the data file and the outbox.
 * Model list requests are queued only for servers never asked, or when the user asks with R. The
 * highlight follows a model's name when a new list arrives.
 */
#include <gtest/gtest.h>

#include "app/pages/tables/page_tables.h"
#include "app/pages/pages_fixture.h"

namespace kelvo {
namespace {

using testing::PagesFixture;
using testing::press;
using testing::status_text;

// The local server listed two models; the current chat names the local server and a model
// typed by hand.
App app_with_models(PagesFixture& fixture, bool live = true) {
    // Start-up has already asked for the local list; setting busy off and health online makes that
    // list look answered with two models.
    App app = fixture.build(live);
    ServerState& local = app.servers["local"];
    local.health = ServerHealth::Online;
    local.busy = false;
    local.models = {"gemma", "mistral"};
    local.model_count = 2;
    app.current().chat.server = "local";
    // The spaces show that the table lists this model trimmed, as "mine".
    app.current().chat.model = " mine ";
    return app;
}

TEST(ModelsRows, ListedThenTypedByHandThenTheDefault) {
    PagesFixture fixture;
    App app = app_with_models(fixture);
    const Table table = models_table(app);
    std::vector<std::vector<std::string>> cells;
    for (const TableRow& row : table.rows) cells.push_back(row.cells);
    // The chat's own model is marked "*" and dimmed, and llama3, the local default, comes last
    // because it is not in the list.
    EXPECT_EQ(cells, (std::vector<std::vector<std::string>>{
                         {"", "gemma", ""},
                         {"", "mistral", ""},
                         {"*", "mine", "this chat"},
                         {"", "llama3", "server default"},
                     }));
    EXPECT_FALSE(table.rows[0].row_style);
    EXPECT_EQ(table.rows[2].row_style, app_style(app, StyleRole::Dim));
    EXPECT_EQ(table.rows[2].key, "mine");

    // A chat without a model of its own uses the server's default.
    app.current().chat.model.reset();
    // Without a model of its own the chat uses the default, so the default row is marked as the
    // chat's and no typed row remains.
    const Table defaults = models_table(app);
    ASSERT_EQ(defaults.rows.size(), 3u);
    EXPECT_EQ(defaults.rows[2].cells, (std::vector<std::string>{"*", "llama3", "this chat, server default"}));

    // Another server's view marks nothing as the chat's.
    app.pages.models.view = "lab";
    EXPECT_TRUE(models_table(app).rows.empty());
}

TEST(ModelsKeys, KeysWithAndWithoutARow) {
    struct Case {
        std::string keys;
        std::string status;
        StatusKind kind = StatusKind::Notice;
    };
    // The lab server (the second view) has no models at all.
    const std::vector<Case> cases = {
        {"4 v Space", "There is no model to view."},
        {"4 v Enter", "There is no model to use. Press a to type a model's name."},
        {"4 v u", "There is no model to use. Press a to type a model's name."},
        {"4 v e", "There is no model to use. Press a to type a model's name."},
        {"4 v D", "There is no model to make the default."},
        {"4 v d", "A model belongs to its server and cannot be deleted here. D makes it the default."},
        {"4 Delete", "A model belongs to its server and cannot be deleted here. D makes it the default."},
        {"4 a", ""},
        {"4 Enter", "This chat now uses the model gemma.", StatusKind::Done},
        {"4 j e", "This chat now uses the model mistral.", StatusKind::Done},
        {"4 j D", "mistral is now the default model of this server.", StatusKind::Done},
    };
    for (const Case& c : cases) {
        PagesFixture fixture;
        App app = app_with_models(fixture);
        press(app, c.keys);
        EXPECT_EQ(status_text(app), c.status) << c.keys;
        // The kind is checked only when a status exists; "4 a" leaves none.
        if (app.status) {
            EXPECT_EQ(app.status->kind, c.kind) << c.keys;
        }
    }
}

TEST(ModelsKeys, UsingAndDefaultingAreSaved) {
    PagesFixture fixture;
    App app = app_with_models(fixture);
    push(app.current().chat, Role::User, "hi", "2026-03-03T00:00:00");
    // u changes only the model, keeps the chat's server and writes it to the chat's file.
    press(app, "4 j u");
    EXPECT_EQ(app.current().chat.model, "mistral");
    EXPECT_EQ(app.current().chat.server, "local");
    EXPECT_NE(testing::read_file(fixture.chat_file(app.current().chat.id)).find("mistral"), std::string::npos);
    // Row 1 is mistral, now marked as the chat's model.
    EXPECT_EQ(models_table(app).rows[1].cells[0], "*");

    // D saves the default to the data file; llama3 is then neither listed, nor the default, nor
    // the chat's, so only gemma and mistral remain.
    press(app, "D");
    EXPECT_EQ(app.stored.data.servers[0].model, "mistral");
    EXPECT_NE(testing::read_file(fixture.data_file).find("\"model\": \"mistral\""), std::string::npos);
    // llama3 is no longer anyone's: its row is gone.
    EXPECT_EQ(models_table(app).rows.size(), 2u);
}

TEST(ModelsKeys, SpaceShowsTheModelDetails) {
    PagesFixture fixture;
    App app = app_with_models(fixture);
    // Two moves down reach the third row, the hand-typed model.
    press(app, "4 j j Space");
    const TextViewOverlay* view = app.overlay.as<TextViewOverlay>();
    ASSERT_TRUE(view);
    EXPECT_EQ(view->title, "mine");
    EXPECT_EQ(view->lines, (std::vector<std::string>{"Model: mine", "Server: Local Ollama",
                                                     "Listed by the server: no (typed by hand)",
                                                     "The default of this server: no",
                                                     "Used by the chat you are in: yes"}));
}

TEST(ModelLists, AskedForOnlyWhenNeverAskedOrOnRequest) {
    PagesFixture fixture;
    App app = fixture.build();
    // Start-up asked for the current chat's server.
    ASSERT_EQ(app.outbox.waiting<ModelListRequest>().size(), 1u);
    EXPECT_EQ(app.outbox.waiting<ModelListRequest>()[0].server_id, "local");
    EXPECT_TRUE(app.servers.at("local").busy);

    press(app, "4");  // the local list is on its way
    EXPECT_EQ(app.outbox.waiting<ModelListRequest>().size(), 1u);
    press(app, "v");  // choosing the lab view asks for its list
    ASSERT_EQ(app.outbox.waiting<ModelListRequest>().size(), 2u);
    EXPECT_EQ(app.outbox.waiting<ModelListRequest>()[1].server_id, "lab");
    // The asked-for server shows as checking, and each request gets its own job number.
    EXPECT_EQ(app.servers.at("lab").health, ServerHealth::Checking);
    EXPECT_NE(app.outbox.waiting<ModelListRequest>()[1].job_number,
              app.outbox.waiting<ModelListRequest>()[0].job_number);

    // A server that answered or failed is not asked again on the way past; one never asked is.
    app.servers["lab"].busy = false;
    app.servers["lab"].health = ServerHealth::Online;
    app.servers["lab"].models = {"x"};
    app.servers["local"].busy = false;
    app.servers["local"].health = ServerHealth::NotReachable;
    // Leaving and coming back, then switching views both ways, asks again for neither server: one
    // has answered and the other has failed.
    press(app, "1 4 V v");
    EXPECT_EQ(app.outbox.waiting<ModelListRequest>().size(), 2u);
    // Erasing local's state makes it never asked, so viewing it queues a new request.
    app.servers.erase("local");
    press(app, "V");
    ASSERT_EQ(app.outbox.waiting<ModelListRequest>().size(), 3u);
    EXPECT_EQ(app.outbox.waiting<ModelListRequest>()[2].server_id, "local");

    // R asks regardless.
    press(app, "R");
    EXPECT_EQ(app.outbox.waiting<ModelListRequest>().size(), 4u);
}

TEST(ModelLists, TheViewFollowsTheChatUntilOneIsChosen) {
    PagesFixture fixture;
    App app = fixture.build();
    app.current().chat.server = "lab";
    // With no view chosen the page shows the chat's server; a chosen view wins, and an unknown id
    // falls back to the active server, local.
    EXPECT_EQ(models_view_server(app)->id, "lab");
    app.pages.models.view = "local";
    EXPECT_EQ(models_view_server(app)->id, "local");
    app.pages.models.view = "gone";
    app.current().chat.server = "gone";
    EXPECT_EQ(models_view_server(app)->id, "local");  // the active server
}

}  // namespace
}  // namespace kelvo

namespace kelvo {
namespace {

TEST(ModelLists, TheHighlightStaysOnTheSameNameWhenAListArrives) {
    testing::PagesFixture fixture;
    App app = fixture.build();
    ServerState& local = app.servers["local"];
    local.models = {"gemma", "mistral"};
    testing::press(app, "4 j");
    const std::optional<std::string> before = highlighted_model(app);
    ASSERT_EQ(before, "mistral");
    // Two names added in front move mistral from index 1 to 3, and the highlight follows it there.
    local.models = {"alpha", "beta", "gemma", "mistral"};
    keep_model_highlight(app, before);
    EXPECT_EQ(highlighted_model(app), "mistral");
    EXPECT_EQ(page_table_state(app, Page::Models).highlight, 3);
    // A name that is gone leaves the highlight where it was.
    local.models = {"alpha"};
    keep_model_highlight(app, before);
    EXPECT_EQ(page_table_state(app, Page::Models).highlight, 3);
}

}  // namespace
}  // namespace kelvo
