// The failure slot: what an internal failure leaves for the crash report.
#include "sys/internal_failure.h"

#include <gtest/gtest.h>

#include <exception>
#include <stdexcept>
#include <thread>

namespace kelvo {
namespace {

// Installs the recorder for one test and gives the test process its usual handling back.
class FailureRecorder : public ::testing::Test {
protected:
    void SetUp() override {
        install_failure_recorder();
        take_recorded_failure();
    }
    void TearDown() override {
        take_recorded_failure();
        std::set_terminate(previous_);
    }

private:
    std::terminate_handler previous_ = std::get_terminate();
};

TEST_F(FailureRecorder, AnInternalFailureIsRecordedWhereItHappened) {
    const int line = __LINE__ + 2;
    try {
        internal_failure("the tab index is past the end");
    } catch (const InternalError& error) {
        record_caught_failure();  // already recorded at its origin: not replaced
        EXPECT_NE(std::string(error.what()).find("the tab index is past the end"), std::string::npos);
    }
    const std::optional<std::string> text = take_recorded_failure();
    ASSERT_TRUE(text);
    EXPECT_TRUE(text->starts_with("the tab index is past the end (")) << *text;
    EXPECT_NE(text->find("internal_failure_test.cpp:" + std::to_string(line) + ")\n"), std::string::npos) << *text;
    EXPECT_FALSE(take_recorded_failure());  // taken out
}

TEST_F(FailureRecorder, TheLatestFailureFromAnyThreadWins) {
    std::thread([] {
        try {
            throw std::out_of_range("first");
        } catch (...) {
            record_caught_failure();
        }
    }).join();
    try {
        throw std::runtime_error("second");
    } catch (...) {
        record_caught_failure();
    }
    const std::optional<std::string> text = take_recorded_failure();
    ASSERT_TRUE(text);
    EXPECT_TRUE(text->starts_with("second (")) << *text;
    EXPECT_NE(text->find("internal_failure_test.cpp:"), std::string::npos) << *text;
}

}  // namespace
}  // namespace kelvo
