/*
 * Checks two things: how exchange_failure turns each ExchangeError into the sentence the user
 * reads, and how CancelHandle manages its single slot for a cancel target. The failure tests pass
 * a handle that is either never cancelled or already cancelled, so the handle alone decides
 * whether the message is "Cancelled". FakeTarget records aborts and destructions in counters owned
 * by each test, so a test can see exactly when the handle aborted or released a target. The
 * CancelHandle tests cover cancel before and after register, replacing a target, withdrawing by
 * token, CancelRegistration's scope, and a race between cancel and register.
 */
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <thread>
#include <vector>

#include "http/cancel_handle.h"
#include "http/exchange_error.h"

namespace kelvo {
namespace {

// The strerror text followed by "(os error N)", the form expected for system errors that have no
// sentence of their own.
std::string os_text(int code) { return std::string(std::strerror(code)) + " (os error " + std::to_string(code) + ")"; }

TEST(ExchangeFailure, TurnsEachKindOfFailureIntoItsSentence) {
    struct Case {
        ExchangeError error;
        std::uint32_t timeout;
        std::string message;
    };
    const std::string refused = "Cannot reach the server (connection refused). Check the address, port and network.";
    // EAGAIN, EWOULDBLOCK and ETIMEDOUT all read as a timeout naming the given seconds, and a
    // timeout of 0 is reported as 1 s. ECONNREFUSED has its own sentence, finished messages pass
    // through unchanged, protocol messages get the "Connection problem: " prefix, and any other
    // errno gets that prefix plus os_text.
    const std::vector<Case> cases = {
        {ExchangeError::system(ECONNREFUSED), 30, refused},
        {ExchangeError::system(EAGAIN), 30,
         "The server sent nothing for 30 s (timeout). Raise the timeout in Settings for slow models."},
        {ExchangeError::system(EWOULDBLOCK), 5,
         "The server sent nothing for 5 s (timeout). Raise the timeout in Settings for slow models."},
        {ExchangeError::system(ETIMEDOUT), 0,
         "The server sent nothing for 1 s (timeout). Raise the timeout in Settings for slow models."},
        {ExchangeError::finished("curl was stopped: signal"), 30, "curl was stopped: signal"},
        {ExchangeError::protocol(kBadChunkSize), 30, "Connection problem: bad chunk size from the server"},
        {ExchangeError::protocol(kClosedMidReply), 30,
         "Connection problem: the connection closed in the middle of a reply"},
        {ExchangeError::system(ECONNRESET), 30, "Connection problem: " + os_text(ECONNRESET)},
        {ExchangeError::system(EPIPE), 30, "Connection problem: " + os_text(EPIPE)},
    };
    // Never cancelled, so each message depends only on the error and the timeout.
    const CancelHandle running;
    for (const Case& c : cases) {
        const RequestError error = exchange_failure(c.error, running, c.timeout);
        EXPECT_EQ(error.message, c.message);
        // None of these failures carry an HTTP status.
        EXPECT_EQ(error.status, std::nullopt);
    }
}

TEST(ExchangeFailure, SaysCancelledWhateverWentWrongOnceCancelled) {
    CancelHandle handle;
    handle.cancel();
    // The errors span system, finished and protocol kinds; once the handle is cancelled each one
    // turns into "Cancelled".
    for (const ExchangeError& error : {ExchangeError::system(ECONNREFUSED), ExchangeError::system(EAGAIN),
                                       ExchangeError::finished("curl was stopped: killed"),
                                       ExchangeError::protocol(kClosedWithoutAnswer)}) {
        EXPECT_EQ(exchange_failure(error, handle, 10).message, "Cancelled");
    }
}

// Records what happened to it in flags owned by the test.
class FakeTarget final : public CancelTarget {
public:
    // Both counters must outlive the target; being destroyed counts as a release.
    FakeTarget(int* aborts, int* releases) : aborts_(aborts), releases_(releases) {}
    ~FakeTarget() override { ++*releases_; }
    void abort() override { ++*aborts_; }

private:
    int* aborts_;
    int* releases_;
};

TEST(CancelHandle, AbortsWhatIsRegisteredWhenCancelled) {
    CancelHandle handle;
    int aborts = 0, releases = 0;
    handle.register_target(std::make_unique<FakeTarget>(&aborts, &releases));
    EXPECT_FALSE(handle.is_cancelled());
    EXPECT_EQ(aborts, 0);
    handle.cancel();
    EXPECT_TRUE(handle.is_cancelled());
    // A cancel both aborts the registered target and releases it, so the slot is empty afterwards.
    EXPECT_EQ(aborts, 1);
    EXPECT_EQ(releases, 1);
    handle.cancel();  // a second cancel finds nothing to abort
    EXPECT_EQ(aborts, 1);
    EXPECT_TRUE(handle.is_cancelled());
}

TEST(CancelHandle, AbortsATargetRegisteredAfterTheCancelAtOnce) {
    CancelHandle handle;
    handle.cancel();
    int aborts = 0, releases = 0;
    // Registering on a handle already cancelled aborts and releases the target at once instead of
    // keeping it.
    handle.register_target(std::make_unique<FakeTarget>(&aborts, &releases));
    EXPECT_EQ(aborts, 1);
    EXPECT_EQ(releases, 1);
}

TEST(CancelHandle, ANewTargetReleasesTheOldOneAndWithdrawTakesOnlyItsOwn) {
    CancelHandle handle;
    int first_aborts = 0, first_releases = 0, second_aborts = 0, second_releases = 0;
    // register_target returns a token naming the registration, which withdraw later matches
    // against the slot.
    const auto first = handle.register_target(std::make_unique<FakeTarget>(&first_aborts, &first_releases));
    const auto second = handle.register_target(std::make_unique<FakeTarget>(&second_aborts, &second_releases));
    // Registering the second target releases the first without aborting it.
    EXPECT_EQ(first_releases, 1);
    EXPECT_EQ(first_aborts, 0);
    handle.withdraw(first);  // no longer in the slot: nothing happens
    EXPECT_EQ(second_releases, 0);
    handle.withdraw(second);
    // Withdrawing with the current token releases that target, so the later cancel finds nothing
    // to abort.
    EXPECT_EQ(second_releases, 1);
    handle.cancel();
    EXPECT_EQ(second_aborts, 0);
}

TEST(CancelHandle, RegistrationWithdrawsWhenDropped) {
    auto handle = std::make_shared<CancelHandle>();
    int aborts = 0, releases = 0;
    {
        CancelRegistration registration(handle,
                                        handle->register_target(std::make_unique<FakeTarget>(&aborts, &releases)));
        // The move leaves a single owner, so the target is withdrawn only once, when the moved-to
        // registration leaves scope.
        CancelRegistration moved = std::move(registration);
        EXPECT_EQ(releases, 0);
    }
    EXPECT_EQ(releases, 1);
    handle->cancel();
    EXPECT_EQ(aborts, 0);
}

TEST(CancelHandle, EveryTargetIsAbortedExactlyOnceWhenCancelRacesRegister) {
    // Whichever of cancel and register runs first, the target ends up aborted, never twice.
    for (int round = 0; round < 200; ++round) {
        CancelHandle handle;
        int aborts = 0, releases = 0;
        // Run for 200 rounds so both orders of cancel and register get a chance to happen; either
        // order must give one abort and one release.
        std::thread canceller([&] { handle.cancel(); });
        handle.register_target(std::make_unique<FakeTarget>(&aborts, &releases));
        canceller.join();
        ASSERT_EQ(aborts, 1) << round;
        ASSERT_EQ(releases, 1) << round;
    }
}

}  // namespace
}  // namespace kelvo
