/*
 * Carries the general variables between the document and a plain struct of texts. Reading turns
 * the stored accounts number into its word; writing turns it back and joins the description, and
 * hands the other texts on as they are.
 */
#include "designer/model/theme_properties_values.h"


#include "designer/model/edit_step.h"
#include "designer/model/stored_variable.h"

namespace kestrine::document {

QString AccountsShown(const QString& stored) {
  // Only the exact text "999" is replaced; "100", "0999" and an empty text come back unchanged.
  return stored == QLatin1String(kUnlimitedAccountsValue) ? QString::fromLatin1(kUnlimitedAccounts) : stored;
}

QString AccountsStored(const QString& shown) {
  return shown == QLatin1String(kUnlimitedAccounts) ? QString::fromLatin1(kUnlimitedAccountsValue) : shown;
}

QString JoinedDescription(const QString& lines) {
  QString joined = lines;
  joined.remove(u'\r');
  // Nothing takes the place of a break, so "one", newline, "two" becomes "onetwo".
  joined.remove(u'\n');
  joined.remove(QChar::LineSeparator);
  joined.remove(QChar::ParagraphSeparator);
  return joined;
}

ThemePropertiesValues ReadThemeProperties(const ThemeVariables& document) {
  const auto read = [&](const char* key) { return document.GetVariable(QString::fromLatin1(key)); };
  // Filled by position, so the order must follow the struct's members; as all are QString, a swap
  // would still compile.
  return {read("name"),      AccountsShown(read("accounts")), read("creator"),         read("description"),
          read("thumbnail"), read("mailbox_datarefresh"),     read("mailbox_refresh"), read("style"),
          read("positionmethod")};
}

void WriteThemeProperties(ThemeVariables& document, const ThemePropertiesValues& values) {
  EditStep step(document, QObject::tr("Theme properties"));
  const std::pair<const char*, QString> writes[] = {
      {"name", values.name},
      {"accounts", AccountsStored(values.accounts)},
      {"creator", values.creator},
      {"description", JoinedDescription(values.description)},
      {"thumbnail", values.thumbnail},
      {"mailbox_datarefresh", values.mailboxDataRefresh},
      {"mailbox_refresh", values.mailboxRefresh},
      {"style", values.style},
      {"positionmethod", values.positionMethod},
  };
  for (const auto& [key, value] : writes) StoreVariable(document, QString::fromLatin1(key), value);
}

}  // namespace kestrine::document
