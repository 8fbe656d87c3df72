// A streamed reply comes as many small chunks: one read takes every chunk already read ahead,
// and never waits for more once it has bytes to hand over.
#include <gtest/gtest.h>

#include "http/body_reader.h"
#include "http/fake_source.h"

namespace kelvo {
namespace {

using namespace testing;

TEST(ChunkedReadAhead, OneReadTakesTheChunksThatAreThereAndNoMore) {
    const std::string first = "5\r\nhello\r\n1;piece=2\r\n \r\n3\r\nabc\r\n";
    std::size_t pulled = 0;
    // The source gives the first part in one piece; anything more would need another pull.
    ChunkedReader body(fake_reader(first + "4\r\nnext\r\n0\r\n\r\n", first.size(), std::nullopt, &pulled));
    char buffer[64];
    auto got = body.read(buffer, sizeof buffer);
    ASSERT_TRUE(got.ok());
    EXPECT_EQ(std::string(buffer, *got), "hello abc");
    EXPECT_EQ(pulled, first.size());
    got = body.read(buffer, sizeof buffer);
    ASSERT_TRUE(got.ok());
    EXPECT_EQ(std::string(buffer, *got), "next");
    got = body.read(buffer, sizeof buffer);
    ASSERT_TRUE(got.ok());
    EXPECT_EQ(*got, 0u);
}

TEST(ChunkedReadAhead, AFaultAfterGoodChunksComesAfterTheirBytes) {
    struct Case {
        std::string name;
        std::string wire;
        std::string first_read;
        std::string failure;
    };
    const std::vector<Case> cases = {
        {"bad size", "2\r\nok\r\nzz\r\nxx\r\n", "ok", kBadChunkSize},
        {"size too large", "2\r\nok\r\n10000000000000000\r\n", "ok", kBadChunkSize},
        {"closed inside the next chunk", "2\r\nok\r\n9\r\nabc", "okabc", kClosedMidReply},
    };
    for (const Case& c : cases) {
        ChunkedReader body(fake_reader(c.wire));
        char buffer[64];
        auto got = body.read(buffer, sizeof buffer);
        ASSERT_TRUE(got.ok()) << c.name;
        EXPECT_EQ(std::string(buffer, *got), c.first_read) << c.name;
        got = body.read(buffer, sizeof buffer);
        ASSERT_FALSE(got.ok()) << c.name;
        EXPECT_EQ(got.failure().message, c.failure) << c.name;
    }
}

}  // namespace
}  // namespace kelvo
