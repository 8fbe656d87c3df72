// Model lists fetched by real jobs from a loopback server, as a dump shows them.
#include <gtest/gtest.h>

#include "app/jobs/job_events.h"
#include "app/navigation.h"
#include "../app/app_fixture.h"
#include "support/run_binary.h"
#include "support/script_server.h"
#include "support/temp_folder.h"

namespace kelvo {
namespace {

using testing::ScriptServer;

// A complete HTTP response whose body lists qwen2.5:7b twice. Its Content-Length of 88 must equal
// the body's length exactly, which the test's first line checks.
const std::string kTags =
    "HTTP/1.1 200 OK\r\nContent-Type: application/json; charset=utf-8\r\nContent-Length: 88\r\n\r\n"
    "{\"models\":[{\"name\":\"qwen2.5:7b\",\"size\":1},{\"name\":\"llama3.2:3b\"},{\"name\":\"qwen2.5:7b\"}]}";

TEST(ModelListJobs, ADumpShowsTheServersModels) {
    // The body's length is the total size minus the offset of the blank line, minus its 4 bytes
    // "\r\n\r\n".
    ASSERT_EQ(kTags.size() - kTags.find("\r\n\r\n") - 4, 88u);
    // The scripted server reads one request and sends kTags once. Exactly one request is expected
    // below.
    ScriptServer server({testing::read_request(), testing::send(kTags)});
    testing::TempFolder home;
    const std::string data = "{\"servers\": [{\"id\": \"lab\", \"name\": \"Lab\", \"api\": \"ollama\", \"url\": \"" +
                             server.url() + "\"}]}";
    testing::write_file(home / "kelvo.json", data);
    testing::ProgramSetup setup;
    // HOME points at the temporary folder, and KELVO_TODAY and KELVO_TIME fix the date and clock.
    setup.environment = {{"HOME", home.path()}, {"KELVO_TODAY", "2026-10-21"}, {"KELVO_TIME", "10:24"}};
    testing::ProgramRun run = testing::run_kelvo_binary({"-d", "-s", "80x24", "-p", "models", home / "kelvo.json"}, setup);
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.out.find("llama3.2:3b"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("qwen2.5:7b"), std::string::npos) << run.out;
    ASSERT_EQ(server.requests().size(), 1u);
    // rfind at position 0 returning 0 means the request starts with this request line.
    EXPECT_EQ(server.requests()[0].rfind("GET /api/tags HTTP/1.1\r\n", 0), 0u) << server.requests()[0];
    EXPECT_EQ(testing::read_file(home / "kelvo.json"), data);  // a dump writes nothing
}

// Builds a successful answer tagged with a job number. apply_job_event compares that number with
// the server's current job_number.
ModelsListed listed(const std::string& server, std::uint64_t job, std::vector<std::string> models) {
    ModelsListed event;
    event.server_id = server;
    event.ok = true;
    event.models = std::move(models);
    event.job_number = job;
    return event;
}

// Each ask_for_model_list gives the server a new job_number, so only the answer to the second ask
// is applied. Its list comes back sorted and without duplicates, and the entry prefixed with
// escape-sequence bytes comes back as plain "c". The server is then Online and no longer busy.
TEST(ModelListJobs, OnlyTheLatestAnswerCounts) {
    testing::AppFixture fixture;
    App app = fixture.build(false);
    ask_for_model_list(app, "openai-local", true);
    const std::uint64_t first = app.servers.at("openai-local").job_number;
    ask_for_model_list(app, "openai-local", true);
    const std::uint64_t second = app.servers.at("openai-local").job_number;

    apply_job_event(app, listed("openai-local", second, {"b", "a", "b", "\x1b]0;owned\x07" "c"}));
    EXPECT_EQ(app.servers.at("openai-local").models, (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_EQ(app.servers.at("openai-local").health, ServerHealth::Online);
    EXPECT_FALSE(app.servers.at("openai-local").busy);
    apply_job_event(app, listed("openai-local", first, {"old"}));  // late and stale: dropped
    EXPECT_EQ(app.servers.at("openai-local").models, (std::vector<std::string>{"a", "b", "c"}));

    // A failed refresh keeps the old list but says the server is not reachable.
    ask_for_model_list(app, "openai-local", true);
    // The ok flag is left at its default, so this answer counts as a failure. It carries the
    // current job number, so it is not dropped as stale.
    ModelsListed failed;
    failed.server_id = "openai-local";
    failed.message = "Cannot reach the server";
    failed.job_number = app.servers.at("openai-local").job_number;
    apply_job_event(app, failed);
    EXPECT_EQ(app.servers.at("openai-local").health, ServerHealth::NotReachable);
    EXPECT_EQ(app.servers.at("openai-local").models.size(), 3u);
    EXPECT_EQ(app.servers.at("openai-local").last_problem, "Cannot reach the server");
}

// An empty list marks the server NoModelList. A list with a single model makes that model the
// server's default, and unlike a dump this run rewrites the data file on disk.
TEST(ModelListJobs, AnEmptyListAndTheOnlyModelBecomingTheDefault) {
    testing::AppFixture fixture;
    App app = fixture.build();
    ask_for_model_list(app, "openai-local", true);
    apply_job_event(app, listed("openai-local", app.servers.at("openai-local").job_number, {}));
    EXPECT_EQ(app.servers.at("openai-local").health, ServerHealth::NoModelList);

    ask_for_model_list(app, "openai-local", true);
    apply_job_event(app, listed("openai-local", app.servers.at("openai-local").job_number, {"only"}));
    EXPECT_EQ(app.stored.data.servers[1].model, "only");
    EXPECT_NE(testing::read_file(fixture.data_file).find("\"model\": \"only\""), std::string::npos);
}

}  // namespace
}  // namespace kelvo
