// A value or an error text, for functions that can fail on outside input.
// ("absent" as a normal answer is std::optional instead.)
#pragma once

#include <cassert>
#include <optional>
#include <string>
#include <utility>

namespace kovren::util {

struct Error {
  std::string message;
};

inline Error MakeError(std::string message) { return Error{std::move(message)}; }

template <class T>
class [[nodiscard]] Result {
 public:
  Result(T value) : value_(std::move(value)) {}
  Result(Error error) : error_(std::move(error.message)) {}

  bool ok() const { return value_.has_value(); }
  explicit operator bool() const { return ok(); }

  T& value() & {
    assert(ok() && "Result::value on an error");
    return *value_;
  }
  const T& value() const& {
    assert(ok() && "Result::value on an error");
    return *value_;
  }
  T&& value() && {
    assert(ok() && "Result::value on an error");
    return std::move(*value_);
  }
  T* operator->() { return &value(); }
  const T* operator->() const { return &value(); }
  T& operator*() & { return value(); }
  const T& operator*() const& { return value(); }

  // The error text; empty for a success.
  const std::string& error() const { return error_; }
  T value_or(T other) const& { return ok() ? *value_ : std::move(other); }

 private:
  std::optional<T> value_;
  std::string error_;
};

// Success without a value.
template <>
class [[nodiscard]] Result<void> {
 public:
  Result() = default;
  Result(Error error) : error_(std::move(error.message)), ok_(false) {}
  bool ok() const { return ok_; }
  explicit operator bool() const { return ok_; }
  const std::string& error() const { return error_; }

 private:
  std::string error_;
  bool ok_ = true;
};

inline Result<void> Ok() { return {}; }

}  // namespace kovren::util
