#pragma once
// The copy dialog: all docked variables as undocked ones or the other way round, with a log of
// what was removed and added.
#include <QDialog>

#include "designer/editing/mode_copy.h"

class QPlainTextEdit;

namespace kestrine::document {

class TCopyValues : public QDialog {
  Q_OBJECT

 public:
  TCopyValues(QWidget* parent, ThemeVariables& document);

  QString Log() const;

 private:
  void Copy(CopyDirection direction);

  ThemeVariables& m_document;
  QPlainTextEdit* m_report;
};

}  // namespace kestrine::document
