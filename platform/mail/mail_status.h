#pragma once
// Outcomes of mail operations as values. A failure carries a kind (what the caller can do about
// it) and one line of text with its context (host, mailbox, command); never a password.
#include <cassert>
#include <optional>
#include <string>
#include <utility>

namespace bf::mail {

enum class ErrorKind {
  kNone,         // success
  kTransient,    // network trouble: unreachable, reset, timed out; trying later may work
  kRefused,      // the server answered NO / BAD / -ERR (login refused, no such mailbox, ...)
  kCertificate,  // the TLS peer could not be verified (unknown CA, wrong host, expired)
  kProtocol,     // the server broke the protocol grammar or a named limit; the session is over
  kLocal,        // our side: bad argument (a line break in a name), not connected, no memory
};

class [[nodiscard]] Status {
 public:
  Status() = default;  // success
  Status(ErrorKind kind, std::string message) : m_kind(kind), m_message(std::move(message)) {}

  bool ok() const { return m_kind == ErrorKind::kNone; }
  explicit operator bool() const { return ok(); }
  ErrorKind kind() const { return m_kind; }
  const std::string& message() const { return m_message; }

 private:
  ErrorKind m_kind = ErrorKind::kNone;
  std::string m_message;
};

// A value or the Status saying why there is none.
template <class T>
class [[nodiscard]] Result {
 public:
  Result(T value) : m_value(std::move(value)) {}
  Result(Status failure) : m_status(std::move(failure)) { assert(!m_status.ok()); }
  Result(ErrorKind kind, std::string message) : m_status(kind, std::move(message)) {}

  bool ok() const { return m_value.has_value(); }
  explicit operator bool() const { return ok(); }
  const Status& status() const { return m_status; }
  ErrorKind kind() const { return m_status.kind(); }
  const std::string& message() const { return m_status.message(); }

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

}  // namespace bf::mail
