// Copy, cut, paste and duplicate through the keys of shown windows over the real clipboard:
// between two windows holding two themes (the pictures follow the items), a different picture of
// the same name in the way, and within one theme.
#include <QClipboard>
#include <QMimeData>

#include "designer/editing/item_clipboard.h"
#include "designer/editing/new_items.h"
#include "designer/windows/preview_canvas.h"
#include "designer/windows/preview_pane.h"
#include "tests/designer/support/qt_printers.h"
#include "tests/designer/support/small_files.h"
#include "tests/designer/windows/editor_window.h"

namespace kestrine::testing {
namespace {

using canvas::ObjectRef;
using canvas::PreviewPane;
using document::TKestrine;

// These tests carry picture items over the system clipboard, from a window with Ember and one
// star.png item to a second window with Slate, or back into the same theme. ClickOn makes the
// selection, key presses on the canvas run the commands, and the document, the selection and the
// theme folders show the result. The clipboard is shared by the whole process, so SetUp empties
// it, and the copy is made before StartTarget opens the second window. The enum holds the button
// indexes for the question about a different file of the same name, and must follow the order of
// its buttons.
enum ClashAnswer { kReplace = 0, kKeepBoth = 1, kCancel = 2 };

class ItemClipboardWindowTest : public EditorWindowTest {
 protected:
  void SetUp() override {
    EditorWindowTest::SetUp();
    // Content left by an earlier test would keep Paste enabled, which the last test expects to be
    // disabled at first.
    QGuiApplication::clipboard()->clear();
    m_source = StartWindow(m_sourcePrompts);
    OpenWithKeys(*m_source, m_sourcePrompts, "Ember");
    // A picture of the theme's own, named by an item at (20, 30).
    WritePicture(ThemesFolder() + "/Ember/star.png", Qt::yellow);
    canvas::PlaceNewItem(m_source->Document(), canvas::ItemFamily::Picture, "_small", 20, 30, "star.png");
    // The item went straight into the document, so the preview is rendered to take it in.
    Pane(*m_source).RenderPreview(true);
  }
  static PreviewPane& Pane(TKestrine& window) { return dynamic_cast<PreviewPane&>(window.Preview()); }
  // The pointer moved onto the drawn object (its top left pixel, which no other object of these
  // themes covers) and a click, as the author selects it.
  static void ClickOn(TKestrine& window, canvas::ObjectKind kind, int index) {
    PreviewPane& pane = Pane(window);
    // Drawn positions come from the last rendering, so it is renewed before they are read.
    pane.RenderPreview(false);
    const canvas::SelectableObjects& objects = pane.Renderer().State().Objects;
    const int drawn = canvas::FindDrawn(objects, {kind, index});
    // A negative result means that the object is not drawn. A failed ASSERT leaves only this
    // helper, and the calling test goes on.
    ASSERT_GE(drawn, 0);
    const int zoom = pane.Image1()->Zoom();
    // Theme coordinates become canvas coordinates, aimed at the middle of the enlarged pixel: Left
    // 20 and Top 30 at zoom 2 give 20 * 2 + 1 = 41 and 30 * 2 + 1 = 61.
    const QPoint at(objects[drawn].Left * zoom + zoom / 2, objects[drawn].Top * zoom + zoom / 2);
    // The press takes the object under the pointer; a move to where the pointer already is
    // tells nothing, so it comes from elsewhere.
    QTest::mouseMove(pane.Image1(), at + QPoint(100, 100));
    QTest::mouseMove(pane.Image1(), at);
    QTest::mouseClick(pane.Image1(), Qt::LeftButton, {}, at);
    ASSERT_TRUE(pane.Selection().Contains({kind, index}));
  }
  static int Pictures(TKestrine& window) { return window.Document().CountVariable("additional_image_id_small"); }
  static QString PictureKey(TKestrine& window, const char* key, int index) {
    const document::ThemeVariables& document = window.Document();
    // The index counts repeated keys from 0 and must belong to an existing item, since the row is
    // used without a check.
    return document.List()[static_cast<std::size_t>(document.RowOfKey(QString(key) + "_small", index))].value;
  }
  // The second window, with Slate open and its canvas in the keyboard's focus.
  std::unique_ptr<TKestrine> StartTarget() {
    auto target = StartWindow(m_targetPrompts);
    OpenWithKeys(*target, m_targetPrompts, "Slate");
    Pane(*target).Image1()->setFocus();
    return target;
  }

  // The prompts are members so that they outlive the windows whose callbacks point to them,
  // including the target window that a test holds locally.
  WindowPrompts m_sourcePrompts, m_targetPrompts;
  std::unique_ptr<TKestrine> m_source;
};

TEST_F(ItemClipboardWindowTest, APictureCopiedInOneWindowIsPastedWithItsFileIntoAnotherTheme) {
  ClickOn(*m_source, canvas::okPicture, 0);
  QTest::keyClick(Pane(*m_source).Image1(), Qt::Key_C, Qt::ControlModifier);
  // The clipboard owns this object, so it is examined before anything else is copied.
  const QMimeData* data = QGuiApplication::clipboard()->mimeData();
  ASSERT_TRUE(data->hasFormat(canvas::kItemsMimeType));
  EXPECT_TRUE(data->text().contains("<additional_imageurl_small>star.png</additional_imageurl_small>"))
      << data->text().toStdString();

  auto target = StartTarget();
  // Slate may have pictures of its own; counted from 0, the pasted item's index equals this
  // number.
  const int before = Pictures(*target);
  QTest::keyClick(Pane(*target).Image1(), Qt::Key_V, Qt::ControlModifier);
  ASSERT_EQ(Pictures(*target), before + 1);
  EXPECT_EQ(PictureKey(*target, "additional_imageurl", before), "star.png");
  // A paste lands 10 pixels right of and below the original, so (20, 30) becomes (30, 40).
  EXPECT_EQ(PictureKey(*target, "additional_imagex", before), "30");
  EXPECT_EQ(PictureKey(*target, "additional_imagey", before), "40");
  // The id is numbered anew for the target theme, where the source's id could already be taken.
  EXPECT_EQ(PictureKey(*target, "additional_image_id", before), QString::number(before));
  EXPECT_EQ(FileBytes(ThemesFolder() + "/Slate/star.png"), FileBytes(ThemesFolder() + "/Ember/star.png"));
  EXPECT_EQ(Pane(*target).Selection().Objects(), (std::vector<ObjectRef>{{canvas::okPicture, before}}));
  EXPECT_TRUE(target->windowTitle().startsWith("* "));
  // A second paste lands beside the first; one undo takes each back.
  QTest::keyClick(Pane(*target).Image1(), Qt::Key_V, Qt::ControlModifier);
  // The offset grows with each paste of the same copy: 20 + 2 * 10 = 40.
  EXPECT_EQ(PictureKey(*target, "additional_imagex", before + 1), "40");
  QTest::keyClick(target.get(), Qt::Key_Z, Qt::ControlModifier);
  // Each paste is one undo step, file and keys together as the author sees it, so two steps lead
  // back to the document as it was opened, no longer modified.
  QTest::keyClick(target.get(), Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(Pictures(*target), before);
  EXPECT_FALSE(target->Document().Modified());
  EXPECT_TRUE(m_targetPrompts.told.isEmpty()) << m_targetPrompts.told.join('|').toStdString();
}

TEST_F(ItemClipboardWindowTest, ADifferentPictureOfTheSameNameIsKeptBesideOrThePasteCancelled) {
  // The same name with other bytes is what raises the question; theirs keeps those bytes for the
  // later comparison.
  WritePicture(ThemesFolder() + "/Slate/star.png", Qt::blue);
  const QByteArray theirs = FileBytes(ThemesFolder() + "/Slate/star.png");
  ClickOn(*m_source, canvas::okPicture, 0);
  QTest::keyClick(Pane(*m_source).Image1(), Qt::Key_C, Qt::ControlModifier);
  auto target = StartTarget();
  const int before = Pictures(*target);

  // One answer is used up by each question, so the list is filled again before every paste.
  m_targetPrompts.choices = {kCancel};
  QTest::keyClick(Pane(*target).Image1(), Qt::Key_V, Qt::ControlModifier);
  ASSERT_EQ(m_targetPrompts.choiceQuestions.size(), 1);
  EXPECT_TRUE(m_targetPrompts.choiceQuestions[0].contains("star.png"));
  EXPECT_EQ(Pictures(*target), before);
  EXPECT_FALSE(QFile::exists(ThemesFolder() + "/Slate/star 2.png"));

  m_targetPrompts.choices = {kKeepBoth};
  // Cancel left Slate's blue star.png in place, so the same paste meets the same clash again.
  QTest::keyClick(Pane(*target).Image1(), Qt::Key_V, Qt::ControlModifier);
  ASSERT_EQ(Pictures(*target), before + 1);
  EXPECT_EQ(PictureKey(*target, "additional_imageurl", before), "star 2.png");
  EXPECT_EQ(FileBytes(ThemesFolder() + "/Slate/star 2.png"), FileBytes(ThemesFolder() + "/Ember/star.png"));
  EXPECT_EQ(FileBytes(ThemesFolder() + "/Slate/star.png"), theirs);

  m_targetPrompts.choices = {kReplace};
  QTest::keyClick(Pane(*target).Image1(), Qt::Key_V, Qt::ControlModifier);
  // The item from the paste before is still there, so this one has the next index and names the
  // file without a number.
  EXPECT_EQ(PictureKey(*target, "additional_imageurl", before + 1), "star.png");
  EXPECT_EQ(FileBytes(ThemesFolder() + "/Slate/star.png"), FileBytes(ThemesFolder() + "/Ember/star.png"));
}

TEST_F(ItemClipboardWindowTest, DuplicateAndCutWorkOnTheSelectionWithinOneTheme) {
  ClickOn(*m_source, canvas::okPicture, 0);
  QWidget* canvas = Pane(*m_source).Image1();
  QTest::keyClick(canvas, Qt::Key_D, Qt::ControlModifier);
  ASSERT_EQ(Pictures(*m_source), 2);
  EXPECT_EQ(PictureKey(*m_source, "additional_imagex", 1), "30");
  // The selection moves from the original to the duplicate, and so the cut below removes the
  // duplicate.
  EXPECT_EQ(Pane(*m_source).Selection().Objects(), (std::vector<ObjectRef>{{canvas::okPicture, 1}}));
  EXPECT_EQ(m_source->UndoAction()->text(), "&Undo Duplicate");

  QTest::keyClick(canvas, Qt::Key_X, Qt::ControlModifier);
  EXPECT_EQ(Pictures(*m_source), 1);
  EXPECT_TRUE(Pane(*m_source).Selection().IsEmpty());
  QTest::keyClick(canvas, Qt::Key_V, Qt::ControlModifier);
  ASSERT_EQ(Pictures(*m_source), 2);
  // The cut item stood at 30, one step from the original's 20, and the paste adds its own 10 to
  // that.
  EXPECT_EQ(PictureKey(*m_source, "additional_imagex", 1), "40");
  // Pasting into its own theme copies no file.
  EXPECT_EQ(QDir(ThemesFolder() + "/Ember").entryList({"star*"}), QStringList{"star.png"});
}

TEST_F(ItemClipboardWindowTest, TheCommandsWaitForASelectionAndTextWithoutItemsIsSaidSo) {
  QAction* copy = m_source->findChild<QAction*>("ActionCopy");
  QAction* paste = m_source->findChild<QAction*>("ActionPaste");
  ASSERT_TRUE(copy && paste);
  Pane(*m_source).Selection().Clear();
  EXPECT_FALSE(copy->isEnabled());
  EXPECT_FALSE(paste->isEnabled());
  QGuiApplication::clipboard()->setText("a note from another program");
  // Text of any kind enables Paste; whether it holds items is found out only when pasting, which
  // then answers with a message and changes nothing.
  EXPECT_TRUE(paste->isEnabled());
  QTest::keyClick(Pane(*m_source).Image1(), Qt::Key_V, Qt::ControlModifier);
  EXPECT_EQ(m_sourcePrompts.told, QStringList{"Nothing was pasted: the clipboard holds no picture or text items."});
  EXPECT_EQ(Pictures(*m_source), 1);
  ClickOn(*m_source, canvas::okPicture, 0);
  EXPECT_TRUE(copy->isEnabled());
}

}  // namespace
}  // namespace kestrine::testing
