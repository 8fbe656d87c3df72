// A long reply through the real job system into the chat: the text that arrives in few events is
// the text of every piece, cleaned piece by piece, and the reply ends after all of it.
#include <gtest/gtest.h>

#include "app/jobs/job_events.h"
#include "app/app_fixture.h"
#include "session/settle.h"
#include "text/clean.h"
#include "text/utf8.h"

namespace kelvo {
namespace {

using testing::AppFixture;
using testing::press;
using testing::status_text;

struct ManyPiecesBackend : Backend {
    std::vector<std::string> pieces;

    Result<ModelList, RequestError> list_models(const Server&, std::uint32_t) const override { return ModelList{}; }
    Result<void, RequestError> send_chat(const Server&, std::string_view, const std::vector<ChatMessage>&,
                                         const RequestOptions&, std::shared_ptr<CancelHandle>,
                                         const OnText& on_text) const override {
        for (const std::string& piece : pieces) on_text(piece);
        return {};
    }
};

TEST(ArrivingReply, ALongReplyOfManyPiecesIsKeptWholeAndInOrder) {
    auto backend = std::make_shared<ManyPiecesBackend>();
    std::string expected;
    const std::vector<std::string> kinds = {"Word", " \x1b[1", "m bold", "\ttab", " \xe6\x88\x91", "\r\n", " end."};
    for (std::size_t i = 0; i < 60'000; ++i) {
        backend->pieces.push_back(kinds[i % kinds.size()] + std::to_string(i));
        expected += clean_text(backend->pieces.back());
    }
    AppFixture fixture;
    App app = fixture.build(false);
    app.stored.data.servers[0].model = "llama3.2:3b";
    app.outbox.drop<ModelListRequest>();
    JobRunner jobs(backend);
    press(app, "i text:hello Enter");
    settle(app, jobs);
    ASSERT_FALSE(app.current().replying()) << status_text(app);
    ASSERT_EQ(app.current().chat.messages.size(), 2u);
    EXPECT_TRUE(app.current().chat.messages[1].content == trim_white_space_end(expected));
    EXPECT_EQ(status_text(app).rfind("Done in ", 0), 0u) << status_text(app);
}

}  // namespace
}  // namespace kelvo
