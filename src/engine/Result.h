// Result<T>: a value or a human-readable error naming the file and the place in it.
#pragma once
#include <optional>
#include <string>
#include <utility>

namespace puka {

template <class T>
class [[nodiscard]] Result {
public:
    Result(T value) : value_(std::move(value)) {}
    static Result failure(std::string message) { return Result(std::move(message), 0); }

    [[nodiscard]] bool ok() const { return value_.has_value(); }
    explicit operator bool() const { return ok(); }
    T& value() { return *value_; }
    const T& value() const { return *value_; }
    T* operator->() { return &*value_; }
    T& operator*() { return *value_; }
    [[nodiscard]] const std::string& error() const { return error_; }

private:
    Result(std::string message, int) : error_(std::move(message)) {}
    std::optional<T> value_;
    std::string error_;
};

/// Result of an operation that yields nothing but may fail.
struct Ok {};
using Status = Result<Ok>;

}  // namespace puka
