/*
 * Reads and writes the designer's integer settings in a registry-like store. All three functions
 * build their path with SettingKey, so a value is found again under the same name, key and
 * sub-key.
 */
#include "designer/document/designer_settings.h"

namespace kestrine::document {

namespace {

// Empty parts are left out rather than added as empty levels: key "A" with no sub-key ends in A,
// and a sub-key without a key sits directly below the base path.
bf::store::KeyPath SettingKey(const QString& key, const QString& subKey) {
  bf::store::KeyPath path{u"Software", u"Brindlefold", u"Kestrine"};
  if (!key.isEmpty()) path.push_back(key.toStdU16String());
  if (!subKey.isEmpty()) path.push_back(subKey.toStdU16String());
  return path;
}

}  // namespace

bool SettingExists(const QString& name, const QString& key, const QString& subKey, bf::store::Registry& store) {
  return store.GetValue(SettingKey(key, subKey), name.toStdU16String(), true).has_value();
}

int ReadSetting(const QString& name, const QString& key, const QString& subKey, bf::store::Registry& store) {
  const auto value = store.GetValue(SettingKey(key, subKey), name.toStdU16String(), true);
  // A stored 0 gives the same result; SettingExists tells the two apart.
  if (!value) return 0;
  return value->AsInteger().value_or(0);
}

void WriteSetting(const QString& name, int value, const QString& key, const QString& subKey,
                  bf::store::Registry& store) {
  // A lost write leaves the old value; the option is asked for again at worst.
  (void)store.SetValue(SettingKey(key, subKey), name.toStdU16String(), bf::store::Value::Integer(value));
}

}  // namespace kestrine::document
