#include "store/save_failures.h"

#include <gtest/gtest.h>

namespace kelvo {
namespace {

TEST(SaveFailuresTest, ShowsTheFirstKindInSortedOrderUntilCleared) {
    SaveFailures failures;
    EXPECT_TRUE(failures.empty());
    EXPECT_FALSE(failures.first().has_value());

    failures.record(save_kind_settings, "/h/kelvo.json: No space left on device");
    failures.record(save_kind_screen_settings, "/h/settings: Permission denied");
    failures.record(save_kind_chat, "/h/sessions/a.json: Input/output error");
    failures.record(save_kind_chat, "/h/sessions/b.json: Read-only file system");
    EXPECT_EQ(failures.size(), 3u);

    // "chat" < "screen settings" < "settings"; a later failure of a kind replaces the earlier one.
    ASSERT_TRUE(failures.first().has_value());
    EXPECT_EQ(failures.first()->kind, "chat");
    EXPECT_EQ(failures.first()->message, "/h/sessions/b.json: Read-only file system");

    failures.clear(save_kind_chat);
    EXPECT_EQ(failures.first()->kind, "screen settings");
    failures.clear(save_kind_screen_settings);
    failures.clear(save_kind_screen_settings);
    EXPECT_EQ(failures.first()->kind, "settings");
    failures.clear(save_kind_settings);
    EXPECT_TRUE(failures.empty());
}

}  // namespace
}  // namespace kelvo
