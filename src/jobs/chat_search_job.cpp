#include "jobs/chat_search_job.h"

#include <map>
#include <set>

#include "store/chat_file.h"
#include "store/file_reading.h"

namespace kelvo {
namespace {

using SearchClock = std::chrono::steady_clock;

// Collects matches and hands them on: the first at once, so something shows quickly, then at
// most once per interval.
class SearchReporter {
public:
    SearchReporter(const ChatSearchRequest& request, const std::function<void(ChatSearchFound)>& report,
                   std::chrono::milliseconds interval)
        : report_(report), interval_(interval) {
        pending_.search_number = request.search_number;
    }

    ChatSearchFound& pending() { return pending_; }
    std::size_t total_hits() const { return sent_hits_ + pending_.hits.size(); }

    void after_chat() {
        ++pending_.chats_searched;
        if (total_hits() > kMaxSearchHits) {
            pending_.hits.resize(kMaxSearchHits - sent_hits_);
            pending_.cut = true;
        }
        if (pending_.hits.empty()) return;
        const SearchClock::time_point now = SearchClock::now();
        if (sent_hits_ == 0 || now - last_ >= interval_) send(now);
    }

    void finish() {
        pending_.done = true;
        send(SearchClock::now());
    }

private:
    void send(SearchClock::time_point now) {
        sent_hits_ += pending_.hits.size();
        ChatSearchFound out = pending_;
        pending_.hits.clear();
        last_ = now;
        report_(std::move(out));
    }

    const std::function<void(ChatSearchFound)>& report_;
    std::chrono::milliseconds interval_;
    ChatSearchFound pending_;
    std::size_t sent_hits_ = 0;
    SearchClock::time_point last_;
};

// Searches one saved chat as its file holds it; false when the file could not be read.
bool search_chat_file(const ChatSearchRequest& request, const std::string& id, const SearchNeedle& needle,
                      std::vector<ChatSearchHit>& hits) {
    Result<std::string, FileReadFailure> bytes = read_whole_file(request.store.path_of(id));
    if (!bytes) return false;
    // Most files do not hold the text at all, and that shows without reading them as chats.
    if (!chat_file_may_match(*bytes, needle)) return true;
    Result<Chat> chat = read_chat(*bytes, ChatReadOptions{id, false, request.now});
    if (!chat) return false;
    search_chat(*chat, needle, hits, request.tool_servers);
    return true;
}

}  // namespace

void run_chat_search(const ChatSearchRequest& request, const std::function<void(ChatSearchFound)>& report,
                     std::chrono::milliseconds interval) {
    const SearchNeedle needle = make_search_needle(request.text);
    SearchReporter reporter(request, report, interval);
    ChatSearchFound& found = reporter.pending();

    std::map<std::string, const Chat*> open_by_id;
    for (const Chat& chat : request.open_chats) open_by_id[chat.id] = &chat;
    const std::set<std::string> saved_ids(request.chat_ids.begin(), request.chat_ids.end());
    std::size_t open_only = 0;
    for (const Chat& chat : request.open_chats) open_only += saved_ids.count(chat.id) == 0 ? 1 : 0;
    found.chats_total = open_only + saved_ids.size();

    const auto full = [&] { return reporter.total_hits() >= kMaxSearchHits; };
    const auto cancelled = [&] { return request.cancelled && request.cancelled->load(); };

    // Open chats never saved are the newest of all; the rest go in the saved chats' order, each
    // open one as it is on screen rather than as its file holds it.
    for (const Chat& chat : request.open_chats) {
        if (cancelled() || full()) break;
        if (saved_ids.count(chat.id) != 0) continue;
        search_chat(chat, needle, found.hits, request.tool_servers);
        reporter.after_chat();
    }
    for (const std::string& id : request.chat_ids) {
        if (cancelled() || full()) break;
        if (const auto open = open_by_id.find(id); open != open_by_id.end()) {
            search_chat(*open->second, needle, found.hits, request.tool_servers);
        } else if (const Chat* kept = request.store.in_memory(id)) {
            search_chat(*kept, needle, found.hits, request.tool_servers);
        } else if (!search_chat_file(request, id, needle, found.hits)) {
            ++found.unreadable;
        }
        reporter.after_chat();
    }
    if (cancelled()) return;
    // Chats left unsearched may hold more.
    if (full() && found.chats_searched < found.chats_total) found.cut = true;
    reporter.finish();
}

}  // namespace kelvo
