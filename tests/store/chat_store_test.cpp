/*
 * Tests the chat store, which keeps each chat as a JSON file named after its id in one folder.
 * They cover listing order, which file names count as chats, how unreadable files are reported,
 * backups, deletion, runs that keep saves in memory, and saves killed partway. Each test writes
 * files straight into a TempFolder and then builds a ChatStore over it. The two flags behave as
 * the tests show: (true, true) reads and writes the folder, (true, false) reads it but keeps saves
 * and deletions in memory, and (false, false) ignores it.
 */
#include <gtest/gtest.h>

#include <csignal>
#include <random>
#include <sys/wait.h>
#include <unistd.h>

#include "store/chat_file.h"
#include "store/chat_store.h"
#include "support/temp_folder.h"

namespace kelvo {
namespace {

using testing::TempFolder;
using testing::mode_of;
using testing::read_file;
using testing::write_file;

// Passed to every list and load call; a file without a "created" member gets this time instead.
const std::string kNow = "2026-10-21T10:24:00";

// The updated time is set after the pushes so that listing order rests only on the value given
// here; with messages = 0 the chat is empty, which the memory-only run leaves out of its listing.
Chat chat_with(const std::string& id, const std::string& updated, std::size_t messages = 1) {
    Chat chat = new_chat("2026-01-01T00:00:00");
    chat.id = id;
    for (std::size_t i = 0; i < messages; ++i) push(chat, Role::User, "hello " + std::to_string(i), updated);
    chat.updated = updated;
    return chat;
}

std::vector<std::string> listed_ids(const ChatListing& listing) {
    std::vector<std::string> ids;
    for (const ChatSummary& summary : listing.chats) ids.push_back(summary.id);
    return ids;
}

// "a" and "b" share an updated time, so the tie is broken by id; "c" is newest and "d" is oldest,
// giving c, a, b, d.
TEST(ChatStore, ListsNewestFirstThenById) {
    TempFolder folder;
    ChatStore store(folder.path(), true, true);
    ASSERT_TRUE(store.save(chat_with("b", "2026-02-01T00:00:00")));
    ASSERT_TRUE(store.save(chat_with("a", "2026-02-01T00:00:00")));
    ASSERT_TRUE(store.save(chat_with("c", "2026-03-01T00:00:00")));
    ASSERT_TRUE(store.save(chat_with("d", "2025-12-31T23:59:59")));
    EXPECT_EQ(listed_ids(store.list(kNow)), (std::vector<std::string>{"c", "a", "b", "d"}));
    EXPECT_EQ(mode_of(folder.path() + "/a.json"), 0600);
}

// Skipped without a report: the .bak and .tmp files, an upper-case extension, an empty stem and a
// folder. The link is listed under its own name. Reported: bad ids, invalid UTF-8 and bad content.
TEST(ChatStore, ListsUnreadableFilesAndIgnoresOthers) {
    TempFolder folder;
    write_file(folder / "my chat.json", "{}");
    write_file(folder / "broken.json", "{\"messages\": [{\"role\": \"user\", \"content\": \"x\", \"stopped\": \"yes\"}]}");
    write_file(folder / "latin1.json", "{\"title\": \"caf\xe9\"}");
    write_file(folder / std::string(41, 'x') + ".json", "{}");
    write_file(folder / "\xff.json", "{}");
    write_file(folder / "ok.json", "{}");
    write_file(folder / "ok.json.bak", "{}");
    write_file(folder / "ok.json.123.0.tmp", "{");
    write_file(folder / "UPPER.JSON", "{");
    write_file(folder / ".json", "{");
    ASSERT_EQ(::mkdir((folder / "folder.json").c_str(), 0700), 0);
    ASSERT_EQ(::symlink("ok.json", (folder / "link.json").c_str()), 0);

    ChatStore store(folder.path(), true, true);
    ChatListing listing = store.list(kNow);
    EXPECT_EQ(listed_ids(listing), (std::vector<std::string>{"link", "ok"}));
    const std::string bad_name = "the file name is not a chat id (letters, digits, - and _)";
    // Reports come sorted by file name bytes, and the name that is not UTF-8 is shown with its
    // byte replaced by U+FFFD.
    ASSERT_EQ(listing.unreadable.size(), 5u);
    EXPECT_EQ(listing.unreadable[0].file_name, "broken.json");
    EXPECT_EQ(listing.unreadable[0].reason, "line 1: message 1 has a \"stopped\" that is not true or false.");
    EXPECT_EQ(listing.unreadable[1].file_name, "latin1.json");
    EXPECT_EQ(listing.unreadable[1].reason, "the file is not valid UTF-8 text");
    EXPECT_EQ(listing.unreadable[2].file_name, "my chat.json");
    EXPECT_EQ(listing.unreadable[2].reason, bad_name);
    EXPECT_EQ(listing.unreadable[3].file_name, std::string(41, 'x') + ".json");
    EXPECT_EQ(listing.unreadable[4].file_name, "\xef\xbf\xbd.json");
    EXPECT_EQ(listing.chats[1].created, kNow);  // no "created": the time of listing stands in

    // Listing changes nothing on disk.
    EXPECT_EQ(read_file(folder / "broken.json"),
              "{\"messages\": [{\"role\": \"user\", \"content\": \"x\", \"stopped\": \"yes\"}]}");
}

// Listing a missing folder is not an error, but loading from it reports the system's message.
TEST(ChatStore, MissingFolderListsNothing) {
    ChatStore store("/nonexistent/kelvo/sessions", true, true);
    ChatListing listing = store.list(kNow);
    EXPECT_TRUE(listing.chats.empty());
    EXPECT_TRUE(listing.unreadable.empty());
    EXPECT_EQ(store.load("abc", kNow).error(), "cannot read the file: No such file or directory");
}

// The first save in this run copies the file found on disk to .bak, and the second save leaves
// that copy alone. The chat file keeps its 0644 mode.
TEST(ChatStore, SaveKeepsOneBackupPerRunAndRefusesUnreadableChats) {
    TempFolder folder;
    write_file(folder / "abc.json", "{\"title\": \"Original\"}", 0644);
    ChatStore store(folder.path(), true, true);
    Chat chat = chat_with("abc", "2026-02-01T00:00:00");
    chat.title = "First";
    ASSERT_TRUE(store.save(chat));
    chat.title = "Second";
    ASSERT_TRUE(store.save(chat));
    EXPECT_EQ(read_file(folder / "abc.json.bak"), "{\"title\": \"Original\"}");
    EXPECT_EQ(mode_of(folder / "abc.json"), 0644);
    Result<Chat> loaded = store.load("abc", kNow);
    ASSERT_TRUE(loaded) << loaded.error();
    EXPECT_EQ(loaded->title, "Second");
    // Writing the loaded chat gives the same text as the saved one, so a save and load lose
    // nothing.
    EXPECT_EQ(write_chat(*loaded), write_chat(chat));

    // A value that would not read back never reaches the disk.
    Message bad;
    bad.role = Role::Other;
    bad.extra = JsonValue::array();
    chat.messages.push_back(bad);
    // The store checks that the written text reads back before touching the disk; the error quotes
    // the reader's message, with its line.
    Status refused = store.save(chat);
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error(),
              "refusing to write a chat file that could not be read back (line 10: message 2 is not an object.)");
    EXPECT_EQ(store.load("abc", kNow)->title, "Second");
}

// The backup is made 0600 even though the file it copies was 0644. Removing a chat deletes its
// backup too.
TEST(ChatStore, DeleteInALiveRun) {
    TempFolder folder;
    write_file(folder / "abc.json", "{}", 0644);
    ChatStore store(folder.path(), true, true);
    ASSERT_TRUE(store.save(chat_with("abc", "2026-02-01T00:00:00")));
    EXPECT_EQ(mode_of(folder / "abc.json.bak"), 0600);
    ASSERT_TRUE(store.remove("abc"));
    EXPECT_EQ(mode_of(folder / "abc.json"), -1);
    EXPECT_EQ(mode_of(folder / "abc.json.bak"), -1);
    EXPECT_TRUE(store.list(kNow).chats.empty());
    EXPECT_TRUE(store.remove("abc"));  // already gone is no error
}

// The memory-only listing merges saved chats with files on disk, newest first: "mem" (May) comes
// before "disk" (January).
TEST(ChatStore, RunsThatWriteNothingKeepChatsInMemory) {
    TempFolder folder;
    write_file(folder / "disk.json", "{\"updated\": \"2026-01-01T00:00:00\"}");
    ChatStore dump(folder.path(), true, false);
    ASSERT_TRUE(dump.save(chat_with("mem", "2026-05-01T00:00:00")));
    ASSERT_TRUE(dump.save(chat_with("quiet", "2026-06-01T00:00:00", 0)));  // no messages: not listed
    EXPECT_EQ(listed_ids(dump.list(kNow)), (std::vector<std::string>{"mem", "disk"}));
    EXPECT_EQ(mode_of(folder / "mem.json"), -1);

    // Deleting in memory hides the disk chat from list and load but leaves the file in place.
    ASSERT_TRUE(dump.remove("disk"));
    EXPECT_EQ(dump.load("disk", kNow).error(), "the chat was deleted");
    EXPECT_EQ(listed_ids(dump.list(kNow)), (std::vector<std::string>{"mem"}));
    EXPECT_NE(mode_of(folder / "disk.json"), -1);  // the file itself is untouched

    // With disk reading off, chats on disk are invisible, yet saves still load back from memory.
    ChatStore demo(folder.path(), false, false);
    EXPECT_TRUE(demo.list(kNow).chats.empty());
    EXPECT_EQ(demo.load("disk", kNow).error(), "there is no such chat");
    ASSERT_TRUE(demo.save(chat_with("d", "2026-05-01T00:00:00")));
    EXPECT_EQ(demo.load("d", kNow)->id, "d");
}

// A save interrupted at any moment leaves either the old or the new chat, never a mix.
TEST(ChatStore, KilledWhileSavingLeavesAReadableFile) {
    TempFolder folder;
    Chat small = chat_with("abc", "2026-02-01T00:00:00", 1);
    Chat large = chat_with("abc", "2026-02-02T00:00:00", 2000);
    const std::string small_text = write_chat(small);
    const std::string large_text = write_chat(large);
    {
        // This first save makes sure abc.json exists before any kill; the store is dropped at the
        // end of the block.
        ChatStore store(folder.path(), true, true);
        ASSERT_TRUE(store.save(small));
    }
    // A fixed seed makes the kill moments the same on every run.
    std::mt19937 random(12345);
    for (int round = 0; round < 25; ++round) {
        // The child saves forever, switching between the 2000-message chat and the one-message
        // chat, so a write is almost always under way. SIGKILL stops it with no cleanup, so the
        // file on disk must be one whole version.
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ChatStore store(folder.path(), true, true);
            for (int i = 0;; ++i) store.save(i % 2 == 0 ? large : small);
        }
        ::usleep(1000 + random() % 20000);
        ::kill(child, SIGKILL);
        int status = 0;
        ::waitpid(child, &status, 0);
        const std::string text = read_file(folder / "abc.json");
        EXPECT_TRUE(text == small_text || text == large_text) << "round " << round << ": " << text.size() << " bytes";
    }
}

}  // namespace
}  // namespace kelvo
