#pragma once
// Outcomes as values, the one way the platform layer reports failure. A failure carries a kind
// (what the caller can do about it) and one line of text with its context (host, mailbox,
// store, command); never a password.
//
// A failure must be looked at: debug builds abort when a failed Status (or a Result holding
// one) is destroyed without anyone having asked ok(), kind() or message(). A copy or a move
// hands that duty on. A caller that means to go on whatever happened says so with Ignore().
#include <cassert>
#include <optional>
#include <string>
#include <utility>

namespace bf {

template <class T>
class Result;

enum class ErrorKind {
  kNone,         // success
  kTransient,    // network trouble: unreachable, reset, timed out; trying later may work
  kRefused,      // the server answered NO / BAD / -ERR (login refused, no such mailbox, ...)
  kCertificate,  // the TLS peer could not be verified (unknown CA, wrong host, expired)
  kProtocol,     // the server broke the protocol grammar or a named limit; the session is over
  kLocal,        // our side: bad argument, not connected, a file or store that cannot be used
};

class [[nodiscard]] Status {
 public:
  Status() = default;  // success
  Status(ErrorKind kind, std::string message) : m_kind(kind), m_message(std::move(message)) {}
  // A copy takes over the duty to be looked at: the copy must be examined, the original is free.
  Status(const Status& other) : m_kind(other.m_kind), m_message(other.m_message) { other.Examine(); }
  Status(Status&& other) noexcept : m_kind(other.m_kind), m_message(std::move(other.m_message)) {
#ifndef NDEBUG
    m_examined = other.m_examined;
    other.m_examined = true;
#endif
  }
  Status& operator=(const Status& other) {
    if (this != &other) {
      CheckExamined();
      m_kind = other.m_kind;
      m_message = other.m_message;
      other.Examine();
#ifndef NDEBUG
      m_examined = false;
#endif
    }
    return *this;
  }
  Status& operator=(Status&& other) noexcept {
    if (this != &other) {
      CheckExamined();
      m_kind = other.m_kind;
      m_message = std::move(other.m_message);
#ifndef NDEBUG
      m_examined = other.m_examined;
      other.m_examined = true;
#endif
    }
    return *this;
  }
  ~Status() { CheckExamined(); }

  bool ok() const {
    Examine();
    return m_kind == ErrorKind::kNone;
  }
  explicit operator bool() const { return ok(); }
  ErrorKind kind() const {
    Examine();
    return m_kind;
  }
  const std::string& message() const {
    Examine();
    return m_message;
  }
  // The caller goes on whatever the outcome (a polite goodbye that may fail, say).
  void Ignore() const { Examine(); }

 private:
  template <class T>
  friend class Result;

  void Examine() const {
#ifndef NDEBUG
    m_examined = true;
#endif
  }
  void CheckExamined() const {
#ifndef NDEBUG
    assert((m_examined || m_kind == ErrorKind::kNone) && "a failure was dropped without a look");
#endif
  }

  ErrorKind m_kind = ErrorKind::kNone;
  std::string m_message;
#ifndef NDEBUG
  mutable bool m_examined = false;
#endif
};

// A value or the Status saying why there is none.
template <class T>
class [[nodiscard]] Result {
 public:
  Result(T value) : m_value(std::move(value)) {}
  Result(Status failure) : m_status(std::move(failure)) {
    assert(m_status.m_kind != ErrorKind::kNone && "a Result needs a value or a failure");
  }
  Result(ErrorKind kind, std::string message) : m_status(kind, std::move(message)) {}

  bool ok() const {
    m_status.Ignore();  // asking is looking
    return m_value.has_value();
  }
  explicit operator bool() const { return ok(); }
  const Status& status() const { return m_status; }
  ErrorKind kind() const { return m_status.kind(); }
  const std::string& message() const { return m_status.message(); }
  void Ignore() const { m_status.Ignore(); }

  T& value() & { assert(ok()); return *m_value; }
  const T& value() const& { assert(ok()); return *m_value; }
  T&& value() && { assert(ok()); return std::move(*m_value); }
  T* operator->() { return &value(); }
  const T* operator->() const { return &value(); }
  T& operator*() & { return value(); }
  const T& operator*() const& { return value(); }

 private:
  std::optional<T> m_value;
  Status m_status;
};

}  // namespace bf
