// The install dialog and "Install theme" offscreen, driven with mouse clicks on the real
// widgets, against gadget folders made here and the real engine.
#include <gtest/gtest.h>

#include <QContextMenuEvent>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTreeWidget>

#include "designer/app/theme_dialogs.h"
#include "designer/dialogs/install_dialog.h"
#include "designer/model/designer_settings.h"
#include "designer/windows/install_theme_command.h"
#include "designer/windows/kestrine_unit.h"
#include "tests/designer/support/modal_answers.h"
#include "tests/designer/support/unwritable_folder.h"
#include "tests/support/engine_sandbox.h"

namespace kestrine::document {
namespace {

using testing::Acknowledge;
using testing::ClickButton;
using testing::ModalAnswers;

// Plants small theme folders in temporary directories, clicks through the install dialog or the
// main window's link, and compares the listed rows, the messages and the files left on disk. The
// first fixture installs a gadget with the themes blue and Other and a folder without a theme; the
// second builds on it and adds a designer folder whose edited theme is Blue. Answers to modal
// windows are queued before the click that opens them, in the order the windows appear.
void WriteFile(const QString& path, const QByteArray& bytes) {
  QDir().mkpath(QFileInfo(path).path());
  QFile file(path);
  // A fatal assertion leaves only this helper, and the calling test runs on without the file.
  ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
  file.write(bytes);
}

// A theme of a name and a style, extra lines inside <general>, and after it the lines of extra
// items.
QByteArray ThemeXml(const QByteArray& name, const QByteArray& style = "automatic", const QByteArray& general = {},
                    const QByteArray& items = {}) {
  // The name goes in as it is, without escaping: "Aurora & Friends" reaches the file with a bare
  // ampersand.
  return "<?xml version=\"1.0\" type=\"brindlefold theme\"?>\r\n<general>\r\n\t<name>" + name + "</name>\r\n\t<style>" +
         style + "</style>\r\n" + general + "</general>\r\n" + items;
}

// No thumbnail: the window's themes here name no file they lack.
constexpr char kNoThumbnail[] = "\t<thumbnail></thumbnail>\r\n";

// Paths are relative, so that an installed folder can be compared with its source, and sorted,
// because QDirIterator promises no order. Hidden files count too, which would show leftovers;
// empty subfolders do not appear.
QStringList Files(const QString& folder) {
  QStringList files;
  QDirIterator entries(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
  while (entries.hasNext()) files << QDir(folder).relativeFilePath(entries.next());
  files.sort();
  return files;
}

// One "name | folder" string per row. The sort goes by character code, so capitals come first:
// "Other" and "Unknown Theme" stand before "blue".
QStringList Rows(QTreeWidget* list) {
  QStringList rows;
  for (int i = 0; i < list->topLevelItemCount(); ++i)
    rows << list->topLevelItem(i)->text(0) + " | " + list->topLevelItem(i)->text(1);
  rows.sort();
  return rows;
}

// Finds the row by column 1, the folder name, which is unique where theme names may repeat. The
// dialog must be shown first, so that the row has a place to click; visualItemRect is in viewport
// coordinates, hence the click on the viewport.
void ClickRow(QTreeWidget* list, const QString& location) {
  const QList<QTreeWidgetItem*> found = list->findItems(location, Qt::MatchExactly, 1);
  ASSERT_EQ(found.size(), 1) << location.toStdString();
  QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(found.first()).center());
}

void Type(QInputDialog* input, const QString& text) {
  auto* edit = input->findChild<QLineEdit*>();
  // The field already holds the proposed name; selecting it makes the typed text replace it.
  edit->selectAll();
  QTest::keyClicks(edit, text);
  QTest::keyClick(edit, Qt::Key_Return);
}

class InstallDialogTest : public ::testing::Test {
 protected:
  // The file stale.png is the marker for later checks: it is still there when nothing was
  // installed and gone after an upgrade. The folder "empty" has no theme.xml and is listed as
  // "Unknown Theme".
  void SetUp() override {
    qputenv("XDG_CONFIG_HOME", QByteArray::fromStdString(m_sandbox.ConfigHome()));
    WriteFile(Gadget() + "Client/ostrel", "engine");
    WriteFile(Themes() + "blue/theme.xml", ThemeXml("blue"));
    WriteFile(Themes() + "blue/stale.png", "old");
    WriteFile(Themes() + "Other/theme.xml", ThemeXml("Other"));
    ASSERT_TRUE(QDir().mkpath(Themes() + "empty"));
  }
  // The folder helpers end in a slash, so names are appended directly.
  QString Gadget() const { return m_root.path() + "/gadgets/Tarnwick/"; }
  QString Themes() const { return Gadget() + "Themes/"; }
  QString Designer() const { return QFileInfo(KESTRINE_PROGRAM).path() + "/"; }
  QPushButton* Button(const char* name) { return m_dialog.findChild<QPushButton*>(name); }
  QTreeWidget* List() { return m_dialog.findChild<QTreeWidget*>("ListView1"); }

  bf::testing::EngineSandbox m_sandbox;
  QTemporaryDir m_root;
  // Declared last, so it is destroyed before the folders it works on. Like every member it is
  // built before SetUp runs; the installed themes reach it only through load().
  TInstallDialog m_dialog{nullptr, EngineThemeNameReader(Designer())};
};

TEST_F(InstallDialogTest, ListsInstalledThemesAndPreselectsTheSameName) {
  // "Blue" matches the installed "blue": the comparison ignores case.
  m_dialog.load(Gadget(), "Blue");
  EXPECT_EQ(Rows(List()), QStringList({"Other | Other", "Unknown Theme | empty", "blue | blue"}));
  ASSERT_EQ(List()->selectedItems().size(), 1);
  EXPECT_EQ(List()->selectedItems().first()->text(1), "blue");
  EXPECT_EQ(Button("Button1")->text(), "Upgrade");
  m_dialog.show();
  QTest::mouseClick(Button("Button1"), Qt::LeftButton);
  EXPECT_FALSE(m_dialog.isVisible());
  // The target carries the folder's spelling on disk, "blue", not the "Blue" that was asked for.
  EXPECT_EQ(m_dialog.Target(), Themes() + "blue/");

  // Loading again must clear the first result: no installed theme is called Green, so the button
  // goes back from "Upgrade" to "Ok".
  m_dialog.load(Gadget(), "Green");
  EXPECT_EQ(Button("Button1")->text(), "Ok");
  m_dialog.show();
  // With a row selected, the empty target below can come only from Button2, which cancels.
  ClickRow(List(), "Other");
  QTest::mouseClick(Button("Button2"), Qt::LeftButton);
  EXPECT_EQ(m_dialog.Target(), "");
}

TEST_F(InstallDialogTest, NewAsksForAnotherNameWhileTheNameIsInstalled) {
  m_dialog.load(Gadget(), "Blue");
  m_dialog.show();
  ModalAnswers answers;
  answers.On<QInputDialog>([](QInputDialog* input) {
    EXPECT_EQ(input->labelText(), "Enter new name");
    EXPECT_EQ(input->textValue(), "Blue");
    Type(input, "OTHER");
  });
  answers.On<QMessageBox>(Acknowledge);
  answers.On<QInputDialog>([](QInputDialog* input) { Type(input, "../outside"); });
  answers.On<QMessageBox>(Acknowledge);
  answers.On<QInputDialog>([](QInputDialog* input) { QTest::keyClick(input, Qt::Key_Escape); });
  // Three presses use up the five answers: "OTHER" and its message, "../outside" and its message,
  // then Escape, which brings no message. Each press leaves the dialog open.
  for (int press = 0; press < 3; ++press) {
    QTest::mouseClick(Button("Button3"), Qt::LeftButton);
    EXPECT_TRUE(m_dialog.isVisible()) << press;
  }
  EXPECT_TRUE(answers.AllGiven());
  // Only the message boxes leave a text here, not the input dialogs. "OTHER" clashes with the
  // installed "Other", so typed names are compared without case as well.
  EXPECT_EQ(answers.Texts(), QStringList({"Theme already exists, upgrade!", "A theme folder cannot be named \"../outside\"."}));
  // Taken from the themes folder, "../outside" would land here, one level up.
  EXPECT_FALSE(QFileInfo::exists(Gadget() + "outside"));

  answers.On<QInputDialog>([](QInputDialog* input) { Type(input, "Fresh"); });
  QTest::mouseClick(Button("Button3"), Qt::LeftButton);
  EXPECT_FALSE(m_dialog.isVisible());
  EXPECT_EQ(m_dialog.Target(), Themes() + "Fresh/");
  // Set because the typed name differs from the proposed "Blue"; the next test, which keeps its
  // name, expects it empty.
  EXPECT_EQ(m_dialog.RenamedTo(), "Fresh");
  // The dialog itself creates the new folder, before anything is installed into it.
  EXPECT_TRUE(QFileInfo(Themes() + "Fresh").isDir());
}

// No answers are queued: the name is free, so New takes it at once and closes the dialog.
TEST_F(InstallDialogTest, NewWithAnUninstalledNameNeedsNoQuestion) {
  m_dialog.load(Gadget(), "Green");
  m_dialog.show();
  QTest::mouseClick(Button("Button3"), Qt::LeftButton);
  EXPECT_EQ(m_dialog.Target(), Themes() + "Green/");
  EXPECT_EQ(m_dialog.RenamedTo(), "");
}

// The engine reports names with their first "&" escaped; the dialog shows and compares the
// theme's own text.
TEST_F(InstallDialogTest, NamesWithAmpersandsAreListedAsWrittenAndPreselected) {
  WriteFile(Themes() + "Aurora/theme.xml", ThemeXml("Aurora & Friends"));
  m_dialog.load(Gadget(), "Aurora & Friends");
  EXPECT_TRUE(Rows(List()).contains("Aurora & Friends | Aurora")) << Rows(List()).join(", ").toStdString();
  ASSERT_EQ(List()->selectedItems().size(), 1);
  // The folder is called only "Aurora", so this row can have been found by the theme's name alone.
  EXPECT_EQ(List()->selectedItems().first()->text(1), "Aurora");
  EXPECT_EQ(Button("Button1")->text(), "Upgrade");
}

// A folder of the new name that holds another theme (or no theme) stays as it is.
TEST_F(InstallDialogTest, NewNeverReplacesAFolderThatIsThere) {
  WriteFile(Themes() + "Aurora & Friends/theme.xml", ThemeXml("Someone else's"));
  m_dialog.load(Gadget(), "Aurora & Friends");
  // A folder has the wanted name, but the theme in it has another, so there is nothing to upgrade.
  // New then finds the folder name taken and adds " 2".
  EXPECT_EQ(Button("Button1")->text(), "Ok");
  m_dialog.show();
  QTest::mouseClick(Button("Button3"), Qt::LeftButton);
  EXPECT_FALSE(m_dialog.isVisible());
  EXPECT_EQ(m_dialog.Target(), Themes() + "Aurora & Friends 2/");
  EXPECT_TRUE(QFileInfo(Themes() + "Aurora & Friends 2").isDir());
  EXPECT_EQ(Files(Themes() + "Aurora & Friends"), QStringList({"theme.xml"}));

  m_dialog.load(Gadget(), "empty");  // a folder without a theme, listed as "Unknown Theme"
  m_dialog.show();
  QTest::mouseClick(Button("Button3"), Qt::LeftButton);
  // A folder counts as taken even when it holds no files.
  EXPECT_EQ(m_dialog.Target(), Themes() + "empty 2/");
}

TEST_F(InstallDialogTest, DeleteFromTheContextMenuRemovesTheFolderAfterYes) {
  m_dialog.load(Gadget(), "Green");
  m_dialog.show();
  ClickRow(List(), "blue");
  ModalAnswers answers;
  answers.On<QMessageBox>([](QMessageBox* box) { ClickButton(box, QMessageBox::No); });
  answers.On<QMessageBox>([](QMessageBox* box) { ClickButton(box, QMessageBox::Yes); });
  // The first round answers No and the folder stays; the second answers Yes and it goes.
  for (int attempt = 0; attempt < 2; ++attempt) {
    QContextMenuEvent press(QContextMenuEvent::Mouse, QPoint(5, 5), List()->viewport()->mapToGlobal(QPoint(5, 5)));
    QApplication::sendEvent(List()->viewport(), &press);
    ASSERT_TRUE(m_dialog.PopupMenu1()->isVisible());
    QAction* remove = m_dialog.PopupMenu1()->findChild<QAction*>("Delete1");
    ASSERT_TRUE(remove->isEnabled());
    // The menu is closed before its action is triggered, so that it does not stand open under the
    // question.
    m_dialog.PopupMenu1()->hide();
    remove->trigger();
    EXPECT_EQ(QFileInfo(Themes() + "blue").isDir(), attempt == 0);
  }
  // The same question comes in both rounds; value(1) is the second. With too few texts, value()
  // gives an empty string, so the check fails instead of reading past the end.
  EXPECT_EQ(answers.Texts().value(1), "Remove theme blue (" + Themes() + "blue) permanently?");
  EXPECT_EQ(Rows(List()), QStringList({"Other | Other", "Unknown Theme | empty"}));
  // Delete follows the selection at the moment the menu is asked for: enabled above with a row
  // selected, disabled now without one.
  List()->clearSelection();
  QContextMenuEvent press(QContextMenuEvent::Mouse, QPoint(5, 5), List()->viewport()->mapToGlobal(QPoint(5, 5)));
  QApplication::sendEvent(List()->viewport(), &press);
  EXPECT_FALSE(m_dialog.PopupMenu1()->findChild<QAction*>("Delete1")->isEnabled());
  m_dialog.PopupMenu1()->hide();
}

// A theme whose folder cannot be removed (a file of it held, a folder the author may not change)
// is said so, and stays listed.
TEST_F(InstallDialogTest, DeleteThatCannotRemoveTheFolderSaysSo) {
  // The folder must stay locked until the deletion has been tried. Files in a folder that cannot
  // be written cannot be removed from it, so theme.xml survives.
  testing::UnwritableFolder locked(Themes() + "blue");
  if (!locked.Unwritable()) GTEST_SKIP() << "no way to make a folder unwritable here";
  m_dialog.load(Gadget(), "Green");
  m_dialog.show();
  ClickRow(List(), "blue");
  ModalAnswers answers;
  answers.On<QMessageBox>([](QMessageBox* box) { ClickButton(box, QMessageBox::Yes); });
  answers.On<QMessageBox>(Acknowledge);
  QContextMenuEvent press(QContextMenuEvent::Mouse, QPoint(5, 5), List()->viewport()->mapToGlobal(QPoint(5, 5)));
  QApplication::sendEvent(List()->viewport(), &press);
  ASSERT_TRUE(m_dialog.PopupMenu1()->isVisible());
  m_dialog.PopupMenu1()->hide();
  m_dialog.PopupMenu1()->findChild<QAction*>("Delete1")->trigger();
  // Runs the event loop until both boxes are answered, since the message about the failure need
  // not have come when trigger() returns.
  EXPECT_TRUE(QTest::qWaitFor([&] { return answers.AllGiven(); }));
  EXPECT_EQ(answers.Texts().value(1), "The theme blue (" + Themes() + "blue) could not be removed entirely.");
  EXPECT_TRUE(QFileInfo(Themes() + "blue/theme.xml").isFile());
  EXPECT_EQ(Rows(List()), QStringList({"Other | Other", "Unknown Theme | empty", "blue | blue"}));
}

// "Install theme" on the main window: the edited theme upgrades the installed one.
class InstallThemeCommandTest : public InstallDialogTest {
 protected:
  void SetUp() override {
    // The base goes first: it makes the gadget and sets XDG_CONFIG_HOME before WriteSetting is
    // called.
    InstallDialogTest::SetUp();
    ASSERT_TRUE(QDir().mkpath(m_designer.path() + "/Themes"));
    ASSERT_TRUE(QFile::link(QString::fromStdString(m_sandbox.EngineDir()), m_designer.path() + "/engine"));
    ASSERT_TRUE(WriteSetting("UpdateThumbnails", 0, "Settings", "").ok());
    WriteFile(m_designer.path() + "/Themes/Blue/theme.xml", ThemeXml("Blue", "automatic", kNoThumbnail));
    // Only the edited theme has back.png and only the installed one has stale.png, so a file list
    // tells which of the two lies in a folder.
    WriteFile(m_designer.path() + "/Themes/Blue/back.png", "picture");
  }
  void OpenWindow(const QString& gadgetRoot) {
    // Set before the window exists, so that its search for a gadget finds the folder of the test;
    // TearDown unsets it for the tests that follow.
    qputenv("TARNWICK_SYSTEM_GADGETS", gadgetRoot.toUtf8());
    Prompts prompts;
    prompts.confirm = [](QWidget*, const QString&) { return false; };  // no engine upgrade
    // Messages that go through the prompts are gathered here and open no message box, so
    // ModalAnswers does not see them.
    prompts.inform = [this](QWidget*, const QString& message) { m_told << message; };
    prompts.openFile = [this](QWidget*, const QString&, const QString&, const QString&) {
      return m_designer.path() + "/Themes/Blue/theme.xml";
    };
    m_window = std::make_unique<TKestrine>(m_designer.path() + "/", prompts);
    AttachThemeDialogs(*m_window);
    m_window->show();
    m_window->FormCreate();
    // Opens the edited theme: openFile above answers with Blue's theme.xml whatever it is asked.
    QTest::mouseClick(m_window->LinkLabel("Label1"), Qt::LeftButton);
  }
  void TearDown() override { qunsetenv("TARNWICK_SYSTEM_GADGETS"); }

  QTemporaryDir m_designer;
  QStringList m_told;
  // Declared last, so the window is destroyed before m_told, which its prompt writes to, and
  // before the folder it works in.
  std::unique_ptr<TKestrine> m_window;
};

TEST_F(InstallThemeCommandTest, UpgradesTheInstalledThemeOfTheSameName) {
  OpenWindow(m_root.path() + "/gadgets");
  ModalAnswers answers;
  answers.On<TInstallDialog>([](TInstallDialog* dialog) {
    auto* ok = dialog->findChild<QPushButton*>("Button1");
    EXPECT_EQ(ok->text(), "Upgrade");
    QTest::mouseClick(ok, Qt::LeftButton);
  });
  answers.On<QMessageBox>(Acknowledge);
  QTest::mouseClick(m_window->LinkLabel("Label3"), Qt::LeftButton);
  EXPECT_TRUE(answers.AllGiven());
  EXPECT_EQ(answers.Texts(), QStringList({"Install completed successfully."}));
  // An upgrade replaces the whole content: back.png has arrived and stale.png is gone, while the
  // folder keeps its name "blue".
  EXPECT_EQ(Files(Themes() + "blue"), QStringList({"back.png", "theme.xml"}));
  EXPECT_EQ(Files(Themes() + "blue"), Files(m_designer.path() + "/Themes/Blue"));
}

// The theme cannot be saved (a folder stands where theme.xml goes): the old folder on disk is not
// installed in its place.
TEST_F(InstallThemeCommandTest, AFailedSaveInstallsNothing) {
  OpenWindow(m_root.path() + "/gadgets");
  const QString themeXml = m_designer.path() + "/Themes/Blue/theme.xml";
  ASSERT_TRUE(QFile::remove(themeXml));
  // The window has already loaded the theme, so only saving meets this folder. The inner folder
  // keeps it from being empty, so a plain remove cannot clear it away.
  ASSERT_TRUE(QDir().mkpath(themeXml + "/blocked"));
  ModalAnswers answers;
  answers.On<TInstallDialog>([](TInstallDialog* dialog) { QTest::mouseClick(dialog->findChild<QPushButton*>("Button1"), Qt::LeftButton); });
  answers.On<QMessageBox>(Acknowledge);
  QTest::mouseClick(m_window->LinkLabel("Label3"), Qt::LeftButton);
  EXPECT_TRUE(answers.AllGiven());
  EXPECT_EQ(answers.Texts(), QStringList({kInstallFailed}));
  EXPECT_FALSE(m_told.isEmpty());  // the save said why it failed
  // With stale.png still here and no back.png, the installed folder was not touched.
  EXPECT_EQ(Files(Themes() + "blue"), QStringList({"stale.png", "theme.xml"}));
}

TEST_F(InstallThemeCommandTest, WithoutAGadgetSaysSo) {
  OpenWindow(m_root.path() + "/no-gadgets");
  ModalAnswers answers;
  // No install dialog is expected: the message comes in its place.
  answers.On<QMessageBox>(Acknowledge);
  QTest::mouseClick(m_window->LinkLabel("Label3"), Qt::LeftButton);
  EXPECT_EQ(answers.Texts(), QStringList({"Tarnwick is not installed!"}));
}

// A picture the theme names is not in its folder: Install names it and goes on only on Yes.
TEST_F(InstallThemeCommandTest, AMissingPictureIsNamedAndInstallGoesOnOnlyOnYes) {
  // Replaces the theme from SetUp before the window opens and reads it.
  WriteFile(m_designer.path() + "/Themes/Blue/theme.xml",
            ThemeXml("Blue", "automatic", kNoThumbnail,
                     "<additional>\r\n\t<additional_image>\r\n\t\t<additional_image_id_small>0</additional_image_id_small>\r\n"
                     "\t\t<additional_imageurl_small>Gone.png</additional_imageurl_small>\r\n\t</additional_image>\r\n"
                     "</additional>\r\n"));
  OpenWindow(m_root.path() + "/gadgets");
  // Both rounds use the same window, so a No must leave the theme ready for another try. The
  // answers are new in each round, and their texts start empty.
  for (const QMessageBox::StandardButton answer : {QMessageBox::No, QMessageBox::Yes}) {
    ModalAnswers answers;
    answers.On<TInstallDialog>([](TInstallDialog* dialog) {
      QTest::mouseClick(dialog->findChild<QPushButton*>("Button1"), Qt::LeftButton);
    });
    answers.On<QMessageBox>([answer](QMessageBox* box) { ClickButton(box, answer); });
    if (answer == QMessageBox::Yes) answers.On<QMessageBox>(Acknowledge);
    QTest::mouseClick(m_window->LinkLabel("Label3"), Qt::LeftButton);
    EXPECT_TRUE(answers.AllGiven());
    ASSERT_FALSE(answers.Texts().isEmpty());
    EXPECT_EQ(answers.Texts().first(),
              QString(kInstallWithProblemsQuestion).arg("missing picture Gone.png (additional_imageurl_small, item 1)"));
    if (answer == QMessageBox::No) {
      // The question is the only text: declining brings no message of failure or success.
      EXPECT_EQ(answers.Texts().size(), 1);
      EXPECT_EQ(Files(Themes() + "blue"), QStringList({"stale.png", "theme.xml"})) << "nothing installed";
    } else {
      EXPECT_EQ(answers.Texts().value(1), "Install completed successfully.");
      EXPECT_EQ(Files(Themes() + "blue"), QStringList({"back.png", "theme.xml"}));
    }
  }
}

TEST_F(InstallThemeCommandTest, ManualBackgroundWithoutPicturesAsksFirst) {
  WriteFile(m_designer.path() + "/Themes/Blue/theme.xml", ThemeXml("Blue", "manual"));
  OpenWindow(m_root.path() + "/gadgets");
  ModalAnswers answers;
  // This question comes before the install dialog, for which no answer is queued; No ends the
  // command there.
  answers.On<QMessageBox>([](QMessageBox* box) { ClickButton(box, QMessageBox::No); });
  QTest::mouseClick(m_window->LinkLabel("Label3"), Qt::LeftButton);
  EXPECT_EQ(answers.Texts(), QStringList({kInstallManualBackgroundQuestion}));
  EXPECT_EQ(Files(Themes() + "blue"), QStringList({"stale.png", "theme.xml"}));
}

}  // namespace
}  // namespace kestrine::document
