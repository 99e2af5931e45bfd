#pragma once
// What the IMAP and POP3 clients both check before a login goes out: a connection that is open
// and not logged in yet, and a user name and password that cannot end the command line early.
// A CR, LF or NUL in either would let the rest be read by the server as a command of its own.
#include <string_view>

#include "platform/mail/mail_endpoint.h"
#include "platform/mail/mail_status.h"

namespace bf::mail {

inline bool HasLineBreakOrNul(std::string_view text) {
  return text.find_first_of(std::string_view("\r\n\0", 3)) != std::string_view::npos;
}

inline Status LoginMayStart(bool connected, bool loggedIn, std::string_view user, const Secret& password) {
  if (!connected) return Status(ErrorKind::kLocal, "login: not connected");
  if (loggedIn) return Status(ErrorKind::kLocal, "login: already logged in");
  if (HasLineBreakOrNul(user) || HasLineBreakOrNul(password.reveal()))
    return Status(ErrorKind::kLocal, "login: the user name or password holds a line break");
  return Status();
}

}  // namespace bf::mail
