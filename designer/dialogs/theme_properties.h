#pragma once
// The theme properties dialog: the theme's name, limits, description, screenshot, refresh
// intervals and the two style choices, with the ways into copying values, status texts and
// backgrounds.
#include <QDialog>

#include <functional>
#include <memory>

#include "designer/dialogs/storable_fields.h"
#include "designer/model/theme_properties_values.h"

namespace Ui {
class TThemeProperties;
}

namespace kestrine::document {

// What the dialog needs from the main window.
struct ThemePropertiesHost {
  ThemeVariables* document = nullptr;
  // A file inside the theme folder (filter, title), empty when refused or cancelled.
  std::function<QString(const QString& filter, const QString& title)> pickThemeFile;
  std::function<int()> mode;           // 0 docked, 1 undocked
  std::function<int()> drawnAccounts;  // the accounts the preview draws
  std::function<void()> redraw;
  // Reads a trial theme file back as the engine does: Ok refuses a name, creator or description
  // a theme file cannot carry. Unset: none is refused.
  ThemeReader reader;
};

class TThemeProperties : public QDialog {
  Q_OBJECT

 public:
  TThemeProperties(QWidget* parent, ThemePropertiesHost host);
  ~TThemeProperties() override;

  void load(const ThemePropertiesValues& values);
  ThemePropertiesValues values() const;

  // Shown modally with the document's values; with chooseThumbnail the screenshot choice runs
  // at once. Ok writes the values as one undo step and redraws the preview.
  void ShowProperties(bool chooseThumbnail);

  // The dialogs behind "Copy...", "Messages...", "Select Background..." and the colour "...".
  void SetCopyAction(std::function<void()> action) { m_copy = std::move(action); }
  void SetMessagesAction(std::function<void()> action) { m_messages = std::move(action); }
  void SetBackgroundSelectorAction(std::function<void()> action) { m_selector = std::move(action); }
  void SetBackgroundColorAction(std::function<void()> action) { m_colorEditor = std::move(action); }

 private:
  // Which background button applies, and the manual size keys manual positioning needs.
  void ApplyBackgroundStyleRule();
  void Button1Click();  // "Ok"
  void Button2Click();  // the screenshot's "..."
  void LimitDescription();

  std::unique_ptr<Ui::TThemeProperties> m_ui;
  StorableFields m_storable{this};
  ThemePropertiesHost m_host;
  bool m_loading = false;
  std::function<void()> m_copy, m_messages, m_selector, m_colorEditor;
};

}  // namespace kestrine::document
