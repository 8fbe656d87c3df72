// Searching every chat on a job: the order of the results, open chats searched as shown, files
// that cannot be read, reports as matches are found, the bound on matches, and cancelling.
#include "jobs/chat_search_job.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "support/temp_folder.h"

namespace kelvo {
namespace {

Chat saved_chat(const std::string& id, const std::string& text, const std::string& updated) {
    Chat chat = new_chat(updated);
    chat.id = id;
    chat.title = "Chat " + id;
    push(chat, Role::User, text, updated);
    return chat;
}

std::vector<ChatSearchFound> run(const ChatSearchRequest& request,
                                 std::chrono::milliseconds interval = std::chrono::milliseconds(50)) {
    std::vector<ChatSearchFound> reports;
    run_chat_search(request, [&](ChatSearchFound found) { reports.push_back(std::move(found)); }, interval);
    return reports;
}

std::vector<std::string> chats_of(const std::vector<ChatSearchFound>& reports) {
    std::vector<std::string> ids;
    for (const ChatSearchFound& report : reports) {
        for (const ChatSearchHit& hit : report.hits) ids.push_back(hit.chat_id + ":" + std::to_string(hit.message));
    }
    return ids;
}

TEST(ChatSearchJob, SearchesNewestFirstWithOpenChatsAsShown) {
    testing::TempFolder folder;
    ChatStore store(folder.path(), true, true);
    ASSERT_TRUE(store.save(saved_chat("old", "a Lantern story", "2026-01-01T10:00:00")));
    ASSERT_TRUE(store.save(saved_chat("new", "lanterns everywhere", "2026-03-01T10:00:00")));
    ASSERT_TRUE(store.save(saved_chat("open", "nothing to see", "2026-02-01T10:00:00")));
    ASSERT_TRUE(store.save(saved_chat("plain", "no match", "2026-02-02T10:00:00")));
    {
        std::ofstream broken(folder / "broken.json");
        broken << "{ \"lantern\" but not a chat";
    }
    // The open chat has a message its file does not have yet, and a reply arriving.
    Chat open = saved_chat("open", "nothing to see", "2026-02-01T10:00:00");
    push(open, Role::User, "tell me about LANTERNS", "2026-02-01T10:05:00");
    Message& arriving = open.messages.emplace_back();
    arriving.role = Role::Assistant;
    arriving.content = "A lantern is a lamp";

    ChatSearchRequest request;
    request.text = "lantern";
    // A chat open but never saved comes first.
    Chat unsaved = saved_chat("unsaved", "lantern light", "2026-03-02T09:00:00");
    request.open_chats = {open, unsaved};
    request.chat_ids = {"new", "plain", "open", "broken", "old"};
    request.store = store;
    request.now = "2026-03-02T10:00:00";
    request.search_number = 7;
    const std::vector<ChatSearchFound> reports = run(request);

    ASSERT_FALSE(reports.empty());
    EXPECT_EQ(chats_of(reports), (std::vector<std::string>{"unsaved:0", "new:0", "open:1", "open:2", "old:0"}));
    const ChatSearchFound& last = reports.back();
    EXPECT_TRUE(last.done);
    EXPECT_EQ(last.search_number, 7u);
    EXPECT_EQ(last.chats_total, 6u);  // the open chat with a file counts once
    EXPECT_EQ(last.chats_searched, 6u);
    EXPECT_EQ(last.unreadable, 1u);
    EXPECT_FALSE(last.cut);
}

TEST(ChatSearchJob, TheFirstMatchIsReportedAtOnceAndTheRestWhenTheSearchEnds) {
    ChatSearchRequest request;
    request.text = "x";
    for (int i = 0; i < 5; ++i) request.open_chats.push_back(saved_chat("c" + std::to_string(i), "x", "2026-01-01T10:00:00"));
    // With a long interval only the first match goes at once; the last report carries the rest.
    const std::vector<ChatSearchFound> reports = run(request, std::chrono::hours(1));
    ASSERT_EQ(reports.size(), 2u);
    EXPECT_EQ(reports[0].hits.size(), 1u);
    EXPECT_FALSE(reports[0].done);
    EXPECT_EQ(reports[1].hits.size(), 4u);
    EXPECT_TRUE(reports[1].done);
}

TEST(ChatSearchJob, StopsAtTheMostMatchesKeptAndSaysSo) {
    // Chats kept in memory, as in demo runs: no files to write for a thousand chats.
    ChatStore store("/nonexistent", false, false);
    ChatSearchRequest request;
    request.text = "same";
    for (std::size_t i = 0; i < kMaxSearchHits / 2 + 10; ++i) {
        Chat chat = saved_chat("m" + std::to_string(i), "same", "2026-01-01T10:00:00");
        push(chat, Role::User, "same again", "2026-01-01T10:00:00");
        ASSERT_TRUE(store.save(chat));
        request.chat_ids.push_back(chat.id);
    }
    request.store = store;
    const std::vector<ChatSearchFound> reports = run(request, std::chrono::milliseconds(0));
    EXPECT_EQ(chats_of(reports).size(), kMaxSearchHits);
    EXPECT_TRUE(reports.back().done);
    EXPECT_TRUE(reports.back().cut);
}

TEST(ChatSearchJob, ACancelledSearchReportsNothingMore) {
    ChatSearchRequest request;
    request.text = "x";
    request.open_chats = {saved_chat("a", "x", "2026-01-01T10:00:00")};
    request.cancelled->store(true);
    EXPECT_TRUE(run(request).empty());
}

}  // namespace
}  // namespace kelvo
