#pragma once
// The caption editor: one text pattern and its limit, with the placeholder list and a sample
// rendering of the pattern as it is typed.
//
// It always hands back what its boxes hold, whether closed with "Ok" or the window's close
// button. A limit typed by hand must be a whole number (or empty for none); otherwise closing is
// refused with the reason beside the field. A limit that came in from the theme is handed back
// as it was, even when odd, so opening and closing never changes a theme on its own.
#include <QDialog>

#include <memory>
#include <optional>

#include "designer/dialogs/storable_fields.h"
#include "designer/editing/caption_edit.h"

namespace Ui {
class TCaptionEditor;
}

namespace kestrine::canvas {
struct SampleCounts;
}

namespace kestrine::texts {

// Why a typed limit cannot be taken; empty when it can.
QString LimitProblem(const QString& text);

class TCaptionEditor : public QDialog {
  Q_OBJECT

 public:
  explicit TCaptionEditor(QWidget* parent = nullptr);
  ~TCaptionEditor() override;

  // The sample counts the preview draws with (mailbox 0's "%u%" and "%t%"); none reads 0.
  void SetSampleCounts(const canvas::SampleCounts* counts);

  void load(const CaptionEdit& edit);
  CaptionEdit values() const;
  // Why closing is refused now; empty when it is not.
  QString Problem() const;
  // The pattern goes under key: Ok refuses a pattern a theme file cannot carry, checked through
  // reader.
  void SetStorableCheck(document::ThemeReader reader, const QString& key);
  // Shown modally, centred on the parent; returns what the boxes hold when Ok or the close box
  // ends it, nothing when Cancel or Esc does.
  std::optional<CaptionEdit> EditCaption(const CaptionEdit& edit);

 protected:
  // The close box keeps the edit, as Ok does (and, as Ok, refuses a limit that is no number).
  void closeEvent(QCloseEvent* event) override;
  // Every way of closing (Ok, the close button, Escape) ends here; a bad limit keeps it open.
  void done(int result) override;

 private:
  void ShowSample();
  void ShowProblem();
  void Button1Click();
  void Button2Click();

  std::unique_ptr<Ui::TCaptionEditor> m_ui;
  document::StorableFields m_storable{this};
  QString m_patternKey;
  const canvas::SampleCounts* m_counts = nullptr;
  QString m_loadedLimit;
};

}  // namespace kestrine::texts
