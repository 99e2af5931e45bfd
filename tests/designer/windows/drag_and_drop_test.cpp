// Drag and drop onto shown windows, with the events a drag from a file manager delivers: PNG
// files dropped on the preview become picture items (their files copied into the theme folder
// first), a theme file or folder dropped on the window opens.
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QTreeView>
#include <QUrl>

#include "designer/windows/preview_canvas.h"
#include "designer/windows/preview_pane.h"
#include "tests/designer/support/qt_printers.h"
#include "tests/designer/support/small_files.h"
#include "tests/designer/windows/editor_window.h"
#include "tests/designer/support/qtry_reported.h"

namespace kestrine::testing {
namespace {

using canvas::ObjectRef;
using canvas::PreviewPane;
using document::TKestrine;

// Drags the local files over widget to at and drops them there; whether the widget took them.
bool DropFiles(QWidget* widget, QPoint at, const QStringList& files) {
  // The events only point to this object, which ends with the function, so a widget that finishes
  // its work after the drop must have taken the paths out by then.
  QMimeData data;
  QList<QUrl> urls;
  for (const QString& file : files) urls << QUrl::fromLocalFile(file);
  data.setUrls(urls);
  // Qt offers the enter event to the widget and then to its parents, and sends the move and the
  // drop to whichever accepted it. The events must therefore be sent in this order, and a drop on
  // the preview can still reach the window.
  QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(widget, &enter);
  // A refused drag gets no move and no drop, just as with a real one.
  if (!enter.isAccepted()) return false;
  QDragMoveEvent move(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(widget, &move);
  QDropEvent drop(QPointF(at), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(widget, &drop);
  return drop.isAccepted();
}

// Each test starts with Ember open in a shown window and a yellow star.png lying outside the
// theme's folder.
class DragAndDropTest : public EditorWindowTest {
 protected:
  void SetUp() override {
    EditorWindowTest::SetUp();
    m_window = StartWindow(m_prompts);
    OpenWithKeys(*m_window, m_prompts, "Ember");
    // At zoom 1 a canvas pixel is a theme pixel, so a drop point can be compared with item
    // coordinates without dividing.
    Pane().Image1()->SetZoom(1);
    ASSERT_TRUE(QDir().mkpath(m_outside.path() + "/art"));
    WritePicture(m_outside.path() + "/art/star.png", Qt::yellow);
  }
  // A cast to a reference throws if the installed preview is of another type, instead of giving a
  // null pointer.
  PreviewPane& Pane() { return dynamic_cast<PreviewPane&>(m_window->Preview()); }
  QString Ember() const { return ThemesFolder() + "/Ember/"; }
  int Pictures() { return m_window->Document().CountVariable("additional_image_id_small"); }
  QString PictureKey(const char* key, int index) {
    const document::ThemeVariables& document = m_window->Document();
    // Keys repeat, one for each item, and the index picks the occurrence counting from 0: with two
    // pictures before a drop, the new one has index 2. The row is used unchecked, so the tests
    // confirm the count first.
    return document.List()[static_cast<std::size_t>(document.RowOfKey(QString(key) + "_small", index))].value;
  }

  // The window's callbacks point to the prompts, so these stand first and are destroyed last.
  WindowPrompts m_prompts;
  std::unique_ptr<TKestrine> m_window;
  QTemporaryDir m_outside;
};

TEST_F(DragAndDropTest, APngDroppedOnThePreviewIsCopiedInAndPlacedWhereItFell) {
  const int before = Pictures();
  const QPoint drop(45, 27);
  // The expected place comes from the editor's own snapping, so the test holds whatever grid is
  // set.
  const QPoint snapped = Pane().Editor().SnapPoint(drop.x(), drop.y());
  ASSERT_TRUE(DropFiles(Pane().Image1(), drop, {m_outside.path() + "/art/star.png"}));
  // The picture may be placed after the drop event has returned, so the count is polled before its
  // keys are read.
  QTRY_COMPARE(Pictures(), before + 1);
  EXPECT_EQ(PictureKey("additional_imageurl", before), "star.png");
  EXPECT_EQ(PictureKey("additional_imagex", before), QString::number(snapped.x()));
  EXPECT_EQ(PictureKey("additional_imagey", before), QString::number(snapped.y()));
  EXPECT_EQ(FileBytes(Ember() + "star.png"), FileBytes(m_outside.path() + "/art/star.png"));
  EXPECT_EQ(Pane().Selection().Objects(), (std::vector<ObjectRef>{{canvas::okPicture, before}}));
  EXPECT_EQ(m_window->UndoAction()->text(), "&Undo Drop picture");
  QTest::keyClick(m_window.get(), Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(Pictures(), before);
  EXPECT_TRUE(m_prompts.told.isEmpty()) << m_prompts.told.join('|').toStdString();
}

TEST_F(DragAndDropTest, APictureOfTheThemeIsNamedAsItLiesAndWhatIsNoPngIsSaidSo) {
  ASSERT_TRUE(QDir().mkpath(Ember() + "icons"));
  WritePicture(Ember() + "icons/mail.png", Qt::blue);
  QFile fake(m_outside.path() + "/notes.png");
  ASSERT_TRUE(fake.open(QIODevice::WriteOnly));
  // The name ends in .png but the content does not fit, so the file has to be judged by its bytes.
  fake.write("no picture at all");
  fake.close();
  const int before = Pictures();
  ASSERT_TRUE(DropFiles(Pane().Image1(), {30, 30}, {Ember() + "icons/mail.png", fake.fileName()}));
  QTRY_COMPARE(Pictures(), before + 1);
  EXPECT_EQ(PictureKey("additional_imageurl", before), "icons/mail.png");
  EXPECT_EQ(m_prompts.told, QStringList{"These files were not placed:\n" + fake.fileName() + ": no PNG picture"});
  // Neither file was copied to the top of the theme folder: mail.png is used from its subfolder
  // and notes.png was turned away.
  EXPECT_EQ(QDir(Ember()).entryList({"*.png"}, QDir::Files), QStringList{"thumbnail.png"});
}

TEST_F(DragAndDropTest, ADifferentFileOfTheSameNameIsKeptBesideWhenTheAuthorSaysSo) {
  WritePicture(Ember() + "star.png", Qt::green);
  // Kept to show that the picture already in the folder is left untouched.
  const QByteArray theirs = FileBytes(Ember() + "star.png");
  const int before = Pictures();
  m_prompts.choices = {1};  // Keep both
  ASSERT_TRUE(DropFiles(Pane().Image1(), {30, 30}, {m_outside.path() + "/art/star.png"}));
  QTRY_COMPARE(Pictures(), before + 1);
  EXPECT_EQ(PictureKey("additional_imageurl", before), "star 2.png");
  EXPECT_EQ(FileBytes(Ember() + "star.png"), theirs);
  EXPECT_EQ(FileBytes(Ember() + "star 2.png"), FileBytes(m_outside.path() + "/art/star.png"));

  m_prompts.choices = {2};  // Cancel
  // The green star.png is still in the theme folder, so the same drop raises the question again.
  ASSERT_TRUE(DropFiles(Pane().Image1(), {30, 30}, {m_outside.path() + "/art/star.png"}));
  // Questions add up over the test, so the second shows that the drop was handled; only then does
  // an unchanged count mean something.
  QTRY_COMPARE(m_prompts.choiceQuestions.size(), 2);
  EXPECT_EQ(Pictures(), before + 1);
}

TEST_F(DragAndDropTest, ANewThemeHasNoFolderToCopyInto) {
  m_prompts.saveChoice = document::SaveChoice::Discard;
  QTest::keyClick(m_window.get(), Qt::Key_N, Qt::ControlModifier);
  ASSERT_TRUE(m_window->ThemePath().isEmpty());
  // The drop itself is accepted even without a theme folder; the refusal comes afterwards as a
  // message.
  ASSERT_TRUE(DropFiles(Pane().Image1(), {30, 30}, {m_outside.path() + "/art/star.png"}));
  // The unsaved-changes question would be recorded in this list too, so the comparison also shows
  // that Ctrl+N asked nothing.
  QTRY_COMPARE(m_prompts.told, QStringList{"Save the theme first: a dropped picture is copied into the theme's folder."});
  EXPECT_EQ(Pictures(), 0);
}

TEST_F(DragAndDropTest, AThemeFolderOrFileDroppedOnTheWindowOpensAfterTheUnsavedQuestion) {
  // An edit makes the document modified, without which opening another theme would have nothing to
  // ask about.
  m_window->Document().SetVariable("name", "Changed");
  // Over the preview as over any other part of the window: the window takes a theme.
  m_prompts.saveChoice = document::SaveChoice::Cancel;
  ASSERT_TRUE(DropFiles(Pane().Image1(), {30, 30}, {ThemesFolder() + "/Slate"}));
  QTRY_COMPARE(m_prompts.told, QStringList{QString::fromLatin1(document::kUnsavedChangesQuestion)});
  EXPECT_EQ(m_window->ThemePath(), ThemeFile("Ember"));

  m_prompts.saveChoice = document::SaveChoice::Discard;
  // The list is a scroll area, whose viewport is the widget that lies under the pointer and
  // receives its events.
  ASSERT_TRUE(DropFiles(m_window->ListView1()->viewport(), {20, 20}, {ThemesFolder() + "/Slate"}));
  QTRY_COMPARE(m_window->ThemePath(), ThemeFile("Slate"));
  ASSERT_TRUE(DropFiles(m_window.get(), {300, 300}, {ThemeFile("Ember")}));
  QTRY_COMPARE(m_window->ThemePath(), ThemeFile("Ember"));
  // A folder without a theme, or a file that is no theme file, is not taken.
  EXPECT_FALSE(DropFiles(m_window.get(), {300, 300}, {m_outside.path() + "/art"}));
  EXPECT_FALSE(DropFiles(m_window->ListView1()->viewport(), {20, 20}, {m_outside.path() + "/art/star.png"}));
}

}  // namespace
}  // namespace kestrine::testing
