// HOME pointed at a test's folder for as long as the test runs, then put back: "~" in typed paths
// and the folder offered first both read it.
#pragma once

#include <cstdlib>
#include <optional>
#include <string>

namespace kelvo::testing {

class ScopedHome {
public:
    explicit ScopedHome(const std::string& home) {
        if (const char* old = std::getenv("HOME")) old_ = old;
        ::setenv("HOME", home.c_str(), 1);
    }
    ~ScopedHome() {
        if (old_) {
            ::setenv("HOME", old_->c_str(), 1);
        } else {
            ::unsetenv("HOME");
        }
    }
    ScopedHome(const ScopedHome&) = delete;
    ScopedHome& operator=(const ScopedHome&) = delete;

private:
    std::optional<std::string> old_;
};

}  // namespace kelvo::testing
