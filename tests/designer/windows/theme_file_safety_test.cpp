// Opening and saving as an author does it, with the real shortcuts on the shown window and the
// real engine: files that are no theme are refused and the open theme stays; a file cut short
// opens marked as changed and is replaced only when the author says so; a themes folder that
// takes no file leads to the author's own.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QPushButton>
#include <QTimer>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QFile>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeView>
#include <QStringEncoder>

#include "designer/model/theme_document.h"
#include "designer/windows/kestrine_unit.h"
#include "tests/designer/support/engine_folder.h"
#include "tests/designer/support/key_list_typing.h"
#include "tests/designer/support/unwritable_folder.h"
#include "tests/support/engine_sandbox.h"
#include "tests/designer/support/qtry_reported.h"

namespace kestrine::document {
namespace {

QByteArray Bytes(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void Write(const QString& path, const QByteArray& bytes) {
  QDir().mkpath(QFileInfo(path).path());
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
  file.write(bytes);
}

class ThemeFileSafetyTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(QDir().mkpath(m_designer.path() + "/Themes"));
    testing::GiveEngineFiles(m_designer.path(), m_sandbox);
    qputenv("XDG_CONFIG_HOME", QByteArray::fromStdString(m_sandbox.ConfigHome()));
    qputenv("XDG_DATA_HOME", m_data.path().toUtf8());
    Prompts prompts;
    prompts.inform = [this](QWidget*, const QString& message) { m_said << message; };
    prompts.confirm = [this](QWidget*, const QString& question) {
      m_said << question;
      return false;
    };
    prompts.chooseSave = [](QWidget*, const QString&) { return SaveChoice::Discard; };
    prompts.choose = [this](QWidget*, const QString& question, const QStringList& answers) {
      m_said << question;
      m_answersOffered << answers.join(" | ");
      return m_choices.empty() ? -1 : m_choices.takeFirst();
    };
    prompts.openFile = [this](QWidget*, const QString&, const QString& folder, const QString&) {
      m_startFolders << folder;
      return m_openPath;
    };
    prompts.saveFile = [this](QWidget*, const QString&, const QString& folder, const QString&, const QString&) {
      m_startFolders << folder;
      return m_savePath;
    };
    m_window = std::make_unique<TKestrine>(m_designer.path() + "/", prompts);
    m_window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(m_window.get()));
  }
  void TearDown() override { qunsetenv("XDG_DATA_HOME"); }

  // A real theme, saved by the designer: the defaults and two extra texts.
  QString WriteTheme(const QString& folder) {
    ThemeVariables theme;
    NewThemeDocument(theme);
    theme.SetVariable("name", "Whole");
    for (int n = 0; n < 2; ++n) {
      theme.AddVariable("additional_text_id_small", QString::number(n));
      theme.AddVariable("additional_text_small", "Item");
      theme.AddVariable("additional_textx_small", "4");
    }
    const QString path = m_designer.path() + "/Themes/" + folder + "/theme.xml";
    QDir().mkpath(QFileInfo(path).path());
    EXPECT_TRUE(SaveThemeDocument(theme, path).ok());
    return path;
  }
  void Keys(QKeySequence keys) {
    m_window->activateWindow();
    QTest::keySequence(m_window.get(), keys);
  }
  void OpenWithKeys(const QString& path) {
    m_openPath = path;
    Keys(QKeySequence::Open);
  }

  bf::testing::EngineSandbox m_sandbox;
  QTemporaryDir m_designer, m_data;
  QStringList m_said, m_answersOffered, m_startFolders;
  QList<int> m_choices;
  QString m_openPath, m_savePath;
  std::unique_ptr<TKestrine> m_window;
};

// UTF-16 text, a picture, random bytes and an HTML page are no themes: Open says why and the theme that was
// open stays, with its history, path and title; a save afterwards writes that theme, and the
// refused file is never touched.
TEST_F(ThemeFileSafetyTest, FilesThatAreNoThemeAreRefusedAndTheOpenThemeStays) {
  const QString whole = WriteTheme("Whole");
  QByteArray random(4000, '\0');
  for (char& byte : random) byte = static_cast<char>(QRandomGenerator::global()->bounded(256));
  // As a text editor re-encodes it: a byte-order mark, then two bytes a character.
  QStringEncoder utf16(QStringConverter::Utf16LE, QStringConverter::Flag::WriteBom);
  struct Case {
    const char* name;
    QByteArray bytes;
    const char* reason;
  };
  const Case cases[] = {
      {"utf-16", QByteArray(utf16(QString::fromLatin1(Bytes(whole)))), "is not a theme file: it is UTF-16 text"},
      {"utf-16 without a byte-order mark", QByteArray(utf16(QString::fromLatin1(Bytes(whole)))).mid(2),
       "is not a theme file: it is UTF-16 text"},
      // NUL bytes do not make a picture text.
      {"picture", QByteArray("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16), "is not a theme file: no theme values could be read"},
      {"random bytes", random, "is not a theme file: "},
      {"html page", "<html><body>hello</body></html>", "is not a theme file: no theme values could be read"},
  };
  OpenWithKeys(whole);
  ASSERT_EQ(m_window->ThemePath(), whole) << m_said.join("\n").toStdString();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const QString edited = QStringLiteral("Edited %1").arg(c.name);
    m_window->Document().SetVariable("name", edited);
    const auto pairs = m_window->Document().List();
    const QString title = m_window->windowTitle();
    ASSERT_TRUE(title.startsWith("* "));
    const QString bad = m_designer.path() + "/Themes/Bad/theme.xml";
    Write(bad, c.bytes);
    m_said.clear();
    OpenWithKeys(bad);
    ASSERT_EQ(m_said.size(), 1) << m_said.join("\n").toStdString();
    EXPECT_TRUE(m_said.first().startsWith(QDir::toNativeSeparators(bad) + " " + c.reason)) << m_said.first().toStdString();
    EXPECT_EQ(m_window->ThemePath(), whole);
    EXPECT_EQ(m_window->windowTitle(), title);
    EXPECT_EQ(m_window->Document().List(), pairs);
    EXPECT_TRUE(m_window->Document().UndoStack().canUndo()) << "the history stays";
    Keys(QKeySequence::Save);
    EXPECT_EQ(Bytes(bad), c.bytes) << "the refused file is left as it was";
    EXPECT_TRUE(Bytes(whole).contains("<name>" + edited.toUtf8() + "</name>"));
  }
}

// A theme whose file stops in the middle opens with what could be read, says so, and shows the
// "* ": the first save over it asks, and only "Save" replaces the file.
TEST_F(ThemeFileSafetyTest, ACutFileOpensModifiedAndIsReplacedOnlyWhenTheAuthorSaysSo) {
  const QByteArray whole = Bytes(WriteTheme("Whole"));
  const QString cut = m_designer.path() + "/Themes/Cut/theme.xml";
  const QByteArray cutBytes = whole.left(whole.size() / 2);
  Write(cut, cutBytes);
  OpenWithKeys(cut);
  ASSERT_EQ(m_window->ThemePath(), cut);
  ASSERT_EQ(m_said.size(), 1) << m_said.join("\n").toStdString();
  const QRegularExpression told("^" + QRegularExpression::escape(QDir::toNativeSeparators(cut)) +
                                " looks cut short: [1-9][0-9]* values were read; saving will replace the file with "
                                "what you see$");
  EXPECT_TRUE(told.match(m_said.first()).hasMatch()) << m_said.first().toStdString();
  EXPECT_TRUE(m_window->windowTitle().startsWith("* "));

  m_said.clear();
  m_choices = {2};  // Cancel
  Keys(QKeySequence::Save);
  ASSERT_EQ(m_answersOffered, QStringList({"Save | Save as... | Cancel"}));
  EXPECT_EQ(Bytes(cut), cutBytes);
  EXPECT_TRUE(m_window->windowTitle().startsWith("* "));

  const QString elsewhere = m_designer.path() + "/Themes/Rescued/theme.xml";
  QDir().mkpath(QFileInfo(elsewhere).path());
  m_savePath = elsewhere;
  m_choices = {1};  // Save as...
  Keys(QKeySequence::Save);
  EXPECT_EQ(Bytes(cut), cutBytes);
  EXPECT_EQ(m_window->ThemePath(), elsewhere);
  EXPECT_TRUE(QFile::exists(elsewhere));

  // Opened again and saved with "Save": the file becomes what the author saw; the next save asks
  // nothing more.
  m_answersOffered.clear();
  OpenWithKeys(cut);
  m_choices = {0};
  Keys(QKeySequence::Save);
  EXPECT_NE(Bytes(cut), cutBytes);
  EXPECT_TRUE(Bytes(cut).endsWith("</general>\r\n") || Bytes(cut).endsWith("</additional>\r\n"));
  EXPECT_FALSE(m_window->windowTitle().startsWith("* "));
  Keys(QKeySequence::Save);
  EXPECT_EQ(m_answersOffered.size(), 1);
}

// Installed for all users, the designer's Themes folder takes no file: Open and Save as start in
// the author's own themes folder, made on first use, and a save over a shipped theme offers
// Save as instead of failing.
TEST_F(ThemeFileSafetyTest, AReadOnlyThemesFolderLeadsToTheAuthorsOwn) {
  const QString shipped = WriteTheme("Shipped");
  const testing::UnwritableFolder readOnlyTheme(m_designer.path() + "/Themes/Shipped");
  const testing::UnwritableFolder readOnlyThemes(m_designer.path() + "/Themes");
  if (!readOnlyThemes.Unwritable() || !readOnlyTheme.Unwritable()) GTEST_SKIP() << "no way to make a folder unwritable here";
  const QString own = m_data.path() + "/brindlefold/themes/";

  OpenWithKeys(shipped);
  ASSERT_EQ(m_window->ThemePath(), shipped) << m_said.join("\n").toStdString();
  EXPECT_EQ(m_startFolders.value(0), own);
  EXPECT_TRUE(QFileInfo(own).isDir());

  m_window->Document().SetVariable("name", "Mine");
  const QByteArray before = Bytes(shipped);
  m_said.clear();
  m_savePath = own + "theme.xml";  // chosen in the folder itself: a theme folder is made there
  m_choices = {0};                 // Save as...
  Keys(QKeySequence::Save);
  ASSERT_FALSE(m_said.isEmpty());
  EXPECT_EQ(m_said.first(), QDir::toNativeSeparators(shipped) + " cannot be written here. Save the theme somewhere else?");
  EXPECT_EQ(m_answersOffered.value(0), "Save as... | Cancel");
  EXPECT_EQ(m_startFolders.value(1), own);
  EXPECT_EQ(m_window->ThemePath(), own + "Mine/theme.xml") << m_said.join("\n").toStdString();
  EXPECT_TRUE(Bytes(own + "Mine/theme.xml").contains("<name>Mine</name>"));
  EXPECT_FALSE(m_window->windowTitle().startsWith("* "));
  EXPECT_EQ(Bytes(shipped), before);
}

// A picture the theme names is missing from its folder: the save says so after writing, and
// "Check theme" lists it; clicking the row selects the key it is about.
TEST_F(ThemeFileSafetyTest, AMissingPictureIsNamedAtSaveAndInTheCheckList) {
  const QString path = WriteTheme("Whole");
  OpenWithKeys(path);
  ASSERT_EQ(m_window->ThemePath(), path);
  ThemeVariables& document = m_window->Document();
  document.SetVariable("thumbnail", "");  // no thumbnail to miss
  for (const auto& [key, value] : std::vector<std::pair<const char*, const char*>>{
           {"additional_image_id_small", "0"}, {"additional_imageurl_small", "Gone.png"}})
    document.AddVariable(key, value);
  m_said.clear();
  m_choices = {};
  Keys(QKeySequence::Save);
  EXPECT_TRUE(m_said.contains("The theme was saved, but:\nmissing picture Gone.png (additional_imageurl_small, item 1)"))
      << m_said.join("\n").toStdString();
  EXPECT_TRUE(Bytes(path).contains("<additional_imageurl_small>Gone.png</additional_imageurl_small>"));

  m_window->activateWindow();
  QApplication::setActiveWindow(m_window.get());
  QTest::keyClick(m_window.get(), Qt::Key_T, Qt::AltModifier);
  QMenu* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
  ASSERT_NE(menu, nullptr);
  QTest::keyClick(menu, Qt::Key_C);
  auto* list = m_window->findChild<QListWidget*>("ProblemList");
  ASSERT_NE(list, nullptr);
  ASSERT_TRUE(list->isVisible());
  const QList<QListWidgetItem*> rows = list->findItems("missing picture Gone.png (additional_imageurl_small, item 1)", Qt::MatchExactly);
  ASSERT_EQ(rows.size(), 1);
  QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(rows.first()).center());
  EXPECT_EQ(m_window->SelectedRow(), document.RowOfKey("additional_imageurl_small", 0));
}

// Text typed into the key list that a theme file cannot carry is refused: the reason shows under
// the list and the document keeps its value.
TEST_F(ThemeFileSafetyTest, TheKeyListRefusesATypedTagAndSaysWhy) {
  Keys(QKeySequence::New);
  ThemeVariables& document = m_window->Document();
  const QString before = document.GetVariable("description");
  ASSERT_NO_FATAL_FAILURE(testing::TypeIntoKeyList(*m_window, "description", "<b>x</b>"));
  auto* refusal = m_window->findChild<QLabel*>("ValueRefusal");
  ASSERT_NE(refusal, nullptr);
  QTRY_VERIFY(refusal->isVisible());
  EXPECT_EQ(refusal->text(), QString::fromUtf8("description: A theme file cannot hold this as typed: it would read "
                                               "back as a key \u201Cb\u201D of its own."));
  EXPECT_EQ(document.GetVariable("description"), before);
  EXPECT_EQ(document.CountVariable("b"), 0);
}

// "Insert Key" refuses a key or value a theme file cannot carry: the dialog stays with the reason
// under the field; fixed, it inserts.
TEST_F(ThemeFileSafetyTest, InsertKeyRefusesWhatAThemeFileCannotCarry) {
  Keys(QKeySequence::New);
  ThemeVariables& document = m_window->Document();
  const int rows = document.RowCount();
  QStringList notes;
  const auto answer = [&](const QString& key, const QString& value, bool thenFix) {
    QTimer::singleShot(0, m_window.get(), [&, key, value, thenFix] {
      auto* dialog = m_window->findChild<QDialog*>("TKeyModification");
      ASSERT_NE(dialog, nullptr);
      dialog->findChild<QComboBox*>("ComboBox1")->setEditText(key);
      dialog->findChild<QComboBox*>("ComboBox2")->setEditText(value);
      QTest::mouseClick(dialog->findChild<QPushButton*>("Button1"), Qt::LeftButton);
      auto* note = dialog->findChild<QLabel*>("StorableNote");
      notes << (dialog->isVisible() && note->isVisible() ? note->text() : QString());
      if (thenFix) {
        dialog->findChild<QComboBox*>("ComboBox2")->setEditText("Fixed");
        QTest::mouseClick(dialog->findChild<QPushButton*>("Button1"), Qt::LeftButton);
      } else if (dialog->isVisible()) {
        QTest::keyClick(dialog, Qt::Key_Escape);
      }
    });
  };
  answer("greeting", "<b>x</b>", true);
  m_window->ListView1()->setFocus();
  QTest::keyClick(m_window->ListView1(), Qt::Key_Insert);
  ASSERT_EQ(notes.size(), 1);
  EXPECT_TRUE(notes[0].startsWith("A theme file cannot hold this as typed: ")) << notes[0].toStdString();
  EXPECT_EQ(document.RowCount(), rows + 1);
  EXPECT_EQ(document.GetVariable("greeting"), "fixed");
  EXPECT_EQ(document.CountVariable("b"), 0);
}

}  // namespace
}  // namespace kestrine::document
