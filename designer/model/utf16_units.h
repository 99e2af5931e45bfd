#pragma once
// A Qt text as the platform's text functions take it: its UTF-16 units, not copied.
#include <QStringView>

#include <string_view>

namespace kestrine::document {

inline std::u16string_view Utf16Units(QStringView text) {
  return {text.utf16(), static_cast<std::size_t>(text.size())};
}

}  // namespace kestrine::document
