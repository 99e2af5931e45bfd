#pragma once
// The designer's own settings: 32-bit integers in the per-user store below
// Software\Brindlefold\Kestrine, optionally in a key and a sub-key (either may be empty).
#include <QString>

#include "platform/store/registry.h"

namespace kestrine::document {

bool SettingExists(const QString& name, const QString& key, const QString& subKey,
                   bf::store::Registry& store = bf::store::Registry::User());
// 0 when missing or not an integer.
int ReadSetting(const QString& name, const QString& key, const QString& subKey,
                bf::store::Registry& store = bf::store::Registry::User());
void WriteSetting(const QString& name, int value, const QString& key, const QString& subKey,
                  bf::store::Registry& store = bf::store::Registry::User());

}  // namespace kestrine::document
