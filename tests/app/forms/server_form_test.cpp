// The server form as a user meets it: opened from the Servers page, typed into, saved or refused.
#include <gtest/gtest.h>

#include "app/pages/tables/page_tables.h"
#include "app/pages/pages_fixture.h"
#include "table/visible_order.h"
#include "screens/app_screen.h"
#include "store/data_file.h"

namespace kelvo {
namespace {

using testing::PagesFixture;
using testing::press;
using testing::status_text;

// Returns null when no form is open, unlike throwing, so tests can check that a form closed.
const Form* open_form(const App& app) {
    const FormOverlay* overlay = app.overlay.as<FormOverlay>();
    return overlay ? &overlay->form : nullptr;
}

// Empty both when no form is open and when a button holds the focus.
std::string server_form_focused_key(const App& app) {
    const Form* form = open_form(app);
    if (form == nullptr || form->on_button()) return "";
    return form->fields[static_cast<std::size_t>(form->focus)].key;
}

// Parses the data file from disk, so checks see what was written rather than the app's memory; a
// parse failure throws with its error text.
DataFile stored(const PagesFixture& fixture) {
    Result<DataFile> data = read_data_file(testing::read_file(fixture.data_file));
    if (!data) throw std::runtime_error(data.error());
    return *data;
}

TEST(ServerForm, AddingSavesTheServerAtOnceAndPrivately) {
    PagesFixture fixture;
    ::unlink(fixture.data_file.c_str());  // a first run: no data file yet
    App app = fixture.build();
    press(app, "3 a");
    const Form* form = open_form(app);
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->title, "Add server");
    // A new server starts with the local Ollama address.
    EXPECT_EQ(form->text("url"), "http://127.0.0.1:11434");
    EXPECT_EQ(form->chosen("api"), 0);  // Ollama

    // The address starts selected when its field gets the focus: typing replaces it.
    press(app, "text:Lab\\sbox\\s2 Tab text:http://127.0.0.1:9999 Tab Right Tab text:sk-1 Tab text:qwen C-s");
    EXPECT_FALSE(app.overlay.open());
    EXPECT_EQ(status_text(app), "Saved Lab box 2.");
    const DataFile data = stored(fixture);
    ASSERT_EQ(data.servers.size(), 3u);  // the two default servers, then the new one
    const Server& added = data.servers.back();
    EXPECT_EQ(added.name, "Lab box 2");
    EXPECT_EQ(added.url, "http://127.0.0.1:9999");
    EXPECT_EQ(added.api, ApiKind::OpenAI);
    EXPECT_EQ(added.api_key, "sk-1");
    EXPECT_EQ(added.model, "qwen");
    // The new server gets an id of 8 characters.
    EXPECT_EQ(added.id.size(), 8u);
    // The data file holding the API key is readable and writable by its owner only.
    EXPECT_EQ(testing::mode_of(fixture.data_file), 0600);
    // The new server is the highlighted row and is asked for its models at once.
    EXPECT_EQ(highlighted_key(servers_table(app), app.pages.servers.table), added.id);
    // busy marks that the models of the new server are being asked for.
    EXPECT_TRUE(app.servers.at(added.id).busy);
}

TEST(ServerForm, RefusalsStayInTheFormOnTheirField) {
    struct Case {
        std::string keys;  // after "3 a"
        std::string field;
        std::string message;
    };
    const std::vector<Case> cases = {
        {"C-s", "name", "The server needs a name."},
        {"text:\\s\\s\\s C-s", "name", "The server needs a name."},
        {"text:" + std::string(81, 'n') + " C-s", "name", "The name is too long (80 characters at most)."},
        {"text:x Tab BS C-s", "url", "This server has no address. Open the Servers page (3), press e and set one."},
        {"text:x Tab text:ftp://host C-s", "url", "Unsupported address scheme 'ftp'. Use http:// or https://."},
        {"text:x Tab text:http://host:99999 C-s", "url", "Invalid port in the server address."},
        {"text:x Tab Tab Tab Tab text:" + std::string(201, 'm') + " C-s", "model",
         "The model name is too long (200 characters at most)."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keys);
        PagesFixture fixture;
        // Kept to show that a refusal writes nothing to disk.
        const std::string before = testing::read_file(fixture.data_file);
        App app = fixture.build();
        press(app, "3 a " + c.keys);
        const Form* form = open_form(app);
        ASSERT_NE(form, nullptr);
        EXPECT_EQ(form->error, c.message);
        EXPECT_EQ(server_form_focused_key(app), c.field);
        EXPECT_EQ(testing::read_file(fixture.data_file), before);
        // The message goes with the next key; what was typed stays editable.
        press(app, "End");
        // The error clears on a key that edits nothing.
        EXPECT_FALSE(open_form(app)->error.has_value());
    }
}

TEST(ServerForm, AnApiKeyWithAControlCharacterIsRefusedOnItsField) {
    PagesFixture fixture;
    App app = fixture.build();
    // The three tabs move the focus from the name to the API key field.
    press(app, "3 a text:x Tab Tab Tab");
    // Typed control characters never reach a field; only a key set some other way can hold one.
    app.overlay.as<FormOverlay>()->form.field("key")->editor.set_text("a\x01b");
    press(app, "C-s");
    EXPECT_EQ(open_form(app)->error, "The API key contains a control character.");
    EXPECT_EQ(server_form_focused_key(app), "key");
}

TEST(ServerForm, CancellingLeavesTheDataFileByteForByte) {
    // The clone case ends with two Esc presses, and the last case clicks the screen's top-left
    // corner, outside the form's box.
    for (const std::string keys : {"3 a text:Other Esc", "3 e text:Renamed Esc", "3 c text:Copy Tab Tab Enter Esc Esc",
                                   "3 e click:1,1"}) {
        SCOPED_TRACE(keys);
        PagesFixture fixture;
        const std::string before = testing::read_file(fixture.data_file);
        App app = fixture.build();
        press(app, keys);
        if (keys.ends_with("click:1,1")) {
            EXPECT_TRUE(app.overlay.as<FormOverlay>());  // a click outside the box does nothing
            press(app, "Esc");
        }
        EXPECT_FALSE(app.overlay.open());
        EXPECT_EQ(testing::read_file(fixture.data_file), before);
        // The in-memory list still holds the two servers too, not just the file.
        EXPECT_EQ(app.stored.data.servers.size(), 2u);
    }
}

TEST(ServerForm, EditingKeepsTheIdAndWhatTheProgramDoesNotKnow) {
    PagesFixture fixture;
    // The local server carries a "note" key the program has no field for.
    testing::write_file(fixture.data_file, R"({
  "servers": [
    {"id": "local", "name": "Local Ollama", "url": "http://127.0.0.1:11434", "api": "ollama", "model": "llama3", "note": "mine"},
    {"id": "lab", "name": "Lab box", "url": "http://127.0.0.1:8080", "api": "openai", "model": ""}
  ],
  "active_server": "local"
})");
    App app = fixture.build();
    press(app, "3 Enter");
    const Form* form = open_form(app);
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->title, "Edit server");
    EXPECT_EQ(form->text("name"), "Local Ollama");
    // The name field starts selected, so the typed text replaces the old name.
    EXPECT_TRUE(form->fields[0].selected);
    press(app, "text:Home\\sbox C-s");
    EXPECT_EQ(status_text(app), "Saved Home box.");
    const DataFile data = stored(fixture);
    ASSERT_EQ(data.servers.size(), 2u);
    EXPECT_EQ(data.servers[0].id, "local");
    EXPECT_EQ(data.servers[0].name, "Home box");
    // The unknown key is kept in the server's extra data through the save.
    EXPECT_EQ(get(data.servers[0].extra, "note")->as_string(), "mine");
    // Editing the active server leaves it active.
    EXPECT_EQ(data.active_server, "local");
}

TEST(ServerForm, CloneStartsWithoutANameAndAddsANewServer) {
    PagesFixture fixture;
    App app = fixture.build();
    // Down highlights the second row, the lab server.
    press(app, "3 Down c");
    const Form* form = open_form(app);
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->title, "Clone server");
    EXPECT_EQ(form->text("name"), "");
    EXPECT_EQ(form->text("url"), "http://127.0.0.1:8080");
    // Choice 1 of the API field is OpenAI, the lab server's API.
    EXPECT_EQ(form->chosen("api"), 1);
    press(app, "C-s");
    EXPECT_EQ(open_form(app)->error, "The server needs a name.");
    press(app, "text:Lab\\scopy C-s");
    const DataFile data = stored(fixture);
    ASSERT_EQ(data.servers.size(), 3u);
    EXPECT_EQ(data.servers[2].name, "Lab copy");
    // The API key, which the form never shows, is copied too.
    EXPECT_EQ(data.servers[2].api_key, "k");
    // The copy gets its own id.
    EXPECT_NE(data.servers[2].id, "lab");
}

TEST(ServerForm, TestingWhatIsTypedChecksTheAddressFirstButNotTheName) {
    PagesFixture fixture;
    App app = fixture.build();
    // Tab and BS empty the address, then C-t tests what is typed while the name is still empty.
    press(app, "3 a Tab BS C-t");
    EXPECT_EQ(open_form(app)->error, "Type the server's address first.");
    EXPECT_EQ(server_form_focused_key(app), "url");
    press(app, "text:http://127.0.0.1:9 C-t");
    EXPECT_TRUE(app.overlay.as<FormOverlay>());  // the form stays open
    EXPECT_FALSE(open_form(app)->error.has_value());
    // The test result goes to the status line while the form stays open.
    EXPECT_FALSE(status_text(app).empty());
}

TEST(ServerForm, TheApiKeyIsDrawnAsDots) {
    PagesFixture fixture;
    App app = fixture.build();
    press(app, "3 Down e");
    Screen screen(100, 32);
    make_frame(app, screen);
    const std::string text = to_plain_text(screen);
    // No letter of the lab server's key is drawn after the field's bracket.
    EXPECT_EQ(text.find("[k"), std::string::npos);
    EXPECT_NE(text.find("[*"), std::string::npos);  // ASCII glyphs: the bullet is a star
    EXPECT_NE(text.find("Edit server"), std::string::npos);
}

}  // namespace
}  // namespace kelvo

namespace kelvo {
namespace {

TEST(ServerForm, PastesAreCleanedAndCutWithAMessage) {
    PagesFixture fixture;
    App app = fixture.build();
    press(app, "3 a");
    // The pasted name holds an escape sequence and a carriage return; all of the sequence, not
    // only its escape byte, is left out, and the return too.
    handle_key(app, KeyEvent::paste("Lab\x1b[31m box\r"));
    EXPECT_EQ(open_form(app)->text("name"), "Lab box");
    EXPECT_EQ(open_form(app)->error, "Control characters in the pasted text were left out.");
    // C-u empties the field before the long paste.
    press(app, "C-u");
    handle_key(app, KeyEvent::paste(std::string(100000, 'n')));
    // kTextFieldLimit caps any pasted text, and the message spells it as 4,096.
    EXPECT_EQ(open_form(app)->text("name").size(), kTextFieldLimit);
    EXPECT_EQ(open_form(app)->error, "The pasted text was cut to 4,096 characters, this field's limit.");
    // Such a name is still refused by the server's own rule.
    press(app, "C-s");
    // A name within the field's limit can still break the server's own limit of 80.
    EXPECT_EQ(open_form(app)->error, "The name is too long (80 characters at most).");
}

}  // namespace
}  // namespace kelvo
