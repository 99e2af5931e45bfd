#pragma once
// What the designer remembers between starts, kept in its settings beside its option (below
// Software\Brindlefold\Kestrine\Settings): the themes opened or saved last (RecentTheme1 ...
// RecentTheme10, newest first), the folder of the last one (LastFolder), and the main window's
// layout (WindowGeometry, SplitterState, KeyColumnWidth, Zoom).
//
// Nothing here is needed to work: a value that is missing, of another kind or out of range reads
// as not remembered, and the window falls back to its own defaults.
#include <QByteArray>
#include <QString>
#include <QStringList>

#include "designer/model/designer_settings.h"
#include "platform/base/status.h"

namespace kestrine::document {

inline constexpr int kMaxRecentThemes = 10;

// The list with path at its head: moved there when it was on it, the oldest dropped past the
// limit. Paths compare as given (they are absolute file paths).
QStringList WithRecentTheme(QStringList themes, const QString& path);

QStringList ReadRecentThemes(bf::store::Registry& store = DesignerStore());
// Stores the list in place of the one stored; an empty list clears it.
bf::Status StoreRecentThemes(const QStringList& themes, bf::store::Registry& store = DesignerStore());

// The folder file and folder dialogs start in: the remembered one while it still exists, else
// fallback.
QString StartFolder(const QString& fallback, bf::store::Registry& store = DesignerStore());
bf::Status StoreLastFolder(const QString& folder, bf::store::Registry& store = DesignerStore());

struct WindowLayout {
  QByteArray geometry;     // the window's place and size, as the toolkit saves them
  QByteArray splitter;     // the split between the preview and the key list
  int keyColumnWidth = 0;  // set by the author's hand; 0: the column follows its longest key
  int zoom = 0;            // the preview's zoom; 0: not remembered
};

WindowLayout ReadWindowLayout(bf::store::Registry& store = DesignerStore());
bf::Status StoreWindowLayout(const WindowLayout& layout, bf::store::Registry& store = DesignerStore());

}  // namespace kestrine::document
