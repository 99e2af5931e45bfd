#pragma once
// What the engine tells the person running it beside what it stores: the stored outcomes are
// the short fixed texts callers know ("Mail retrieval error."), and the reason behind one goes
// to standard error, one line each, through this one writer.
#include <string>
#include <string_view>

namespace ostrel::run {

// Writes line and a line end to standard error at once, so that it is there even if the
// process is ended right after.
void TellOnStandardError(std::string_view line);

// Text from outside (a server's reason, an operand) as it may reach a terminal: control
// characters (escape sequences among them) are shown as "?", and a runaway text is cut.
std::string ShownText(std::string_view text);

// opening followed by the shown reason as one sentence: reasons from servers and libraries
// seldom end with a full stop.
std::string ReasonSentence(std::string_view opening, std::string_view reason);

}  // namespace ostrel::run
