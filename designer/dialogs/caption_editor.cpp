/*
 * Edits a text pattern together with its limit, showing a sample of the result and any complaint
 * about the limit while the author types. load fills the boxes and remembers the limit that came
 * in, which Problem then exempts from checking. Every way of ending the dialog passes through
 * done, where an accepted result must satisfy both the limit check and the storable check.
 * EditCaption ties these together for callers.
 */
#include "designer/dialogs/caption_editor.h"
#include "designer/dialogs/dialog_buttons.h"

#include "designer/dialogs/ui_caption_editor.h"

#include <QCloseEvent>

#include "designer/model/placeholders.h"
#include "designer/model/utf16_units.h"
#include "designer/render/sample_text.h"
#include "platform/text/leading_integer.h"

namespace kestrine::texts {
namespace {

// Entry order of ComboBox2.
constexpr int kCharactersEntry = 0;
// Only this index reads back as pixels; every other index, including no selection, counts as
// characters.
constexpr int kPixelsEntry = 1;

// A limit longer than this many digits cannot be meant; checked before converting.
constexpr qsizetype kMaxLimitDigits = 6;

}  // namespace

// Spaces around the number are ignored for the check, so " 250 " passes. "12a" is refused as no
// whole number. Digits are counted, not valued: "0000012" has seven and is too large, although it
// spells 12.
QString LimitProblem(const QString& text) {
  const QString trimmed = text.trimmed();
  if (trimmed.isEmpty()) return {};
  if (!bf::text::IsDecimalDigits(document::Utf16Units(trimmed)))
    return TCaptionEditor::tr("The limit must be a whole number, or empty for none.");
  if (trimmed.size() > kMaxLimitDigits) return TCaptionEditor::tr("The limit is too large.");
  return {};
}

TCaptionEditor::TCaptionEditor(QWidget* parent) : QDialog(parent), m_ui(std::make_unique<Ui::TCaptionEditor>()) {
  m_ui->setupUi(this);
  setWindowFlags(Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
  const QStringList entries = CaptionPlaceholderEntries();
  m_ui->ComboBox1->addItems(entries);
  for (int i = 0; i < entries.size(); ++i)
    m_ui->ComboBox1->setItemData(i, DescriptionOfEntry(entries[i]), Qt::ToolTipRole);
  connect(m_ui->Edit1, &QLineEdit::textChanged, this, &TCaptionEditor::ShowSample);
  connect(m_ui->Edit2, &QLineEdit::textChanged, this, &TCaptionEditor::ShowSample);
  connect(m_ui->Edit2, &QLineEdit::textChanged, this, &TCaptionEditor::ShowProblem);
  connect(m_ui->Button1, &QPushButton::clicked, this, &TCaptionEditor::Button1Click);
  // The key is handed over as a function because SetStorableCheck sets it only after construction.
  m_storable.Add(m_ui->Edit1, [this] { return m_patternKey; });
  connect(m_ui->Button2, &QPushButton::clicked, this, &TCaptionEditor::Button2Click);
  AddCancelButton(this, m_ui->Button1);
  m_ui->Button1->setToolTip(tr("Keep the text and its limit (closing the window keeps them too)"));
  GiveToolTips(this, {{"Edit1", "The text shown; placeholders such as %u% stand for the mailbox's values"},
                      {"ComboBox1", "The placeholders; Add appends the one chosen"},
                      {"Button2", "Append the chosen placeholder to the text"},
                      {"Edit2", "The most the text may take; empty for no limit"},
                      {"ComboBox2", "Whether the limit counts characters or pixels"}});
}

// Defined here, where the Ui type is complete, as the unique_ptr needs to delete it.
TCaptionEditor::~TCaptionEditor() = default;

// Keeps the pointer, not a copy, so the counts must outlive the editor or be replaced with another
// call.
void TCaptionEditor::SetSampleCounts(const canvas::SampleCounts* counts) {
  m_counts = counts;
  // Each entry's tooltip says what the token stands for and what the preview shows for it.
  const canvas::SampleContext context{m_counts, {}};
  for (int i = 0; i < m_ui->ComboBox1->count(); ++i) {
    const QString entry = m_ui->ComboBox1->itemText(i);
    m_ui->ComboBox1->setItemData(
        i, DescriptionOfEntry(entry) + tr("; the preview shows: ") + canvas::SampleText(TokenOfEntry(entry), 0, context),
        Qt::ToolTipRole);
  }
}

// m_loadedLimit has to be set before the boxes: filling Edit2 fires textChanged, and ShowProblem
// would compare the new text with the previous limit.
void TCaptionEditor::load(const CaptionEdit& edit) {
  m_loadedLimit = edit.limit;
  m_ui->Edit1->setText(edit.pattern);
  m_ui->Edit2->setText(edit.limit);
  m_ui->Edit2->setEnabled(true);
  m_ui->ComboBox2->setCurrentIndex(edit.kind == LimitKind::Pixels ? kPixelsEntry : kCharactersEntry);
  m_ui->ComboBox1->setCurrentIndex(-1);
  // Called explicitly because setText emits nothing when the text is the same as before, yet the
  // counts or the loaded limit may have changed.
  ShowSample();
  ShowProblem();
}

CaptionEdit TCaptionEditor::values() const {
  return {m_ui->Edit1->text(), m_ui->Edit2->text(),
          m_ui->ComboBox2->currentIndex() == kPixelsEntry ? LimitKind::Pixels : LimitKind::Characters};
}

// If "abc" was loaded, it raises no problem while untouched; "abcd" is refused, and typing back to
// "abc" is accepted again.
QString TCaptionEditor::Problem() const {
  const QString limit = m_ui->Edit2->text();
  return limit == m_loadedLimit ? QString() : LimitProblem(limit);
}

std::optional<CaptionEdit> TCaptionEditor::EditCaption(const CaptionEdit& edit) {
  load(edit);
  if (QWidget* owner = parentWidget()) move(owner->geometry().center() - rect().center());
  if (exec() != QDialog::Accepted) return std::nullopt;
  return values();
}

// Returning without calling QDialog::done is what refuses the close: the dialog stays visible and
// exec keeps running.
void TCaptionEditor::done(int result) {
  ShowProblem();
  // Only what is kept must be a limit; Cancel drops it whatever it says.
  if (result == QDialog::Accepted && !Problem().isEmpty()) {
    m_ui->Edit2->setFocus();
    return;
  }
  // What is kept must read back as typed.
  if (result == QDialog::Accepted && !m_storable.AllStorable()) return;
  QDialog::done(result);
}

// The event is ignored and the closing left to accept, so that done can still refuse it. The base
// class would treat the close box as a rejection and lose the edit.
void TCaptionEditor::closeEvent(QCloseEvent* event) {
  event->ignore();
  accept();
}

void TCaptionEditor::SetStorableCheck(document::ThemeReader reader, const QString& key) {
  m_patternKey = key;
  m_storable.SetReader(std::move(reader));
}

// The limit is passed as typed, so the sample changes with Edit2 as well as with the pattern.
void TCaptionEditor::ShowSample() {
  const canvas::SampleContext context{m_counts, {}};
  m_ui->Preview->setText(canvas::SampleText(m_ui->Edit1->text(), 0, context, {}, {}, m_ui->Edit2->text()));
}

void TCaptionEditor::ShowProblem() { m_ui->LimitProblem->setText(Problem()); }

void TCaptionEditor::Button1Click() { accept(); }

// load leaves the list with nothing selected, hence the test. The token goes to the end of the
// text, not to the cursor, and setText refreshes the sample through textChanged.
void TCaptionEditor::Button2Click() {
  const int selected = m_ui->ComboBox1->currentIndex();
  if (selected < 0) return;
  m_ui->Edit1->setText(m_ui->Edit1->text() + TokenOfEntry(m_ui->ComboBox1->itemText(selected)));
}

}  // namespace kestrine::texts
