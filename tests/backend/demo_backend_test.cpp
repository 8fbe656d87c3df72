// The demo server: its markers, the echo, the pieces a reply arrives in, the waits between them,
// stopping, and the switched-off address.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <future>
#include <optional>
#include <thread>

#include "backend/demo_backend.h"
#include "store/interpreters.h"
#include "text/code_fences.h"

namespace kelvo {
namespace {

using std::chrono::milliseconds;

// Far longer than any test may take: only an early end on cancel lets these tests finish.
constexpr milliseconds kEndless{std::chrono::hours(1)};

// The exact messages and texts the tests compare against. Any change to the backend's wording must
// be made here too.
const std::string kSwitchedOff = "The demo server at this address is switched off (its address contains \"down\").";
const std::string kAskedToFail = "The demo server was asked to fail (your message contains [fail]).";
const std::string kCutShort =
    "The reply ended early: the server closed the connection before it finished. What arrived is kept.";
// 80 bytes and 16 words, each word followed by a space. Forty copies make up the [slow] reply.
const std::string kSlowSentence = "This reply is made deliberately slow so that you can press Esc and see it stop. ";
// The text of [cut] before the drop: 11 words, so 11 pieces.
const std::string kCutText = "This reply starts well but the connection drops before it is";

// The [code] reply names the model in use and holds one fenced block of three lines.
std::string code_reply(const std::string& model) {
    return "Here is a small example from " + model +
           ":\n\n```rust\nfn main() {\n    println!(\"hello from the demo server\");\n}\n```\n\nThat is all it does.";
}

// The default reply quotes the first line of the last user message inside the text.
std::string echo_reply(const std::string& model, const std::string& line) {
    return "This is the built-in demo server (" + model + "). It cannot think, but it can echo: you said \"" + line +
           "\". Add a real server on the Servers page to talk to a real model.";
}

// times of zero or less gives an empty string.
std::string repeated(const std::string& text, int times) {
    std::string out;
    for (int i = 0; i < times; ++i) out += text;
    return out;
}

// Only the url matters to the tests: it decides whether the demo server counts as switched off.
Server demo_server(const std::string& url = "http://127.0.0.1:11434") {
    Server server;
    server.id = "s";
    server.name = "S";
    server.url = url;
    return server;
}

struct DemoRun {
    std::vector<std::string> pieces;
    std::string outcome;  // "ok" or the failure's message

    // Joins the pieces in arrival order, giving the whole reply text.
    std::string text() const {
        std::string joined;
        for (const std::string& piece : pieces) joined += piece;
        return joined;
    }
};

struct RunSetup {
    milliseconds pause{0};
    milliseconds slow_pause{0};
    std::string url = "http://127.0.0.1:11434";
    std::string model = "demo-echo";
    // Each RunSetup gets its own handle, so a cancel in one case never reaches another.
    std::shared_ptr<CancelHandle> cancel = std::make_shared<CancelHandle>();
    // Called after each piece is stored, with the count so far, so a test can cancel after a
    // chosen piece.
    std::function<void(std::size_t pieces_so_far)> after_piece;
    std::optional<DemoClock> clock;  // none: the steady clock
};

// A new backend is built for each call, so no state carries over between runs. The piece callback
// stores each piece before calling after_piece. A failure from the demo backend is expected to
// carry no HTTP status.
DemoRun run(const std::vector<ChatMessage>& messages, const RunSetup& setup = {}) {
    const DemoBackend backend(setup.pause, setup.slow_pause, setup.clock ? *setup.clock : steady_demo_clock());
    DemoRun result;
    const auto outcome = backend.send_chat(demo_server(setup.url), setup.model, messages, RequestOptions{},
                                           setup.cancel, [&](std::string_view piece) {
                                               result.pieces.emplace_back(piece);
                                               if (setup.after_piece) setup.after_piece(result.pieces.size());
                                           });
    result.outcome = outcome.ok() ? "ok" : outcome.error();
    if (!outcome.ok()) {
        EXPECT_EQ(outcome.failure().status, std::nullopt);
    }
    return result;
}

DemoRun run(const std::string& prompt, const RunSetup& setup = {}) {
    // A system message comes first, so these runs also check that only the user message is read.
    return run({{"system", "You are a helpful assistant."}, {"user", prompt}}, setup);
}

struct MarkerCase {
    std::string prompt;
    std::string model;
    std::string text;
    std::string outcome;
};

// [fail] wins over every other marker. [code] picks the code reply, and [slow] the 40 slow
// sentences. [cut] keeps whichever text was chosen but ends with kCutShort. Markers are matched
// with case, and an empty model name falls back to demo-echo.
TEST(DemoBackend, MarkersChooseTheReplyAndHowItEnds) {
    const std::vector<MarkerCase> cases = {
        {"please [fail] now", "demo-echo", "", kAskedToFail},
        {"show me [code]", "llama3.2:3b", code_reply("llama3.2:3b"), "ok"},
        {"[slow]", "demo-echo", repeated(kSlowSentence, 40), "ok"},
        {"try [cut] this", "demo-echo", kCutText, kCutShort},
        {"[code] and [slow]", "m", code_reply("m"), "ok"},
        {"[cut] after [code]", "m", code_reply("m"), kCutShort},
        {"[slow][cut]", "m", repeated(kSlowSentence, 40), kCutShort},
        {"[fail] wins over [code] and [cut]", "m", "", kAskedToFail},
        {"[FAIL] [Code] are not markers", "m", echo_reply("m", "[FAIL] [Code] are not markers"), "ok"},
        {"hello there", "", echo_reply("demo-echo", "hello there"), "ok"},
    };
    for (const MarkerCase& c : cases) {
        SCOPED_TRACE(c.prompt);
        RunSetup setup;
        setup.model = c.model;
        const DemoRun result = run(c.prompt, setup);
        EXPECT_EQ(result.text(), c.text);
        EXPECT_EQ(result.outcome, c.outcome);
    }
    // 40 copies × 80 bytes = 3200.
    EXPECT_EQ(repeated(kSlowSentence, 40).size(), 3200u);
}

// Markers in system and assistant messages are ignored, and so is anything after the last user
// message. With no user message at all, the echo quotes an empty line.
TEST(DemoBackend, RepliesToTheLastUserMessage) {
    const std::vector<ChatMessage> messages = {
        {"system", "[fail]"}, {"user", "first question"}, {"assistant", "[cut]"},
        {"user", "second question"}, {"assistant", "[fail] an answer after the last question"}};
    EXPECT_EQ(run(messages).text(), echo_reply("demo-echo", "second question"));
    EXPECT_EQ(run({{"system", "[fail]"}}).text(), echo_reply("demo-echo", ""));
    EXPECT_EQ(run(std::vector<ChatMessage>{}).text(), echo_reply("demo-echo", ""));
}

// The cut counts characters, not bytes. 300 two-byte characters keep 200 of them, which is 400
// bytes.
TEST(DemoBackend, EchoesTheFirstLineCutTo200Characters) {
    std::string accented;  // two bytes a character: a cut by bytes would keep only 100
    for (int i = 0; i < 300; ++i) accented += "\xc3\xa9";
    struct Case {
        std::string prompt;
        std::string echoed;
    };
    const std::vector<Case> cases = {
        {std::string(300, 'x'), std::string(200, 'x')},
        {std::string(200, 'y') + "\nmore", std::string(200, 'y')},
        {accented + "\nsecond line", accented.substr(0, 400)},
        {"line one\r\nline two", "line one"},
        {"line one\r\r\nline two", "line one\r"},
        {"no line feed\r", "no line feed\r"},
        {"\nstarts with a line feed", ""},
        {"a \"quoted\" word", "a \"quoted\" word"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.prompt);
        EXPECT_EQ(run(c.prompt).text(), echo_reply("demo-echo", c.echoed));
    }
}

// A piece ends after each space and each line feed, so a run of separators gives one-character
// pieces. A tab does not split, and empty text gives no pieces.
TEST(DemoBackend, PiecesEndAfterEachSpaceAndLineFeed) {
    using Pieces = std::vector<std::string_view>;
    EXPECT_EQ(demo_reply_pieces("one two\nthree"), (Pieces{"one ", "two\n", "three"}));
    EXPECT_EQ(demo_reply_pieces("a  b\n\nc "), (Pieces{"a ", " ", "b\n", "\n", "c "}));
    EXPECT_EQ(demo_reply_pieces("tab\tstays"), (Pieces{"tab\tstays"}));
    EXPECT_EQ(demo_reply_pieces(""), Pieces{});

    const DemoRun result = run("[code]");
    ASSERT_GT(result.pieces.size(), 10u);
    // Trace: "Here ", "is ", "a ", "small ", "example ", "from ", "demo-echo:\n", "\n" are pieces
    // 0 to 7.
    EXPECT_EQ(result.pieces[0], "Here ");
    EXPECT_EQ(result.pieces[4], "example ");
    EXPECT_EQ(result.pieces[6], "demo-echo:\n");
    EXPECT_EQ(result.pieces[7], "\n");
    EXPECT_EQ(result.pieces.back(), "does.");

    const DemoRun slow = run("[slow]");
    // 40 sentences × 16 words = 640 pieces.
    EXPECT_EQ(slow.pieces.size(), 40u * 16u);  // 16 words a sentence, each with its space
    EXPECT_EQ(slow.pieces.front(), "This ");
    EXPECT_EQ(slow.pieces.back(), "stop. ");
}

// The cancel comes from inside the piece callback, so no later piece may be delivered. In the
// {"[cut]", 11} case the cancel comes after the last of the 11 cut words, and the outcome is still
// "ok", not kCutShort.
TEST(DemoBackend, CancelStopsBeforeTheNextPieceWithSuccess) {
    struct Case {
        std::string prompt;
        std::size_t cancel_after;
    };
    for (const Case& c : std::vector<Case>{{"[slow]", 3}, {"[cut]", 2}, {"[cut]", 11}, {"a b c d", 1}}) {
        SCOPED_TRACE(c.prompt + " " + std::to_string(c.cancel_after));
        RunSetup setup;
        setup.after_piece = [&](std::size_t count) {
            if (count == c.cancel_after) setup.cancel->cancel();
        };
        const DemoRun result = run(c.prompt, setup);
        EXPECT_EQ(result.pieces.size(), c.cancel_after);
        EXPECT_EQ(result.outcome, "ok");  // a stopped [cut] is not a dropped connection
    }

    RunSetup already;
    // Cancelled before the run starts: no piece is sent, and the result still counts as success.
    already.cancel->cancel();
    const DemoRun nothing = run("hello", already);
    EXPECT_TRUE(nothing.pieces.empty());
    EXPECT_EQ(nothing.outcome, "ok");
}

// A cancel from another thread, while send_chat waits after a piece, ends the wait at once.
TEST(DemoBackend, CancelEndsAPauseEarly) {
    // Only one of the two pauses is endless: [slow] waits with slow_pause, and plain words wait
    // with pause. The run finishes only if the cancel cuts that wait short.
    struct Case {
        std::string prompt;
        milliseconds pause;
        milliseconds slow_pause;
    };
    for (const Case& c : std::vector<Case>{{"[slow] please", milliseconds(0), kEndless},
                                           {"plain words", kEndless, milliseconds(0)}}) {
        SCOPED_TRACE(c.prompt);
        RunSetup setup;
        setup.pause = c.pause;
        setup.slow_pause = c.slow_pause;
        std::promise<void> first_piece;
        // Fulfils the promise once, after the first piece, which releases the stopper thread.
        setup.after_piece = [&](std::size_t count) {
            if (count == 1) first_piece.set_value();
        };
        // Takes its own copy of the handle pointer and cancels only after the first piece has
        // arrived.
        std::thread stopper([&, cancel = setup.cancel] {
            first_piece.get_future().wait();
            cancel->cancel();
        });
        const DemoRun result = run(c.prompt, setup);
        stopper.join();
        EXPECT_EQ(result.pieces.size(), 1u);
        EXPECT_EQ(result.outcome, "ok");
    }
}

// A clock that moves only when slept on. It keeps the steps slept after each piece, so a test
// sees the pacing without waiting for it.
struct FakeClock {
    // Starts at the clock's epoch and moves only by the steps slept on it.
    std::chrono::steady_clock::time_point at{};
    // One list for each piece, opened by piece(), so a step slept after piece i lands in list i.
    std::vector<std::vector<milliseconds>> steps_after_piece;
    std::size_t steps_before_any_piece = 0;
    std::size_t steps = 0;
    std::function<void(std::size_t steps_so_far)> on_step;

    void piece() { steps_after_piece.emplace_back(); }

    // The two lambdas capture this, so the FakeClock must outlive every DemoClock built from it.
    // The first lambda reads the time, and the second moves it forward by one step.
    DemoClock clock() {
        return DemoClock{[this] { return at; },
                         [this](std::chrono::steady_clock::duration step) {
                             at += step;
                             ++steps;
                             const auto ms = std::chrono::duration_cast<milliseconds>(step);
                             // A sleep before any piece has been delivered lands here instead of
                             // in a piece's list.
                             if (steps_after_piece.empty()) {
                                 ++steps_before_any_piece;
                             } else {
                                 steps_after_piece.back().push_back(ms);
                             }
                             if (on_step) on_step(steps);
                         }};
    }
};

// slow_pause is set to the real kDemoSlowPause. after_piece opens a new step list for each piece.
// It captures fake by reference, so fake must outlive the run.
RunSetup paced_by(FakeClock& fake, milliseconds pause) {
    RunSetup setup;
    setup.pause = pause;
    setup.slow_pause = kDemoSlowPause;
    setup.clock = fake.clock();
    setup.after_piece = [&fake](std::size_t) { fake.piece(); };
    return setup;
}

// Each wait is slept in steps of 1 to 5 ms that add up to the whole pause, and a wait follows the
// last piece too. In the table, every [slow] piece is followed by 120 ms whatever the pause is,
// even a pause of zero.
TEST(DemoBackend, WaitsAfterEveryPieceInStepsOfAtMostFiveMilliseconds) {
    struct Case {
        std::string prompt;
        milliseconds pause;       // 18 interactive, 0 in dump mode
        milliseconds each_piece;  // what follows every piece, the last one too
    };
    const std::vector<Case> cases = {
        {"hello there, demo", milliseconds(18), milliseconds(18)},
        {"hello there, demo", milliseconds(0), milliseconds(0)},
        {"[cut] short", milliseconds(18), milliseconds(18)},
        {"[slow]", milliseconds(18), milliseconds(120)},
        {"[slow]", milliseconds(0), milliseconds(120)},  // the slow pace is not the pause
        {"[code] [slow]", milliseconds(18), milliseconds(120)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.prompt + " with a pause of " + std::to_string(c.pause.count()) + " ms");
        FakeClock fake;
        const DemoRun result = run(c.prompt, paced_by(fake, c.pause));
        ASSERT_GT(result.pieces.size(), 5u);
        // Nothing is slept before the first piece arrives.
        EXPECT_EQ(fake.steps_before_any_piece, 0u);
        ASSERT_EQ(fake.steps_after_piece.size(), result.pieces.size());
        for (std::size_t i = 0; i < result.pieces.size(); ++i) {
            const std::vector<milliseconds>& steps = fake.steps_after_piece[i];
            milliseconds total{0};
            for (const milliseconds step : steps) {
                EXPECT_GT(step.count(), 0);
                EXPECT_LE(step.count(), 5);
                total += step;
            }
            ASSERT_EQ(total, c.each_piece) << "after piece " << i;
        }
    }
}

// The cancel comes on the second step, which is in the middle of the first 18 ms wait after piece
// one. No further step and no further piece may follow, and the reply still counts as success.
TEST(DemoBackend, CancelDuringAWaitEndsItAndTheReplyWithSuccess) {
    for (const std::string prompt : {"[slow]", "[cut]", "plain words"}) {
        SCOPED_TRACE(prompt);
        FakeClock fake;
        RunSetup setup = paced_by(fake, milliseconds(18));
        fake.on_step = [&](std::size_t steps) {
            if (steps == 2) setup.cancel->cancel();
        };
        const DemoRun result = run(prompt, setup);
        EXPECT_EQ(result.pieces.size(), 1u);
        EXPECT_EQ(fake.steps, 2u);  // no step is slept once the stop is seen
        EXPECT_EQ(result.outcome, "ok");
    }
}

// The example has to be one Kelvo cannot run, whatever the user has installed.
TEST(DemoBackend, TheCodeExampleIsInALanguageKelvoCannotRun) {
    // Only the fenced code block is checked, and it must be the only one.
    const std::vector<MessageSegment> segments = split_code_fences(run("[code]").text());
    std::vector<MessageSegment> blocks;
    for (const MessageSegment& segment : segments) {
        if (segment.is_code()) blocks.push_back(segment);
    }
    ASSERT_EQ(blocks.size(), 1u);
    EXPECT_FALSE(blocks[0].language.empty());
    // The predicate reports every program as installed, yet no interpreter may be found for the
    // block's language.
    EXPECT_FALSE(choose_interpreter(blocks[0].language, [](const std::string&) { return true; }).has_value())
        << blocks[0].language;
    EXPECT_EQ(std::count(blocks[0].text.begin(), blocks[0].text.end(), '\n'), 2);  // three lines
    EXPECT_NE(blocks[0].text.find("\"hello from the demo server\""), std::string::npos);
}

TEST(DemoBackend, DownAddressesAreSwitchedOff) {
    const DemoBackend backend(milliseconds(0));
    // "down" anywhere in the url counts, in the host or, as with "countdown", in the path.
    for (const std::string url : {"http://down.example:8000", "http://127.0.0.1:9/countdown"}) {
        SCOPED_TRACE(url);
        const auto models = backend.list_models(demo_server(url), 5);
        ASSERT_FALSE(models.ok());
        EXPECT_EQ(models.error(), kSwitchedOff);

        RunSetup setup;
        setup.url = url;
        // The markers cannot override the switched-off address: no piece arrives, and the
        // switched-off message is the outcome.
        const DemoRun result = run("hello [code]", setup);
        EXPECT_TRUE(result.pieces.empty());
        EXPECT_EQ(result.outcome, kSwitchedOff);
    }
}

TEST(DemoBackend, ListsTheTwoDemoModels) {
    const DemoBackend backend(milliseconds(18));
    // Any url without "down" lists the same two models, whatever its host or scheme.
    for (const std::string url : {"http://127.0.0.1:11434", "https://models.example", "http://192.168.1.20:8080"}) {
        const auto models = backend.list_models(demo_server(url), 0);
        ASSERT_TRUE(models.ok()) << url;
        EXPECT_EQ(*models, (ModelList{"demo-echo", "demo-echo-large"}));
    }
}

TEST(DemoBackend, WorksWithoutACancelHandle) {
    RunSetup setup;
    // A null cancel handle is accepted, and the reply runs to its end.
    setup.cancel = nullptr;
    EXPECT_EQ(run("hi", setup).text(), echo_reply("demo-echo", "hi"));
}

}  // namespace
}  // namespace kelvo
