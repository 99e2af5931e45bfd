#pragma once
// "FlyoutContentEditor": the content of one flyout cell — its type, key and value — with the
// placeholder and action lists, button tokens and a sample rendering of texts.
#include <QDialog>

#include <functional>

#include "designer/dialogs/storable_fields.h"
#include "designer/model/flyout_tables.h"
#include "designer/render/sample_text.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace kestrine::flyout {

class TButtonEnquiry;

// What the dialog needs from the designer around it.
struct ContentEditorServices {
  std::function<bool(const QString& question)> confirm;  // Yes / No
  std::function<void(const QString& message)> inform;
  // The file an icon variable names; empty when none is set.
  std::function<QString(const QString& iconKey)> iconFile;
  // Lets the author choose the picture of an icon variable now.
  std::function<void(const QString& iconKey)> defineIcon;
  // Whether a file of this relative name lies in the theme folder.
  std::function<bool(const QString& name)> themeFileExists;
  // A PNG of the theme folder for an image button; empty when refused or cancelled.
  std::function<QString()> pickPicture;
  canvas::SampleContext samples;
  // Reads a trial theme file back as the engine does: Ok refuses a key or value a theme file
  // cannot carry. Unset: none is.
  document::ThemeReader reader;
};

inline constexpr char kIconQuestion[] =
    "You are adding a icon to the content, but you have not defined the image file for this icon. Do you want to "
    "define the image for icon now?";
inline constexpr char kNotImplemented[] = "This functionality is not implemented yet, please check for updates";

class TFlyoutContentEditor : public QDialog {
  Q_OBJECT

 public:
  explicit TFlyoutContentEditor(QWidget* parent = nullptr);

  void SetServices(ContentEditorServices services);
  // Fills the type list: "String Content" and "Buttons", with special content also "Preview
  // Area" and "Attachment List".
  void SetContentTypes(bool withSpecialContent);
  // The table the cell lies in: its total width fills an empty width box.
  void SetTableWidth(int width) { m_tableWidth = width; }

  // Fills the lists and boxes as showing the dialog does.
  void load(const TContentInfo& content, bool mailTable);
  TContentInfo values() const;

  // Shows the dialog modally. True on "Ok" or "Clear", false on "Cancel".
  bool EditCellContent(int& contentType, QString& key, QString& value, bool mailTable);

 private:
  void ComboBox1Change();
  void Edit2Change();
  void Button3Click();  // "Add"
  void Button2Click();  // "Ok"
  void Button5Click();  // "Clear"
  int SelectedType() const;
  void SetSelectedType(int contentType);

  QComboBox* m_type;       // ComboBox1
  QLabel* m_keyLabel;      // Label1
  QLabel* m_valueLabel;    // Label2
  QLineEdit* m_key;        // Edit1
  QLineEdit* m_value;      // Edit2
  document::StorableFields m_storable{this};
  QComboBox* m_templates;  // ComboBox2
  QComboBox* m_actions;    // ComboBox3
  QLabel* m_preview;       // Preview
  QPushButton* m_buttonEditor;  // Button4
  TButtonEnquiry* m_enquiry;
  ContentEditorServices m_services;
  int m_tableWidth = 0;
};

}  // namespace kestrine::flyout
