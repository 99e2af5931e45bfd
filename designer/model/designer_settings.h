#pragma once
// The designer's own settings in the per-user store below Software\Brindlefold\Kestrine,
// optionally in a key and a sub-key (either may be empty): 32-bit integers, and texts and bytes
// for what it remembers between starts (recent themes, the last folder, the window's layout).
//
// A setting that could not be stored is told on standard error with the store's reason (the
// option is asked for again at worst); a read that could not look, or could not create its
// keys, is told the same way and reads as a missing setting.
#include <QByteArray>
#include <QString>

#include <optional>

#include "platform/base/status.h"
#include "platform/store/registry.h"

namespace kestrine::document {

// The current user's store.
bf::store::Registry& DesignerStore();
// Prints a failed outcome's line; nothing for success. Each line is told once per run.
void TellSettingsFailure(const bf::Status& outcome);

bool SettingExists(const QString& name, const QString& key, const QString& subKey,
                   bf::store::Registry& store = DesignerStore());
// 0 when missing or not an integer.
int ReadSetting(const QString& name, const QString& key, const QString& subKey,
                bf::store::Registry& store = DesignerStore());
bf::Status WriteSetting(const QString& name, int value, const QString& key, const QString& subKey,
                        bf::store::Registry& store = DesignerStore());

// Texts and bytes beside the integers: remembered paths and window layouts. A value of another
// kind reads as missing.
std::optional<QString> ReadSettingText(const QString& name, const QString& key, const QString& subKey,
                                       bf::store::Registry& store = DesignerStore());
bf::Status WriteSettingText(const QString& name, const QString& text, const QString& key, const QString& subKey,
                            bf::store::Registry& store = DesignerStore());
std::optional<QByteArray> ReadSettingBytes(const QString& name, const QString& key, const QString& subKey,
                                           bf::store::Registry& store = DesignerStore());
bf::Status WriteSettingBytes(const QString& name, const QByteArray& bytes, const QString& key, const QString& subKey,
                             bf::store::Registry& store = DesignerStore());
// Removing a setting that is not there is no failure.
bf::Status DeleteSetting(const QString& name, const QString& key, const QString& subKey,
                         bf::store::Registry& store = DesignerStore());

}  // namespace kestrine::document
