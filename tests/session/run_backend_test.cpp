// Which backend a run talks through, and the demo server's pause in a terminal and in a dump.
#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "backend/demo_backend.h"
#include "session/run_backend.h"

namespace kelvo {
namespace {

TEST(RunBackend, DemoPausesInATerminalOnlyAndLiveRunsTalkToRealServers) {
    struct Case {
        bool demo;
        bool interactive;
        std::optional<std::chrono::milliseconds> demo_pause;  // none: not the demo server
    };
    const std::vector<Case> cases = {
        {true, true, std::chrono::milliseconds(18)},
        {true, false, std::chrono::milliseconds(0)},
        {false, true, std::nullopt},
        {false, false, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.demo ? "demo" : "live") + (c.interactive ? " terminal" : " dump"));
        const std::shared_ptr<const Backend> backend = run_backend(c.demo, c.interactive);
        ASSERT_NE(backend, nullptr);
        const auto* demo = dynamic_cast<const DemoBackend*>(backend.get());
        ASSERT_EQ(demo != nullptr, c.demo_pause.has_value());
        if (demo) {
            EXPECT_EQ(demo->pause(), *c.demo_pause);
        }
    }
}

}  // namespace
}  // namespace kelvo
