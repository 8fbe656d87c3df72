// Failures are values: an operation that can fail returns a Result holding either its value or
// a failure carrying a finished message for the user (or, in the lowest layers, a short
// technical text that the caller turns into one).
#pragma once

#include <string>
#include <utility>
#include <variant>

namespace kelvo {

struct Failure {
    std::string message;
};

inline Failure fail(std::string message) { return Failure{std::move(message)}; }

// E is the failure type: Failure by default, or a richer record with a `message` member.
template <class T, class E = Failure>
class Result {
public:
    Result(T value) : state_(std::in_place_index<0>, std::move(value)) {}
    Result(E failure) : state_(std::in_place_index<1>, std::move(failure)) {}

    bool ok() const { return state_.index() == 0; }
    explicit operator bool() const { return ok(); }

    T& value() & { return std::get<0>(state_); }
    const T& value() const& { return std::get<0>(state_); }
    T&& value() && { return std::get<0>(std::move(state_)); }
    T* operator->() { return &value(); }
    const T* operator->() const { return &value(); }
    T& operator*() & { return value(); }
    const T& operator*() const& { return value(); }

    const E& failure() const { return std::get<1>(state_); }
    const std::string& error() const { return failure().message; }

private:
    std::variant<T, E> state_;
};

template <class E>
class Result<void, E> {
public:
    Result() = default;
    Result(E failure) : failure_(std::move(failure)), failed_(true) {}

    bool ok() const { return !failed_; }
    explicit operator bool() const { return ok(); }
    const E& failure() const { return failure_; }
    const std::string& error() const { return failure_.message; }

private:
    E failure_{};
    bool failed_ = false;
};

using Status = Result<void>;

}  // namespace kelvo
