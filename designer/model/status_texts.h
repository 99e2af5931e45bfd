#pragma once
// The words a theme gives the gadget for mailbox states, message flags, priorities and check
// errors: one case-kept variable per text, stored only when not empty.
#include <QString>
#include <QStringList>

#include <iterator>
#include <span>
#include <vector>

#include "designer/model/theme_variables.h"

namespace kestrine::texts {

struct StatusText {
  const char* label;
  const char* key;
};

// "General": the states "%ms%" yields, the read flags and the priorities.
inline constexpr StatusText kGeneralTexts[] = {
    {"0 (Ready)", "status_text_ready"},   {"1 (Queued)", "status_text_queued"},
    {"2 (Updating)", "status_text_updating"}, {"3 (Error)", "status_text_error"},
    {"Unread", "status_text_unread"},     {"Read", "status_text_read"},
    {"Attachment", "status_text_attachment"}, {"Lowest", "status_text_lowest"},
    {"Low", "status_text_low"},           {"Normal", "status_text_normal"},
    {"High", "status_text_high"},         {"Highest", "status_text_highest"},
};
// "Error Messages": the mailbox error codes.
inline constexpr StatusText kErrorTexts[] = {
    {"0 (Initialize)", "status_text_error_0"},
    {"1 (No Host)", "status_text_error_1"},
    {"2 (Wrong user/password)", "status_text_error_2"},
    {"3 (No mailbox)", "status_text_error_3"},
    {"4 (Error in retrieve)", "status_text_error_4"},
    {"99 (Unknown)", "status_text_error_99"},
};

// The category list; "Warning Messages" has no texts of its own.
struct StatusTextCategory {
  const char* name;
  std::span<const StatusText> texts;
};
inline constexpr StatusTextCategory kStatusTextCategories[] = {
    {"General", kGeneralTexts},
    {"Warning Messages", {}},
    {"Error Messages", kErrorTexts},
};

// The part every status text key contains.
inline constexpr char kStatusTextKeyPart[] = "status_text_";

// The present text of each row of a category, empty when its key is missing.
QStringList ReadStatusTexts(const document::ThemeVariables& document, std::span<const StatusText> texts);

// Removes every variable whose key contains "status_text_" and appends the non-empty texts, in
// category order, as one undo step. texts holds one list per category of kStatusTextCategories.
void WriteStatusTexts(document::ThemeVariables& document, const std::vector<QStringList>& texts);

}  // namespace kestrine::texts
