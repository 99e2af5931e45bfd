#pragma once
// Every dialog ends with Ok and Cancel. Cancel, Esc and the close box all reject: what the
// dialog shows is dropped and the theme stays as it was (a dialog that shows its changes at once
// has its caller put them back). A button that empties the fields (Clear) stands apart from Ok,
// on the other side of the row, so that it is not pressed for it.
#include <initializer_list>

class QDialog;
class QPushButton;
class QWidget;

namespace kestrine {

// A Cancel button right after ok in ok's row, rejecting the dialog.
QPushButton* AddCancelButton(QDialog* dialog, QPushButton* ok);

// Moves clear to the start of its row with a stretch after it, away from Ok and Cancel.
void SetClearApart(QPushButton* clear);

// Tooltips for a dialog's controls, found by object name among those of the dialog itself (not
// of the dialogs it holds).
struct ControlTip {
  const char* name;
  const char* tip;
};
void GiveToolTips(QWidget* dialog, std::initializer_list<ControlTip> tips);

}  // namespace kestrine
