// An application over a private folder whose chat holds code, with a job runner to run it.
#pragma once

#include <cstdlib>
#include <string>

#include "app/code/code_runs.h"
#include "app/app_fixture.h"
#include "backend/http_backend.h"
#include "jobs/job_runner.h"
#include "session/settle.h"

namespace kelvo::testing {

struct CodeApp {
    AppFixture fixture;
    App app = fixture.build();
    JobRunner jobs{std::make_shared<HttpBackend>()};

    CodeApp() {
        app.outbox.drop<ModelListRequest>();
        // Code files go to the test's folder; programs are found as the user's shell finds them.
        const char* path = std::getenv("PATH");
        app.run.env = Environment::from_map(
            {{"PATH", path != nullptr ? path : "/usr/bin:/bin"}, {"TMPDIR", fixture.folder.path()}});
    }
    ~CodeApp() { end_code_runs(app); }

    void user(const std::string& content) { push(app.current().chat, Role::User, content, "2026-01-01T10:00:00"); }
    void reply(const std::string& content) { push(app.current().chat, Role::Assistant, content, "2026-01-01T10:00:01"); }

    // Presses the keys, then lets the run started by them finish.
    void press_and_settle(const std::string& keys) {
        press(app, keys);
        settle(app, jobs);
    }
};

}  // namespace kelvo::testing
