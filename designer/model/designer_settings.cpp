/*
 * Reads, writes and deletes typed values in a registry store below one fixed key path. Every read
 * goes through StoredSetting, which tells the reason of a failed lookup and turns it into a
 * missing value, so the readers handle only absence and a wrong kind. Writes and deletes instead
 * hand their status back to the caller. The list of reasons already told is shared by the whole
 * process, whichever store or setting caused them.
 */
#include "designer/model/designer_settings.h"

#include <algorithm>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "designer/model/standard_error.h"

namespace kestrine::document {

namespace {

bf::store::KeyPath SettingKey(const QString& key, const QString& subKey) {
  bf::store::KeyPath path{u"Software", u"Brindlefold", u"Kestrine"};
  // Empty parts are left out rather than stored as empty names, so an empty key with sub-key "B"
  // leads to the same place as key "B" with no sub-key.
  if (!key.isEmpty()) path.push_back(key.toStdU16String());
  if (!subKey.isEmpty()) path.push_back(subKey.toStdU16String());
  return path;
}

// The setting's value; nothing, with the reason told, when the store could not look.
std::optional<bf::store::Value> StoredSetting(const QString& name, const QString& key, const QString& subKey,
                                              bf::store::Registry& store) {
  bf::Result<std::optional<bf::store::Value>> read =
      store.GetValue(SettingKey(key, subKey), name.toStdU16String(), true);
  // A lookup that succeeds can still carry an empty optional; it is passed on without a message.
  if (read.ok()) return std::move(read).value();
  TellSettingsFailure(read.status());
  return std::nullopt;
}

}  // namespace

bf::store::Registry& DesignerStore() { return bf::store::Registry::User(); }

void TellSettingsFailure(const bf::Status& outcome) {
  if (outcome.ok()) return;
  // A store that cannot be used, or a file system that refuses every write, fails many reads
  // and writes of the run for the same reason; one line says each reason once.
  static std::vector<std::string> told;
  // Reasons are compared by message text, so failures of two different settings with the same text
  // are told once.
  if (std::find(told.begin(), told.end(), outcome.message()) != told.end()) return;
  told.push_back(outcome.message());
  SayOnStandardError(ReasonOf(outcome));
}

bool SettingExists(const QString& name, const QString& key, const QString& subKey, bf::store::Registry& store) {
  // The kind is not looked at: a setting can exist here and still read as missing in a reader that
  // wants another kind.
  return StoredSetting(name, key, subKey, store).has_value();
}

int ReadSetting(const QString& name, const QString& key, const QString& subKey, bf::store::Registry& store) {
  const auto value = StoredSetting(name, key, subKey, store);
  if (!value) return 0;
  // A stored 0 gives the same result as a missing setting; callers that must tell them apart ask
  // SettingExists.
  return value->AsInteger().value_or(0);
}

bf::Status WriteSetting(const QString& name, int value, const QString& key, const QString& subKey,
                        bf::store::Registry& store) {
  return store.SetValue(SettingKey(key, subKey), name.toStdU16String(), bf::store::Value::Integer(value));
}

std::optional<QString> ReadSettingText(const QString& name, const QString& key, const QString& subKey,
                                       bf::store::Registry& store) {
  const auto value = StoredSetting(name, key, subKey, store);
  // The kind is tested before the conversion, so an integer is never handed out as text.
  if (!value || value->kind != bf::store::ValueKind::String) return std::nullopt;
  const std::optional<std::u16string> text = value->AsString();
  if (!text) return std::nullopt;
  return QString::fromStdU16String(*text);
}

bf::Status WriteSettingText(const QString& name, const QString& text, const QString& key, const QString& subKey,
                            bf::store::Registry& store) {
  return store.SetValue(SettingKey(key, subKey), name.toStdU16String(), bf::store::Value::String(text.toStdU16String()));
}

std::optional<QByteArray> ReadSettingBytes(const QString& name, const QString& key, const QString& subKey,
                                           bf::store::Registry& store) {
  const auto value = StoredSetting(name, key, subKey, store);
  if (!value || value->kind != bf::store::ValueKind::Binary) return std::nullopt;
  // The data is copied with its length, so zero bytes inside a window layout survive.
  return QByteArray::fromStdString(value->data);
}

bf::Status WriteSettingBytes(const QString& name, const QByteArray& bytes, const QString& key, const QString& subKey,
                             bf::store::Registry& store) {
  return store.SetValue(SettingKey(key, subKey), name.toStdU16String(), bf::store::Value::Binary(bytes.toStdString()));
}

bf::Status DeleteSetting(const QString& name, const QString& key, const QString& subKey, bf::store::Registry& store) {
  bf::Result<bf::store::Removal> removed = store.DeleteValue(SettingKey(key, subKey), name.toStdU16String());
  // What the store reports about a successful removal is dropped; only a failure reaches the
  // caller.
  return removed.ok() ? bf::Status() : removed.status();
}

}  // namespace kestrine::document
