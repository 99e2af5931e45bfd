#pragma once
// Edit > Cut, Copy, Paste and Duplicate for the pictures and texts selected on the preview, over
// the desktop's clipboard, so that items go between the themes of two designer windows (or two
// designers) as well as within one theme.
//
// A paste brings the pictures its items name into the theme's folder first (asking before a
// different file of the same name is replaced), then adds the items to the mode shown as one
// undo step, offset so that each paste of the same clipboard lands beside the one before; the
// pasted items become the selection.
#include <QByteArray>
#include <QObject>

#include "designer/editing/item_clipboard.h"
#include "designer/model/picture_import.h"

class QAction;

namespace kestrine::document {
class TKestrine;
}

namespace kestrine::canvas {

class PreviewPane;

// Asks the author about a different file of the same name in the theme folder: Replace, Keep
// both or Cancel.
document::PictureClashQuestion ClashQuestion(document::TKestrine& window);

class ItemClipboardCommands : public QObject {
  Q_OBJECT

 public:
  // Adds the four commands to the window's Edit menu.
  ItemClipboardCommands(document::TKestrine& window, PreviewPane& pane);

  void Cut();
  void Copy();
  void Paste();
  void Duplicate();

 private:
  void UpdateEnabled();
  GadgetMode Mode() const;
  CopiedItems SelectedItems() const;
  // Puts the pictures the items name into the theme's folder; false when the author cancelled.
  bool BringPictures(CopiedItems& items);
  // Adds the items as one undo step called text and selects them.
  void Insert(const CopiedItems& items, int offset, const QString& text);

  document::TKestrine& m_window;
  PreviewPane& m_pane;
  QAction* m_cut = nullptr;
  QAction* m_copy = nullptr;
  QAction* m_paste = nullptr;
  QAction* m_duplicate = nullptr;
  QByteArray m_lastPasted;  // what the last paste took from the clipboard
  int m_pastes = 0;         // pastes of it in a row
};

}  // namespace kestrine::canvas
