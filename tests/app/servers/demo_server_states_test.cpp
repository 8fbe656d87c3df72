// What demo mode knows of its sample servers, and the sample chats using what those servers offer.
#include <gtest/gtest.h>

#include <algorithm>

#include "app/servers/demo_server_states.h"
#include "backend/demo_data.h"

namespace kelvo {
namespace {

const std::string kNow = "2026-10-21T10:24:00";

TEST(DemoData, ServerStates) {
    const std::map<std::string, ServerState> states = demo_server_states();
    struct Expected {
        std::string id;
        std::vector<std::string> models;  // sorted, as the model-list jobs keep them
    };
    const std::vector<Expected> online = {
        {"ollama-local", {"gemma2:9b", "llama3.2:3b", "nomic-embed-text", "qwen2.5:14b"}},
        {"lm-studio", {"deepseek-coder-6.7b", "qwen2.5-coder-7b-instruct"}},
        {"workstation", {"mistral-7b-instruct"}},
    };
    EXPECT_EQ(states.size(), 4u);
    for (const Expected& expected : online) {
        SCOPED_TRACE(expected.id);
        ASSERT_EQ(states.count(expected.id), 1u);
        const ServerState& state = states.at(expected.id);
        EXPECT_EQ(state.health, ServerHealth::Online);
        EXPECT_EQ(state.models, expected.models);
        EXPECT_EQ(state.model_count, expected.models.size());
        EXPECT_EQ(state.last_problem, std::nullopt);
        EXPECT_FALSE(state.busy);
    }
    ASSERT_EQ(states.count("old-laptop"), 1u);
    const ServerState& off = states.at("old-laptop");
    EXPECT_EQ(off.health, ServerHealth::NotReachable);
    EXPECT_TRUE(off.models.empty());
    EXPECT_EQ(off.model_count, 0u);
    EXPECT_EQ(off.last_problem,
              std::optional<std::string>(
                  "Cannot reach the server (connection refused). Check the address, port and network."));
    EXPECT_EQ(server_health_label(&states.at("ollama-local")), "online (4)");
    EXPECT_EQ(server_health_label(&off), "not reachable");
}

// Every sample chat names a sample server and one of the models that server is known to offer.
TEST(DemoData, ChatsNameSampleServersAndTheirModels) {
    const DataFile data = demo_data_file();
    const std::map<std::string, ServerState> states = demo_server_states();
    for (const Chat& chat : demo_chats(kNow)) {
        SCOPED_TRACE(chat.id);
        ASSERT_TRUE(chat.server && chat.model);
        ASSERT_EQ(states.count(*chat.server), 1u);
        const std::vector<std::string>& models = states.at(*chat.server).models;
        EXPECT_NE(std::find(models.begin(), models.end(), *chat.model), models.end());
    }
}

}  // namespace
}  // namespace kelvo
