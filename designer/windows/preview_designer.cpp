/*
 * Runs the window in which a theme's flyout tables are designed, with boxes for the flyout's
 * settings and a context menu of cell and table edits. The theme document is read into a cached
 * set of tables, the renderer paints them, and the cell areas left by that drawing turn mouse
 * positions back into table, column and row. An edit goes the other way: it loads fresh tables,
 * changes and stores them inside an edit step, marks the cache stale, and its caller redraws. The
 * merge selection, painter source, context cell and adjust target are kept as indices, because the
 * tables themselves are replaced at each reload.
 */
#include "designer/windows/preview_designer.h"

#include <QAction>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QScrollBar>
#include <QTimer>

#include <algorithm>

#include "designer/dialogs/dialog_buttons.h"
#include "designer/dialogs/adjust_width_and_height.h"
#include "designer/dialogs/color_chooser.h"
#include "designer/dialogs/flyout_content_editor.h"
#include "designer/dialogs/font_picker.h"
#include "designer/dialogs/new_table_query.h"
#include "designer/editing/content_lists.h"
#include "designer/editing/table_edits.h"
#include "designer/model/edit_step.h"
#include "designer/model/key_text.h"
#include "designer/model/lenient_number.h"
#include "designer/model/theme_variables.h"
#include "designer/render/picture_cache.h"

namespace kestrine::flyout {

// FlyOutImage: the drawing surface of the tables. It shows the renderer's last frame and hands
// its mouse to the designer.
class FlyoutImageView : public QWidget {
 public:
  FlyoutImageView(TPreviewDesigner& designer, QWidget* parent) : QWidget(parent), m_designer(designer) {
    setObjectName(QStringLiteral("FlyOutImage"));
    setFixedSize(kFlyoutSurfaceSize, kFlyoutSurfaceSize);
    // Without tracking, Qt reports moves only while a button is held. A merge selection can stay
    // active after the button is released, and its outline must still follow the pointer then.
    setMouseTracking(true);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    // Drawn unscaled at the origin, so a position in this widget is also a position on the surface
    // and can be compared with the renderer's cell areas as it stands.
    painter.drawImage(0, 0, m_designer.Surface());
  }
  void mousePressEvent(QMouseEvent* event) override {
    m_designer.FlyOutImageMouseDown(event->button(), event->position().toPoint());
  }
  void mouseMoveEvent(QMouseEvent* event) override { m_designer.FlyOutImageMouseMove(event->position().toPoint()); }
  void mouseReleaseEvent(QMouseEvent* event) override { m_designer.FlyOutImageMouseUp(event->button()); }
  void contextMenuEvent(QContextMenuEvent* event) override {
    m_designer.PopupMenu1Popup(event->pos());
    // Accepting ends the event here; otherwise Qt would offer it to the parent widgets as well.
    event->accept();
  }

 private:
  TPreviewDesigner& m_designer;
};

namespace {

using document::ThemeVariables;

// Pairs the caption in the icon box with the theme key it stands for. The order of the rows is the
// index order of that box, and IconKeyOf reads the key by the same index, so kIconKindCount must
// not exceed the number of rows.
constexpr const char* kIconKinds[][2] = {
    {"Read icon", "flyout_icons_read"},
    {"Unread icon", "flyout_icons_unread"},
    {"Importancy lowest icon", "flyout_icons_importancy_lowest"},
    {"importancy low icon", "flyout_icons_importancy_low"},
    {"importancy normal icon", "flyout_icons_importancy_normal"},
    {"importancy high icon", "flyout_icons_importancy_high"},
    {"importancy highest icon", "flyout_icons_importancy_highest"},
    {"Attachments icon", "flyout_icons_attachments"},
    {"No attachments icon", "flyout_icons_noattachments"},
};

constexpr char kImageFilter[] = "Portable Network Graphic|*.png";
constexpr char kSelectImage[] = "Select Image";
constexpr int kScrollStep = 25;  // ScrollBar1 moves the surface by this many pixels per step

// The stored text of occurrence 0 of a key, case as written; none when the theme lacks the key.
std::optional<QString> RawValue(const ThemeVariables& document, const QString& key) {
  for (const document::TThemeVariable& variable : document.List())
    if (document::SameKey(variable.key, key)) return variable.value;
  return std::nullopt;
}

QLineEdit* Edit(QWidget* parent, const char* name, bool digitsOnly = false) {
  auto* edit = new QLineEdit(parent);
  edit->setObjectName(QString::fromLatin1(name));
  // Zero to five digits are accepted, so an emptied box still counts as valid input and reports
  // editingFinished, while a sixth digit cannot be typed. The box owns its validator.
  if (digitsOnly)
    edit->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,5}")), edit));
  return edit;
}

QLabel* Caption(QWidget* parent, const QString& text, int x, int y) {
  auto* label = new QLabel(text, parent);
  label->move(x, y);
  return label;
}

QPushButton* Button(QWidget* parent, const char* name, const QString& text) {
  auto* button = new QPushButton(text, parent);
  button->setObjectName(QString::fromLatin1(name));
  return button;
}

// The flyout's frame as the gadget draws its chrome: a dark rounded border with a light inner
// edge and the joint where the side picture meets it.
QPixmap FrameOf(QSize size) {
  QPixmap frame(size);
  // A new pixmap has undefined contents. The black also remains visible in the corners outside the
  // rounded border, where it matches the panel behind.
  frame.fill(Qt::black);
  QPainter painter(&frame);
  painter.setRenderHint(QPainter::Antialiasing);
  // Moving in by half a pixel puts the one-pixel pen on pixel centres: a frame 500 wide gets edges
  // at 0.5 and 499.5, which keeps the straight lines sharp under antialiasing.
  const QRectF outer = QRectF(QPointF(0.5, 0.5), QSizeF(size) - QSizeF(1, 1));
  painter.setPen(QPen(QColor(90, 96, 110), 1));
  painter.setBrush(QColor(28, 30, 36));
  painter.drawRoundedRect(outer, 8, 8);
  painter.setPen(QPen(QColor(150, 160, 180), 1));
  painter.setBrush(Qt::NoBrush);
  painter.drawRoundedRect(outer.adjusted(4, 4, -4, -4), 5, 5);
  // The joint covers rows 174 to 196 (174 + 23 = 197), so a frame no taller than that goes without
  // it. LayoutDesignView asks for at least 400 rows, so its frames have the joint.
  if (size.height() > 197) {
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(70, 76, 90));
    painter.drawRect(QRectF(size.width() - 6, 174, 6, 23));
  }
  return frame;
}

}  // namespace

// The picture is painted on the first call and kept for the life of the program, so callers may
// hold the reference. It draws text, so the first call needs a running QGuiApplication.
const QImage& SidePicture() {
  static const QImage picture = [] {
    QImage image(148, 203, QImage::Format_RGB32);
    image.fill(Qt::black);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    // An envelope over a soft glow: the gadget's own sign.
    QRadialGradient glow(74, 80, 70);
    glow.setColorAt(0, QColor(60, 90, 140));
    glow.setColorAt(1, Qt::black);
    painter.fillRect(image.rect(), glow);
    painter.setPen(QPen(QColor(220, 225, 235), 3));
    painter.setBrush(QColor(245, 240, 225));
    painter.drawRoundedRect(QRectF(24, 50, 100, 64), 6, 6);
    painter.drawPolyline(QPolygonF({QPointF(26, 54), QPointF(74, 90), QPointF(122, 54)}));
    painter.setPen(QColor(200, 210, 230));
    painter.setFont(QFont(QStringLiteral("DejaVu Sans"), 9));
    painter.drawText(QRectF(0, 140, 148, 40), Qt::AlignCenter, QStringLiteral("Flyout preview"));
    return image;
  }();
  return picture;
}

QString IconKeyOf(int iconKind) {
  // The combo box reports -1 when nothing is chosen; that and other kinds out of range give an
  // empty key instead of reading past the table.
  if (iconKind < 0 || iconKind >= kIconKindCount) return {};
  return QString::fromLatin1(kIconKinds[iconKind][1]);
}

// The document is held by reference and must outlive the window. The dialogs are created once as
// children, reused for each question and deleted with the window. Service callbacks may be unset:
// a missing picker counts as nothing picked, a missing confirmation as no, and a missing inform
// drops the message.
TPreviewDesigner::TPreviewDesigner(ThemeVariables& document, FlyoutDesignerServices services, QWidget* parent)
    : QWidget(parent, Qt::Window), m_document(document), m_services(std::move(services)) {
  setObjectName(QStringLiteral("PreviewDesigner"));
  setWindowTitle(tr("Flyout designer"));
  setFixedSize(1006, 744);
  BuildControls();
  BuildMenu();
  m_newTableQuery = new TNewTableQuery(this);
  m_adjust = new TAdjustWidthAndHeight(this);
  m_contentEditor = new TFlyoutContentEditor(this);
  m_colorChooser = new TColorChooser(this);
  m_fontPicker = new TFontPicker(this);
  m_colorChooser->SetPictureSource([this] {
    return m_services.pickThemeFile ? m_services.pickThemeFile(QString::fromLatin1(kImageFilter), tr(kSelectImage))
                                    : QString();
  });

  ContentEditorServices editor;
  editor.confirm = [this](const QString& question) {
    return m_services.confirm && m_services.confirm(m_contentEditor, question);
  };
  editor.inform = [this](const QString& message) {
    if (m_services.inform) m_services.inform(m_contentEditor, message);
  };
  editor.iconFile = [this](const QString& key) { return RawValue(m_document, key).value_or(QString()); };
  // Button2Click stores the picked file under the kind the icon box shows, so the box is stepped
  // through the kinds and the picker opened when the wanted key comes up. The loop does not stop
  // there, and the box ends on the last kind.
  editor.defineIcon = [this](const QString& key) {
    for (int kind = 0; kind < kIconKindCount; ++kind) {
      m_iconKindCombo->setCurrentIndex(kind);
      if (IconKeyOf(kind) == key) Button2Click();
    }
  };
  // With no theme folder the answer is no, before any name is resolved. The cache is a fresh local
  // one, so the lookup does not touch the renderer's pictures.
  editor.themeFileExists = [this](const QString& name) {
    canvas::PictureCache files;
    files.SetThemeFolder(ThemeFolder());
    return !ThemeFolder().isEmpty() && !files.ResolvePath(name).isEmpty();
  };
  editor.pickPicture = [this] {
    return m_services.pickThemeFile ? m_services.pickThemeFile(QString::fromLatin1(kImageFilter), tr(kSelectImage))
                                    : QString();
  };
  // The sample context holds only a pointer to these counts, and both the renderer and the content
  // editor receive it. Static storage keeps the pointer valid for as long as either may use it.
  static const canvas::SampleCounts counts = canvas::SampleCounts::Fixed(1);
  editor.samples.counts = &counts;
  m_renderer.SetSampleContext(editor.samples);
  editor.reader = m_services.reader;
  // The services are moved out here, so whatever else needs them, such as the sample context given
  // to the renderer above, has to take its copy first.
  m_contentEditor->SetServices(std::move(editor));

  // The adjust dialog moves within one table: column and row change, the table index stays.
  // Refresh gives the dialog the sizes of the new cell, and the redraw moves the markers on the
  // surface.
  connect(m_adjust, &TAdjustWidthAndHeight::targetMoved, this, [this](int column, int row) {
    m_adjustTarget.column = column;
    m_adjustTarget.row = row;
    const FlyoutTableList& tables = Tables();
    if (m_adjustTarget.table < static_cast<int>(tables.size())) m_adjust->Refresh(tables[m_adjustTarget.table], column, row);
    DrawFlyout();
  });
  // Applies sizes while the dialog is still open, so the drawing follows the typing. The table and
  // cell are checked again against the freshly loaded tables, and a target that has gone stores
  // nothing.
  connect(m_adjust, &TAdjustWidthAndHeight::sizesEdited, this, [this](int column, int row, int width, int height) {
    const int index = m_adjustTarget.table;
    EditTables(tr("Adjust size"), [&](FlyoutTables& flyout) {
      if (index >= static_cast<int>(flyout.tables.size())) return false;
      TTable& table = flyout.tables[index];
      if (!table.Contains(column, row)) return false;
      table.ColumnWidths[column] = width;
      // For a special row only the column width is taken; its height is left as it was.
      if (!table.IsSpecialRow(row)) table.RowHeights[row] = height;
      return true;
    });
    DrawFlyout();
  });
  connect(&m_document, &ThemeVariables::changed, this, &TPreviewDesigner::DocumentChanged);
}

// Ends a paint stroke that is still open while the other members are alive.
TPreviewDesigner::~TPreviewDesigner() { m_paintStroke.reset(); }

QWidget* TPreviewDesigner::FlyOutImage() const { return m_flyOutImage; }

// Finds an entry at any depth by its object name, which is given in the command table of
// BuildMenu. An unknown name gives null, so a name changed there must be changed at the callers
// too.
QAction* TPreviewDesigner::MenuAction(const QString& name) const { return m_popupMenu->findChild<QAction*>(name); }

// Places the controls at fixed positions, except the flyout area, its scroll bar and the frame
// pictures. Those depend on the flyout's size and the design view's scroll bars and are placed by
// LayoutDesignView.
void TPreviewDesigner::BuildControls() {
  m_designPanel = new QWidget(this);
  m_designPanel->setObjectName(QStringLiteral("Panel1"));
  m_designPanel->setGeometry(8, 8, 761, 705);
  m_designPanel->setAutoFillBackground(true);
  QPalette black = m_designPanel->palette();
  black.setColor(QPalette::Window, Qt::black);
  m_designPanel->setPalette(black);
  m_frameImage = new QLabel(m_designPanel);
  m_frameImage->setObjectName(QStringLiteral("Image2"));
  m_frameSideImage = new QLabel(m_designPanel);
  m_frameSideImage->setObjectName(QStringLiteral("Image1"));
  m_flyoutArea = new QWidget(m_designPanel);
  m_flyoutArea->setObjectName(QStringLiteral("FlyoutArea"));
  m_flyoutArea->setAutoFillBackground(true);
  // Child widgets inherit the panel's black palette, so the area needs its own white, and
  // autoFillBackground to have it painted.
  QPalette white = m_flyoutArea->palette();
  white.setColor(QPalette::Window, Qt::white);
  m_flyoutArea->setPalette(white);
  m_flyOutImage = new FlyoutImageView(*this, m_flyoutArea);
  m_flyoutScroll = new QScrollBar(Qt::Vertical, m_flyoutArea);
  m_flyoutScroll->setObjectName(QStringLiteral("ScrollBar1"));
  // At the last step the surface has moved up by at most kFlyoutSurfaceSize - 100 pixels, so at
  // least its bottom 100 rows have not been scrolled past.
  m_flyoutScroll->setRange(0, (kFlyoutSurfaceSize - 100) / kScrollStep);
  // The image widget itself is moved under the area that clips it: position 4 puts it at y = -100.
  // Mouse positions are relative to that widget, so they remain surface pixels and need no
  // correction for scrolling.
  connect(m_flyoutScroll, &QScrollBar::valueChanged, this,
          [this](int position) { m_flyOutImage->move(0, -kScrollStep * position); });
  m_hScrollbar = new QScrollBar(Qt::Horizontal, this);
  m_hScrollbar->setObjectName(QStringLiteral("HScrollbar"));
  m_hScrollbar->setGeometry(8, 715, 761, 17);
  m_hScrollbar->setRange(0, 600);
  m_vScrollbar = new QScrollBar(Qt::Vertical, this);
  m_vScrollbar->setObjectName(QStringLiteral("VScrollbar"));
  m_vScrollbar->setGeometry(771, 8, 17, 705);
  m_vScrollbar->setRange(0, 600);
  // Both bars count in pixels, which LayoutDesignView subtracts from the frame's origin; a change
  // of either lays out the whole design view again.
  connect(m_hScrollbar, &QScrollBar::valueChanged, this, &TPreviewDesigner::LayoutDesignView);
  connect(m_vScrollbar, &QScrollBar::valueChanged, this, &TPreviewDesigner::LayoutDesignView);

  const int left = 800;
  const int width = 196;
  Caption(this, tr("New table"), left, 8);
  m_newTableList = new QListWidget(this);
  m_newTableList->setObjectName(QStringLiteral("ListView2"));
  // The position in this list is what ListView2Click goes by: row 0 is blank and does nothing, row
  // 1 makes a generic table and row 2 a mail table.
  m_newTableList->addItems({QString(), tr("New Generic Element"), tr("New Mail Element")});
  m_newTableList->setGeometry(left, 26, width, 64);
  // itemClicked also comes for an entry that is already selected, so the same kind of table can be
  // added twice in a row. A signal for a changed selection would miss the second click.
  connect(m_newTableList, &QListWidget::itemClicked, this,
          [this](QListWidgetItem* item) { ListView2Click(m_newTableList->row(item)); });

  Caption(this, tr("Preview Window Width"), left, 100);
  m_widthEdit = Edit(this, "Edit1", true);
  m_widthEdit->setGeometry(left, 118, width, 22);
  Caption(this, tr("Preview Window Height"), left, 146);
  m_heightEdit = Edit(this, "Edit2", true);
  m_heightEdit->setGeometry(left, 164, width, 22);
  connect(m_widthEdit, &QLineEdit::editingFinished, this, &TPreviewDesigner::StoreFlyoutSize);
  connect(m_heightEdit, &QLineEdit::editingFinished, this, &TPreviewDesigner::StoreFlyoutSize);

  Caption(this, tr("Preview Color"), left, 192);
  m_colorEdit = Edit(this, "Edit4");
  m_colorEdit->setGeometry(left, 210, width - 30, 22);
  auto* colorButton = Button(this, "Button1", QStringLiteral("..."));
  colorButton->setGeometry(left + width - 26, 210, 26, 22);
  // Enter stores the text through editingFinished below and leaves it selected, ready to be typed
  // over.
  connect(m_colorEdit, &QLineEdit::returnPressed, m_colorEdit, &QLineEdit::selectAll);
  // The drawing takes its colour from the box and not from the document, so the redraw shows what
  // was typed even when the theme lacks the key and StoreValue writes nothing.
  connect(m_colorEdit, &QLineEdit::editingFinished, this, [this] {
    StoreValue(QStringLiteral("flyout_color"), m_colorEdit->text());
    DrawFlyout();
  });
  connect(colorButton, &QPushButton::clicked, this, &TPreviewDesigner::Button1Click);

  Caption(this, tr("Number of mails"), left, 238);
  m_sampleMailsEdit = Edit(this, "Edit3", true);
  m_sampleMailsEdit->setGeometry(left, 256, width, 22);
  m_sampleMailsEdit->setText(QStringLiteral("1"));
  // The number of sample mails belongs to the preview alone; it is not stored in the theme, so a
  // redraw is enough.
  connect(m_sampleMailsEdit, &QLineEdit::editingFinished, this, &TPreviewDesigner::DrawFlyout);

  Caption(this, tr("Icons"), left, 284);
  m_iconKindCombo = new QComboBox(this);
  m_iconKindCombo->setObjectName(QStringLiteral("ComboBox1"));
  // Filled before the change signal is connected: adding the first item already changes the
  // current index, and ComboBox1Change writes to the file box, which does not exist yet.
  for (const auto& kind : kIconKinds) m_iconKindCombo->addItem(QString::fromLatin1(kind[0]));
  m_iconKindCombo->setGeometry(left, 302, width, 24);
  m_iconFileEdit = Edit(this, "Edit5");
  m_iconFileEdit->setGeometry(left, 330, width - 30, 22);
  auto* iconButton = Button(this, "Button2", QStringLiteral("..."));
  iconButton->setGeometry(left + width - 26, 330, 26, 22);
  connect(m_iconKindCombo, &QComboBox::currentIndexChanged, this, &TPreviewDesigner::ComboBox1Change);
  // The kind is read when the editing ends, so the text goes to the key of the icon shown in the
  // combo box at that moment.
  connect(m_iconFileEdit, &QLineEdit::editingFinished, this,
          [this] { StoreValue(IconKeyOf(m_iconKindCombo->currentIndex()), m_iconFileEdit->text()); });
  connect(iconButton, &QPushButton::clicked, this, &TPreviewDesigner::Button2Click);

  Caption(this, tr("Download Message"), left, 360);
  m_downloadInfoEdit = Edit(this, "Edit6");
  m_downloadInfoEdit->setGeometry(left, 378, width, 22);
  m_placeholderCombo = new QComboBox(this);
  m_placeholderCombo->setObjectName(QStringLiteral("ComboBox2"));
  // Button3Click hands the chosen text to TokenOf to get what it appends, so these strings are
  // data as well as captions and are not passed through tr.
  m_placeholderCombo->addItems({QStringLiteral("%dst% = Status Text"), QStringLiteral("%dsp% =Status Percentage")});
  m_placeholderCombo->setGeometry(left, 404, width - 56, 24);
  auto* addButton = Button(this, "Button3", tr("Add"));
  addButton->setGeometry(left + width - 52, 404, 52, 24);
  connect(m_downloadInfoEdit, &QLineEdit::returnPressed, m_downloadInfoEdit, &QLineEdit::selectAll);
  connect(m_downloadInfoEdit, &QLineEdit::editingFinished, this, &TPreviewDesigner::StoreDownloadInfo);
  connect(addButton, &QPushButton::clicked, this, &TPreviewDesigner::Button3Click);
  GiveToolTips(this, {{"Edit1", "The width of the message preview window, in pixels"},
                      {"Edit2", "The height of the message preview window, in pixels"},
                      {"Edit4", "The window's background: a colour RRGGBB, or a picture inside the theme folder"},
                      {"Button1", "Choose the background colour or picture"},
                      {"Edit3", "How many sample mails the preview shows"},
                      {"ComboBox1", "Which message icon the file beside it is for"},
                      {"Edit5", "The icon's picture, inside the theme folder"},
                      {"Button2", "Choose the icon's picture"},
                      {"Edit6", "What the window says while a message is being downloaded"},
                      {"ComboBox2", "The download placeholders; Add appends the one chosen"},
                      {"Button3", "Append the chosen placeholder to the download message"}});
}

namespace {

// Runs change on the context cell's table when the table is still there.
EditResult OnTableOf(FlyoutTables& flyout, const TCellArea& area, const std::function<void(TTable&)>& change) {
  if (area.TableIndex >= static_cast<int>(flyout.tables.size())) return EditResult::Unchanged;
  change(flyout.tables[area.TableIndex]);
  // The callback has no way to refuse, so the result is Changed and the tables are stored even if
  // it set the values that were already there.
  return EditResult::Changed;
}

// Runs change on the context cell's table when the cell still exists as it was drawn.
EditResult OnCell(FlyoutTables& flyout, const TCellArea& area, const std::function<void(TTable&)>& change) {
  if (area.TableIndex >= static_cast<int>(flyout.tables.size())) return EditResult::Unchanged;
  TTable& table = flyout.tables[area.TableIndex];
  // The area describes the cell at the time of drawing. Rows or columns may have gone since, for
  // example by an undo, and Cell must not be asked for a place outside the table.
  if (!table.Contains(area.Column, area.Row)) return EditResult::Unchanged;
  change(table);
  return EditResult::Changed;
}

// The same for an edit that may be refused or change nothing.
EditResult EditCell(FlyoutTables& flyout, const TCellArea& area, EditResult (*change)(TTable&)) {
  if (area.TableIndex >= static_cast<int>(flyout.tables.size())) return EditResult::Unchanged;
  TTable& table = flyout.tables[area.TableIndex];
  return table.Contains(area.Column, area.Row) ? change(table) : EditResult::Unchanged;
}

using Follows = TPreviewDesigner::ViewFollows;

// The menu's edits that ask nothing first (made when used: no static constructors).
TPreviewDesigner::CellEdit MoveTableUpEdit() {
  // The label is only marked for translation here; EditAt translates it when the edit runs. The
  // last argument is the direction in the list of tables, -1 towards the front.
  return {QT_TR_NOOP("Move table up"),
          [](FlyoutTables& flyout, const TCellArea& at) { return MoveTable(flyout.tables, at.TableIndex, -1); }};
}
TPreviewDesigner::CellEdit MoveTableDownEdit() {
  return {QT_TR_NOOP("Move table down"),
          [](FlyoutTables& flyout, const TCellArea& at) { return MoveTable(flyout.tables, at.TableIndex, +1); }};
}
TPreviewDesigner::CellEdit AddColumnEdit() {
  return {QT_TR_NOOP("Add column"),
          [](FlyoutTables& flyout, const TCellArea& at) { return OnCell(flyout, at, [](TTable& t) { AddColumn(t); }); },
          Follows::Layout};
}
// The change takes the last column, whichever cell the menu was opened on; PopupMenu1Popup
// therefore enables the entry on cells of the last column only. A refusal is reported with
// kCannotDeleteMerged.
TPreviewDesigner::CellEdit DeleteColumnEdit() {
  return {QT_TR_NOOP("Delete column"),
          [](FlyoutTables& flyout, const TCellArea& at) { return EditCell(flyout, at, DeleteLastColumn); },
          Follows::Layout, kCannotDeleteMerged};
}
TPreviewDesigner::CellEdit AddRowEdit() {
  return {QT_TR_NOOP("Add row"),
          [](FlyoutTables& flyout, const TCellArea& at) { return OnCell(flyout, at, [](TTable& t) { AddRow(t); }); },
          Follows::Layout};
}
TPreviewDesigner::CellEdit DeleteRowEdit() {
  return {QT_TR_NOOP("Delete row"),
          [](FlyoutTables& flyout, const TCellArea& at) { return EditCell(flyout, at, DeleteLastRow); },
          Follows::Layout, kCannotDeleteMerged};
}
// Only empties the cell. The copying half of the cut is done by CutContent before it runs this
// edit.
TPreviewDesigner::CellEdit ClearContentEdit() {
  return {QT_TR_NOOP("Cut content"), [](FlyoutTables& flyout, const TCellArea& at) {
            return OnCell(flyout, at, [&](TTable& t) { ClearCellContent(t.Cell(at.Column, at.Row)); });
          }};
}

}  // namespace

// Builds the menu from one table of entries, each with a submenu, an object name, a caption and a
// function taking the context cell. A new entry needs a row here, and a rule in PopupMenu1Popup if
// it is not to be enabled on every cell.
void TPreviewDesigner::BuildMenu() {
  m_popupMenu = new QMenu(this);
  m_popupMenu->setObjectName(QStringLiteral("PopupMenu1"));
  QMenu* cell = m_popupMenu->addMenu(tr("Cell tools"));
  QMenu* table = m_popupMenu->addMenu(tr("Table tools"));
  QMenu* borders = table->addMenu(tr("Borders"));
  QMenu* sizes = m_popupMenu->addMenu(tr("Columns/Rows"));
  using Area = const TCellArea&;
  // What each entry does to the cell the menu was opened on. The object names are how the
  // menu's state and the tests find an entry.
  const struct {
    QMenu* menu;
    const char* name;
    QString text;
    std::function<void(Area)> run;
  } commands[] = {
      {cell, "FormatCell", tr("Format..."), [this](Area area) { FormatCell(area); }},
      {cell, "CellBackground", tr("Background..."), [this](Area area) { CellBackground(area); }},
      {cell, "EditContent", tr("Edit Content..."), [this](Area area) { EditContent(area); }},
      {borders, "SetLightBorder", tr("Set Light Border..."), [this](Area area) { SetBorder(area, true, false); }},
      {borders, "SetDarkBorder", tr("Set Dark Border..."), [this](Area area) { SetBorder(area, false, true); }},
      {borders, "SetBothBorders", tr("Set Both Borders..."), [this](Area area) { SetBorder(area, true, true); }},
      {table, "TableBackground", tr("Background..."), [this](Area area) { TableBackground(area); }},
      {table, "FormatTable", tr("Format..."), [this](Area area) { FormatTable(area); }},
      {table, "MoveUp", tr("Move Up"), [this](Area area) { EditAt(area, MoveTableUpEdit()); }},
      {table, "MoveDown", tr("Move Down"), [this](Area area) { EditAt(area, MoveTableDownEdit()); }},
      {table, "AutomaticResize", tr("Automatic Resize"), [this](Area area) { AutomaticResizeTable(area); }},
      {table, "DeleteTable", tr("Delete Table"), [this](Area area) { DeleteTableAt(area); }},
      {sizes, "AddColumn", tr("Add Column"), [this](Area area) { EditAt(area, AddColumnEdit()); }},
      {sizes, "DeleteColumn", tr("Delete Column"), [this](Area area) { EditAt(area, DeleteColumnEdit()); }},
      {sizes, "AddRow", tr("Add Row"), [this](Area area) { EditAt(area, AddRowEdit()); }},
      {sizes, "DeleteRow", tr("Delete Row"), [this](Area area) { EditAt(area, DeleteRowEdit()); }},
      {m_popupMenu, "FormatPainter", tr("Format Painter"), [this](Area area) { FormatPainter(area); }},
      {m_popupMenu, "AdjustWidthsHeights", tr("Adjust Widths/Heights..."),
       [this](Area area) { AdjustWidthsHeights(area); }},
      {m_popupMenu, "CutContent", tr("Cut Content"), [this](Area area) { CutContent(area); }},
      {m_popupMenu, "CopyContent", tr("Copy Content"), [this](Area area) { CopyContent(area); }},
      {m_popupMenu, "PasteContent", tr("Paste Content"), [this](Area area) { PasteContent(area); }},
  };
  for (const auto& command : commands) {
    QAction* action = command.menu->addAction(command.text);
    action->setObjectName(QString::fromLatin1(command.name));
    // The submenu goes on showing the action; only the ownership moves.
    action->setParent(m_popupMenu);  // found by name through the top menu
    // The function is copied into the connection because the command table is gone once BuildMenu
    // returns. ContextCell is asked at the click, so an entry triggered without a cell does
    // nothing.
    connect(action, &QAction::triggered, this, [this, run = command.run] {
      if (const TCellArea* area = ContextCell()) run(*area);
    });
  }
  m_formatPainter = MenuAction(QStringLiteral("FormatPainter"));
  m_formatPainter->setCheckable(true);
  // Checked with no cell to take the format from, the painter has nothing to paint.
  connect(m_formatPainter, &QAction::triggered, this, [this] {
    if (!ContextCell()) m_formatPainter->setChecked(false);
  });
}

// Either action may be null and is then left out. addAction does not take ownership, so both keep
// the parent they came with.
void TPreviewDesigner::AddEditActions(QAction* undo, QAction* redo) {
  m_popupMenu->addSeparator();
  for (QAction* action : {undo, redo}) {
    if (!action) continue;
    // Adding the action to the window itself makes its shortcut work here, not just its menu
    // entry.
    addAction(action);
    m_popupMenu->addAction(action);
  }
}

// Reads the document only when the cache is stale. The result refers to m_flyout, which the next
// reload overwrites, so references into it must not be kept across an edit; the dialog methods
// copy what they need for that reason.
const FlyoutTableList& TPreviewDesigner::Tables() {
  if (m_stale) {
    m_flyout = LoadFlyoutTables(m_document);
    m_stale = false;
  }
  return m_flyout.tables;
}

void TPreviewDesigner::DocumentChanged() {
  if (m_stale) return;  // a redraw is on its way
  // The flag does two jobs: it makes Tables() reload, and it says that a redraw is already due.
  // Code that sets it directly must therefore redraw itself; otherwise the flag stays set and
  // later document changes schedule nothing.
  m_stale = true;
  // One redraw for a burst of changes (a stored table rewrites many rows).
  QTimer::singleShot(0, this, [this] {
    // A hidden window skips the redraw and stays marked stale; FormShow brings boxes and tables up
    // to date at the next show.
    if (!isVisible()) return;
    RefreshBoxes();
    LayoutDesignView();
  });
}

// The one path by which table edits reach the document. The change works on a fresh copy, not on
// the cache, and returns false to store nothing, so a refused edit leaves the theme as it was.
// Redrawing is left to the caller, which knows whether the layout has to follow.
void TPreviewDesigner::EditTables(const QString& label, const std::function<bool(FlyoutTables&)>& change) {
  {
    document::EditStep step(m_document, label);
    FlyoutTables flyout = LoadFlyoutTables(m_document);
    if (change(flyout)) StoreFlyoutTables(m_document, flyout);
  }
  // Set after the step has closed, so tables that were read while the rows were still being
  // written are dropped too.
  m_stale = true;
}

void TPreviewDesigner::Tell(const QString& message) {
  if (m_services.inform) m_services.inform(this, message);
}

QString TPreviewDesigner::ThemeFolder() const { return m_services.themeFolder ? m_services.themeFolder() : QString(); }

void TPreviewDesigner::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  FormShow();
}

void TPreviewDesigner::hideEvent(QHideEvent* event) {
  // A stroke cut short by closing still ends as one step.
  m_paintStroke.reset();
  // The release may not reach a window that is hidden. A left button still counted as down would
  // make the next plain move paint or start a merge.
  m_leftDown = false;
  QWidget::hideEvent(event);
}

void TPreviewDesigner::closeEvent(QCloseEvent* event) {
  QWidget::closeEvent(event);
  emit closed();
}

// RefreshBoxes comes first because it sets the flyout size and the renderer's theme folder, on
// which the drawing below depends. Marking the tables stale makes that drawing read them from the
// document again.
void TPreviewDesigner::FormShow() {
  RefreshBoxes();
  m_renderer.Revalidate();
  m_stale = true;
  LayoutDesignView();
}

void TPreviewDesigner::RefreshBoxes() {
  // A box the author is typing in keeps its text; it is stored when the author leaves it.
  const auto show = [](QLineEdit* box, const QString& text) {
    // Unchanged text is not set again, which would move the cursor and clear the box's own undo
    // history. setText does not raise editingFinished, so filling the boxes stores nothing.
    if (!box->hasFocus() && box->text() != text) box->setText(text);
  };
  FlyoutWidth = canvas::ReadLenientNumber(m_document.GetVariable(QStringLiteral("flyout_width")));
  FlyoutHeight = canvas::ReadLenientNumber(m_document.GetVariable(QStringLiteral("flyout_height")));
  show(m_widthEdit, QString::number(FlyoutWidth));
  show(m_heightEdit, QString::number(FlyoutHeight));
  // Without a stored colour the box shows FFFFFF. This is for display only: StoreValue does not
  // add the missing key.
  show(m_colorEdit, RawValue(m_document, QStringLiteral("flyout_color")).value_or(QStringLiteral("FFFFFF")));
  show(m_iconFileEdit, RawValue(m_document, IconKeyOf(m_iconKindCombo->currentIndex())).value_or(QString()));
  show(m_downloadInfoEdit, m_document.GetVariable(QStringLiteral("flyout_message_download_info")));
  m_renderer.SetThemeFolder(ThemeFolder());
}

// Places the frame, the side picture and the flyout area from the flyout size and the two scroll
// bars. With a 400 x 300 flyout and both bars at 0, the frame is at (24, 17), 415 wide and 400
// high (324 raised to the minimum), the side picture starts at x = 439, and the flyout area is at
// (34, 27).
void TPreviewDesigner::LayoutDesignView() {
  const int width = std::clamp(FlyoutWidth, 0, kFlyoutSurfaceSize);
  const int height = std::clamp(FlyoutHeight, 0, kFlyoutSurfaceSize);
  const QRect frame(24 - m_hScrollbar->value(), 17 - m_vScrollbar->value(), width + 15, std::max(height + 24, 400));
  m_frameImage->setGeometry(frame);
  // QRect::right() is the last column inside the frame, hence the + 1 to start directly beside it.
  m_frameSideImage->setGeometry(frame.right() + 1, frame.top(), 150, frame.height());
  // The frame is laid out again on every move of a held button; its pictures change only with
  // the flyout's size.
  if (m_frameImage->pixmap().size() != frame.size()) {
    m_frameImage->setPixmap(FrameOf(frame.size()));
    QPixmap side(m_frameSideImage->size());
    side.fill(Qt::black);
    // The 148-pixel picture leaves one black column on either side of the 150-pixel label. The
    // temporary painter ends with this statement, before the pixmap is handed over.
    QPainter(&side).drawImage(1, 0, SidePicture());
    m_frameSideImage->setPixmap(side);
  }
  m_flyoutArea->setGeometry(frame.left() + 10, frame.top() + 10, width, height);
  // Stands at the right edge of the area, 17 pixels wide; in a flyout narrower than that it starts
  // at the left edge instead of outside.
  m_flyoutScroll->setGeometry(std::max(width - 17, 0), 0, 17, height);
  m_flyoutArea->raise();
  DrawFlyout();
}

int TPreviewDesigner::SampleMails() const { return canvas::ReadLenientNumber(m_sampleMailsEdit->text()); }

void TPreviewDesigner::ShowMail(const std::vector<document::RealMailbox>* mail) {
  // Starting from the current context keeps the other sample settings, such as the counts set in
  // the constructor.
  canvas::SampleContext samples = m_renderer.Samples();
  // Only the pointer is passed on, so the caller must keep the mailboxes alive until another call
  // replaces them.
  samples.mail = mail;
  m_renderer.SetSampleContext(samples);
  DrawFlyout();
}

// Collects the current state into a scene, has it rendered and schedules a repaint of the widget.
// Rendering also rebuilds the renderer's cell areas, so pointers into them, such as those from
// AreaAt, are not valid after this call.
void TPreviewDesigner::DrawFlyout() {
  FlyoutScene scene;
  scene.tables = &Tables();
  scene.flyoutColor = m_colorEdit->text();
  scene.mails = SampleMails();
  scene.selection = m_selection;
  scene.adjust = m_adjustTarget;
  // Taken from the dialog at each drawing, so the visible flag kept in m_adjustTarget has no
  // effect and the markers vanish with the dialog.
  scene.adjust.visible = m_adjust->isVisible();
  m_renderer.DrawFlyout(scene);
  m_flyOutImage->update();
}

// Where areas overlap the last one in the list wins, the same choice PopupMenu1Popup makes. Gives
// null when the position is on no cell.
const TCellArea* TPreviewDesigner::AreaAt(QPoint at) const {
  const TCellArea* last = nullptr;
  for (const TCellArea& area : m_renderer.CellAreas())
    if (area.Contains(at.x(), at.y())) last = &area;
  return last;
}

void TPreviewDesigner::FlyOutImageMouseDown(Qt::MouseButton button, QPoint at) {
  // Set before TrackPointer runs, which works from m_pointer and the button flags and takes no
  // arguments.
  m_pointer = at;
  if (button == Qt::LeftButton) m_leftDown = true;
  // The step is opened at the press and held until the release, so the cells painted in between
  // become one undo step. It has to exist before TrackPointer paints the first of them.
  if (button == Qt::LeftButton && m_formatPainter->isChecked() && !m_paintStroke)
    m_paintStroke = std::make_unique<document::EditStep>(m_document, tr("Format painter"));
  if (button == Qt::RightButton) m_rightDown = true;
  TrackPointer();
}

void TPreviewDesigner::FlyOutImageMouseMove(QPoint at) {
  TrackPointer();
  m_pointer = at;
}

void TPreviewDesigner::FlyOutImageMouseUp(Qt::MouseButton button) {
  if (button == Qt::RightButton) m_rightDown = false;
  if (button != Qt::LeftButton) return;
  m_leftDown = false;
  m_paintStroke.reset();
  if (!m_selection.active) return;
  const TCellArea* area = AreaAt(m_pointer);
  // A merge runs to the right and downwards within one table. With a start at column 1, row 1, a
  // release over column 0, another table or no cell ends nothing, and the selection can still be
  // finished by a later click.
  if (!area || area->TableIndex != m_selection.table || area->Column < m_selection.startColumn ||
      area->Row < m_selection.startRow) {
    DrawFlyout();  // the selection stays active
    return;
  }
  const MergeSelection selection = m_selection;
  // Copied out because area points into the renderer's list, which is rebuilt by drawing.
  const int endColumn = area->Column, endRow = area->Row;
  EditResult result = EditResult::Unchanged;
  EditTables(tr("Merge cells"), [&](FlyoutTables& flyout) {
    if (selection.table >= static_cast<int>(flyout.tables.size())) return false;
    // The result is kept outside the callback, since EditTables passes nothing back and a refusal
    // has to be told to the user afterwards.
    result = MergeCells(flyout.tables[selection.table], selection.startColumn, selection.startRow, endColumn, endRow);
    return result == EditResult::Changed;
  });
  // The selection ends whether or not the cells were merged, so a refused merge has to be started
  // afresh.
  m_selection.active = false;
  if (result == EditResult::Refused) {
    Tell(tr(kAreaAlreadyMerged));
    DrawFlyout();
    return;
  }
  LayoutDesignView();
}

// Carries out what the pointer does at m_pointer, for presses and moves alike. With the format
// painter checked, a held left button paints the source's format onto the cells hit; otherwise it
// unmerges a cell or starts a selection, and an active selection follows the pointer.
void TPreviewDesigner::TrackPointer() {
  // The areas are rebuilt by every drawing; work on the ones under the pointer now.
  std::vector<TCellArea> hits;
  for (const TCellArea& area : m_renderer.CellAreas())
    if (area.Contains(m_pointer.x(), m_pointer.y())) hits.push_back(area);
  if (m_formatPainter->isChecked()) {
    if (m_leftDown) {
      const PainterSource source = m_painterSource;
      for (const TCellArea& area : hits) {
        EditTables(tr("Format painter"), [&](FlyoutTables& flyout) {
          const int count = static_cast<int>(flyout.tables.size());
          // The source was noted when the painter was switched on, and tables may have gone since;
          // the same goes for the areas hit. Both are checked against the tables just loaded.
          if (source.table >= count || area.TableIndex >= count) return false;
          const TTable& from = flyout.tables[source.table];
          TTable& to = flyout.tables[area.TableIndex];
          if (!from.Contains(source.column, source.row) || !to.Contains(area.Column, area.Row)) return false;
          // A copy, because the target can be the source cell itself or lie in the same table, and
          // PaintFormat writes to it while reading the source.
          const TAdditionalParameters sourceCell = from.Cell(source.column, source.row);
          PaintFormat(to.Cell(area.Column, area.Row), sourceCell);
          return true;
        });
      }
    }
    DrawFlyout();
    // Leaves before the merge handling, so painting over cells never merges or unmerges them.
    return;
  }
  for (const TCellArea& area : hits) {
    if (m_leftDown) {
      MergeOrUnmerge(area);
      LayoutDesignView();
    }
    if (m_selection.active) {
      // The selection can only grow right and down from its start. Started at (1, 1), a pointer
      // over column 3, row 2 extends it to there; over column 0 or another table it falls back to
      // the start cell alone.
      const bool inside = area.TableIndex == m_selection.table && area.Column >= m_selection.startColumn &&
                          area.Row >= m_selection.startRow;
      m_selection.currentColumn = inside ? area.Column : m_selection.startColumn;
      m_selection.currentRow = inside ? area.Row : m_selection.startRow;
    }
  }
  DrawFlyout();
}

// Called on each tracked event while the left button is down, so an active selection makes it
// return at once and keeps its start. Pressing on a merged cell's origin splits it; any other
// existing cell starts a selection there.
void TPreviewDesigner::MergeOrUnmerge(const TCellArea& area) {
  if (m_selection.active) return;
  const FlyoutTableList& tables = Tables();
  if (area.TableIndex >= static_cast<int>(tables.size())) return;
  const TTable& table = tables[area.TableIndex];
  if (!table.Contains(area.Column, area.Row)) return;
  if (table.Cell(area.Column, area.Row).IsMergeOrigin()) {
    EditTables(tr("Unmerge cells"), [&](FlyoutTables& flyout) {
      return UnmergeCell(flyout.tables[area.TableIndex], area.Column, area.Row) == EditResult::Changed;
    });
    return;
  }
  // The current end equals the start, so a selection covers one cell until the pointer moves on.
  m_selection = {true, area.TableIndex, area.Column, area.Row, area.Column, area.Row};
}

void TPreviewDesigner::PopupMenu1Popup(QPoint at) {
  m_pointer = at;
  const QList<QAction*> actions = m_popupMenu->findChildren<QAction*>();
  // The actions keep their state between openings, so what an earlier popup disabled is enabled
  // first and the rules below start from a clean slate.
  for (QAction* action : actions) action->setEnabled(true);
  m_contextCell = -1;
  const std::vector<TCellArea>& areas = m_renderer.CellAreas();
  // No break: of overlapping areas the last one becomes the context cell, as in AreaAt.
  for (std::size_t i = 0; i < areas.size(); ++i)
    if (areas[i].Contains(at.x(), at.y())) m_contextCell = static_cast<int>(i);
  const FlyoutTableList& tables = Tables();
  // Off the cells, or over an area whose table no longer exists, the menu still opens, but with
  // its own entries disabled.
  if (m_contextCell < 0 || areas[m_contextCell].TableIndex >= static_cast<int>(tables.size())) {
    m_contextCell = -1;
    for (QAction* action : actions) action->setEnabled(false);
  } else {
    // A copy, since the commands run later and drawings in between rebuild the renderer's areas.
    // m_contextCell then serves only as the sign that this copy is valid.
    m_contextArea = areas[m_contextCell];
    const TTable& table = tables[m_contextArea.TableIndex];
    // Deleting takes the last column and must leave one, so with five columns the entry is enabled
    // on column 4 only. The row entry below follows the same rule.
    MenuAction(QStringLiteral("DeleteColumn"))
        ->setEnabled(table.ColumnCount() >= 2 && m_contextArea.Column == table.ColumnCount() - 1);
    MenuAction(QStringLiteral("DeleteRow"))->setEnabled(table.RowCount() >= 2 && m_contextArea.Row == table.RowCount() - 1);
    // The last table cannot move down nor the first one up: of three tables, 0 and 1 can move
    // down, 1 and 2 up.
    MenuAction(QStringLiteral("MoveDown"))->setEnabled(m_contextArea.TableIndex < static_cast<int>(tables.size()) - 1);
    MenuAction(QStringLiteral("MoveUp"))->setEnabled(m_contextArea.TableIndex > 0);
  }
  // popup returns at once, unlike exec; the chosen entry runs later through its triggered signal
  // and gets its cell from ContextCell.
  m_popupMenu->popup(m_flyOutImage->mapToGlobal(at));
}

const TCellArea* TPreviewDesigner::ContextCell() const { return m_contextCell < 0 ? nullptr : &m_contextArea; }

void TPreviewDesigner::FormatCell(const TCellArea& target) {
  const TTable& table = Tables()[target.TableIndex];
  const TAdditionalParameters& cell = table.Cell(target.Column, target.Row);
  TFontChoice shown;
  // An empty font name means that the cell has no font of its own, so the dialog starts from the
  // table's font, aligned left. Accepting it gives the cell its own font, and later changes to the
  // table's font fields leave that one alone.
  if (cell.Font.Name.isEmpty()) {
    shown = {false, table.FontName, table.FontSize, table.FontColor, {}, {}, QStringLiteral("left"), cell.Font.VAlign};
  } else {
    shown = {false, cell.Font.Name, cell.Font.Size, cell.Font.Color, {}, {}, cell.Font.Align, cell.Font.VAlign};
  }
  FontPickerUse use;
  use.vAlign = true;
  const TFontChoice chosen = m_fontPicker->PickFont(shown, use);
  if (chosen.cancelled) return;
  EditAt(target,
         {"Format cell", [&](FlyoutTables& flyout, const TCellArea& at) {
            return OnCell(flyout, at, [&](TTable& t) {
              t.Cell(at.Column, at.Row).Font = {chosen.name, chosen.size, chosen.color, chosen.hAlign, chosen.vAlign};
            });
          }});
}

void TPreviewDesigner::CellBackground(const TCellArea& target) {
  const TTable& table = Tables()[target.TableIndex];
  const QString& own = table.Cell(target.Column, target.Row).Background.Color;
  // Copied before the dialog opens: own refers to the cached tables, which may be reloaded
  // meanwhile. A cell without a colour starts from the table's.
  QString color = own.isEmpty() ? table.TableColor : own;
  if (!m_colorChooser->ChooseColor(color)) return;
  EditAt(target, {"Cell background", [&](FlyoutTables& flyout, const TCellArea& at) {
                    return OnCell(flyout, at, [&](TTable& t) { t.Cell(at.Column, at.Row).Background.Color = color; });
                  }});
}

void TPreviewDesigner::EditContent(const TCellArea& target) {
  const TTable& table = Tables()[target.TableIndex];
  const TContentInfo content = table.Cell(target.Column, target.Row).Content;
  // Which kinds of content are offered depends on the table and the column, so this is set anew
  // for each cell before the dialog opens.
  m_contentEditor->SetContentTypes(AllowsSpecialContent(table, target.Column));
  m_contentEditor->SetTableWidth(table.TotalWidth());
  int type = content.ContentType;
  QString key = content.Key;
  QString value = content.Value;
  // Type, key and value go in as the present content and come back edited. On a cancelled dialog
  // nothing is stored.
  if (!m_contentEditor->EditCellContent(type, key, value, table.TableType == kMailTable)) return;
  EditAt(target, {"Edit content",
                  [&](FlyoutTables& flyout, const TCellArea& at) {
                    return OnCell(flyout, at, [&](TTable& t) {
                      SetCellContent(t, at.Column, at.Row, {type, key, value});
                      // A row of buttons keeps the height its buttons need, so the gadget lays it
                      // out as drawn.
                      if (type == kButtons) t.RowHeights[at.Row] = m_renderer.GrownRowHeights(t)[at.Row];
                    });
                  },
                  ViewFollows::Layout});
}

// With both flags set the dialog starts from the light colour and its answer goes to both borders.
// The width is a single field of the table, so setting one border's colour also sets the width of
// the other.
void TPreviewDesigner::SetBorder(const TCellArea& target, bool light, bool dark) {
  const TTable& table = Tables()[target.TableIndex];
  const QString& border = light ? table.BorderColorLight : table.BorderColorDark;
  QString color = border.isEmpty() ? table.TableColor : border;
  int width = table.BorderWidth;
  if (!m_colorChooser->ChooseColor(color, width)) return;
  EditAt(target, {"Set border", [&](FlyoutTables& flyout, const TCellArea& at) {
                    return OnTableOf(flyout, at, [&](TTable& t) {
                      t.BorderWidth = width;
                      if (light) t.BorderColorLight = color;
                      if (dark) t.BorderColorDark = color;
                    });
                  }});
}

void TPreviewDesigner::TableBackground(const TCellArea& target) {
  QString color = Tables()[target.TableIndex].TableColor;
  if (!m_colorChooser->ChooseColor(color)) return;
  EditAt(target, {"Table background", [&](FlyoutTables& flyout, const TCellArea& at) {
                    return OnTableOf(flyout, at, [&](TTable& t) { t.TableColor = color; });
                  }});
}

void TPreviewDesigner::FormatTable(const TCellArea& target) {
  const TTable& table = Tables()[target.TableIndex];
  FontPickerUse use;
  // Only name, size and colour are taken from the answer, so the picker is told to do without
  // horizontal alignment.
  use.hAlign = false;
  const TFontChoice chosen =
      m_fontPicker->PickFont({false, table.FontName, table.FontSize, table.FontColor, {}, {}, {}, {}}, use);
  if (chosen.cancelled) return;
  EditAt(target, {"Format table", [&](FlyoutTables& flyout, const TCellArea& at) {
                    return OnTableOf(flyout, at, [&](TTable& t) {
                      t.FontName = chosen.name;
                      t.FontSize = chosen.size;
                      t.FontColor = chosen.color;
                    });
                  }});
}

void TPreviewDesigner::AutomaticResizeTable(const TCellArea& target) {
  // This is the width as the theme states it, not the one LayoutDesignView clamps to the drawing
  // surface.
  const int width = FlyoutWidth;
  EditAt(target, {"Automatic resize",
                  [width](FlyoutTables& flyout, const TCellArea& at) {
                    return OnTableOf(flyout, at, [width](TTable& t) { AutomaticResize(t, width); });
                  },
                  ViewFollows::Layout});
}

void TPreviewDesigner::DeleteTableAt(const TCellArea& target) {
  const int index = target.TableIndex;
  EditTables(tr("Delete table"), [&](FlyoutTables& flyout) {
    if (index >= static_cast<int>(flyout.tables.size())) return false;
    flyout.tables.erase(flyout.tables.begin() + index);
    return true;
  });
  // The tables behind the deleted one move up: after deleting table 1, the former table 2 is table
  // 1. The painter's source index could then name another table, so the painter is switched off,
  // and the context cell is dropped for the same reason.
  m_formatPainter->setChecked(false);
  m_contextCell = -1;
  LayoutDesignView();
}

// Runs a menu edit from start to finish: one undo step under the translated label, a message if
// the edit was refused, then the redraw. Edits that can alter sizes or rows ask for the full
// layout; for the others drawing the surface again is enough.
void TPreviewDesigner::EditAt(const TCellArea& target, const CellEdit& edit) {
  EditResult result = EditResult::Unchanged;
  EditTables(tr(edit.label),
             [&](FlyoutTables& flyout) { return (result = edit.change(flyout, target)) == EditResult::Changed; });
  if (result == EditResult::Refused && edit.refusal) Tell(tr(edit.refusal));
  if (edit.follows == ViewFollows::Layout)
    LayoutDesignView();
  else
    DrawFlyout();
}

void TPreviewDesigner::FormatPainter(const TCellArea& target) {
  // The action's check mark has toggled already; the context cell becomes the source.
  m_painterSource = {target.TableIndex, target.Column, target.Row};
}

void TPreviewDesigner::AdjustWidthsHeights(const TCellArea& target) {
  // The first value is the visible flag, which DrawFlyout replaces with the dialog's real state.
  m_adjustTarget = {false, target.TableIndex, target.Column, target.Row};
  m_adjust->Refresh(Tables()[target.TableIndex], target.Column, target.Row);
  QTimer::singleShot(0, this, &TPreviewDesigner::DrawFlyout);  // with the markers, once it shows
  {
    // Every size shows at once; the visit is one undo step, and Cancel puts the sizes back.
    document::EditStep step(m_document, tr("Adjust sizes"));
    // exec blocks while the dialog's signals store sizes through EditTables. Discard has to be
    // called before the step goes out of scope, which would otherwise keep the changes.
    if (m_adjust->exec() != QDialog::Accepted) step.Discard();
  }
  m_adjust->hide();
  // After a cancel the document holds the former sizes again, while the cache may still hold the
  // last ones tried.
  m_stale = true;
  DrawFlyout();
}

void TPreviewDesigner::CopyContent(const TCellArea& target) {
  // Takes the whole cell with its font and background, not just its content, and by value, so
  // later edits of the cell do not reach it. This clipboard belongs to the window, not to the
  // system.
  m_clipboard = Tables()[target.TableIndex].Cell(target.Column, target.Row);
}

void TPreviewDesigner::CutContent(const TCellArea& target) {
  // Copied first, since the edit below empties the cell.
  CopyContent(target);
  EditAt(target, ClearContentEdit());
}

void TPreviewDesigner::PasteContent(const TCellArea& target) {
  const TAdditionalParameters clipboard = m_clipboard;
  EditAt(target, {"Paste content",
                  [&clipboard](FlyoutTables& flyout, const TCellArea& at) {
                    return OnCell(flyout, at, [&](TTable& t) { PasteCell(t, at.Column, at.Row, clipboard); });
                  },
                  ViewFollows::Layout});
}

void TPreviewDesigner::ListView2Click(int row) {
  if (row != 1 && row != 2) return;
  const int type = row == 2 ? kMailTable : kGenericTable;
  const FlyoutTableList& tables = Tables();
  // A flyout holds at most one mail table, so the request is turned down before any sizes are
  // asked for.
  if (type == kMailTable &&
      std::any_of(tables.begin(), tables.end(), [](const TTable& table) { return table.TableType == kMailTable; })) {
    Tell(tr(kOnlyOnePreviewTable));
    return;
  }
  // Defaults for the query, which overwrites them with the answers. The width shares out what is
  // left after 24 pixels among five columns, rounded down: a flyout 400 wide gives (400 - 24) / 5
  // = 75.
  int columns = 5, rows = 3, rowHeight = 30, columnWidth = (FlyoutWidth - 24) / 5;
  m_newTableQuery->SetFlyoutWidth(FlyoutWidth);
  if (!m_newTableQuery->AskNewTable(columns, rows, rowHeight, columnWidth)) return;
  EditTables(type == kMailTable ? tr("New mail table") : tr("New table"), [&](FlyoutTables& flyout) {
    AddTable(flyout.tables, type, columns, rows, columnWidth, rowHeight);
    return true;
  });
  LayoutDesignView();
}

void TPreviewDesigner::StoreValue(const QString& key, const QString& value) {
  // The boxes change keys a theme holds; a missing key is not created.
  const std::optional<QString> stored = RawValue(m_document, key);
  // Leaving a box raises editingFinished even if nothing was typed, so an equal value returns
  // before a step is opened and the undo list gets no empty entries. The comparison is exact:
  // ffffff in place of FFFFFF counts as a change.
  if (!stored || *stored == value) return;
  document::EditStep step(m_document, tr("Flyout settings"));
  // Both calls stand under the one step, so they are undone together.
  m_document.SetVariable(key, value);
  m_document.SetVariableRow(key, value);
}

void TPreviewDesigner::StoreFlyoutSize() {
  // The members are set from the boxes first, so the layout below uses the typed size even when
  // the theme lacks the keys. Both values are offered for storing whichever box was left;
  // StoreValue drops the unchanged one.
  FlyoutWidth = canvas::ReadLenientNumber(m_widthEdit->text());
  FlyoutHeight = canvas::ReadLenientNumber(m_heightEdit->text());
  StoreValue(QStringLiteral("flyout_width"), QString::number(FlyoutWidth));
  StoreValue(QStringLiteral("flyout_height"), QString::number(FlyoutHeight));
  LayoutDesignView();
}

void TPreviewDesigner::Button1Click() {
  QString color = m_document.GetVariable(QStringLiteral("flyout_color"));
  if (m_colorChooser->ChooseColor(color)) {
    // An accepted but empty colour becomes FFFFFF, the same value RefreshBoxes shows for a theme
    // without one.
    if (color.isEmpty()) color = QStringLiteral("FFFFFF");
    m_colorEdit->setText(color);
    // Stored explicitly because setText does not raise editingFinished, the signal that stores
    // typed text.
    StoreValue(QStringLiteral("flyout_color"), color);
  }
  DrawFlyout();
}

void TPreviewDesigner::ComboBox1Change() {
  // Shows the file of the newly chosen kind, or nothing when the theme lacks its key. Setting the
  // text this way stores nothing, so browsing through the kinds leaves the theme alone.
  m_iconFileEdit->setText(RawValue(m_document, IconKeyOf(m_iconKindCombo->currentIndex())).value_or(QString()));
}

void TPreviewDesigner::Button2Click() {
  if (!m_services.pickThemeFile) return;
  const QString picked = m_services.pickThemeFile(QString::fromLatin1(kImageFilter), tr(kSelectImage));
  // An empty path means that the picker was cancelled; the old file stays in the box and in the
  // theme.
  if (picked.isEmpty()) return;
  m_iconFileEdit->setText(picked);
  StoreValue(IconKeyOf(m_iconKindCombo->currentIndex()), picked);
}

// The token goes to the end of the message, wherever the cursor stands.
void TPreviewDesigner::Button3Click() { m_downloadInfoEdit->setText(m_downloadInfoEdit->text() + TokenOf(m_placeholderCombo->currentText())); }

void TPreviewDesigner::StoreDownloadInfo() {
  // The text is compared with the stored one there, so leaving the box untouched adds no undo
  // step, and a theme without this key does not gain it.
  StoreValue(QStringLiteral("flyout_message_download_info"), m_downloadInfoEdit->text());
}

}  // namespace kestrine::flyout
