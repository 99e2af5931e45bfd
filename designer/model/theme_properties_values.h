#pragma once
// The theme's general variables as the theme properties dialog shows and writes them.
#include <QString>

#include "designer/model/theme_variables.h"

namespace kestrine::document {

// "accounts" 999 means no limit; the dialog shows and takes it as this word.
inline constexpr char kUnlimitedAccounts[] = "Unlimited";
inline constexpr char kUnlimitedAccountsValue[] = "999";
// The description box holds at most this many characters.
inline constexpr int kMaxDescriptionLength = 128;

struct ThemePropertiesValues {
  QString name;
  QString accounts;     // as shown: "Unlimited" for 999
  QString creator;
  QString description;  // as shown: one line
  QString thumbnail;
  QString mailboxDataRefresh;
  QString mailboxRefresh;
  QString style;           // "automatic" or "manual"
  QString positionMethod;  // "automatic" or "manual"
  friend bool operator==(const ThemePropertiesValues&, const ThemePropertiesValues&) = default;
};

QString AccountsShown(const QString& stored);
QString AccountsStored(const QString& shown);
// The lines of a multi-line description joined without separators.
QString JoinedDescription(const QString& lines);

// Read as the dialog shows them: name, creator and description keep their case.
ThemePropertiesValues ReadThemeProperties(const ThemeVariables& document);
// Writes the nine variables in dialog order, as one undo step; the description is joined and
// the accounts word turned back into its number. Missing variables are not created.
void WriteThemeProperties(ThemeVariables& document, const ThemePropertiesValues& values);

}  // namespace kestrine::document
