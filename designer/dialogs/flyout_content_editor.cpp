#include "designer/dialogs/flyout_content_editor.h"
#include "designer/dialogs/dialog_buttons.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "designer/dialogs/button_enquiry.h"
#include "designer/editing/content_lists.h"
#include "designer/model/button_tokens.h"

namespace kestrine::flyout {
namespace {

constexpr char kPreviewAreaHeight[] = "250";
constexpr char kAttachmentListHeight[] = "32";

QPushButton* Button(QWidget* parent, const char* name, const QString& text) {
  auto* button = new QPushButton(text, parent);
  button->setObjectName(QString::fromLatin1(name));
  return button;
}

}  // namespace

TFlyoutContentEditor::TFlyoutContentEditor(QWidget* parent)
    : QDialog(parent, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint) {
  setObjectName(QStringLiteral("FlyoutContentEditor"));
  setWindowTitle(tr("Cell content"));
  setFixedSize(498, 279);
  m_type = new QComboBox(this);
  m_type->setObjectName(QStringLiteral("ComboBox1"));
  m_keyLabel = new QLabel(this);
  m_keyLabel->setObjectName(QStringLiteral("Label1"));
  m_valueLabel = new QLabel(this);
  m_valueLabel->setObjectName(QStringLiteral("Label2"));
  m_key = new QLineEdit(this);
  m_key->setObjectName(QStringLiteral("Edit1"));
  m_value = new QLineEdit(this);
  m_value->setObjectName(QStringLiteral("Edit2"));
  m_templates = new QComboBox(this);
  m_templates->setObjectName(QStringLiteral("ComboBox2"));
  m_actions = new QComboBox(this);
  m_actions->setObjectName(QStringLiteral("ComboBox3"));
  auto* add = Button(this, "Button3", tr("Add"));
  m_preview = new QLabel(this);
  m_preview->setObjectName(QStringLiteral("Preview"));
  m_preview->setWordWrap(true);
  m_preview->setFixedSize(473, 89);
  m_preview->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  m_preview->setFrameShape(QFrame::StyledPanel);
  m_buttonEditor = Button(this, "Button4", tr("Button Editor..."));
  auto* clear = Button(this, "Button5", tr("Clear"));
  auto* ok = Button(this, "Button2", tr("Ok"));
  ok->setDefault(true);
  auto* cancel = Button(this, "Button1", tr("Cancel"));
  m_enquiry = new TButtonEnquiry(this);

  auto* grid = new QGridLayout;
  grid->addWidget(new QLabel(tr("Content Type"), this), 0, 0);
  grid->addWidget(m_type, 0, 1, 1, 2);
  grid->addWidget(m_keyLabel, 1, 0);
  grid->addWidget(m_key, 1, 1, 1, 2);
  grid->addWidget(m_valueLabel, 2, 0);
  grid->addWidget(m_value, 2, 1, 1, 2);
  grid->addWidget(new QLabel(tr("Templates"), this), 3, 0);
  auto* lists = new QHBoxLayout;
  lists->addWidget(m_templates, 1);
  lists->addWidget(m_actions, 1);
  grid->addLayout(lists, 3, 1);
  grid->addWidget(add, 3, 2);
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(m_buttonEditor);
  buttons->addStretch();
  buttons->addWidget(clear);
  buttons->addWidget(ok);
  buttons->addWidget(cancel);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(grid);
  layout->addWidget(m_preview);
  layout->addLayout(buttons);

  connect(m_type, &QComboBox::currentIndexChanged, this, &TFlyoutContentEditor::ComboBox1Change);
  connect(m_value, &QLineEdit::textChanged, this, &TFlyoutContentEditor::Edit2Change);
  connect(add, &QPushButton::clicked, this, &TFlyoutContentEditor::Button3Click);
  connect(ok, &QPushButton::clicked, this, &TFlyoutContentEditor::Button2Click);
  connect(clear, &QPushButton::clicked, this, &TFlyoutContentEditor::Button5Click);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  GiveToolTips(this, {{"ComboBox1", "What the cell shows: text, a message field, buttons, a picture"},
                      {"Edit1", "The key the cell's content is stored under"},
                      {"Edit2", "The cell's content; placeholders such as %s% stand for the message's values"},
                      {"ComboBox2", "Ready-made contents; Add appends the one chosen"},
                      {"ComboBox3", "What a click on a button does"},
                      {"Button3", "Append the chosen template to the content"},
                      {"Button4", "Design a button of the cell"},
                      {"Button5", "Close with the cell emptied: plain text, no key, no content"},
                      {"Button2", "Keep the content and close"},
                      {"Button1", "Close without changing anything (Esc)"}});
  connect(m_buttonEditor, &QPushButton::clicked, this, [this] {
    if (m_services.inform) m_services.inform(QString::fromLatin1(kNotImplemented));
  });
  SetContentTypes(false);
  // A cell's key and value are stored under keys of this shape, whichever table and cell.
  m_storable.Add(m_key, [] { return QStringLiteral("flyouttable_spanning_contentkey_0_0"); });
  m_storable.Add(m_value, [] { return QStringLiteral("flyouttable_spanning_contentvalue_0_0"); });
}

void TFlyoutContentEditor::SetServices(ContentEditorServices services) {
  m_services = std::move(services);
  m_storable.SetReader(m_services.reader);
  m_enquiry->SetPictureSource(m_services.pickPicture);
}

void TFlyoutContentEditor::SetContentTypes(bool withSpecialContent) {
  const QSignalBlocker block(m_type);
  m_type->clear();
  for (int type = 0; type < (withSpecialContent ? kContentTypeCount : kButtons + 1); ++type)
    m_type->addItem(ContentTypeName(type), type);
}

int TFlyoutContentEditor::SelectedType() const {
  return m_type->currentIndex() < 0 ? kStringContent : m_type->currentData().toInt();
}

void TFlyoutContentEditor::SetSelectedType(int contentType) {
  const int index = m_type->findData(contentType);
  m_type->setCurrentIndex(index < 0 ? 0 : index);
}

void TFlyoutContentEditor::load(const TContentInfo& content, bool mailTable) {
  m_actions->clear();
  m_actions->addItems(ButtonActionEntries(mailTable));
  m_templates->clear();
  m_templates->addItems(TemplateEntries());
  m_type->setEnabled(true);
  {
    const QSignalBlocker block(m_type);
    SetSelectedType(content.ContentType);
  }
  m_key->setText(content.Key);
  m_value->setText(content.Value);
  ComboBox1Change();
}

TContentInfo TFlyoutContentEditor::values() const { return {SelectedType(), m_key->text(), m_value->text()}; }

bool TFlyoutContentEditor::EditCellContent(int& contentType, QString& key, QString& value, bool mailTable) {
  load({contentType, key, value}, mailTable);
  const bool done = exec() == QDialog::Accepted;
  const TContentInfo result = values();
  contentType = result.ContentType;
  key = result.Key;
  value = result.Value;
  return done;
}

void TFlyoutContentEditor::ComboBox1Change() {
  const int type = SelectedType();
  m_key->setEnabled(true);
  m_value->setEnabled(true);
  m_templates->show();
  m_actions->hide();
  m_buttonEditor->setEnabled(false);
  if (type == kStringContent || type == kAttachmentList) {
    m_key->setEnabled(false);
    m_key->clear();
  }
  if (type == kButtons) {
    m_templates->hide();
    m_actions->show();
    m_buttonEditor->setEnabled(true);
  }
  if (type == kStringContent || type == kButtons) {
    m_keyLabel->setText(tr("Content Key"));
    m_valueLabel->setText(tr("Content Value"));
  } else {
    m_keyLabel->setText(tr("Preview Width"));
    m_valueLabel->setText(tr("Preview Height"));
    if (m_key->text().isEmpty()) m_key->setText(QString::number(m_tableWidth));
    if (m_value->text().isEmpty())
      m_value->setText(QString::fromLatin1(type == kPreviewArea ? kPreviewAreaHeight : kAttachmentListHeight));
  }
  Edit2Change();
}

void TFlyoutContentEditor::Edit2Change() {
  switch (SelectedType()) {
    case kStringContent:
      m_preview->setText(canvas::FlyoutSampleText(m_value->text(), 0, m_services.samples));
      break;
    case kButtons:
    case kPreviewArea:
      m_preview->clear();
      break;
    default:
      break;  // an attachment list keeps what the preview showed
  }
}

void TFlyoutContentEditor::Button3Click() {
  if (m_templates->isVisibleTo(this)) {
    const QString token = TokenOf(m_templates->currentText());
    const QString iconKey = IconKeyOfToken(token);
    if (!iconKey.isEmpty() && m_services.iconFile && m_services.iconFile(iconKey).isEmpty() && m_services.confirm &&
        m_services.confirm(QString::fromLatin1(kIconQuestion)) && m_services.defineIcon) {
      m_services.defineIcon(iconKey);
    }
    m_value->setText(m_value->text() + token);
    return;
  }
  m_key->setText(m_key->text() + TokenOf(m_actions->currentText()));
  const QString caption = m_enquiry->AskButtonCaption(tr("Button"));
  const bool isFile = !caption.isEmpty() && m_services.themeFileExists && m_services.themeFileExists(caption);
  m_value->setText(m_value->text() + (isFile ? ImageButtonToken(caption) : TextButtonToken(caption)));
}

void TFlyoutContentEditor::Button2Click() {
  if (SelectedType() == kPreviewArea) {
    if (m_key->text().isEmpty()) m_key->setText(QString::number(m_tableWidth));
    if (m_value->text().isEmpty()) m_value->setText(QString::fromLatin1(kPreviewAreaHeight));
  }
  if (!m_storable.AllStorable()) return;
  accept();
}

void TFlyoutContentEditor::Button5Click() {
  {
    const QSignalBlocker block(m_type);
    SetSelectedType(kStringContent);
  }
  m_key->clear();
  m_value->clear();
  accept();
}

}  // namespace kestrine::flyout
