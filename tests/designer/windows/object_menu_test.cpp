// The object menu in the main window, offscreen, with the real engine drawing the background:
// the entries each kind is offered, the commands through their menu actions, the dialogs driven
// through their widgets, and each command as one undo step.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeView>

#include <unistd.h>

#include <optional>

#include "designer/dialogs/caption_editor.h"
#include "designer/dialogs/condition_editor.h"
#include "designer/dialogs/font_picker.h"
#include "designer/dialogs/grid_setup.h"
#include "designer/dialogs/properties.h"
#include "designer/editing/object_properties.h"
#include "designer/windows/kestrine_unit.h"
#include "designer/windows/object_menu.h"
#include "designer/windows/preview_canvas.h"
#include "designer/windows/preview_wiring.h"
#include "tests/designer/model/item_fixture.h"
#include "tests/designer/support/silent_controls.h"
#include "tests/designer/support/modal_script.h"
#include "tests/support/combo_keys.h"
#include "tests/support/engine_sandbox.h"
#include "tests/designer/support/qtry_reported.h"

namespace kestrine::canvas {
namespace {

using document::TKestrine;
using kestrine::testing::ModalRun;
using kestrine::testing::WhileModal;

// Each test gets a fresh designer window over a temporary folder, with a small docked theme
// already drawn. A test opens the menu with a real right click through OpenMenuOn, fires a command
// through Trigger, then compares theme variables, the preview state and the number of undo steps.
// Prompts are answered by callbacks that record the message, so no question box stops a run.
class ObjectMenuTest : public ::testing::Test {
 protected:
  // The order matters: the engine files must be in place before the window is built, the preview
  // before the object menu, and the theme filled before its history is cleared and the first
  // picture drawn. A fatal assertion here makes GoogleTest skip the test body.
  void SetUp() override {
    // The engine writes its pictures beside its own program file, so the designer's engine
    // folder holds the sandbox engine's files themselves.
    const QString engine = m_designer.path() + "/engine/";
    ASSERT_TRUE(QDir().mkpath(engine));
    const QDir built(QString::fromStdString(m_sandbox.EngineDir()));
    for (const QString& name : built.entryList(QDir::Files)) {
      const QByteArray from = built.filePath(name).toLocal8Bit(), to = (engine + name).toLocal8Bit();
      // A hard link avoids copying the engine for each test. Linking fails when the two folders
      // lie on different file systems, and then the file is copied instead.
      ASSERT_TRUE(::link(from.constData(), to.constData()) == 0 || QFile::copy(built.filePath(name), engine + name));
    }
    qputenv("XDG_CONFIG_HOME", QByteArray::fromStdString(m_sandbox.ConfigHome()));
    document::Prompts prompts;
    // The callback only notes the message and returns, so a test can compare m_told with the exact
    // texts the user would have seen.
    prompts.inform = [this](QWidget*, const QString& message) { m_told << message; };
    prompts.confirm = [](QWidget*, const QString&) { return true; };
    // The path is read when the dialog would open, not when the prompt is installed, so a test
    // sets m_openPath just before it triggers the command.
    prompts.openFile = [this](QWidget*, const QString&, const QString&, const QString&) { return m_openPath; };
    prompts.saveFile = [this](QWidget*, const QString&, const QString&, const QString&, const QString&) {
      return m_designer.path() + "/Themes/Menu/theme.xml";
    };
    m_window = std::make_unique<TKestrine>(m_designer.path() + "/", prompts);
    auto pane = PreviewPaneFor(*m_window, [this](QWidget*, const QString& error) { m_errors << error; });
    // The raw pointer is taken before the move below, which leaves the unique_ptr empty. From then
    // on m_pane is only a view of a pane owned elsewhere.
    m_pane = pane.get();
    m_window->InstallPreview(std::move(pane));
    m_window->resize(900, 700);
    InstallObjectMenu(*m_window);
    m_menu = m_window->findChild<TObjectMenu*>();
    ASSERT_NE(m_menu, nullptr);
    // Questions from the menu go into the same list as the messages and are always answered yes,
    // so tests follow the path where the user goes ahead.
    m_menu->SetAsk([this](QWidget*, const QString& question) {
      m_told << question;
      return true;
    });

    m_window->NewTheme();
    document::ThemeVariables& document = m_window->Document();
    // The y of the first mailbox row is the amount by which replicating shifts a text: the text
    // placed at 40 below becomes 40 - 25 = 15.
    document.SetVariable("firstmailboxY_small", "25");
    testing::AddText(document, "_small", {{"additional_textx", "10"}, {"additional_texty", "40"}});
    // This is occurrence 1 of the docked text keys, the text above being occurrence 0. Tests use
    // the pair to show that a command reaches the right occurrence.
    testing::AddText(document, "_small", {{"additional_textx", "60"}, {"additional_texty", "60"},
                                          {"additional_text", "second"}});
    // The "_large" text belongs to the undocked mode and is there to prove that commands in the
    // docked mode leave it alone.
    testing::AddText(document, "_large", {{"additional_text", "undocked"}});
    testing::AddPicture(document, "_small", {{"additional_imagex", "30"}, {"additional_imagey", "30"}});
    // The setup edits must not count as undo steps, since the tests compare UndoCount with
    // absolute numbers such as 1.
    document.ClearHistory();
    m_pane->SnapToGrid()->setChecked(false);
    m_window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(m_window.get()));
    // The periodic redraw would interleave with the scripted events; the tests render where a
    // command asks for it.
    m_pane->Timer1().stop();
    m_pane->Timer2().stop();
    // The first drawing fills State().Objects, which the helpers search for something to click. A
    // drawing error arrives in m_errors and stops the test here, before it can show up as a
    // missing object.
    m_window->RenderPreview(true);
    ASSERT_TRUE(m_errors.isEmpty()) << m_errors.join('\n').toStdString();
  }

  PreviewState& State() { return m_pane->Renderer().State(); }
  document::ThemeVariables& Document() { return m_window->Document(); }
  // Keys may occur several times, once for each text or picture, and n picks the occurrence,
  // counted from 0.
  QString Get(const char* key, int n = 0) { return Document().GetVariable(key, n); }
  int UndoCount() { return Document().UndoStack().count(); }
  QString StoredValueOfPicture() { return StoredValue(Document(), "additional_imageurl_small", 0); }

  // A right click on Image1 at a gadget pixel, the pointer moved there first as a hand would.
  void RightClick(QPoint gadget) {
    // A menu left open by an earlier click is closed first, so that a visible menu afterwards can
    // only come from this click.
    m_menu->PopupMenu1()->hide();
    TPreviewCanvas* image1 = m_pane->Image1();
    // The gadget pixel is scaled by the zoom and half a zoomed pixel is added, so the click lands
    // in the middle of the enlarged pixel and not on its edge. At zoom 2, pixel (10, 40) becomes
    // (21, 81) within the image, which is then mapped to the window.
    const QPoint inWindow = image1->mapTo(m_window.get(), gadget * image1->Zoom() + QPoint(image1->Zoom() / 2, image1->Zoom() / 2));
    // A move to where the pointer already is would be dropped, so it comes from beside the spot.
    QTest::mouseEvent(QTest::MouseMove, m_window->windowHandle(), Qt::NoButton, {}, inWindow + QPoint(1, 1));
    QTest::mouseEvent(QTest::MouseMove, m_window->windowHandle(), Qt::NoButton, {}, inWindow);
    QTest::mousePress(m_window->windowHandle(), Qt::RightButton, {}, inWindow);
    QTest::mouseRelease(m_window->windowHandle(), Qt::RightButton, {}, inWindow);
  }
  // A pixel of the object that no object listed before it covers (the topmost one there).
  std::optional<QPoint> PointOn(const TSelectableObject& target) {
    // Right and Bottom belong to the object, so both comparisons include the edge.
    const auto contains = [](const TSelectableObject& object, int x, int y) {
      return object.Left <= x && x <= object.Right && object.Top <= y && y <= object.Bottom;
    };
    // Pixels are tried row by row, and for each one the first object in the list that contains it
    // decides. If that is the target the pixel is returned, otherwise the break moves on to the
    // next pixel.
    for (int y = target.Top; y <= target.Bottom; ++y)
      for (int x = target.Left; x <= target.Right; ++x)
        for (const TSelectableObject& object : State().Objects)
          if (contains(object, x, y)) {
            // Objects are told apart by address, so the target must be a reference into
            // State().Objects. A copy would never match.
            if (&object == &target) return QPoint(x, y);
            break;
          }
    // Nothing is returned when objects earlier in the list cover every pixel of the target.
    return std::nullopt;
  }
  // Opens the menu with a right click on the drawn object of that kind and index.
  bool OpenMenuOn(ObjectKind kind, int index) {
    // Drawing again brings the object list up to date with variables changed since the last
    // drawing, so the rectangles searched below match what is on screen.
    m_window->RenderPreview(true);
    for (const TSelectableObject& object : State().Objects)
      if (object.Kind == kind && object.Index == index) {
        const std::optional<QPoint> point = PointOn(object);
        if (!point) return false;
        RightClick(*point);
        const int menuObject = State().MenuObject;
        // An open menu is not enough: the object it was opened for must also have the wanted kind
        // and index, or a command would act on a neighbour. The index is checked against 0 first
        // because -1 stands for no object.
        return m_menu->PopupMenu1()->isVisible() && menuObject >= 0 &&
               State().Objects[menuObject].Kind == kind && State().Objects[menuObject].Index == index;
      }
    return false;
  }
  QAction* Entry(const char* name) {
    // findChild searches the whole tree below the menu and so also reaches entries that are not at
    // its top level. The loop after it lets a top-level entry of the same name win.
    QAction* action = m_menu->PopupMenu1()->findChild<QAction*>(QLatin1String(name));
    for (QAction* candidate : m_menu->PopupMenu1()->actions())
      if (candidate->objectName() == QLatin1String(name)) action = candidate;
    EXPECT_NE(action, nullptr) << name;
    return action;
  }
  // Runs a command the way a user could: the entry must be visible and enabled for that object.
  // The fatal assertions return from this helper only, so the calling test carries on and its own
  // checks fail after it.
  void Trigger(ObjectKind kind, int index, const char* entry) {
    ASSERT_TRUE(OpenMenuOn(kind, index)) << entry;
    QAction* action = Entry(entry);
    ASSERT_TRUE(action->isVisible() && action->isEnabled()) << entry;
    m_menu->PopupMenu1()->hide();
    action->trigger();
  }
  // Lists the top-level entries in menu order, without separators. Disabled entries are included,
  // as only visibility is asked.
  QStringList VisibleEntries() {
    QStringList names;
    for (QAction* action : m_menu->PopupMenu1()->actions())
      if (action->isVisible() && !action->isSeparator()) names << action->objectName();
    return names;
  }

  // Members are destroyed in reverse order, so the window goes before the lists, the path and the
  // folders that its callbacks use. Keep m_window below them.
  bf::testing::EngineSandbox m_sandbox;
  QTemporaryDir m_designer;
  QStringList m_told, m_errors;
  QString m_openPath;
  std::unique_ptr<TKestrine> m_window;
  PreviewPane* m_pane = nullptr;
  TObjectMenu* m_menu = nullptr;
  ModalRun m_run;
};

// The lists are compared whole, so an extra entry, a missing one or a changed order fails. Entries
// inside submenus are not part of the comparison.
TEST_F(ObjectMenuTest, EachKindIsOfferedItsEntriesOnly) {
  struct Case {
    ObjectKind kind;
    int index;
    QStringList entries;
  };
  // The rows of the other mailboxes share one list, which differs from that of the caption, unread
  // and total objects in having no "ChangeCaption1".
  const QStringList rowEntries{"ChangeFont1", "Show1", "Properties1"};
  const Case cases[] = {
      {okText, 0,
       {"ChangeCaption1", "Floatingtext1", "ChangeFont1", "DeleteItem1", "ReplicateItem1", "Anchor1", "AnchorRight1",
        "Properties1", "Condition1", "LinktoMailbox1"}},
      {okPicture, 0,
       {"ChangeItem1", "AnimateObject1", "DeleteItem1", "ReplicateItem1", "Anchor1", "AnchorRight1", "Properties1",
        "Condition1", "LinktoMailbox1"}},
      {okCaption, 0, {"ChangeCaption1", "ChangeFont1", "Show1", "Properties1"}},
      {okUnread, 0, {"ChangeCaption1", "ChangeFont1", "Show1", "Properties1"}},
      {okTotal, 0, {"ChangeCaption1", "ChangeFont1", "Show1", "Properties1"}},
      {okOtherCaption, 1, rowEntries},
      {okOtherUnread, 1, rowEntries},
      {okOtherTotal, 1, rowEntries},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    ASSERT_TRUE(OpenMenuOn(c.kind, c.index));
    EXPECT_EQ(VisibleEntries(), c.entries);
  }
  // A spot near the lower right corner meets no object. The menu still opens there, with every
  // entry hidden and a separator as its first action.
  RightClick({State().GadgetWidth - 2, State().GadgetHeight - 8});  // no object there
  EXPECT_EQ(State().MenuObject, -1);
  EXPECT_TRUE(m_menu->PopupMenu1()->isVisible());
  EXPECT_TRUE(VisibleEntries().isEmpty());
  EXPECT_TRUE(m_menu->PopupMenu1()->actions().first()->isSeparator());

  // The variable is set directly and not through the menu. OpenMenuOn draws again, so the menu is
  // built for the changed item.
  Document().SetVariable("additional_text_replicate_small", "yes");
  ASSERT_TRUE(OpenMenuOn(okText, 0));
  EXPECT_FALSE(VisibleEntries().contains("LinktoMailbox1")) << "a replicated item is drawn for every mailbox";
  EXPECT_TRUE(Entry("ReplicateItem1")->isChecked());
}

// Switching replication on turns the y into a distance from the first mailbox row, 40 - 25 = 15,
// and switching it off adds the 25 again. Undoing the second switch must bring back both the 15
// and the "yes", which shows that the two keys share one step.
TEST_F(ObjectMenuTest, ReplicateShiftsATextsYAndIsUndoneInOneStep) {
  Trigger(okText, 0, "ReplicateItem1");
  EXPECT_EQ(Get("additional_texty_small"), "15");
  EXPECT_EQ(UndoCount(), 1);
  Trigger(okText, 0, "ReplicateItem1");
  EXPECT_EQ(Get("additional_texty_small"), "40");
  Document().UndoStack().undo();
  EXPECT_EQ(Get("additional_texty_small"), "15");
  EXPECT_EQ(Get("additional_text_replicate_small"), "yes");
}

// Anchoring and replicating exclude each other: choosing replicate clears the anchor and turns the
// y back into a distance from the top. Unlike a text, the picture keeps its y of 30 when
// replicated.
TEST_F(ObjectMenuTest, AnchorBottomThenReplicateAndUndo) {
  const int height = State().GadgetHeight;
  ASSERT_GT(height, 0);
  Trigger(okPicture, 0, "Anchor1");
  EXPECT_EQ(Get("additional_image_anchor_small"), "bottom");
  // An anchored y counts from the bottom edge. In a gadget 200 pixels high, 30 would become 170,
  // and dropping the anchor gives 200 - 170 = 30 again.
  EXPECT_EQ(Get("additional_imagey_small"), QString::number(height - 30));
  ASSERT_TRUE(OpenMenuOn(okPicture, 0));
  EXPECT_TRUE(Entry("Anchor1")->isChecked());
  EXPECT_FALSE(Entry("AnchorRight1")->isChecked());

  Trigger(okPicture, 0, "ReplicateItem1");
  EXPECT_EQ(Get("additional_image_anchor_small"), "");
  EXPECT_EQ(Get("additional_imagey_small"), "30");
  EXPECT_EQ(Get("additional_image_replicate_small"), "yes");
  EXPECT_EQ(UndoCount(), 2);
  Document().UndoStack().undo();
  Document().UndoStack().undo();
  EXPECT_EQ(Get("additional_image_anchor_small"), "");
  EXPECT_EQ(Get("additional_imagey_small"), "30");
  EXPECT_EQ(Get("additional_image_replicate_small"), "");
}

// After the first docked text is gone, "second" moves up to occurrence 0 and its id is rewritten
// to 0, so ids stay in step with positions. One undo restores both texts and their order.
TEST_F(ObjectMenuTest, DeleteInTheDockedModeKeepsTheUndockedTextsAndRenumbers) {
  Trigger(okText, 0, "DeleteItem1");
  EXPECT_EQ(Document().CountVariable("additional_text_id_small"), 1);
  EXPECT_EQ(Get("additional_text_small"), "second");
  EXPECT_EQ(Get("additional_text_id_small"), "0");
  EXPECT_EQ(Get("additional_text_large"), "undocked");
  EXPECT_EQ(UndoCount(), 1);
  Document().UndoStack().undo();
  EXPECT_EQ(Document().CountVariable("additional_text_id_small"), 2);
  EXPECT_EQ(Get("additional_text_small", 1), "second");
}

TEST_F(ObjectMenuTest, LinkSubmenuListsTheDrawnMailboxes) {
  // With three accounts drawn the submenu offers mailboxes 0 to 2.
  m_window->DrawAccountsCombo()->setCurrentIndex(3);
  ASSERT_TRUE(OpenMenuOn(okPicture, 0));
  QMenu* links = Entry("LinktoMailbox1")->menu();
  ASSERT_NE(links, nullptr);
  QStringList texts;
  for (QAction* action : links->actions()) texts << action->text();
  EXPECT_EQ(texts, QStringList({"Clear Link", "Link to mailbox 0", "Link to mailbox 1", "Link to mailbox 2"}));
  EXPECT_TRUE(links->actions()[0]->isChecked()) << "an empty link counts as none";
  // "Clear Link" takes position 0, so position 3 is mailbox 2. The value stored is the mailbox
  // number, not the position in the menu.
  links->actions()[3]->trigger();
  EXPECT_EQ(Get("additional_image_mailboxref_small"), "2");
  ASSERT_TRUE(OpenMenuOn(okPicture, 0));
  EXPECT_TRUE(Entry("LinktoMailbox1")->menu()->actions()[3]->isChecked());
  EXPECT_EQ(UndoCount(), 1);
}

// A mailbox must keep at least one of its two counts. With the total already hidden, hiding the
// unread count makes the total visible again.
TEST_F(ObjectMenuTest, OneCountRowOfAMailboxStaysShown) {
  Trigger(okOtherTotal, 1, "ShowTotalCount1");
  EXPECT_FALSE(State().Rows.Total(1));
  Trigger(okOtherUnread, 1, "ShowUnreadCount1");
  EXPECT_FALSE(State().Rows.Unread(1));
  EXPECT_TRUE(State().Rows.Total(1)) << "hiding the unread row brought the total row back";
  EXPECT_EQ(UndoCount(), 0) << "the sample rows are not part of the theme";
}

// The first callback works the dialog while it is open, and the second one opens it through the
// menu. Pattern, limit and unit are three edits in the dialog but must arrive as a single undo
// step.
TEST_F(ObjectMenuTest, EditTextThroughTheCaptionEditorIsOneStepAndAnUnchangedOneNone) {
  texts::TCaptionEditor& editor = *m_menu->CaptionEditor();
  WhileModal(editor, m_run, [&] {
    QLineEdit* pattern = editor.findChild<QLineEdit*>("Edit1");
    QTest::keyClick(pattern, Qt::Key_End);
    QTest::keyClicks(pattern, " %u%");
    QLineEdit* limit = editor.findChild<QLineEdit*>("Edit2");
    QTest::keyClicks(limit, "30");
    // The unit decides which key receives the limit of 30: with pixels it goes to the width key,
    // and the length key stays empty.
    QTest::keyClick(editor.findChild<QComboBox*>("ComboBox2"), Qt::Key_Down);  // Pixels
    QTest::mouseClick(editor.findChild<QPushButton*>("Button1"), Qt::LeftButton);
  }, [&] { Trigger(okText, 1, "ChangeCaption1"); });
  EXPECT_EQ(Get("additional_text_small", 1), "second %u%");
  EXPECT_EQ(Get("additional_text_max_stringwidth_small", 1), "30");
  EXPECT_EQ(Get("additional_text_max_stringlength_small", 1), "");
  EXPECT_EQ(UndoCount(), 1);

  WhileModal(editor, m_run, [&] { editor.close(); }, [&] { Trigger(okText, 1, "ChangeCaption1"); });
  EXPECT_EQ(UndoCount(), 1) << "closing without a change adds no step";
  Document().UndoStack().undo();
  EXPECT_EQ(Get("additional_text_small", 1), "second");
}

TEST_F(ObjectMenuTest, FormatCancelledChangesNothingAndOkWritesTheRow) {
  flyout::TFontPicker& picker = *m_menu->FontPicker();
  // Both flags start with the opposite of what is expected, so the test fails if the script never
  // runs.
  bool clearEnabled = true, setToAllEnabled = false;
  WhileModal(picker, m_run, [&] {
    clearEnabled = picker.findChild<QPushButton*>("Clear")->isEnabled();
    setToAllEnabled = picker.findChild<QWidget*>("CheckBox1")->isEnabled();
    // "Button1" leaves the picker without writing, while "Button2" further down accepts the
    // format.
    QTest::mouseClick(picker.findChild<QPushButton*>("Button1"), Qt::LeftButton);
  }, [&] { Trigger(okCaption, 0, "ChangeFont1"); });
  EXPECT_FALSE(clearEnabled);
  EXPECT_TRUE(setToAllEnabled);
  EXPECT_EQ(UndoCount(), 0);

  WhileModal(picker, m_run, [&] {
    QLineEdit* size = picker.findChild<QLineEdit*>("Edit1");
    // Selecting everything first makes the typed 17 replace the old size instead of being added to
    // it.
    QTest::keyClick(size, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(size, "17");
    QTest::mouseClick(picker.findChild<QPushButton*>("Button2"), Qt::LeftButton);
  }, [&] { Trigger(okCaption, 0, "ChangeFont1"); });
  EXPECT_EQ(Get("caption_fontsize_small"), "17");
  EXPECT_EQ(UndoCount(), 1);
}

// The edit is made on the second text, so the new x must land at occurrence 1 while occurrence 0
// keeps its 10. The list must also hold docked text keys only, with no picture or undocked keys
// among them.
TEST_F(ObjectMenuTest, PropertiesListTheObjectsKeysAndWriteAnEditAtItsOccurrence) {
  TProperties& properties = *m_menu->Properties();
  QStringList keys;
  WhileModal(properties, m_run, [&] {
    auto* list = properties.findChild<QTableWidget*>("ListView1");
    for (int row = 0; row < list->rowCount(); ++row) keys << list->item(row, 0)->text();
    const int xRow = static_cast<int>(keys.indexOf("additional_textx_small"));
    ASSERT_GE(xRow, 0);
    // Shown is not yet active: keys go to the focus widget of the active window.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&properties));
    list->setFocus();
    list->setCurrentCell(xRow, 1);
    QTest::keyClick(list, Qt::Key_F2);
    // The line edit for a cell is a child of the viewport and exists only while the cell is being
    // edited, so it can be looked up only after F2.
    QLineEdit* editor = list->viewport()->findChild<QLineEdit*>();
    ASSERT_NE(editor, nullptr) << "F2 starts editing the value";
    QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(editor, "77");
    QTest::keyClick(editor, Qt::Key_Return);
    // The check is repeated until the edited value is back in the cell, so that Ok is not pressed
    // on the old one.
    QTRY_COMPARE(list->item(xRow, 1)->text(), QString("77"));
    QTest::mouseClick(properties.findChild<QPushButton*>("Button1"), Qt::LeftButton);
  }, [&] { Trigger(okText, 1, "Properties1"); });
  // A fatal assertion in the script returns from the lambda alone and skips the Ok click, so the
  // test still reaches this line.
  EXPECT_FALSE(m_run.leftOpen);
  EXPECT_TRUE(keys.contains("additional_text_font_small"));
  for (const QString& key : keys) EXPECT_TRUE(key.startsWith("additional_text") && key.contains("small")) << key.toStdString();
  EXPECT_EQ(Get("additional_textx_small", 1), "77");
  EXPECT_EQ(Get("additional_textx_small", 0), "10");
  EXPECT_EQ(UndoCount(), 1);
}

// A picture's longest key ("additional_image_condition_key_factor_value_small") is shown whole,
// from its first letter, with its value beside it in sight.
TEST_F(ObjectMenuTest, PropertiesShowEveryKeyWholeWithItsValueInSight) {
  TProperties& properties = *m_menu->Properties();
  // Opened before, the list has been laid out once and scrolls to its current cell on opening.
  WhileModal(properties, m_run, [&] { QTest::keyClick(&properties, Qt::Key_Escape); },
             [&] { Trigger(okPicture, 0, "Properties1"); });
  WhileModal(properties, m_run, [&] {
    auto* list = properties.findChild<QTableWidget*>("ListView1");
    ASSERT_GT(list->rowCount(), 0);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&properties));
    QCoreApplication::processEvents();  // the list lays itself out, and scrolls to its current cell
    const int viewport = list->viewport()->width();
    for (int row = 0; row < list->rowCount(); ++row) {
      SCOPED_TRACE(list->item(row, 0)->text().toStdString());
      const QRect key = list->visualItemRect(list->item(row, 0));
      const QRect value = list->visualItemRect(list->item(row, 1));
      // The left edge would be negative if the list had scrolled sideways, which would cut off the
      // first letters of the key.
      EXPECT_GE(key.left(), 0);
      EXPECT_GE(key.width(), list->fontMetrics().horizontalAdvance(list->item(row, 0)->text()));
      // At least 100 pixels from the start of the value column must be inside the viewport: in one
      // 500 pixels wide, the column has to begin at 400 or earlier.
      EXPECT_LE(value.left() + 100, viewport) << "the value cell is in sight";
    }
    QTest::keyClick(&properties, Qt::Key_Escape);
  }, [&] { Trigger(okPicture, 0, "Properties1"); });
  EXPECT_FALSE(m_run.leftOpen);
}

// Edits in the list reach the document while the window is still open, so cancelling has to take
// them back actively. It must do so without leaving an undo step.
TEST_F(ObjectMenuTest, PropertiesCancelledPutBackWhatTheListShowedAtOnce) {
  TProperties& properties = *m_menu->Properties();
  WhileModal(properties, m_run, [&] {
    auto* list = properties.findChild<QTableWidget*>("ListView1");
    for (int row = 0; row < list->rowCount(); ++row)
      if (list->item(row, 0)->text() == "additional_textx_small") list->item(row, 1)->setText("77");
    EXPECT_EQ(Get("additional_textx_small", 1), "77");  // shown at once
    QTest::keyClick(&properties, Qt::Key_Escape);
  }, [&] { Trigger(okText, 1, "Properties1"); });
  EXPECT_FALSE(m_run.leftOpen);
  EXPECT_NE(Get("additional_textx_small", 1), "77");
  EXPECT_EQ(UndoCount(), 0);
}

TEST_F(ObjectMenuTest, TheMenusDialogsHaveOkCancelAndATooltipOnEveryControl) {
  for (QDialog* dialog : std::initializer_list<QDialog*>{m_menu->Properties(), m_menu->GridSetup(), m_menu->CaptionEditor(),
                                                      m_menu->ConditionEditor(), m_menu->FontPicker()}) {
    SCOPED_TRACE(dialog->objectName().toStdString());
    QStringList buttons;
    // The lists hold whole captions, so a button passes only if its text is exactly "Ok" or
    // "Cancel".
    for (QPushButton* button : dialog->findChildren<QPushButton*>()) buttons << button->text();
    EXPECT_TRUE(buttons.contains("Ok")) << buttons.join(", ").toStdString();
    EXPECT_TRUE(buttons.contains("Cancel")) << buttons.join(", ").toStdString();
    const QStringList silent = kestrine::testing::SilentControls(dialog);
    EXPECT_TRUE(silent.isEmpty()) << silent.join(", ").toStdString();
  }
}

// Choosing a function without completing the condition makes it invalid. The editor then asks
// whether to continue, the fixture answers yes, and condition and cursor are stored together as
// one step.
TEST_F(ObjectMenuTest, ConditionsThroughTheMenuAreOneStepAndClosingStoresNothing) {
  texts::TConditionEditor& editor = *m_menu->ConditionEditor();
  WhileModal(editor, m_run, [&] {
    QComboBox* function = editor.findChild<QComboBox*>("ComboBox4");
    function->setFocus();
    QTest::keyClick(function, Qt::Key_Down);  // "Show if condition is true"
    ASSERT_TRUE(kestrine::testing::ChooseEntry(editor.findChild<QComboBox*>("ComboBox8"), "hand"));
    QTest::mouseClick(editor.findChild<QPushButton*>("Button1"), Qt::LeftButton);
  }, [&] { Trigger(okPicture, 0, "Condition1"); });
  EXPECT_EQ(m_told, QStringList{"Your condition is not valid, do you want to continue anyway?"});
  EXPECT_EQ(Get("additional_image_condition_small"), "show");
  EXPECT_EQ(Get("additional_Image_onmouseover_cursor_small"), "hand");
  EXPECT_EQ(UndoCount(), 1);
  EXPECT_EQ(State().HoverObject, -1);

  WhileModal(editor, m_run, [&] {
    // Removing the condition changes only the editor's own contents. Closing the window afterwards
    // drops that, so the stored "show" and the undo count stay as they were.
    QTest::mouseClick(editor.findChild<QPushButton*>("Button2"), Qt::LeftButton);  // "Remove"
    editor.close();
  }, [&] { Trigger(okPicture, 0, "Condition1"); });
  EXPECT_EQ(Get("additional_image_condition_small"), "show");
  EXPECT_EQ(UndoCount(), 1);
  Document().UndoStack().undo();
  EXPECT_EQ(Get("additional_image_condition_small"), "");
}

TEST_F(ObjectMenuTest, SelectPictureTakesAGifInsideTheThemeFolderAndAsksAboutAnimation) {
  ASSERT_TRUE(QDir().mkpath(m_designer.path() + "/Themes/Menu/art"));
  // Saving gives the theme a folder, Themes/Menu under the designer path, against which the chosen
  // picture paths are judged.
  m_window->SaveTheme();
  // Later counts are compared with this one, so the test does not depend on whether saving itself
  // adds a step.
  const int saved = UndoCount();
  m_told.clear();
  // A path outside the theme folder is refused with a message, and the old picture stays without
  // an undo step.
  m_openPath = m_designer.path() + "/elsewhere/blink.gif";
  Trigger(okPicture, 0, "ChangeItem1");
  EXPECT_EQ(m_told, QStringList{"Image must be located in the same folder with theme."});
  EXPECT_EQ(Get("additional_imageurl_small"), "picture.png");
  EXPECT_EQ(UndoCount(), saved);

  m_told.clear();
  // The upper case extension must still be recognised as a GIF. The path is stored relative to the
  // theme folder with its letters unchanged, and the yes to the question sets the animation key
  // within the same step.
  m_openPath = m_designer.path() + "/Themes/Menu/art/Blink.GIF";
  Trigger(okPicture, 0, "ChangeItem1");
  EXPECT_EQ(m_told, QStringList{"Graphic Interchange Format may contain animation, would you like to enable "
                                "animation property for this object?"});
  EXPECT_EQ(StoredValueOfPicture(), "art/Blink.GIF");
  EXPECT_EQ(Get("additional_imageanim_small"), "true");
  EXPECT_EQ(UndoCount(), saved + 1);
  ASSERT_TRUE(OpenMenuOn(okPicture, 0));
  EXPECT_TRUE(Entry("AnimateObject1")->isChecked());
}

TEST_F(ObjectMenuTest, KeyListMenuOffersModifyAndDeleteOnlyWithARowSelected) {
  QTreeView* keys = m_window->ListView1();
  QMenu* menu = m_window->findChild<QMenu*>("PopupMenu2");
  ASSERT_NE(menu, nullptr);
  // The key list menu keeps its entries in place and disables those that do not apply, so enabled
  // actions are collected here and not visible ones.
  const auto enabledEntries = [&] {
    QStringList names;
    for (QAction* action : menu->actions())
      if (action->isEnabled()) names << action->objectName();
    return names;
  };
  const auto rightClickRow = [&](int row) {
    menu->hide();
    // For a row that does not exist the rectangle is empty and its centre is the viewport's top
    // left corner, so the same helper can click into the empty list.
    const QRect rect = keys->visualRect(keys->model()->index(row, 0));
    const QPoint at = keys->viewport()->mapTo(m_window.get(), rect.center());
    QTest::mouseEvent(QTest::MouseMove, m_window->windowHandle(), Qt::NoButton, {}, at);
    QTest::mousePress(m_window->windowHandle(), Qt::RightButton, {}, at);
    QTest::mouseRelease(m_window->windowHandle(), Qt::RightButton, {}, at);
  };
  // A filter that matches no key empties the list, so the click meets no row.
  auto* filter = m_window->findChild<QLineEdit*>("KeyFilter");
  ASSERT_NE(filter, nullptr);
  QTest::keyClicks(filter, "no-such-key-anywhere");
  QTRY_COMPARE(keys->model()->rowCount(), 0);
  rightClickRow(0);
  QTRY_VERIFY(menu->isVisible());
  EXPECT_EQ(enabledEntries(), QStringList{"InsertKey"});
  menu->hide();
  QTest::keyClick(filter, Qt::Key_A, Qt::ControlModifier);
  QTest::keyClick(filter, Qt::Key_Backspace);
  // Row 2 is used next, so at least three rows must be back before the click is aimed.
  QTRY_VERIFY(keys->model()->rowCount() > 2);
  // The left click selects the row before the menu is opened on it.
  QTest::mouseClick(keys->viewport(), Qt::LeftButton, {}, keys->visualRect(keys->model()->index(2, 0)).center());
  rightClickRow(2);
  QTRY_VERIFY(menu->isVisible());
  EXPECT_EQ(enabledEntries(), QStringList({"InsertKey", "ModifyKey", "DeleteKey"}));
  menu->hide();
}

// The grid window is not modal, so the click on the link returns with the window open and the test
// works it directly, without WhileModal.
TEST_F(ObjectMenuTest, GridSettingsLinkOpensTheGridWindowAndItsFieldsClamp) {
  QTest::mouseClick(m_window->LinkLabel("Label6"), Qt::LeftButton);
  TGridSetup& grid = *m_menu->GridSetup();
  ASSERT_TRUE(grid.isVisible());
  EXPECT_FALSE(grid.isModal());
  auto* width = grid.findChild<QLineEdit*>("Edit1");
  auto* offsetX = grid.findChild<QLineEdit*>("Edit3");
  EXPECT_EQ(width->text(), "16");
  QTest::keyClick(width, Qt::Key_A, Qt::ControlModifier);
  QTest::keyClicks(width, "abc");
  QTest::mouseClick(grid.findChild<QPushButton*>("Button1"), Qt::LeftButton);
  // Text that is not a number gives the smallest width, 1, and not the previous 16. "Button1"
  // applies the fields and leaves the window open.
  EXPECT_EQ(State().GridWidth, 1);
  EXPECT_EQ(width->text(), "abc") << "the field keeps what was typed";
  QTest::mouseClick(grid.findChild<QPushButton*>("Minus3"), Qt::LeftButton);
  // The offset is already 0, so the minus button must not take it below that.
  EXPECT_EQ(offsetX->text(), "0");
  EXPECT_EQ(State().GridOffsetX, 0);
  QTest::mouseClick(grid.findChild<QPushButton*>("Plus2"), Qt::LeftButton);
  EXPECT_EQ(State().GridHeight, 17);
  QTest::mouseClick(grid.findChild<QPushButton*>("Button2"), Qt::LeftButton);
  EXPECT_FALSE(grid.isVisible());

  // Cancel (as Esc and the close box) brings back the grid it was opened on.
  QTest::mouseClick(m_window->LinkLabel("Label6"), Qt::LeftButton);
  QTest::mouseClick(grid.findChild<QPushButton*>("Plus1"), Qt::LeftButton);
  EXPECT_EQ(State().GridWidth, 2);
  QTest::mouseClick(grid.findChild<QPushButton*>("CancelButton"), Qt::LeftButton);
  EXPECT_FALSE(grid.isVisible());
  // Cancel returns to the values at the second opening, width 1 and height 17, and not to the 16
  // the test began with.
  EXPECT_EQ(State().GridWidth, 1);
  EXPECT_EQ(State().GridHeight, 17);
}

}  // namespace
}  // namespace kestrine::canvas

int main(int argc, char** argv) {
  // The platform is chosen when QApplication is constructed, so the variable must be set before
  // that. The tests then need no display.
  qputenv("QT_QPA_PLATFORM", "offscreen");
  // Declared before the application so that the folder outlives it. It is used only when the
  // environment names no runtime folder of its own.
  QTemporaryDir runtime;
  if (qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR")) qputenv("XDG_RUNTIME_DIR", runtime.path().toUtf8());
  QApplication application(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
