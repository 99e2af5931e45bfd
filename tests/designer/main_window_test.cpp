// The main window offscreen: file commands, the modified mark, closing, the key list, and the
// open/save round trip through the real engine.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeView>

#include "designer/document/designer_settings.h"
#include "designer/document/kestrine_unit.h"
#include "designer/document/loading_screen.h"
#include "designer/document/theme_file_writer.h"
#include "designer/document/variable_rows.h"
#include "tests/support/engine_sandbox.h"

namespace kestrine::document {
namespace {

// Answers the window's questions and file choices, and records what it was told.
struct ScriptedPrompts {
  // Questions and messages go into this one list in the order they come, so comparing the whole
  // list also proves that nothing else was asked or told.
  QStringList said;
  std::vector<int> progressWhenTold;  // the progress bar at each message
  // The same reply goes to each question until a test changes it.
  bool answer = true;
  // Left empty, a path stands for a file dialog the user cancelled.
  QString openPath, savePath;

  // The callbacks hold a pointer to this object, so it must stay in place and outlive the window
  // that receives them.
  Prompts Make() {
    Prompts prompts;
    prompts.confirm = [this](QWidget*, const QString& question) { said << question; return answer; };
    prompts.inform = [this](QWidget* parent, const QString& message) {
      said << message;
      // Progress is noted only if the message's parent has a loading screen, so this list can be
      // shorter than the list of messages.
      if (auto* loading = parent->findChild<TLoadingScreen*>()) progressWhenTold.push_back(loading->Progress());
    };
    prompts.openFile = [this](QWidget*, const QString&, const QString&, const QString&) { return openPath; };
    prompts.saveFile = [this](QWidget*, const QString&, const QString&, const QString&, const QString&) {
      return savePath;
    };
    return prompts;
  }
};

class MainWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A designer folder whose engine is the sandbox's copy of the built engine.
    ASSERT_TRUE(QDir().mkpath(m_designer.path() + "/Themes/Blue"));
    ASSERT_TRUE(QFile::link(QString::fromStdString(m_sandbox.EngineDir()), m_designer.path() + "/engine"));
    // This comes before the window is built. The designer's own settings are not moved by it,
    // because main has already opened their store.
    qputenv("XDG_CONFIG_HOME", QByteArray::fromStdString(m_sandbox.ConfigHome()));
    m_window = std::make_unique<TKestrine>(m_designer.path() + "/", m_prompts.Make());
  }
  QString ThemePath() const { return m_designer.path() + "/Themes/Blue/theme.xml"; }

  // Members are destroyed in reverse order: the window goes first, while the prompts its callbacks
  // point to and the folders it works in still exist.
  bf::testing::EngineSandbox m_sandbox;
  QTemporaryDir m_designer;
  ScriptedPrompts m_prompts;
  std::unique_ptr<TKestrine> m_window;
};

TEST_F(MainWindowTest, StartsWithCaptionAndDisabledCommands) {
  EXPECT_EQ(m_window->windowTitle(), "Kestrine v1.5");
  for (const char* name : {"Label2", "Label3", "Label9", "Label5", "Label17"})
    EXPECT_FALSE(m_window->LinkLabel(name)->isEnabled()) << name;
  for (const char* name : {"Label7", "Label1", "Label8", "Label10", "Label4", "Label11"})
    EXPECT_TRUE(m_window->LinkLabel(name)->isEnabled()) << name;
  // The visual index is the place on screen, so this holds whatever logical number the key column
  // has.
  EXPECT_EQ(m_window->ListView1()->header()->visualIndex(VariableRows::kKeyColumn), 0);
  EXPECT_FALSE(m_window->ModeCombo()->isEnabled());
}

TEST_F(MainWindowTest, NewThenSaveClearsTheMarkAndWritesThumbnail) {
  // The settings store is shared by all tests in this process, so the value outlasts this test.
  // The start-up test deletes it for that reason.
  WriteSetting("UpdateThumbnails", 1, "Settings", "");
  m_window->NewTheme();
  EXPECT_EQ(m_window->windowTitle(), "* Kestrine v1.5");
  // A new theme has no file yet, so this command stays disabled until the save below gives it one.
  EXPECT_FALSE(m_window->LinkLabel("Label2")->isEnabled());
  EXPECT_TRUE(m_window->LinkLabel("Label9")->isEnabled());
  // The save of a new theme asks for a path, so the answer must be in place before the call.
  m_prompts.savePath = ThemePath();
  m_window->SaveTheme();
  EXPECT_EQ(m_window->windowTitle(), "Kestrine v1.5");
  EXPECT_FALSE(m_window->Document().Modified());
  EXPECT_TRUE(m_window->LinkLabel("Label2")->isEnabled());
  EXPECT_EQ(m_window->ThemePath(), ThemePath());
  EXPECT_TRUE(m_prompts.said.isEmpty()) << m_prompts.said.join("|").toStdString();
  // An image that fails to load has size 0 by 0, so the size check also proves that the file was
  // written.
  EXPECT_EQ(QImage(m_designer.path() + "/Themes/Blue/thumbnail.png").size(), QSize(220, 220));
  QFile file(ThemePath());
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  // The file must hold just what the writer makes of the rows as they stand after the save.
  EXPECT_EQ(file.readAll(), ThemeFileBytes(m_window->Document().RowPairs()));
}

TEST_F(MainWindowTest, SaveAsBeforeAnyThemeEnablesOnlySaveAndInstall) {
  m_prompts.savePath = ThemePath();
  // No theme was created first, so the commands that a new theme enables must stay off even though
  // a file now exists.
  m_window->SaveThemeAs();
  EXPECT_TRUE(QFile::exists(ThemePath()));
  for (const char* name : {"Label2", "Label3"}) EXPECT_TRUE(m_window->LinkLabel(name)->isEnabled()) << name;
  for (const char* name : {"Label9", "Label5", "Label17"}) EXPECT_FALSE(m_window->LinkLabel(name)->isEnabled()) << name;
}

TEST_F(MainWindowTest, SaveAsksAboutManualBackgroundAndThumbnail) {
  m_window->NewTheme();
  m_window->Document().SetVariable("style", "manual");
  m_window->Document().SetVariable("thumbnail", "");
  // A "no" to the background question ends the save at once: the list holds that single question
  // and the thumbnail one is not reached.
  m_prompts.answer = false;
  m_window->SaveTheme();
  EXPECT_EQ(m_prompts.said, QStringList{"Theme has background mode manual, but no background is selected. Continue anyway?"});
  m_prompts.said.clear();
  m_prompts.answer = true;
  m_window->SaveTheme();  // the save dialog is cancelled (no path), the thumbnail question still comes
  EXPECT_EQ(m_prompts.said.size(), 2);
  EXPECT_EQ(m_prompts.said.value(1), "You have not selected thumbnail for your theme, would you like to select it now?");
}

TEST_F(MainWindowTest, ClosingWithChangesAsks) {
  // Closing an unchanged window asks nothing. The object lives on after close(), so the test can
  // go on using it.
  EXPECT_TRUE(m_window->close());
  EXPECT_TRUE(m_prompts.said.isEmpty());
  m_window->NewTheme();
  m_prompts.answer = false;
  EXPECT_FALSE(m_window->close());
  EXPECT_EQ(m_prompts.said, QStringList{"Theme is not saved, do you want to close the Kestrine anyway ?"});
  m_prompts.answer = true;
  EXPECT_TRUE(m_window->close());
}

TEST_F(MainWindowTest, InPlaceEditChangesThatOccurrence) {
  ThemeVariables& document = m_window->Document();
  document.AddVariable("manualmailbox_x", "1");
  document.AddVariable("name", "n");
  document.AddVariable("manualmailbox_x", "2");
  // The rows are 0: manualmailbox_x=1, 1: name=n, 2: manualmailbox_x=2. Editing row 2 must
  // therefore change occurrence 1 of the key, counted from 0, and leave occurrence 0 at "1".
  document.Rows().setData(document.Rows().index(2, VariableRows::kValueColumn), "9");
  EXPECT_EQ(document.GetVariable("manualmailbox_x", 1), "9");
  EXPECT_EQ(document.GetVariable("manualmailbox_x", 0), "1");
  EXPECT_TRUE(m_window->windowTitle().startsWith("* "));
}

TEST_F(MainWindowTest, PickThemeFileNeedsASavedThemeAndItsFolder) {
  EXPECT_EQ(m_window->PickThemeFile("Portable Network Graphic|*.png", "Select Image"), "");
  EXPECT_EQ(m_prompts.said, QStringList{"Save theme first."});
  m_window->NewTheme();
  m_prompts.savePath = ThemePath();
  m_window->SaveTheme();
  m_prompts.said.clear();
  // This file is not created: the choice is judged by its path alone. The theme lies in
  // Themes/Blue, so the result is the rest of the path, "img/a.png", and a subfolder is accepted.
  m_prompts.openPath = m_designer.path() + "/Themes/Blue/img/a.png";
  EXPECT_EQ(m_window->PickThemeFile("Portable Network Graphic|*.png", "Select Image"), "img/a.png");
  m_prompts.openPath = m_designer.path() + "/elsewhere.png";
  EXPECT_EQ(m_window->PickThemeFile("Portable Network Graphic|*.png", "Select Image"), "");
  EXPECT_EQ(m_prompts.said, QStringList{"Image must be located in the same folder with theme."});
}

TEST_F(MainWindowTest, RoundTripThroughTheEngineKeepsEveryVariable) {
  m_window->NewTheme();
  ThemeVariables& document = m_window->Document();
  document.SetVariable("name", "Blue & Co", true);
  // The saved file is made from the row pairs, so the row has to carry the new name as well.
  document.SetVariableRow("name", "Blue & Co");
  document.AddVariable("additional_text_id_small", "0");
  document.AddVariable("additional_text_text_small", "Mixed Case %u%");
  document.AddVariable("additional_text_condition_operator_small", "<");
  // Opening a theme sorts its variables, so the snapshot is taken from sorted rows; otherwise the
  // comparison below would fail on order alone.
  document.SortVariables();
  const auto saved = document.RowPairs();
  m_prompts.savePath = ThemePath();
  m_window->SaveTheme();
  m_window->OpenThemeFile(ThemePath());
  EXPECT_TRUE(m_prompts.said.isEmpty()) << m_prompts.said.join("|").toStdString();
  // The name is the one value expected to differ: "Blue & Co" comes back as "Blue &amp; Co", while
  // the "<" operator comes back as it was.
  auto expected = saved;
  for (auto& pair : expected)
    if (pair.key == "name") pair.value = "Blue &amp; Co";
  EXPECT_EQ(document.RowPairs(), expected);
  EXPECT_EQ(document.GetVariable("additional_text_condition_operator_small"), "<");
  EXPECT_EQ(m_window->windowTitle(), "Kestrine v1.5");
  EXPECT_TRUE(m_window->LinkLabel("Label3")->isEnabled());
}

TEST_F(MainWindowTest, OpeningAThemeWithoutADefaultAddsItAndSaysSoBeforeSorting) {
  m_window->NewTheme();
  m_window->Document().DeleteVariable("sound_error", -1);
  m_prompts.savePath = ThemePath();
  m_window->SaveTheme();
  m_prompts.said.clear();
  m_prompts.progressWhenTold.clear();
  m_window->OpenThemeFile(ThemePath());
  EXPECT_EQ(m_prompts.said, QStringList{"Mandatory fields missing, some values set to default"});
  // One entry of 0 means the message came once, with the loading screen present and its bar not
  // yet moved.
  EXPECT_EQ(m_prompts.progressWhenTold, std::vector<int>{0});
  EXPECT_EQ(m_window->Document().CountVariable("sound_error"), 1);
  EXPECT_EQ(m_window->Document().RowCount(), 107);
  // Adding the missing default while opening does not count as a change by the user.
  EXPECT_FALSE(m_window->Document().Modified());
}

// Answers the key dialog once it is shown: fills both fields and presses Ok.
void AnswerKeyDialog(TKestrine& window, const QString& key, const QString& value) {
  // The dialog blocks its caller, so the answer is queued first and runs in the dialog's own event
  // loop. Key and value are copied because this function has returned by then.
  QTimer::singleShot(0, &window, [&window, key, value] {
    auto* dialog = window.findChild<QDialog*>("TKeyModification");
    dialog->findChild<QComboBox*>("ComboBox1")->setEditText(key);
    dialog->findChild<QComboBox*>("ComboBox2")->setEditText(value);
    dialog->findChild<QPushButton*>("Button1")->click();
  });
}

TEST_F(MainWindowTest, InsertKeyGoesFirstWithoutSelectionAndAnEmptyKeyInsertsNothing) {
  ThemeVariables& document = m_window->Document();
  document.AppendVariable("Caption_Font_Small", "Segoe UI");
  AnswerKeyDialog(*m_window, "Style", "Manual");
  m_window->InsertKey();
  EXPECT_EQ(document.RowPairs(), (std::vector<TThemeVariable>{{"Style", "Manual"}, {"Caption_Font_Small", "Segoe UI"}}));
  AnswerKeyDialog(*m_window, "", "ignored");
  m_window->InsertKey();
  EXPECT_EQ(document.RowCount(), 2);
  EXPECT_EQ(document.List(), (std::vector<TThemeVariable>{{"Style", "Manual"}, {"Caption_Font_Small", "Segoe UI"}}));
  // The rows and the list keep the spelling as typed, while the lookup finds "Style" by "style"
  // and gives its value in lower case.
  EXPECT_EQ(document.GetVariable("style"), "manual");
  EXPECT_EQ(document.UndoStack().count(), 2) << "the append and the inserted key are a step each, the empty key none";
}

TEST_F(MainWindowTest, StartUpOffersANewerGadgetEngineAndShowsOptionsOnTheFirstRun) {
  QTemporaryDir roots;
  // The environment belongs to the whole process, so the old root is kept and put back after the
  // first start.
  const QByteArray runRoot = qgetenv("TARNWICK_SYSTEM_GADGETS");
  qputenv("TARNWICK_SYSTEM_GADGETS", roots.path().toUtf8() + "/");
  const QString gadgetEngine = roots.path() + "/Tarnwick.gadget/Client/ostrel";
  ASSERT_TRUE(QDir().mkpath(QFileInfo(gadgetEngine).path()));
  QFile engine(gadgetEngine);
  ASSERT_TRUE(engine.open(QIODevice::WriteOnly));
  // A time one day ahead makes this empty file newer than the built engine, whenever that was
  // built.
  ASSERT_TRUE(engine.setFileTime(QDateTime::currentDateTime().addDays(1), QFileDevice::FileModificationTime));
  engine.close();
  // An earlier test may have stored this option, and a stored option means that this is no first
  // run.
  bf::store::Registry::User().DeleteValue({u"Software", u"Brindlefold", u"Kestrine", u"Settings"}, u"UpdateThumbnails");

  bool shownTicked = false;
  QTimer::singleShot(0, m_window.get(), [&] {
    auto* options = m_window->findChild<QDialog*>("TOptions");
    // The tick is read before the button is pressed, since pressing it ends the dialog.
    shownTicked = options->isVisible() && options->findChild<QCheckBox*>("CheckBox1")->isChecked();
    options->findChild<QPushButton*>("Button1")->click();
  });
  m_prompts.answer = false;  // no upgrade
  m_window->FormCreate();
  qputenv("TARNWICK_SYSTEM_GADGETS", runRoot);
  EXPECT_EQ(m_prompts.said, QStringList{"Newer version of rendering engine found from installed gadget, would you like "
                                        "to upgrade Kestrine to use upgraded engine?"});
  EXPECT_TRUE(shownTicked);
  EXPECT_EQ(ReadSetting("UpdateThumbnails", "Settings", ""), 1);

  // The next start finds no gadget and a stored option: nothing is asked or shown.
  m_prompts.said.clear();
  bool modalShown = false;
  // If a dialog does appear, this closes it, so the test fails instead of hanging.
  QTimer::singleShot(0, m_window.get(), [&] {
    if (QWidget* modal = QApplication::activeModalWidget()) {
      modalShown = true;
      modal->close();
    }
  });
  m_window->FormCreate();
  // Without a dialog no event loop has run yet. The timer must fire now, while the local flag it
  // refers to still exists.
  QCoreApplication::processEvents();
  EXPECT_TRUE(m_prompts.said.isEmpty());
  EXPECT_FALSE(modalShown);
}

TEST_F(MainWindowTest, HeadlessResaveRefusesAMissingInput) {
  const QString program = QString::fromStdString(KESTRINE_PROGRAM);
  QProcess resave;
  resave.start(program, {"--resave", m_designer.path() + "/absent.xml", m_designer.path() + "/out.xml"});
  // The program runs as a process of its own, and ten seconds bound the wait if it does not end.
  ASSERT_TRUE(resave.waitForFinished(10000));
  EXPECT_NE(resave.exitCode(), 0);
  EXPECT_TRUE(resave.readAllStandardError().contains("no such theme file"));
  EXPECT_FALSE(QFile::exists(m_designer.path() + "/out.xml"));
}

}  // namespace
}  // namespace kestrine::document

int main(int argc, char** argv) {
  // Declared first, the folder is removed last, after the application object is gone.
  QTemporaryDir runtime;
  // The platform is read when the application object is built, so it must be set before that; no
  // display is then needed.
  qputenv("QT_QPA_PLATFORM", "offscreen");
  qputenv("XDG_RUNTIME_DIR", runtime.path().toUtf8());
  // The designer's settings store and the user gadget root stay private to this run; the store
  // is opened once here, before the tests point XDG_CONFIG_HOME at their engine sandboxes.
  qputenv("XDG_CONFIG_HOME", runtime.path().toUtf8() + "/config");
  qputenv("XDG_DATA_HOME", runtime.path().toUtf8() + "/data");
  qputenv("TARNWICK_SYSTEM_GADGETS", runtime.path().toUtf8() + "/system-gadgets/");
  bf::store::Registry::User().Usable();
  QApplication application(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
