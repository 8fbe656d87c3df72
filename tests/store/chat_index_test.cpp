// The index of the chat list: read back as written, refused whole when it is anything less, and
// never trusted over the files: the list read through it is the list read from the files alone.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <thread>

#include "store/chat_file.h"
#include "store/chat_index.h"
#include "store/chat_listing.h"
#include "store/safe_write.h"
#include "support/temp_folder.h"

namespace kelvo {
namespace {

// Builds a chat entry whose file name is the id plus ".json", the only kind of name the reader
// accepts for a chat (see the ".txt" case below). Every entry gets the same stamp and summary
// times, so only the id, server and title tell entries apart.
IndexedChat indexed(std::string name, std::optional<std::string> server, std::string title) {
    IndexedChat entry;
    entry.file_name = name + ".json";
    // The stamp's fields, in the order the trust test below uses them, are size, modified time,
    // changed time and a fourth number that tells one file from another.
    entry.stamp = FileStamp{8123, 1797211375750789062, 1797211375750789999, 4242};
    ChatSummary summary;
    summary.id = name;
    summary.title = std::move(title);
    summary.created = "2026-10-20T09:00:00";
    summary.updated = "2026-10-21T10:24:00";
    summary.server = std::move(server);
    // The model is left absent and the server is present, empty or absent across the samples, so
    // one round trip checks that absent and empty are kept apart.
    summary.model = std::nullopt;
    summary.messages = 14;
    entry.summary = std::move(summary);
    return entry;
}

// These samples gather what the text form must escape: a tab, newline, carriage return, backslash,
// a literal "\-" and "\t" that look like escapes, a multi-byte UTF-8 character, an empty title,
// and an unreadable entry with no summary, a negative time and a tab in its reason.
std::vector<IndexedChat> sample_entries() {
    IndexedChat unreadable;
    unreadable.file_name = "broken.json";
    unreadable.stamp = FileStamp{3, -5, 0, 1};
    unreadable.unreadable_reason = "line 1: unexpected end\tof the file";
    return {
        indexed("plain", "lab", "Plain title"),
        indexed("strange", "", "tab\there, line\nbreak, \\-, back\\slash \\t and \r return \xf0\x9f\x99\x82"),
        indexed("none", std::nullopt, ""),
        unreadable,
    };
}

TEST(ChatIndex, ReadsBackWhatWasWritten) {
    // A full index and the default empty one must both come back equal after writing and reading.
    const ChatIndex index{1797211375750789062, sample_entries()};
    const std::optional<ChatIndex> read = read_chat_index(write_chat_index(index));
    ASSERT_TRUE(read);
    EXPECT_EQ(*read, index);
    EXPECT_EQ(read_chat_index(write_chat_index(ChatIndex{})), ChatIndex{});
}

TEST(ChatIndex, AnythingButAWholeIndexIsRefused) {
    const std::string whole = write_chat_index(ChatIndex{1797211375750789062, sample_entries()});
    // The first line is the version header and the second the listing time, so this is the offset
    // where the first entry line begins.
    const std::size_t second_line = whole.find('\n', whole.find('\n') + 1) + 1;  // the first entry
    struct Case {
        std::string name;
        std::string text;
    };
    // Each case differs from a whole index by one flaw: a lost or altered header, a cut at any
    // point, a wrong count on the end line, trailing text, a lost or extra entry line, or a bad
    // field in an inserted line.
    const std::vector<Case> cases = {
        {"empty", ""},
        {"no listing time", whole.substr(0, whole.find('\n') + 1) + whole.substr(second_line)},
        {"garbage", "\x01\x02 not an index at all\n"},
        {"an older version", "kelvo chat index 0" + whole.substr(whole.find('\n'))},
        {"a newer version", "kelvo chat index 2" + whole.substr(whole.find('\n'))},
        {"cut before the end line", whole.substr(0, whole.rfind("end\t"))},
        {"cut inside the end line", whole.substr(0, whole.size() - 2)},
        {"cut inside an entry", whole.substr(0, second_line + 20)},
        {"the end counts another number", whole.substr(0, whole.rfind("end\t")) + "end\t5\n"},
        {"something after the end", whole + "c\tx.json\n"},
        {"an entry line lost", whole.substr(0, second_line) + whole.substr(whole.find('\n', second_line) + 1)},
        {"a field too many", whole.substr(0, second_line) + "u\ta.json\t1\t2\t3\t4\twhy\textra\n" +
                                 whole.substr(second_line)},
        {"a size that is no number", whole.substr(0, second_line) + "u\ta.json\tbig\t2\t3\t4\twhy\n" +
                                         whole.substr(second_line)},
        {"an unknown kind", whole.substr(0, second_line) + "x\ta.json\t1\t2\t3\t4\twhy\n" + whole.substr(second_line)},
        {"a bad escape", whole.substr(0, second_line) + "u\ta.json\t1\t2\t3\t4\twhy\\q\n" + whole.substr(second_line)},
        {"a chat not named .json", whole.substr(0, second_line) +
                                       "c\ta.txt\t1\t2\t3\t4\tc\tu\t1\t\\-\t\\-\tT\n" + whole.substr(second_line)},
    };
    // Every case must fail as a whole; the reader gives back no partly read index.
    for (const Case& c : cases) EXPECT_FALSE(read_chat_index(c.text)) << c.name;
}

// A sessions folder with chats written by the program's own writer.
class ChatFolder {
public:
    // The sessions folder sits inside a fresh temporary home, so every ChatFolder starts empty.
    ChatFolder() { std::filesystem::create_directories(folder()); }

    std::string folder() const { return home_ / "sessions"; }
    std::string path(const std::string& name) const { return folder() + "/" + name; }
    // The tests below also open the index by the literal name ".index", so they rely on
    // kChatIndexName naming that file.
    std::string index() const { return path(std::string(kChatIndexName)); }

    // Writing a chat with an id that already exists replaces its file, which is how the tests
    // change a chat; each chat holds one user message.
    void add(const std::string& id, const std::string& title, const std::string& updated) {
        Chat chat = new_chat("2026-10-20T09:00:00");
        chat.id = id;
        chat.title = title;
        chat.updated = updated;
        push(chat, Role::User, "hello " + title, updated);
        write(id + ".json", write_chat(chat));
    }
    void write(const std::string& name, const std::string& bytes) const {
        // The file is truncated, so a shorter write fully replaces a longer file, as when an index
        // is cut short.
        std::ofstream(path(name), std::ios::binary | std::ios::trunc) << bytes;
    }
    std::string read(const std::string& name) const {
        std::ifstream in(path(name), std::ios::binary);
        // A file that cannot be opened reads as an empty string.
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    ChatListing list(bool write_index = true) const {
        // Every listing uses the same listing time and no progress callback; write_index decides
        // whether the listing may write the index.
        return list_chat_folder(folder(), ListingOptions{"2026-10-22T00:00:00", write_index, {}});
    }
    // The list as the files alone give it: through no index at all.
    ChatListing list_without_index() const {
        // The index bytes are kept, the file is removed so the listing must read every chat, the
        // listing writes no index, and the kept bytes are then put back. An index file that was
        // empty is not put back.
        const std::string kept = std::filesystem::exists(index()) ? read(std::string(kChatIndexName)) : "";
        std::filesystem::remove(index());
        ChatListing listing = list(false);
        if (!kept.empty()) write(std::string(kChatIndexName), kept);
        return listing;
    }

private:
    testing::TempFolder home_;
};

// Rows are compared in order, so both listings must also sort the same way; unreadable files are
// compared only by name and reason.
void expect_same_list(const ChatListing& a, const ChatListing& b) {
    ASSERT_EQ(a.chats.size(), b.chats.size());
    for (std::size_t k = 0; k < a.chats.size(); ++k) EXPECT_EQ(a.chats[k], b.chats[k]) << "row " << k;
    ASSERT_EQ(a.unreadable.size(), b.unreadable.size());
    for (std::size_t k = 0; k < a.unreadable.size(); ++k) {
        EXPECT_EQ(a.unreadable[k].file_name, b.unreadable[k].file_name);
        EXPECT_EQ(a.unreadable[k].reason, b.unreadable[k].reason);
    }
}

// Each case starts a fresh folder, lists it once to write the index, makes its change, then
// requires the listing through the index to equal the listing from the files alone.
TEST(ChatListingIndex, TheListThroughTheIndexIsTheListOfTheFiles) {
    struct Case {
        std::string name;
        std::function<void(ChatFolder&)> change;
        // Empty means chat "b" must be missing from the list.
        std::string expected_title;  // of chat "b", when it changed
    };
    const std::vector<Case> cases = {
        {"nothing changed", [](ChatFolder&) {}, "Second"},
        {"a chat deleted", [](ChatFolder& f) { std::filesystem::remove(f.path("b.json")); }, ""},
        {"the index deleted", [](ChatFolder& f) { std::filesystem::remove(f.index()); }, "Second"},
        {"the index cut short",
         [](ChatFolder& f) {
             // Keeping only the first half cuts the index inside an entry or before its end line.
             const std::string text = f.read(".index");
             f.write(".index", text.substr(0, text.size() / 2));
         },
         "Second"},
        {"the index garbage", [](ChatFolder& f) { f.write(".index", "\x7f\x45garbage\n\n"); }, "Second"},
        {"the index of an older version",
         [](ChatFolder& f) {
             const std::string text = f.read(".index");
             f.write(".index", "kelvo chat index 0" + text.substr(text.find('\n')));
         },
         "Second"},
        {"a chat changed by hand, same size",
         [](ChatFolder& f) {
             std::string text = f.read("b.json");
             const std::size_t at = text.find("Second");
             ASSERT_NE(at, std::string::npos);
             // "Fourth" has the same length as "Second", so the file's size is unchanged and the
             // change has to show in the other stamp fields.
             text.replace(at, 6, "Fourth");
             f.write("b.json", text);
         },
         "Fourth"},
        {"a chat added", [](ChatFolder& f) { f.add("d", "Added", "2026-10-21T12:00:00"); }, "Second"},
        {"a chat broken", [](ChatFolder& f) { f.write("b.json", "{\"messages\": ["); }, ""},
        {"a broken chat mended",
         [](ChatFolder& f) {
             // The broken file is in the index as unreadable; mended, it lists again.
             f.write("c.json", "{\"messages\": [");
             // This listing records the broken file in the index as unreadable, before add writes
             // a whole chat over it.
             f.list();
             f.add("c", "Third again", "2026-10-21T11:00:00");
         },
         "Second"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ChatFolder folder;
        folder.add("a", "First", "2026-10-21T09:00:00");
        folder.add("b", "Second", "2026-10-21T10:00:00");
        folder.add("c", "Third", "2026-10-21T11:00:00");
        // Going by the count below, this file is listed as unreadable but gets no entry in the
        // index.
        folder.write("bad name!.json", "{}");
        const ChatListing first = folder.list();
        EXPECT_EQ(first.chats.size(), 3u);
        ASSERT_TRUE(read_chat_index(folder.read(".index")));
        c.change(folder);
        const ChatListing through_index = folder.list();
        // The listing must be the same however the index was changed: deleted, cut short, garbage,
        // of another version, or out of date.
        expect_same_list(through_index, folder.list_without_index());
        const auto b = std::find_if(through_index.chats.begin(), through_index.chats.end(),
                                    [](const ChatSummary& row) { return row.id == "b"; });
        if (c.expected_title.empty()) {
            EXPECT_EQ(b, through_index.chats.end());
        } else {
            ASSERT_NE(b, through_index.chats.end());
            EXPECT_EQ(b->title, c.expected_title);
        }
        // The index now tells the files as they are.
        const std::optional<ChatIndex> index = read_chat_index(folder.read(".index"));
        ASSERT_TRUE(index);
        // One listed row, the file with the bad name, has no index entry. For "nothing changed", 3
        // chats plus 1 unreadable, minus 1, gives 3 entries.
        EXPECT_EQ(index->entries.size(), through_index.chats.size() + through_index.unreadable.size() - 1);
        // A third listing, through the index just written, must still give the same list.
        expect_same_list(folder.list(), through_index);
    }
}

// Where the index still tells a file, the file is not read: an index that says otherwise than
// the file (which only a program that lies could make) shows what the index says.
TEST(ChatListingIndex, AFileTheIndexStillTellsIsNotRead) {
    ChatFolder folder;
    folder.add("a", "First", "2026-10-21T09:00:00");
    folder.add("b", "Second", "2026-10-21T10:00:00");
    folder.list();
    std::optional<ChatIndex> index = read_chat_index(folder.read(".index"));
    ASSERT_TRUE(index);
    // As if the listing had begun well after the files last changed.
    index->listed_ns = file_clock_now_ns() + 10'000'000'000;
    // The marked titles show which rows came from the index rather than from the files.
    for (IndexedChat& entry : index->entries) entry.summary->title += " (from the index)";
    ASSERT_TRUE(write_file_safely(folder.index(), write_chat_index(*index)));
    // The longer title changes b's size, so its entry no longer matches and b is read again; a
    // keeps its stamp and is shown from the index.
    folder.add("b", "Second, longer now", "2026-10-21T10:00:00");
    // The listing writes no index, so the planted index stays as it is.
    const ChatListing listing = folder.list(false);
    ASSERT_EQ(listing.chats.size(), 2u);
    // The chat updated later, b, is listed first.
    EXPECT_EQ(listing.chats[0].title, "Second, longer now");
    EXPECT_EQ(listing.chats[1].title, "First (from the index)");
}

TEST(ChatListingIndex, AnEntryIsTrustedOnlyWithTheSameStampAndNoRecentChange) {
    const std::int64_t listed = 1797211375'000000000;
    IndexedChat entry;
    // Both times are 5 seconds before the listing, so only a difference in the stamp can make the
    // entry untrusted.
    entry.stamp = FileStamp{100, listed - 5'000000000, listed - 5'000000000, 7};
    struct Case {
        std::string name;
        FileStamp stamp;
        bool trusted;
    };
    const std::vector<Case> cases = {
        {"the same", entry.stamp, true},
        {"another size", FileStamp{101, entry.stamp.modified_ns, entry.stamp.changed_ns, 7}, false},
        {"modified later", FileStamp{100, entry.stamp.modified_ns + 1, entry.stamp.changed_ns, 7}, false},
        {"changed later", FileStamp{100, entry.stamp.modified_ns, entry.stamp.changed_ns + 1, 7}, false},
        {"another file", FileStamp{100, entry.stamp.modified_ns, entry.stamp.changed_ns, 8}, false},
    };
    // Each of the four stamp fields on its own decides trust: a difference of one in any of them
    // rejects the entry.
    for (const Case& c : cases) EXPECT_EQ(still_true(entry, c.stamp, listed), c.trusted) << c.name;
    // A file changed just before the listing began may have changed again within the same tick.
    IndexedChat recent = entry;
    // Changed 1000 ns before the listing is close enough to fall within one tick of the file
    // times, so the entry is not trusted.
    recent.stamp.changed_ns = listed - 1000;
    EXPECT_FALSE(still_true(recent, recent.stamp, listed));
    recent.stamp = entry.stamp;
    // A modified time 1 second after the listing began is also rejected.
    recent.stamp.modified_ns = listed + 1'000000000;  // a time set ahead by hand
    EXPECT_FALSE(still_true(recent, recent.stamp, listed));
}

// A run that writes no files reads the index but leaves it as it was.
TEST(ChatListingIndex, ARunThatWritesNoFilesLeavesTheIndexAlone) {
    ChatFolder folder;
    folder.add("a", "First", "2026-10-21T09:00:00");
    // A listing told to write nothing creates no index, even when none exists yet.
    folder.list(false);
    EXPECT_FALSE(std::filesystem::exists(folder.index()));
    folder.list();
    const std::string index = folder.read(".index");
    folder.add("b", "Second", "2026-10-21T10:00:00");
    // The new chat b is listed from its file even though the index only holds a; the listing then
    // leaves the index byte for byte as it was.
    EXPECT_EQ(folder.list(false).chats.size(), 2u);
    EXPECT_EQ(folder.read(".index"), index);
}

// Two programs listing the same folder at once, while chats change: the index is always whole,
// and what either lists is the list of the files.
TEST(ChatListingIndex, TwoProgramsOnOneFolderNeverBreakTheIndex) {
    ChatFolder folder;
    // Forty chats are written first, so both threads list a full folder from the start.
    for (int k = 0; k < 40; ++k) folder.add("c" + std::to_string(k), "Chat " + std::to_string(k), "2026-10-21T09:00:00");
    // The other thread lists the same folder, and may write the index, while the main thread
    // rewrites chats c0 to c19.
    std::thread other([&] {
        for (int round = 0; round < 20; ++round) folder.list();
    });
    for (int round = 0; round < 20; ++round) {
        folder.add("c" + std::to_string(round), "Changed " + std::to_string(round), "2026-10-21T10:00:00");
        folder.list();
        // Each time the main thread reads the index, it must parse whole, whatever the other
        // thread is writing.
        ASSERT_TRUE(read_chat_index(folder.read(".index"))) << "round " << round;
    }
    other.join();
    // Once both threads are done, the index must give the same list as the files.
    expect_same_list(folder.list(), folder.list_without_index());
}

TEST(ChatListingIndex, TheProgressCountsEveryFile) {
    ChatFolder folder;
    // 1200 files hold just "{}", so the listing sees many files that carry little data.
    for (int k = 0; k < 1200; ++k) folder.write("c" + std::to_string(k) + ".json", "{}");
    std::vector<std::pair<std::size_t, std::size_t>> told;
    // The listing time is the bare "t", and the callback records every (done, total) pair it is
    // given.
    list_chat_folder(folder.folder(), ListingOptions{"t", true, [&](std::size_t done, std::size_t total) {
                                                        told.emplace_back(done, total);
                                                    }});
    ASSERT_FALSE(told.empty());
    // The last report must count all 1200 files, both as done and as the total.
    EXPECT_EQ(told.back(), (std::pair<std::size_t, std::size_t>(1200, 1200)));
    // The done count never goes backwards from one report to the next.
    for (std::size_t k = 1; k < told.size(); ++k) EXPECT_LE(told[k - 1].first, told[k].first);
}

}  // namespace
}  // namespace kelvo
