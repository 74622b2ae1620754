#pragma once

#include <string>
#include <utility>
#include <variant>

namespace quintor {

// Why a call failed, in words fit for the user. The caller adds where (a file and line, an
// engine's name) when it passes the error on.
struct Error {
    std::string message;
};

// Makes the Error of a failed call: `return Fail("is a directory");`.
inline Error Fail(std::string message) { return Error{std::move(message)}; }

// The one return type of calls that can fail: the value, or the Error that says why there is
// none. Reading the value of a failed result (or the error of a good one) is a programming error.
template <typename T>
class [[nodiscard]] Result {
  public:
    Result(T value) : m_state(std::in_place_index<0>, std::move(value)) {}
    Result(Error error) : m_state(std::in_place_index<1>, std::move(error)) {}

    bool Ok() const { return m_state.index() == 0; }
    explicit operator bool() const { return Ok(); }

    T& Value() & { return std::get<0>(m_state); }
    const T& Value() const& { return std::get<0>(m_state); }
    T&& Value() && { return std::get<0>(std::move(m_state)); }
    T* operator->() { return &Value(); }
    const T* operator->() const { return &Value(); }
    T& operator*() & { return Value(); }
    const T& operator*() const& { return Value(); }

    const Error& Failure() const { return std::get<1>(m_state); }
    const std::string& Message() const { return Failure().message; }

  private:
    std::variant<T, Error> m_state;
};

// A call that can fail and gives nothing back when it succeeds.
template <>
class [[nodiscard]] Result<void> {
  public:
    Result() = default;
    Result(Error error) : m_failed(true), m_error(std::move(error)) {}

    bool Ok() const { return !m_failed; }
    explicit operator bool() const { return Ok(); }

    const Error& Failure() const { return m_error; }
    const std::string& Message() const { return m_error.message; }

  private:
    bool m_failed = false;
    Error m_error;
};

// The good result of a call that gives nothing back: `return Success();`.
inline Result<void> Success() { return {}; }

}  // namespace quintor
