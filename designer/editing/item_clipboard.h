#pragma once
// Copying, cutting, pasting and duplicating picture and text items, as plain code over the
// document; the window puts the result on the clipboard and takes it back.
//
// The clipboard carries the items twice: in a format of ours (kItemsMimeType: the items' keys
// without their mode suffix, and the file of the theme they came from, so that their pictures can
// follow them from its folder) and as text, the items' lines as theme.xml holds them. Both come back in;
// both may come from any program, so both are read within limits and only item keys are taken.
// A paste appends the items to the mode shown, renumbers the ids and offsets the copies so that
// they do not hide the items they were copied from.
#include <QByteArray>
#include <QString>
#include <QStringList>

#include <span>
#include <vector>

#include "designer/editing/item_selection.h"
#include "designer/editing/new_items.h"
#include "designer/model/theme_variables.h"
#include "designer/render/preview_layout.h"
#include "platform/base/status.h"

namespace kestrine::canvas {

inline constexpr char kItemsMimeType[] = "application/x-kestrine-items";
// How far right and down each paste moves its copies, in gadget pixels.
inline constexpr int kPasteOffset = 10;
// What the clipboard may bring in: far above any theme's items, far below what would hurt.
inline constexpr qsizetype kMaxClipboardBytes = qsizetype{8} << 20;
inline constexpr int kMaxClipboardItems = 2000;
inline constexpr qsizetype kMaxItemKeyLength = 128;
inline constexpr qsizetype kMaxItemValueLength = 64 * 1024;

struct CopiedItem {
  ItemFamily family = ItemFamily::Text;
  std::vector<document::TThemeVariable> keys;  // without the mode suffix, in document order
};

struct CopiedItems {
  QString themeFile;  // the theme they came from, whose folder holds their pictures; empty when unknown
  std::vector<CopiedItem> items;
};

// The items' keys in the mode, in the order given; objects that are no items, or no longer
// exist, are left out.
CopiedItems CopyItems(const document::ThemeVariables& document, GadgetMode mode, std::span<const ObjectRef> items,
                      const QString& themeFile);

QByteArray ItemsToMimeData(const CopiedItems& items);
// The items as theme.xml lines of the mode, one text.
QString ItemsToText(const CopiedItems& items, GadgetMode mode);
// What a clipboard brought, or why it holds nothing to paste.
bf::Result<CopiedItems> ItemsFromMimeData(const QByteArray& data);
// The item lines of a theme.xml text (a whole theme file included). When the text holds items of
// both modes, those of mode are taken.
bf::Result<CopiedItems> ItemsFromText(const QString& text, GadgetMode mode);

// Appends the items to the mode, each moved offset pixels right and down as drawn, completes their
// key sets and renumbers the ids. Returns the new items.
std::vector<ObjectRef> PasteItems(document::ThemeVariables& document, GadgetMode mode, const CopiedItems& items,
                                  int offset);
// Removes the items from the mode and renumbers the ids; objects that are no items stay.
void DeleteItems(document::ThemeVariables& document, GadgetMode mode, std::span<const ObjectRef> items);

// The picture files the items name, as their keys hold them, each once.
QStringList PictureFiles(const CopiedItems& items);
// The items name to wherever they named from.
void RenamePictureFile(CopiedItems& items, const QString& from, const QString& to);

}  // namespace kestrine::canvas
