#include "designer/model/designer_settings.h"

#include "designer/model/standard_error.h"

namespace kestrine::document {

namespace {

bf::store::KeyPath SettingKey(const QString& key, const QString& subKey) {
  bf::store::KeyPath path{u"Software", u"Brindlefold", u"Kestrine"};
  if (!key.isEmpty()) path.push_back(key.toStdU16String());
  if (!subKey.isEmpty()) path.push_back(subKey.toStdU16String());
  return path;
}

}  // namespace

bf::store::Registry& DesignerStore() {
  static bf::store::Registry& store = [&]() -> bf::store::Registry& {
    bf::store::Registry& user = bf::store::Registry::User();
    user.SetFailureObserver(TellSettingsFailure);
    return user;
  }();
  return store;
}

void TellSettingsFailure(const bf::Status& outcome) {
  if (outcome.ok()) return;
  // A store that cannot be used fails every read and write of the run for the same reason;
  // one line says that.
  static bool toldUnusable = false;
  if (!DesignerStore().Open().ok()) {
    if (toldUnusable) return;
    toldUnusable = true;
  }
  SayOnStandardError(ReasonOf(outcome));
}

bool SettingExists(const QString& name, const QString& key, const QString& subKey, bf::store::Registry& store) {
  return store.GetValue(SettingKey(key, subKey), name.toStdU16String(), true).has_value();
}

int ReadSetting(const QString& name, const QString& key, const QString& subKey, bf::store::Registry& store) {
  const auto value = store.GetValue(SettingKey(key, subKey), name.toStdU16String(), true);
  if (!value) return 0;
  return value->AsInteger().value_or(0);
}

bf::Status WriteSetting(const QString& name, int value, const QString& key, const QString& subKey,
                        bf::store::Registry& store) {
  return store.SetValue(SettingKey(key, subKey), name.toStdU16String(), bf::store::Value::Integer(value));
}

}  // namespace kestrine::document
