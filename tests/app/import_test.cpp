// Bringing files in where users meet it: /import with a file name, the load menu, and what each
// of its entries does to the chats.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include "app/exchange/import_actions.h"
#include "app/pages/tables/page_tables.h"
#include "app_fixture.h"
#include "store/chat_file.h"
#include "table/visible_order.h"

namespace kelvo {
namespace {

using testing::AppFixture;
using testing::press;
using testing::read_file;
using testing::status_text;
using testing::write_file;

// This matches the clock that ImportFixture::start sets, so chats and messages made during a test
// carry this time.
const std::string kNow = "2026-10-21T10:24:00";
// Sixty dashes: the separator line of the plain-text export built in the plain-text test.
const std::string kRule(60, '-');

struct ImportFixture : AppFixture {
    // Pins the date and time of day, so the times on imported and new chats can be compared with
    // kNow. live is passed to build, and false makes a run that writes nothing.
    App start(bool live = true) {
        App app = build(live);
        app.run.clock.test_date = CivilDate{2026, 10, 21};
        app.run.clock.test_time = TimeOfDay{10, 24};
        return app;
    }
    // Writes a file into the test folder and gives its path.
    std::string file(const std::string& name, const std::string& text) {
        write_file(folder / name, text);
        return folder / name;
    }
};

// Builds an export with a title and two messages. padding goes inside the first message, so a test
// can reach an exact file size without changing the structure. The "## You" inside the reply's
// code fence must stay part of the reply.
std::string markdown_export(const std::string& padding = "") {
    return "# Trip plans\n\nExported 2026-10-21T09:00:00 from Kelvo\n\n"
           "## You\n*2026-10-20T09:00:00*\n\nWhere should we go?" + padding + "\n\n"
           "## Assistant (llama3.2:3b @ ollama-local)\n*2026-10-20T09:00:05*\n\n"
           "Try:\n```\n## You\n```\n\n";
}

// Throws with the current status when no menu is open, so a failing test shows why instead of
// dereferencing null.
const MenuOverlay& load_menu(const App& app) {
    const MenuOverlay* menu = app.overlay.as<MenuOverlay>();
    if (menu == nullptr) throw std::runtime_error("no menu is open; status: " + status_text(app));
    return *menu;
}

std::vector<std::string> labels(const MenuOverlay& menu) {
    std::vector<std::string> out;
    for (const MenuEntry& entry : menu.entries) out.push_back(entry.label);
    return out;
}

// The Enter of the menu with the entry highlighted, as the user takes it.
void take_entry(App& app, int entry) {
    // Moves the highlight directly, then takes the entry with Enter as a user would.
    app.overlay.as<MenuOverlay>()->highlight = entry;
    press(app, "Enter");
}

// Each import of the same chat file saves a chat under a new id, never the id in the file. The
// messages, with their model and server, are kept, and the source file is left as it was.
TEST(ImportChatFile, ImportedTwiceGivesTwoChatsWithNewIdsAndTheSameMessages) {
    ImportFixture fixture;
    App app = fixture.start();
    Chat original = testing::saved_chat("orig", "2026-05-01T12:00:00");
    original.messages[1].model = "llama3";
    original.messages[1].server = "local";
    const std::string path = fixture.file("Chat orig.json", write_chat(original));

    import_file(app, path);
    EXPECT_EQ(status_text(app), "Imported \"Chat orig\" (2 messages) as a new chat; the file is untouched.");
    EXPECT_EQ(app.status->kind, StatusKind::Done);
    import_file(app, path);
    ASSERT_EQ(app.stored.chat_list.size(), 2u);
    EXPECT_NE(app.stored.chat_list[0].id, app.stored.chat_list[1].id);
    for (const ChatSummary& row : app.stored.chat_list) {
        EXPECT_NE(row.id, "orig");
        const Result<Chat> chat = app.stored.chats.load(row.id, kNow);
        ASSERT_TRUE(chat.ok()) << chat.error();
        ASSERT_EQ(chat->messages.size(), 2u);
        EXPECT_EQ(chat->messages[0].content, "hello");
        EXPECT_EQ(chat->messages[1].content, "hi");
        EXPECT_EQ(chat->messages[1].model, "llama3");
        EXPECT_EQ(chat->messages[1].server, "local");
        // The old id is not written back inside the new file.
        EXPECT_EQ(read_file(app.stored.chats.path_of(row.id)).find("\"orig\""), std::string::npos);
    }
    // Both are open, the second one current; the source is as it was.
    EXPECT_EQ(app.pages.shown, Page::Chat);
    EXPECT_EQ(app.current().chat.id, app.stored.data.last_session);
    EXPECT_EQ(read_file(path), write_chat(original));
}

// A file is read as a chat when its name ends in .json in any case, or when its first non-blank
// character is {. A .json name that fails to parse reports the error. Other names that fail to
// parse fall back to the load menu, as notes.txt does.
TEST(ImportChatFile, JsonByNameOrByItsFirstCharacter) {
    struct Case {
        std::string name;
        std::string text;
        std::string status;  // empty: the load menu opens
    };
    const std::vector<Case> cases = {
        {"notes.JSON", "{\n  \"title\": \"x\",,\n}", "notes.JSON is not a chat file: line 2, column 16: "},
        {"list.json", "[1, 2]", "list.json is not a chat file: the file must hold one JSON object"},
        {"bad.json", "{\"messages\": 3}", "bad.json is not a chat file: line 1: \"messages\" must be a list."},
        {"notes.txt", "{ this is not JSON", ""},
        {"chat.txt", "  \n{\"title\": \"From text\", \"messages\": [{\"role\": \"user\", \"content\": \"q\"}]}",
         "Imported \"From text\" (1 messages) as a new chat; the file is untouched."},
        {"empty.json", "{}", "That file has no messages in it."},
        {"system.json", "{\"messages\": [{\"role\": \"system\"}]}", "That file has no messages in it."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ImportFixture fixture;
        App app = fixture.start();
        import_file(app, fixture.file(c.name, c.text));
        // Only the start of the status is compared, because parse errors end with detail that
        // varies.
        if (c.status.empty()) {
            EXPECT_EQ(load_menu(app).title, "Load " + c.name);
        } else {
            EXPECT_FALSE(app.overlay.open());
            EXPECT_EQ(status_text(app).substr(0, c.status.size()), c.status) << status_text(app);
        }
        // Only the case that imports may add a saved chat.
        if (c.status.rfind("Imported", 0) != 0) {
            EXPECT_TRUE(app.stored.chat_list.empty());
        }
    }
}

// A recognised export gets a third entry, and the highlight starts on it (index 2). Otherwise the
// two entries stay, and the highlight is on the first.
TEST(ImportLoadMenu, EntriesAndTheHighlight) {
    ImportFixture fixture;
    App app = fixture.start();
    app.current().chat.title = "A title that is longer than forty characters in all";

    import_file(app, fixture.file("trip.md", markdown_export()));
    const MenuOverlay& menu = load_menu(app);
    EXPECT_EQ(menu.title, "Load trip.md");
    ASSERT_EQ(menu.entries.size(), 3u);
    EXPECT_EQ(menu.entries[0].label, "Attach to this chat");
    // The chat title is cut to its first 40 characters, "A title that is longer than forty
    // charac", and followed by an ellipsis.
    EXPECT_EQ(menu.entries[0].description,
              "The text goes with your next message in \"A title that is longer than forty charac…\"");
    EXPECT_EQ(menu.entries[1].label, "Start a new chat with it");
    EXPECT_EQ(menu.entries[1].description, "A new chat whose first message is the file");
    EXPECT_EQ(menu.entries[2].label, "Continue it as a conversation");
    EXPECT_EQ(menu.entries[2].description, "2 messages saved by Kelvo");
    EXPECT_EQ(menu.highlight, 2);

    // Text that is no export, and a file of blank lines, offer two entries from the first.
    for (const std::string& text : {std::string("Just notes\n## Youth\n"), std::string("\n\n  \n\n")}) {
        import_file(app, fixture.file("notes.txt", text));
        EXPECT_EQ(labels(load_menu(app)), (std::vector<std::string>{"Attach to this chat", "Start a new chat with it"}));
        EXPECT_EQ(load_menu(app).highlight, 0);
    }
    press(app, "Esc");
    EXPECT_FALSE(app.overlay.open());
    EXPECT_EQ(app.current().attachments.size(), 0u);
}

// Attaching drops the leading byte order mark and turns CRLF into LF, which gives 2 lines. It
// switches from Sessions to the Chat page in editing mode, saves no chat and leaves the source
// file as it was.
TEST(ImportLoadChoice, AttachingCleansLineEndsAndTheByteOrderMark) {
    ImportFixture fixture;
    App app = fixture.start();
    const std::string raw = "\xEF\xBB\xBF" "first line\r\nsecond line\r\n";
    const std::string path = fixture.file("win.txt", raw);
    app.pages.shown = Page::Sessions;
    import_file(app, path);
    take_entry(app, 0);
    ASSERT_EQ(app.current().attachments.size(), 1u);
    EXPECT_EQ(app.current().attachments[0].name, "win.txt");
    EXPECT_EQ(app.current().attachments[0].text, "first line\nsecond line\n");
    EXPECT_EQ(status_text(app), "Attached win.txt (2 lines). It goes with your next message.");
    EXPECT_EQ(app.status->kind, StatusKind::Done);
    EXPECT_EQ(app.pages.shown, Page::Chat);
    EXPECT_TRUE(app.pages.chat.editing);
    EXPECT_EQ(read_file(path), raw);
    EXPECT_TRUE(app.stored.chat_list.empty());
}

// Attaching and starting a new chat accept at most 200,000 bytes. Continuing an export is not
// limited by that size, and a file over 20,000,000 bytes is refused before any menu opens.
TEST(ImportLoadChoice, SizeLimits) {
    const std::string too_long_for_the_model =
        " is 200,001 bytes; at most 200,000 go to the model as one file. Cut it down, or continue it as a "
        "conversation if Kelvo saved it.";
    struct Case {
        std::string name;
        std::size_t size;  // of the file, padded inside an export's first message
        int entry;
        std::string status;
    };
    const std::vector<Case> cases = {
        {"attach at the limit", 200000, 0, "Attached f.md (17 lines). It goes with your next message."},
        {"attach over the limit", 200001, 0, "f.md" + too_long_for_the_model},
        {"new chat over the limit", 200001, 1, "f.md" + too_long_for_the_model},
        {"continue over the limit", 200001, 2, "Imported \"Trip plans\" (2 messages) as a new chat; the file is untouched."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ImportFixture fixture;
        App app = fixture.start();
        const std::string plain = markdown_export();
        // The padding is the target size minus the plain export's size, so a target of 200,001
        // gives a file of exactly 200,001 bytes.
        const std::string path = fixture.file("f.md", markdown_export(std::string(c.size - plain.size(), 'x')));
        ASSERT_EQ(read_file(path).size(), c.size);
        import_file(app, path);
        take_entry(app, c.entry);
        EXPECT_EQ(status_text(app), c.status);
    }
    ImportFixture fixture;
    App app = fixture.start();
    import_file(app, fixture.file("huge.txt", std::string(20000001, 'a')));
    EXPECT_FALSE(app.overlay.open());
    EXPECT_EQ(status_text(app), fixture.folder / "huge.txt" +
                                    " is 20,000,001 bytes; the most that can be loaded is 20,000,000. Cut it down and "
                                    "try again.");
    EXPECT_EQ(app.status->kind, StatusKind::Problem);
}

// A message takes at most ten attachments and 600,000 bytes in all. For example, 400,000 + 200,000
// = 600,000 attaches, while 599,999 + 2 = 600,001 and 600,000 + 1 are refused.
TEST(ImportLoadChoice, AttachingStopsAtTenFilesOrSixHundredThousandBytes) {
    const std::string too_much = "There is too much attached to this message already; send it first.";
    struct Case {
        std::vector<std::size_t> attached;  // sizes of the texts attached before
        std::size_t size;
        bool attaches;
    };
    const std::vector<Case> cases = {
        {std::vector<std::size_t>(9, 10), 10, true},
        {std::vector<std::size_t>(10, 10), 10, false},
        {{200000, 200000}, 200000, true},
        {{200000, 200000, 199999}, 2, false},
        {{200000, 199999}, 200000, true},
        {{200000, 200000, 200000}, 1, false},
    };
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(i);
        ImportFixture fixture;
        App app = fixture.start();
        // The earlier attachments are pushed directly, so only the sizes count and not the way
        // they were added.
        for (std::size_t size : c.attached) app.current().attachments.push_back({"a.txt", std::string(size, 'a')});
        import_file(app, fixture.file("more.txt", std::string(c.size, 'b')));
        take_entry(app, 0);
        EXPECT_EQ(app.current().attachments.size(), c.attached.size() + (c.attaches ? 1 : 0));
        if (!c.attaches) {
            EXPECT_EQ(status_text(app), too_much);
        }
    }
}

// A new chat takes the file name as its title. Its only message is the file wrapped in a [File:
// name] line and a code fence, with the trailing blank lines dropped, and the chat is saved at
// once.
TEST(ImportLoadChoice, ANewChatStartsWithTheFile) {
    ImportFixture fixture;
    App app = fixture.start();
    const std::string path = fixture.file("script.py", "print('hi')\n\n");
    import_file(app, path);
    take_entry(app, 1);
    EXPECT_EQ(status_text(app), "script.py is the first message of a new chat. Type your question and press Enter.");
    EXPECT_EQ(app.status->kind, StatusKind::Done);
    EXPECT_EQ(app.pages.shown, Page::Chat);
    EXPECT_TRUE(app.pages.chat.editing);
    ASSERT_EQ(app.open.list.size(), 2u);
    EXPECT_EQ(app.current().chat.title, "script.py");
    ASSERT_EQ(app.current().chat.messages.size(), 1u);
    EXPECT_EQ(app.current().chat.messages[0].content, "[File: script.py]\n```\nprint('hi')\n```");
    EXPECT_EQ(app.current().chat.messages[0].time, kNow);
    ASSERT_EQ(app.stored.chat_list.size(), 1u);
    EXPECT_EQ(app.stored.chat_list[0].id, app.current().chat.id);
    EXPECT_EQ(read_file(app.stored.chats.path_of(app.current().chat.id)), write_chat(app.current().chat));

    // With nine chats open there is no room for another.
    while (app.open.list.size() < kMaxOpenChats) add_open_chat(app, new_chat(kNow));
    import_file(app, path);
    take_entry(app, 1);
    EXPECT_EQ(status_text(app), "9 chats are open; close one first (d on the Chat page).");
    EXPECT_EQ(app.stored.chat_list.size(), 1u);
}

// The created time comes from the first message's time in the export, while updated is the import
// time. The "(model @ server)" part of the reply's header supplies its model and server.
TEST(ImportLoadChoice, ContinuingAnExportRebuildsTheConversation) {
    ImportFixture fixture;
    App app = fixture.start();
    import_file(app, fixture.file("trip.md", markdown_export()));
    press(app, "Enter");  // the highlight starts on continuing
    EXPECT_EQ(status_text(app), "Imported \"Trip plans\" (2 messages) as a new chat; the file is untouched.");
    const Chat& chat = app.current().chat;
    EXPECT_EQ(chat.title, "Trip plans");
    EXPECT_EQ(chat.created, "2026-10-20T09:00:00");
    EXPECT_EQ(chat.updated, kNow);
    ASSERT_EQ(chat.messages.size(), 2u);
    EXPECT_EQ(chat.messages[1].role, Role::Assistant);
    EXPECT_EQ(chat.messages[1].content, "Try:\n```\n## You\n```");
    EXPECT_EQ(chat.messages[1].model, "llama3.2:3b");
    EXPECT_EQ(chat.messages[1].server, "ollama-local");
    EXPECT_TRUE(app.stored.chats.has(chat.id));
}

// In a plain-text export, messages start with bracketed time headers between rules, so a "## You"
// line inside a message stays text.
TEST(ImportLoadChoice, APlainTextExportHoldingMarkdownHeadersReadsBackAsPlainText) {
    ImportFixture fixture;
    App app = fixture.start();
    const std::string text = "Notes\nExported 2026-10-21T09:00:00\n" + kRule + "\n[2026-10-20T09:00:00] You\nKeep this:\n## You\n" +
                             kRule + "\n[2026-10-20T09:00:05] Assistant (qwen2.5 @ lab)\nKept.\n" + kRule + "\n";
    import_file(app, fixture.file("notes.txt", text));
    EXPECT_EQ(load_menu(app).entries.at(2).description, "2 messages saved by Kelvo");
    press(app, "Enter");
    const Chat& chat = app.current().chat;
    ASSERT_EQ(chat.messages.size(), 2u);
    EXPECT_EQ(chat.messages[0].content, "Keep this:\n## You");
    EXPECT_EQ(chat.messages[1].content, "Kept.");
    EXPECT_EQ(chat.messages[1].server, "lab");
}

// The file is read again when an entry is taken, not when the menu opens. A file rewritten in
// between is judged by its new text, and a deleted file is reported as missing.
TEST(ImportLoadChoice, AFileThatChangedWhileTheMenuWasOpen) {
    ImportFixture fixture;
    App app = fixture.start();
    const std::string path = fixture.file("trip.md", markdown_export());
    import_file(app, path);
    write_file(path, "no longer an export\n");
    press(app, "Enter");
    EXPECT_EQ(status_text(app), "trip.md does not look like a conversation saved by Kelvo.");
    EXPECT_EQ(app.status->kind, StatusKind::Problem);

    import_file(app, path);
    ::unlink(path.c_str());
    take_entry(app, 0);
    EXPECT_EQ(status_text(app), "Cannot open " + path + ": it does not exist.");
    EXPECT_TRUE(app.current().attachments.empty());
}

// The extra chat, dated later, and a query that matches nothing mean the highlight can reach the
// imported chat only if the import moves it there. With nine chats open the import is saved but
// not opened.
TEST(ImportFinishing, WithNineChatsOpenTheSessionsPageShowsTheImportedChat) {
    ImportFixture fixture;
    App app = fixture.start();
    while (app.open.list.size() < kMaxOpenChats) add_open_chat(app, new_chat(kNow));
    ChatStore store(fixture.folder / "sessions", true, true);
    store.save(testing::saved_chat("newer", "2026-12-01T00:00:00"));
    page_table_state(app, Page::Sessions).query_text = "nothing matches this";

    import_file(app, fixture.file("trip.md", markdown_export()));
    press(app, "Enter");
    EXPECT_EQ(status_text(app), "Imported \"Trip plans\" (2 messages). Close a chat, then open it from this page.");
    EXPECT_EQ(app.status->kind, StatusKind::Done);
    EXPECT_EQ(app.pages.shown, Page::Sessions);
    EXPECT_EQ(app.open.list.size(), kMaxOpenChats);
    ASSERT_EQ(app.stored.chat_list.size(), 2u);
    const Table table = sessions_table(app);
    const std::optional<std::string> row = highlighted_key(table, page_table_state(app, Page::Sessions));
    ASSERT_TRUE(row.has_value());
    EXPECT_EQ(app.stored.chats.load(*row, kNow)->title, "Trip plans");
}

TEST(ImportFinishing, SaveFailuresAreReportedAndNothingOpens) {
    ImportFixture fixture;
    // A file where the sessions folder should be: no chat can be written.
    write_file(fixture.folder / "sessions", "");
    App app = fixture.start();
    import_file(app, fixture.file("chat.json", write_chat(testing::saved_chat("x", kNow))));
    EXPECT_EQ(status_text(app).rfind("Could not save the imported chat: ", 0), 0u) << status_text(app);
    EXPECT_EQ(app.status->kind, StatusKind::Problem);
    EXPECT_EQ(app.open.list.size(), 1u);

    import_file(app, fixture.file("notes.txt", "notes"));
    take_entry(app, 1);
    EXPECT_EQ(status_text(app).rfind("Could not save the new chat: ", 0), 0u) << status_text(app);
    EXPECT_EQ(app.open.list.size(), 1u);
}

// When the run is not live the imported chat is listed in memory only, and the folder still holds
// just the source file.
TEST(ImportFinishing, ARunThatIsNotLiveKeepsTheChatInMemory) {
    ImportFixture fixture;
    App app = fixture.start(false);
    import_file(app, fixture.file("trip.md", markdown_export()));
    press(app, "Enter");
    EXPECT_EQ(app.stored.chat_list.size(), 1u);
    EXPECT_EQ(testing::names_in(fixture.folder.path()), (std::set<std::string>{"trip.md"}));
}

// Each case resets the overlay, the status, the page and editing, then types the command after i.
// Extra spaces around the name are trimmed, a backslash-escaped space, a quoted name and a bare
// space all name the same file, and a missing file or a folder only sets a status.
TEST(ImportCommand, TypedNamesAndRefusals) {
    ImportFixture fixture;
    App app = fixture.start();
    fixture.file("my notes.md", "some notes\n");
    const std::string folder = fixture.folder.path();
    struct Case {
        std::string typed;  // in key-script text: \s is a space, \\ a backslash
        std::string title;  // of the load menu; empty: no menu
        std::string status;
    };
    const std::vector<Case> cases = {
        {"/import\\s\\s" + folder + "/my\\\\\\snotes.md\\s", "Load my notes.md", ""},
        {"/import\\s\"" + folder + "/my\\snotes.md\"", "Load my notes.md", ""},
        {"/import\\s" + folder + "/my\\snotes.md", "Load my notes.md", ""},
        {"/import\\s" + folder + "/missing.md", "", "Cannot open " + folder + "/missing.md: it does not exist."},
        {"/import\\s" + folder, "", folder + " is a folder, not a file."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        app.overlay.close();
        app.status.reset();
        app.pages.shown = Page::Chat;
        app.pages.chat.editing = false;
        press(app, "i text:" + c.typed + " Enter");
        if (c.title.empty()) {
            EXPECT_FALSE(app.overlay.open());
            EXPECT_EQ(status_text(app), c.status);
        } else {
            EXPECT_EQ(load_menu(app).title, c.title);
        }
    }
    // Without a name the file browser opens for importing.
    app.overlay.close();
    app.pages.chat.editing = false;
    press(app, "i text:/import Enter");
    ASSERT_NE(app.overlay.as<FileBrowser>(), nullptr);
    EXPECT_EQ(app.overlay.as<FileBrowser>()->mode, BrowseMode::Import);
}

TEST(ImportCommand, BinaryAndForeignTextAreRefused) {
    ImportFixture fixture;
    App app = fixture.start();
    // The length 16 is needed because the literal holds zero bytes, which would otherwise end the
    // string early.
    const std::string binary = fixture.file("image.png", std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16));
    import_file(app, binary);
    EXPECT_EQ(status_text(app), binary + " looks like a binary file, not text.");
    // A byte sequence that is not valid UTF-8 gets its own refusal, separate from the binary one,
    // and neither opens a menu.
    const std::string latin = fixture.file("latin.txt", "caf\xE9\n");
    import_file(app, latin);
    EXPECT_EQ(status_text(app), latin + " is not UTF-8 text (it may be a binary file, or use another character set).");
    EXPECT_FALSE(app.overlay.open());
}

}  // namespace
}  // namespace kelvo
