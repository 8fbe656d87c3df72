// A reply job's text on its way to the main thread: many pieces, a main thread slow to take them,
// and the end of the reply, which must come after the last of the text.
#include <gtest/gtest.h>

#include <chrono>
#include <stdexcept>
#include <thread>

#include "jobs/job_runner.h"
#include "text/clean.h"

namespace kelvo {
namespace {

using namespace std::chrono_literals;

// Sends its pieces as fast as it can, then ends as told.
struct PieceBackend : Backend {
    enum class End { Ok, Failed, Throws };
    std::vector<std::string> pieces;
    End end = End::Ok;

    Result<ModelList, RequestError> list_models(const Server&, std::uint32_t) const override { return ModelList{}; }
    Result<void, RequestError> send_chat(const Server&, std::string_view, const std::vector<ChatMessage>&,
                                         const RequestOptions&, std::shared_ptr<CancelHandle>,
                                         const OnText& on_text) const override {
        for (const std::string& piece : pieces) on_text(piece);
        if (end == End::Throws) throw std::runtime_error("broken");
        if (end == End::Failed) return RequestError{"The reply ended early.", std::nullopt};
        return {};
    }
};

// Pieces of every kind: plain words, text that needs cleaning, escape sequences cut in two (each
// piece is cleaned by itself, so the halves are not joined into one sequence), empty pieces.
std::vector<std::string> many_pieces(std::size_t count) {
    const std::vector<std::string> kinds = {
        "The",  " quick", " brown\n", "\tfox", " caf\xc3\xa9", " \xf0\x9f\x99\x82", "",       "\x1b[3",
        "1mred", "\r\n",  "bell\x07", " \xc2\x85next", "\x1b]0;title\x07" "after", " 42.", "\x1b",
    };
    std::vector<std::string> pieces;
    for (std::size_t i = 0; i < count; ++i) pieces.push_back(kinds[i % kinds.size()] + std::to_string(i % 7));
    pieces.push_back("");
    return pieces;
}

std::string cleaned_text_of(const std::vector<std::string>& pieces) {
    std::string text;
    for (const std::string& piece : pieces) text += clean_text(piece);
    return text;
}

struct Received {
    std::string text;
    std::size_t text_events = 0;
    std::size_t empty_takes = 0;
    std::vector<std::string> ends;  // "done" or the failure's message, in order
    bool text_after_end = false;
};

// The main thread's side, slow on purpose: it dawdles after every event it applies.
Received receive_reply(JobRunner& jobs, std::uint64_t job_number) {
    Received received;
    const auto deadline = std::chrono::steady_clock::now() + 20s;
    while (std::chrono::steady_clock::now() < deadline && (jobs.running() > 0 || received.ends.empty())) {
        std::optional<JobEvent> event = jobs.events().receive(10ms);
        if (!event) continue;
        if (const ReplyText* text = std::get_if<ReplyText>(&*event)) {
            EXPECT_EQ(text->job_number, job_number);
            if (!received.ends.empty()) received.text_after_end = true;
            ++received.text_events;
            std::string taken;
            if (text->pending) text->pending->take(taken);
            if (taken.empty()) ++received.empty_takes;
            received.text += taken;
            std::this_thread::sleep_for(300us);
        } else if (const ReplyDone* done = std::get_if<ReplyDone>(&*event)) {
            EXPECT_EQ(done->job_number, job_number);
            received.ends.push_back("done");
        } else if (const ReplyFailed* failed = std::get_if<ReplyFailed>(&*event)) {
            EXPECT_EQ(failed->job_number, job_number);
            received.ends.push_back(failed->message);
        }
    }
    while (std::optional<JobEvent> late = jobs.events().try_receive()) {
        if (std::holds_alternative<ReplyText>(*late)) received.text_after_end = true;
        received.ends.push_back("late event");
    }
    return received;
}

TEST(ReplyTextEvents, EveryPieceArrivesOnceInOrderInFewEventsAndTheEndComesLast) {
    struct Case {
        const char* name;
        PieceBackend::End end;
        std::string ending;
    };
    const std::vector<Case> cases = {
        {"finished", PieceBackend::End::Ok, "done"},
        {"failed", PieceBackend::End::Failed, "The reply ended early."},
        {"internal error", PieceBackend::End::Throws, kInternalJobError},
    };
    const std::vector<std::string> pieces = many_pieces(200'000);
    const std::string expected = cleaned_text_of(pieces);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto backend = std::make_shared<PieceBackend>();
        backend->pieces = pieces;
        backend->end = c.end;
        JobRunner jobs(backend);
        jobs.start_reply(Server{}, "model", {}, {}, RequestOptions{}, std::make_shared<CancelHandle>(), 7);
        const Received received = receive_reply(jobs, 7);
        EXPECT_TRUE(received.text == expected) << "got " << received.text.size() << " bytes of " << expected.size();
        EXPECT_EQ(received.ends, std::vector<std::string>{c.ending});
        EXPECT_FALSE(received.text_after_end);
        // An event is sent only when the text before it has been taken, so each finds some.
        EXPECT_EQ(received.empty_takes, 0u);
        EXPECT_GE(received.text_events, 1u);
        EXPECT_LT(received.text_events, pieces.size() / 20) << "one event per piece is what this avoids";
    }
}

TEST(ReplyTextEvents, PiecesThatCleanToNothingSendNothing) {
    auto backend = std::make_shared<PieceBackend>();
    backend->pieces = {"", "\r", "\x1b[2J", "\x07"};
    JobRunner jobs(backend);
    jobs.start_reply(Server{}, "model", {}, {}, RequestOptions{}, std::make_shared<CancelHandle>(), 3);
    const Received received = receive_reply(jobs, 3);
    EXPECT_EQ(received.text_events, 0u);
    EXPECT_EQ(received.ends, std::vector<std::string>{"done"});
}

TEST(PendingReplyText, TellsOnceUntilTakenAndTakesEverythingInOrder) {
    PendingReplyText pending;
    std::string taken = "left over";
    pending.take(taken);
    EXPECT_EQ(taken, "");
    EXPECT_TRUE(pending.add("one "));
    EXPECT_FALSE(pending.add("two\t"));
    EXPECT_FALSE(pending.add("\x1b[31m"));
    EXPECT_FALSE(pending.add("three"));
    pending.take(taken);
    EXPECT_EQ(taken, "one two    three");
    EXPECT_FALSE(pending.add(""));  // nothing to tell
    EXPECT_TRUE(pending.add("four"));
    pending.take(taken);
    EXPECT_EQ(taken, "four");
    pending.take(taken);
    EXPECT_EQ(taken, "");
}

}  // namespace
}  // namespace kelvo
