// The main window offscreen: file commands, the modified mark, closing, the key list, and the
// open/save round trip through the real engine.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QMenu>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeView>
#include <QLineEdit>
#include <QTest>
#include <QSplitter>
#include <QAbstractItemModel>

#include "designer/dialogs/loading_screen.h"
#include "designer/model/designer_settings.h"
#include "designer/model/flyout_tables.h"
#include "designer/model/theme_document.h"
#include "designer/model/theme_file_writer.h"
#include "designer/model/variable_rows.h"
#include "designer/windows/kestrine_unit.h"
#include "tests/designer/support/modal_answers.h"
#include "tests/designer/support/engine_folder.h"
#include "tests/designer/support/key_list_typing.h"
#include "tests/support/engine_sandbox.h"
#include "tests/designer/support/qtry_reported.h"

namespace kestrine::document {

void PrintTo(const TThemeVariable& pair, std::ostream* out) { *out << qPrintable(pair.key) << "=" << qPrintable(pair.value); }

namespace {

// Answers the window's questions and file choices, and records what it was told.
struct ScriptedPrompts {
  QStringList said;
  std::vector<int> progressWhenTold;  // the progress bar at each message
  std::vector<bool> progressShownWhenAsked;
  bool answer = true;
  QString openPath, savePath;
  bool threeWay = true;
  SaveChoice choice = SaveChoice::Cancel;
  int fileChoices = 0;

  Prompts Make() {
    Prompts prompts;
    prompts.confirm = [this](QWidget* parent, const QString& question) {
      said << question;
      const auto* loading = parent->findChild<TLoadingScreen*>();
      progressShownWhenAsked.push_back(loading && loading->isVisible());
      return answer;
    };
    prompts.inform = [this](QWidget* parent, const QString& message) {
      said << message;
      if (auto* loading = parent->findChild<TLoadingScreen*>()) progressWhenTold.push_back(loading->Progress());
    };
    prompts.openFile = [this](QWidget*, const QString&, const QString&, const QString&) {
      ++fileChoices;
      return openPath;
    };
    if (threeWay) {
      prompts.chooseSave = [this](QWidget*, const QString& question) {
        said << question;
        return choice;
      };
    }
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
    testing::GiveEngineFiles(m_designer.path(), m_sandbox);
    qputenv("XDG_CONFIG_HOME", QByteArray::fromStdString(m_sandbox.ConfigHome()));
    m_window = std::make_unique<TKestrine>(m_designer.path() + "/", m_prompts.Make());
  }
  QString ThemePath() const { return m_designer.path() + "/Themes/Blue/theme.xml"; }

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
  EXPECT_EQ(m_window->ListView1()->header()->visualIndex(VariableRows::kKeyColumn), 0);
  EXPECT_FALSE(m_window->ModeCombo()->isEnabled());
}

TEST_F(MainWindowTest, NewThenSaveClearsTheMarkAndWritesThumbnail) {
  ASSERT_TRUE(WriteSetting("UpdateThumbnails", 1, "Settings", "").ok());
  m_window->NewTheme();
  EXPECT_EQ(m_window->windowTitle(), "* My Theme");
  EXPECT_FALSE(m_window->LinkLabel("Label2")->isEnabled());
  EXPECT_TRUE(m_window->LinkLabel("Label9")->isEnabled());
  m_prompts.savePath = ThemePath();
  m_window->SaveTheme();
  EXPECT_EQ(m_window->windowTitle(), QString("My Theme \u2014 ") + ThemePath());
  EXPECT_FALSE(m_window->Document().Modified());
  EXPECT_TRUE(m_window->LinkLabel("Label2")->isEnabled());
  EXPECT_EQ(m_window->ThemePath(), ThemePath());
  EXPECT_TRUE(m_prompts.said.isEmpty()) << m_prompts.said.join("|").toStdString();
  EXPECT_EQ(QImage(m_designer.path() + "/Themes/Blue/thumbnail.png").size(), QSize(220, 220));
  QFile file(ThemePath());
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  EXPECT_EQ(file.readAll(), ThemeFileBytes(m_window->Document().RowPairs()));
}

TEST_F(MainWindowTest, SaveAsBeforeAnyThemeEnablesOnlySaveAndInstall) {
  m_prompts.savePath = ThemePath();
  m_window->SaveThemeAs();
  EXPECT_TRUE(QFile::exists(ThemePath()));
  for (const char* name : {"Label2", "Label3"}) EXPECT_TRUE(m_window->LinkLabel(name)->isEnabled()) << name;
  for (const char* name : {"Label9", "Label5", "Label17"}) EXPECT_FALSE(m_window->LinkLabel(name)->isEnabled()) << name;
}

TEST_F(MainWindowTest, SaveAsksAboutManualBackgroundAndThumbnail) {
  m_window->NewTheme();
  m_window->Document().SetVariable("style", "manual");
  m_window->Document().SetVariable("thumbnail", "");
  m_prompts.answer = false;
  m_window->SaveTheme();
  EXPECT_EQ(m_prompts.said, QStringList{"Theme has background mode manual, but no background is selected. Continue anyway?"});
  m_prompts.said.clear();
  m_prompts.answer = true;
  m_window->SaveTheme();  // the save dialog is cancelled (no path), the thumbnail question still comes
  EXPECT_EQ(m_prompts.said.size(), 2);
  EXPECT_EQ(m_prompts.said.value(1), "You have not selected thumbnail for your theme, would you like to select it now?");
}

TEST_F(MainWindowTest, ClosingWithChangesAsksSaveDiscardOrCancel) {
  EXPECT_TRUE(m_window->close());
  EXPECT_TRUE(m_prompts.said.isEmpty());
  m_window->NewTheme();
  m_prompts.choice = SaveChoice::Cancel;
  EXPECT_FALSE(m_window->close());
  EXPECT_EQ(m_prompts.said, QStringList{kUnsavedChangesQuestion});
  // Save with a file chosen writes it and closes; a save given no file keeps the window open.
  m_prompts.choice = SaveChoice::Save;
  m_prompts.savePath.clear();
  EXPECT_FALSE(m_window->close());
  m_prompts.savePath = ThemePath();
  EXPECT_TRUE(m_window->close());
  EXPECT_TRUE(QFileInfo::exists(ThemePath()));
  m_window->NewTheme();
  m_prompts.choice = SaveChoice::Discard;
  EXPECT_TRUE(m_window->close());
}

TEST_F(MainWindowTest, InPlaceEditChangesThatOccurrence) {
  ThemeVariables& document = m_window->Document();
  document.AddVariable("manualmailbox_x", "1");
  document.AddVariable("name", "n");
  document.AddVariable("manualmailbox_x", "2");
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
  document.SetVariableRow("name", "Blue & Co");
  document.AddVariable("additional_text_id_small", "0");
  document.AddVariable("additional_text_text_small", "Mixed Case %u%");
  document.AddVariable("additional_text_condition_operator_small", "<");
  document.SortVariables();
  const auto saved = document.RowPairs();
  m_prompts.savePath = ThemePath();
  m_window->SaveTheme();
  m_window->OpenThemeFile(ThemePath());
  EXPECT_TRUE(m_prompts.said.isEmpty()) << m_prompts.said.join("|").toStdString();
  EXPECT_EQ(document.RowPairs(), saved);  // "&" included: the reader's entities are undone
  EXPECT_EQ(document.GetVariable("additional_text_condition_operator_small"), "<");
  EXPECT_EQ(m_window->windowTitle(), document.GetVariable("name") + QString(" \u2014 ") + ThemePath());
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
  EXPECT_EQ(m_prompts.progressWhenTold, std::vector<int>{0});
  EXPECT_EQ(m_window->Document().CountVariable("sound_error"), 1);
  EXPECT_EQ(m_window->Document().RowCount(), 107);
  EXPECT_TRUE(m_window->Document().Modified()) << "the added default is not in the file yet";
  // A whole theme loses nothing when its defaults are saved into it: no question.
  m_prompts.said.clear();
  m_window->SaveTheme();
  EXPECT_TRUE(m_prompts.said.isEmpty()) << m_prompts.said.join("|").toStdString();
  EXPECT_FALSE(m_window->Document().Modified());
}

// A new theme whose first save fails stays untitled: the name chosen holds no theme, and the next
// save asks for one again.
TEST_F(MainWindowTest, ANewThemeWhoseFirstSaveFailsStaysUntitled) {
  m_window->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(m_window.get()));
  m_window->NewTheme();
  m_prompts.savePath = m_designer.path() + "/No such folder/theme.xml";
  m_prompts.said.clear();
  QTest::keySequence(m_window.get(), QKeySequence::Save);
  ASSERT_EQ(m_prompts.said.size(), 1);
  EXPECT_TRUE(m_prompts.said.first().startsWith("The theme could not be saved to ")) << m_prompts.said.first().toStdString();
  EXPECT_EQ(m_window->ThemePath(), "");
  EXPECT_EQ(m_window->windowTitle(), "* My Theme");
  m_prompts.savePath = ThemePath();
  QTest::keySequence(m_window.get(), QKeySequence::Save);
  EXPECT_EQ(m_window->ThemePath(), ThemePath());
  EXPECT_FALSE(m_window->Document().Modified());
}

// Save's questions come before its progress window: a theme of manual background style without
// one asks first, with no "Operation in Progress" at 0% behind the question.
TEST_F(MainWindowTest, SavesQuestionIsAskedWithoutTheProgressWindowBehindIt) {
  m_window->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(m_window.get()));
  m_window->NewTheme();
  m_prompts.savePath = ThemePath();
  m_window->SaveTheme();
  m_window->Document().SetVariable("style", "manual");
  m_prompts.said.clear();
  m_prompts.progressShownWhenAsked.clear();
  m_prompts.answer = false;
  QTest::keySequence(m_window.get(), QKeySequence::Save);
  EXPECT_EQ(m_prompts.said, QStringList{"Theme has background mode manual, but no background is selected. Continue anyway?"});
  EXPECT_EQ(m_prompts.progressShownWhenAsked, std::vector<bool>{false});
  EXPECT_TRUE(m_window->Document().Modified()) << "No ends the save";
}

// Answers the key dialog once it is shown: fills both fields and presses Ok.
void AnswerKeyDialog(TKestrine& window, const QString& key, const QString& value) {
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
  EXPECT_EQ(document.GetVariable("style"), "manual");
  EXPECT_EQ(document.UndoStack().count(), 2) << "the append and the inserted key are a step each, the empty key none";
}

TEST_F(MainWindowTest, StartUpOffersANewerGadgetEngineAndShowsOptionsOnTheFirstRun) {
  QTemporaryDir roots;
  const QByteArray runRoot = qgetenv("TARNWICK_SYSTEM_GADGETS");
  qputenv("TARNWICK_SYSTEM_GADGETS", roots.path().toUtf8() + "/");
  const QString gadgetEngine = roots.path() + "/Tarnwick.gadget/Client/ostrel";
  ASSERT_TRUE(QDir().mkpath(QFileInfo(gadgetEngine).path()));
  QFile engine(gadgetEngine);
  ASSERT_TRUE(engine.open(QIODevice::WriteOnly));
  ASSERT_TRUE(engine.setFileTime(QDateTime::currentDateTime().addDays(1), QFileDevice::FileModificationTime));
  engine.close();
  ASSERT_TRUE(
      bf::store::Registry::User().DeleteValue({u"Software", u"Brindlefold", u"Kestrine", u"Settings"}, u"UpdateThumbnails").ok());

  bool shownTicked = false;
  QTimer::singleShot(0, m_window.get(), [&] {
    auto* options = m_window->findChild<QDialog*>("TOptions");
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
  QTimer::singleShot(0, m_window.get(), [&] {
    if (QWidget* modal = QApplication::activeModalWidget()) {
      modalShown = true;
      modal->close();
    }
  });
  m_window->FormCreate();
  QCoreApplication::processEvents();
  EXPECT_TRUE(m_prompts.said.isEmpty());
  EXPECT_FALSE(modalShown);
}

// A saved theme with one unsaved change of its name, for the questions before New and Open.
void SavedThemeWithAnEditedName(TKestrine& window, ScriptedPrompts& prompts, const QString& path) {
  window.NewTheme();
  prompts.savePath = path;
  window.SaveTheme();
  window.Document().SetVariable("name", "Edited");
  prompts.said.clear();
  prompts.fileChoices = 0;
}

TEST_F(MainWindowTest, NewAndOpenAskBeforeDroppingUnsavedChanges) {
  struct Case {
    const char* command;
    SaveChoice choice;
    const char* nameAfter;   // the document's name once the command is done
    const char* nameOnDisk;  // the saved file's name
    bool modifiedAfter;
  };
  const Case cases[] = {
      {"new", SaveChoice::Cancel, "Edited", "My Theme", true},
      {"new", SaveChoice::Discard, "My Theme", "My Theme", true},
      {"new", SaveChoice::Save, "My Theme", "Edited", true},
      {"open", SaveChoice::Cancel, "Edited", "My Theme", true},
      {"open", SaveChoice::Discard, "My Theme", "My Theme", false},
      {"open", SaveChoice::Save, "Edited", "Edited", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.command) + " " + std::to_string(static_cast<int>(c.choice)));
    m_window = std::make_unique<TKestrine>(m_designer.path() + "/", m_prompts.Make());
    SavedThemeWithAnEditedName(*m_window, m_prompts, ThemePath());
    m_prompts.choice = c.choice;
    m_prompts.openPath = ThemePath();
    if (c.command == std::string("new")) m_window->NewTheme();
    else m_window->OpenTheme();
    EXPECT_EQ(m_prompts.said.value(0), kUnsavedChangesQuestion);
    EXPECT_EQ(m_window->Document().GetVariable("name"), c.nameAfter);
    EXPECT_EQ(m_window->Document().Modified(), c.modifiedAfter);
    EXPECT_EQ(m_prompts.fileChoices, c.command == std::string("open") && c.choice != SaveChoice::Cancel ? 1 : 0);
    ThemeVariables onDisk;
    EXPECT_TRUE(OpenThemeDocument(onDisk, ThemePath(), EngineThemeReader(m_designer.path() + "/")).ok());
    EXPECT_EQ(onDisk.GetVariable("name"), c.nameOnDisk);
  }
  // Nothing to lose: no question.
  m_window->OpenThemeFile(ThemePath());
  m_prompts.said.clear();
  m_window->NewTheme();
  EXPECT_TRUE(m_prompts.said.isEmpty());
}

// With an engine that cannot run, Open must not hold defaults (or the old theme) under the path of
// the file it failed to read: the next save would overwrite that file.
// "kestrine THEME_XML" with a name that is no file says so and keeps what is open, as a failed
// read does; it does not open the defaults under that name.
TEST_F(MainWindowTest, OpeningANameThatIsNoFileSaysSoAndKeepsTheTheme) {
  m_window->NewTheme();
  m_prompts.savePath = ThemePath();
  m_window->SaveTheme();
  m_window->Document().SetVariable("name", "Unsaved edit");
  const auto before = m_window->Document().List();
  const QString title = m_window->windowTitle();
  for (const QString& missing : {m_designer.path() + "/Themes/Absent/theme.xml", m_designer.path() + "/Themes"}) {
    SCOPED_TRACE(missing.toStdString());
    m_prompts.said.clear();
    m_window->OpenThemeFile(missing);
    EXPECT_EQ(m_prompts.said, QStringList{"There is no theme file at " + missing + "."});
    EXPECT_EQ(m_window->Document().List(), before);
    EXPECT_EQ(m_window->ThemePath(), ThemePath());
    EXPECT_EQ(m_window->windowTitle(), title);
    EXPECT_TRUE(m_window->Document().Modified());
  }
}

TEST_F(MainWindowTest, OpenWithAnEngineThatCannotRunKeepsTheDocumentAndItsPath) {
  m_window->NewTheme();
  m_prompts.savePath = ThemePath();
  m_window->SaveTheme();
  m_window->Document().SetVariable("name", "Unsaved edit");
  const QString other = m_designer.path() + "/Themes/Other/theme.xml";
  ThemeVariables otherTheme;
  NewThemeDocument(otherTheme);
  otherTheme.SetVariable("name", "Other");
  ASSERT_TRUE(QDir().mkpath(QFileInfo(other).path()));
  ASSERT_TRUE(SaveThemeDocument(otherTheme, other));
  QFile otherFile(other);
  ASSERT_TRUE(otherFile.open(QIODevice::ReadOnly));
  const QByteArray otherBytes = otherFile.readAll();
  otherFile.close();

  ASSERT_TRUE(QDir(m_designer.path() + "/engine").removeRecursively());  // the engine is gone
  m_prompts.said.clear();
  m_prompts.openPath = other;
  m_prompts.choice = SaveChoice::Discard;
  m_window->findChild<QAction*>("ActionOpen")->trigger();
  ASSERT_EQ(m_prompts.said.size(), 2);  // the unsaved-changes question, then the failure
  EXPECT_TRUE(m_prompts.said[1].startsWith("The theme engine could not be started: ")) << m_prompts.said[1].toStdString();
  EXPECT_FALSE(m_prompts.said.contains(kMandatoryFieldsMissing));
  EXPECT_EQ(m_window->Document().GetVariable("name"), "Unsaved edit");
  EXPECT_TRUE(m_window->Document().Modified());
  EXPECT_TRUE(m_window->windowTitle().endsWith(ThemePath())) << m_window->windowTitle().toStdString();

  // Saving now writes to the theme that was open, never to the one that failed to open.
  m_prompts.savePath.clear();
  m_prompts.choice = SaveChoice::Cancel;
  m_window->findChild<QAction*>("ActionSave")->trigger();
  ASSERT_TRUE(otherFile.open(QIODevice::ReadOnly));
  EXPECT_EQ(otherFile.readAll(), otherBytes);
  QFile saved(ThemePath());
  ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
  EXPECT_TRUE(saved.readAll().contains("<name>Unsaved edit</name>"));
}

// Enter in the save dialog accepts its "theme.xml" in the Themes root; the theme still gets a
// folder of its own.
TEST_F(MainWindowTest, SaveAsIntoTheThemesRootMakesAThemeFolder) {
  m_window->NewTheme();
  m_window->Document().SetVariable("name", "Night Sky");
  m_prompts.savePath = m_designer.path() + "/Themes/theme.xml";
  m_window->findChild<QAction*>("ActionSaveAs")->trigger();
  EXPECT_FALSE(QFile::exists(m_designer.path() + "/Themes/theme.xml"));
  const QString saved = m_designer.path() + "/Themes/Night Sky/theme.xml";
  ASSERT_TRUE(QFile::exists(saved));
  EXPECT_TRUE(m_window->windowTitle().endsWith(saved)) << m_window->windowTitle().toStdString();
}

TEST_F(MainWindowTest, TitleNamesThemeAndFileAfterTheMark) {
  EXPECT_EQ(MainWindowTitle(false, "Blue", "", true), "* Kestrine v1.5");
  EXPECT_EQ(MainWindowTitle(true, "Blue", "", true), "* Blue");
  EXPECT_EQ(MainWindowTitle(true, "Blue", "/t/Blue/theme.xml", false), "Blue \u2014 /t/Blue/theme.xml");
  m_window->NewTheme();
  m_prompts.savePath = ThemePath();
  m_window->SaveTheme();
  m_window->Document().SetVariable("name", "Renamed");
  EXPECT_EQ(m_window->windowTitle(), "* Renamed \u2014 " + ThemePath());
}

TEST_F(MainWindowTest, ThemeArgumentIsTheFirstWordThatIsNoOption) {
  EXPECT_EQ(ThemeArgument({"kestrine"}), "");
  EXPECT_EQ(ThemeArgument({"kestrine", "/t/theme.xml"}), "/t/theme.xml");
  EXPECT_EQ(ThemeArgument({"kestrine", "-platform", "offscreen"}), "offscreen");
  EXPECT_EQ(ThemeArgument({"kestrine", "--style"}), "");
}

// Undo and redo through the real shortcuts, over an in-place edit typed into the key list; undoing
// back to the saved state clears the mark.
TEST_F(MainWindowTest, ShortcutsUndoAndRedoAKeyListEditToTheCleanPoint) {
  m_window->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(m_window.get()));
  m_window->NewTheme();
  m_prompts.savePath = ThemePath();
  m_window->SaveTheme();
  // The progress window shown while the thumbnail was drawn took the activation with it.
  m_window->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(m_window.get()));
  ThemeVariables& document = m_window->Document();
  ASSERT_NO_FATAL_FAILURE(testing::TypeIntoKeyList(*m_window, "name", "Typed"));
  QCoreApplication::processEvents();  // the delegate commits on its next turn
  EXPECT_EQ(document.GetVariable("name"), "Typed");
  EXPECT_TRUE(m_window->windowTitle().startsWith("* "));

  struct Step {
    QKeySequence keys;
    const char* name;
    bool modified;
  };
  const Step steps[] = {
      {QKeySequence(Qt::CTRL | Qt::Key_Z), "My Theme", false},
      {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z), "Typed", true},
      {QKeySequence(Qt::CTRL | Qt::Key_Z), "My Theme", false},
      {QKeySequence(Qt::CTRL | Qt::Key_Y), "Typed", true},
  };
  for (const Step& step : steps) {
    QTest::keySequence(m_window.get(), step.keys);
    EXPECT_EQ(document.GetVariable("name"), step.name) << step.keys.toString().toStdString();
    EXPECT_EQ(m_window->windowTitle().startsWith("* "), step.modified) << step.keys.toString().toStdString();
  }
}

TEST_F(MainWindowTest, KeyListFilterAndFullKeysInTooltips) {
  m_window->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(m_window.get()));
  m_window->NewTheme();
  const QString longKey = "flyout_icons_important_attachment_unread_small";
  m_window->Document().AddVariable(longKey, "Icon.PNG");
  QTreeView* list = m_window->ListView1();
  QAbstractItemModel* shown = list->model();
  const int all = shown->rowCount();
  QTest::keyClicks(m_window->KeyFilter(), "icon.png");  // values match too, case ignored
  ASSERT_EQ(shown->rowCount(), 1);
  EXPECT_EQ(shown->index(0, VariableRows::kKeyColumn).data(Qt::ToolTipRole).toString(), longKey);
  m_window->KeyFilter()->clear();
  EXPECT_EQ(shown->rowCount(), all);
  QTest::keyClicks(m_window->KeyFilter(), "_important_");
  EXPECT_EQ(shown->rowCount(), 1);
  // The selected row is the document's row whatever the filter hides.
  list->setCurrentIndex(shown->index(0, VariableRows::kKeyColumn));
  EXPECT_EQ(m_window->SelectedRow(), m_window->Document().RowCount() - 1);
  // The key column is wide enough for the long key and can be resized.
  list->resizeColumnToContents(VariableRows::kKeyColumn);
  EXPECT_GE(list->columnWidth(VariableRows::kKeyColumn), list->fontMetrics().horizontalAdvance(longKey));
  EXPECT_EQ(list->header()->sectionResizeMode(VariableRows::kKeyColumn), QHeaderView::Interactive);
}

// A theme made while the filter shows one short key: once the filter is cleared, the key column
// fits every key again instead of cutting them to a few letters.
TEST_F(MainWindowTest, KeyColumnFitsEveryKeyOnceTheFilterIsCleared) {
  m_window->resize(1100, 680);
  m_window->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(m_window.get()));
  QLineEdit* filter = m_window->KeyFilter();
  QTest::keyClicks(filter, "name");
  QTest::mouseClick(m_window->LinkLabel("Label7"), Qt::LeftButton);
  QTreeView* list = m_window->ListView1();
  ASSERT_EQ(list->model()->rowCount(), 1);
  filter->setFocus();
  QTest::keyClick(filter, Qt::Key_A, Qt::ControlModifier);
  QTest::keyClick(filter, Qt::Key_Delete);
  ASSERT_GT(list->model()->rowCount(), 100);
  EXPECT_GE(list->columnWidth(VariableRows::kKeyColumn),
            list->fontMetrics().horizontalAdvance(QStringLiteral("flyout_icons_importancy_highest")));
}

// A theme with a picture has keys wider than the panel ("..._condition_key_factor_value_small"):
// the fitted key column cuts them short and leaves the values in sight, in a panel of any width.
TEST_F(MainWindowTest, KeyColumnFittedToAPictureLeavesTheValuesInSight) {
  const QString longKey = "additional_image_condition_key_factor_value_small";
  ThemeVariables theme;
  NewThemeDocument(theme);
  theme.AddVariable("additional_image_id_small", "0");
  theme.AddVariable("additional_imageurl_small", "picture.png");
  theme.AddVariable(longKey, "");
  ASSERT_TRUE(SaveThemeDocument(theme, ThemePath()));
  m_window->resize(1100, 680);
  m_window->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(m_window.get()));
  m_window->OpenThemeFile(ThemePath());
  QTreeView* list = m_window->ListView1();
  const int needed = list->fontMetrics().horizontalAdvance(longKey);
  ASSERT_GT(needed + 120, list->viewport()->width()) << "the panel holds the long key and its value";
  const int key = VariableRows::kKeyColumn;
  EXPECT_EQ(list->columnWidth(key), list->viewport()->width() - 120);
  // The splitter's handle dragged to widen the panel: the key column takes what its keys need.
  QSplitterHandle* handle = m_window->Splitter()->handle(1);
  const QPoint grip = handle->rect().center();
  QTest::mousePress(handle, Qt::LeftButton, {}, grip);
  QTest::mouseMove(handle, grip - QPoint(needed, 0));
  QTest::mouseRelease(handle, Qt::LeftButton, {}, grip - QPoint(needed, 0));
  EXPECT_TRUE(QTest::qWaitFor([&] { return list->columnWidth(key) >= needed; }));
  EXPECT_LE(list->columnWidth(key), list->viewport()->width() - 120);
}

TEST_F(MainWindowTest, EnabledLinksUnderlineInDarkBlueUnderThePointer) {
  m_window->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(m_window.get()));
  QLabel* open = m_window->LinkLabel("Label1");
  QLabel* save = m_window->LinkLabel("Label2");  // disabled before a theme is open
  ASSERT_FALSE(save->isEnabled());
  const auto color = [](QLabel* label) { return label->palette().color(QPalette::Active, QPalette::WindowText); };
  QTest::mouseMove(open);
  EXPECT_TRUE(open->font().underline());
  EXPECT_EQ(color(open), QColor(0, 0, 0x88));
  QTest::mouseMove(save);
  EXPECT_FALSE(open->font().underline());
  EXPECT_EQ(color(open), QColor(0, 0, 0xFF));
  EXPECT_FALSE(save->font().underline());
  EXPECT_EQ(color(save), QColor(0, 0, 0xFF));
}

TEST_F(MainWindowTest, LinksTakeTheLinkColourOfAPaletteThatChangesWhileTheWindowIsOpen) {
  m_window->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(m_window.get()));
  QLabel* open = m_window->LinkLabel("Label1");
  QLabel* save = m_window->LinkLabel("Label2");  // disabled before a theme is open
  const auto color = [](QLabel* label, QPalette::ColorGroup group = QPalette::Active) {
    return label->palette().color(group, QPalette::WindowText);
  };
  ASSERT_EQ(color(open), QColor(0, 0, 0xFF));
  const QPalette light = QApplication::palette();
  QPalette dark = light;
  dark.setColor(QPalette::Window, QColor(0x20, 0x20, 0x22));
  dark.setColor(QPalette::WindowText, QColor(0xDD, 0xDD, 0xDD));
  dark.setColor(QPalette::Link, QColor(0x64, 0xAA, 0xFF));
  dark.setColor(QPalette::Disabled, QPalette::WindowText, QColor(0x70, 0x70, 0x70));
  QApplication::setPalette(dark);
  QApplication::processEvents();  // the widgets hear of the palette through posted events
  EXPECT_EQ(color(open), QColor(0x64, 0xAA, 0xFF));
  EXPECT_EQ(color(save), QColor(0x64, 0xAA, 0xFF));
  EXPECT_EQ(color(save, QPalette::Disabled), QColor(0x70, 0x70, 0x70));
  // Under the pointer it brightens on the dark window, as a link of a dark start does.
  QTest::mouseMove(open);
  EXPECT_EQ(color(open), LinkColor(dark, true));
  QTest::mouseMove(save);
  QApplication::setPalette(light);
  QApplication::processEvents();
  EXPECT_EQ(color(open), QColor(0, 0, 0xFF));
}

// Edits made the way an author makes them: typed into the key list, or a key inserted through its
// right-click menu and the key dialog.
class SaveHistoryTest : public MainWindowTest {
 protected:
  void SetUp() override {
    MainWindowTest::SetUp();
    m_window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(m_window.get()));
  }

 public:
  // Shortcuts and focus reach the active window only; a closed dialog may have left none active.
  void Activate() {
    m_window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(m_window.get()));
  }
  void Keys(const QKeySequence& keys) {
    Activate();
    QTest::keySequence(m_window.get(), keys);
  }
  bool Marked() const { return m_window->windowTitle().startsWith("* "); }

  void TypeIntoRow(const QString& key, const QString& text) {
    const int row = m_window->Document().RowOfKey(key);
    ASSERT_GE(row, 0) << key.toStdString();
    Activate();
    m_window->SelectRow(row);
    QTreeView* list = m_window->ListView1();
    list->setFocus();
    QTest::keyClick(list, Qt::Key_F2);
    QWidget* editor = QApplication::focusWidget();
    ASSERT_NE(editor, list);
    QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(editor, text);
    QTest::keyClick(editor, Qt::Key_Return);
    QCoreApplication::processEvents();  // the delegate commits on its next turn
  }

  void InsertKeyOnFirstRow(const QString& key, const QString& value) { UseKeyMenuOnFirstRow("InsertKey", key, value); }

  // Selects the first row, opens the key list's right-click menu and picks the entry; the key
  // dialog, when the entry opens it, gets its boxes typed over with key and value and Ok clicked.
  void UseKeyMenuOnFirstRow(const char* entry, const QString& key = {}, const QString& value = {}) {
    QTreeView* list = m_window->ListView1();
    auto* menu = m_window->findChild<QMenu*>("PopupMenu2");
    const QPoint at = list->visualRect(list->model()->index(0, 0)).center();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
    const QPoint inWindow = list->viewport()->mapTo(m_window.get(), at);
    QTest::mousePress(m_window->windowHandle(), Qt::RightButton, {}, inWindow);
    QTest::mouseRelease(m_window->windowHandle(), Qt::RightButton, {}, inWindow);
    QTRY_VERIFY(menu->isVisible());
    const bool opensDialog = QByteArray(entry) != "DeleteKey";
    testing::ModalAnswers answers;
    if (opensDialog) {
      answers.On<QDialog>([key, value](QDialog* dialog) {
        ASSERT_EQ(dialog->objectName(), "TKeyModification");
        for (const auto& [name, text] : {std::pair{"ComboBox1", key}, std::pair{"ComboBox2", value}}) {
          QLineEdit* box = dialog->findChild<QComboBox*>(name)->lineEdit();
          QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
          QTest::keyClick(box, Qt::Key_Delete);
          QTest::keyClicks(box, text);
        }
        QTest::mouseClick(dialog->findChild<QPushButton*>("Button1"), Qt::LeftButton);
      });
    }
    QAction* action = menu->findChild<QAction*>(entry);
    ASSERT_NE(action, nullptr) << entry;
    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(action).center());
    QTRY_VERIFY(answers.AllGiven());
  }

  // A theme file as an older designer left it: written without the form a save gives, naming a
  // file of its folder in lower case.
  QString MisCasedTheme() {
    ThemeVariables theme;
    NewThemeDocument(theme);
    theme.SetVariable("thumbnail", "thumb.png");
    QFile picture(m_designer.path() + "/Themes/Blue/Thumb.PNG");
    EXPECT_TRUE(picture.open(QIODevice::WriteOnly));
    EXPECT_TRUE(WriteThemeFile(theme, ThemePath()));
    return ThemePath();
  }
  QString ThemeWithAFlyoutTable() {
    ThemeVariables theme;
    NewThemeDocument(theme);
    flyout::FlyoutTables flyout;
    flyout::AddTable(flyout.tables, 0, 2, 2, 40, 20);
    flyout::StoreFlyoutTables(theme, flyout);
    EXPECT_TRUE(SaveThemeDocument(theme, ThemePath()));
    return ThemePath();
  }
  QString PlainTheme() {
    ThemeVariables theme;
    NewThemeDocument(theme);
    EXPECT_TRUE(SaveThemeDocument(theme, ThemePath()));
    return ThemePath();
  }
};

// Saving brings the theme into the form it is written in (table keys rewritten, file names spelt as
// in the folder, the sort into file order), and none of that is the author's: after Ctrl+S the
// history holds only the author's steps, Ctrl+Z takes back the last edit and lands exactly where
// it began, and redo returns to the saved state, unmarked, as written.
TEST_F(SaveHistoryTest, SavingIsNoStepOfItsOwnAfterNewOrOpen) {
  struct Case {
    const char* name;
    std::function<QString(SaveHistoryTest&)> theme;  // a file to open; empty: a new theme
    std::function<void(SaveHistoryTest&)> edit;      // none: saved straight away
    const char* key;                                 // what the save's form gives this key
    const char* saved;
  };
  const Case cases[] = {
      {"new theme, value typed", nullptr, [](SaveHistoryTest& t) { t.TypeIntoRow("name", "Typed"); }, "name", "Typed"},
      {"key inserted, moved by the sort", &SaveHistoryTest::PlainTheme,
       [](SaveHistoryTest& t) { t.InsertKeyOnFirstRow("zz_extra", "1"); }, "zz_extra", "1"},
      {"flyout table widened", &SaveHistoryTest::ThemeWithAFlyoutTable,
       [](SaveHistoryTest& t) { t.TypeIntoRow("flyouttable_columns_0", "3"); }, "flyouttable_columnwidth_0_2", "0"},
      {"file name in the wrong case", &SaveHistoryTest::MisCasedTheme,
       [](SaveHistoryTest& t) { t.TypeIntoRow("name", "Typed"); }, "thumbnail", "Thumb.PNG"},
      {"file name in the wrong case, saved unedited", &SaveHistoryTest::MisCasedTheme, nullptr, "thumbnail",
       "Thumb.PNG"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QFile::remove(ThemePath());
    ThemeVariables& document = m_window->Document();
    m_prompts.choice = SaveChoice::Discard;
    if (c.theme) {
      m_prompts.openPath = c.theme(*this);
      Keys(QKeySequence::Open);
      EXPECT_FALSE(Marked());
    } else {
      m_prompts.savePath = ThemePath();
      Keys(QKeySequence::New);
      EXPECT_TRUE(Marked()) << "a new theme is unsaved";
    }
    EXPECT_FALSE(m_window->UndoAction()->isEnabled()) << "opening and New are no steps";
    const auto beforeEdit = document.List();
    if (c.edit) {
      c.edit(*this);
      ASSERT_NE(document.List(), beforeEdit);
      EXPECT_TRUE(Marked());
    }
    const int steps = document.UndoStack().count();
    const QString undoText = m_window->UndoAction()->text();

    Keys(QKeySequence::Save);
    ASSERT_TRUE(QFile::exists(ThemePath()));
    EXPECT_EQ(document.GetVariable(c.key), c.saved);
    const auto saved = document.List();
    QFile file(ThemePath());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), ThemeFileBytes(saved));
    EXPECT_FALSE(Marked());
    EXPECT_EQ(document.UndoStack().count(), steps) << "the save recorded steps of its own";
    EXPECT_EQ(m_window->UndoAction()->text(), undoText);
    if (!c.edit) {
      EXPECT_FALSE(m_window->UndoAction()->isEnabled());
      continue;
    }

    struct Step {
      QKeySequence keys;
      const std::vector<TThemeVariable>* state;
      bool marked;
    };
    const Step steps_[] = {
        {QKeySequence(Qt::CTRL | Qt::Key_Z), &beforeEdit, true},
        {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z), &saved, false},
        {QKeySequence(Qt::CTRL | Qt::Key_Z), &beforeEdit, true},
        {QKeySequence(Qt::CTRL | Qt::Key_Y), &saved, false},
    };
    for (const Step& step : steps_) {
      Keys(step.keys);
      EXPECT_EQ(document.List(), *step.state) << step.keys.toString().toStdString();
      EXPECT_EQ(document.RowPairs(), document.List()) << "the key list shows the document";
      EXPECT_EQ(m_window->ListView1()->model()->rowCount(), document.RowCount());
      EXPECT_EQ(Marked(), step.marked) << step.keys.toString().toStdString();
    }
  }
}

// Edit > Undo says what it will take back: each entry of the key list's menu is a step named
// for what it did, and undoing it restores the rows exactly.
TEST_F(SaveHistoryTest, KeyListStepsAreNamedForWhatTheyDid) {
  struct Case {
    const char* entry;
    const char* key;    // empty: the first row's own key
    const char* value;
    const char* undoText;
  };
  const Case cases[] = {
      {"InsertKey", "zz_extra", "1", "&Undo Insert key"},
      {"ModifyKey", "", "new value", "&Undo Change value"},
      {"ModifyKey", "zz_renamed", "new value", "&Undo Change key"},
      {"DeleteKey", "", "", "&Undo Delete key"},
  };
  ThemeVariables& document = m_window->Document();
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.entry) + " " + c.key);
    m_prompts.choice = SaveChoice::Discard;
    Keys(QKeySequence::New);
    const auto before = document.List();
    const QString key = *c.key ? QString(c.key) : document.Row(0).key;
    Activate();
    UseKeyMenuOnFirstRow(c.entry, key, c.value);
    ASSERT_NE(document.List(), before);
    EXPECT_EQ(m_window->UndoAction()->text(), c.undoText);
    EXPECT_EQ(document.UndoStack().count(), 1);
    Keys(QKeySequence(Qt::CTRL | Qt::Key_Z));
    EXPECT_EQ(document.List(), before);
    EXPECT_EQ(document.RowPairs(), before);
  }
}

// A theme saved into another folder with "Save theme as..." takes its own pictures and sounds
// along, under the names it gives them, so it works in its new place; a different file already
// there is replaced only when the author says so, and nothing outside the theme's folder or not
// named by it is copied.
class SaveAsFilesTest : public SaveHistoryTest {
 protected:
  void SetUp() override {
    SaveHistoryTest::SetUp();
    ASSERT_TRUE(WriteSetting("UpdateThumbnails", 0, "Settings", "").ok());
    Write(Blue("thumb.png"), "thumbnail bytes");
    Write(Blue("pics/Back.PNG"), "background bytes");
    Write(Blue("sounds/new.wav"), "sound bytes");
    Write(Blue("ok.png"), "button bytes");
    Write(Blue("unnamed.png"), "not named by the theme");
    Write(m_designer.path() + "/Themes/outside.png", "outside the theme");
    ThemeVariables theme;
    NewThemeDocument(theme);
    theme.SetVariable("thumbnail", "thumb.png");
    theme.SetVariable("sound_newmail", "sounds/new.wav");
    theme.SetVariable("sound_error", "../outside.png");
    EXPECT_TRUE(QFile::link(m_designer.path() + "/Themes/outside.png", Blue("link.wav")));
    theme.SetVariable("sound_expunge", "link.wav");
    theme.SetVariable("style", "manual");
    for (const char* mode : {"small", "large"}) {
      theme.AddVariable(QString("background_url_%1").arg(mode), "pics/back.png", true);
      theme.AddVariable(QString("background_width_%1").arg(mode), "120", true);
      theme.AddVariable(QString("background_height_%1").arg(mode), "40", true);
    }
    theme.SetVariable("flyout_icons_read", "missing.png");
    flyout::FlyoutTables flyout;
    flyout::TTable& table = flyout::AddTable(flyout.tables, 0, 2, 1, 40, 20);
    table.Cell(0, 0).Content = {flyout::kButtons, "%open%", "Go %img:ok.png%%txt:Later%"};
    flyout::StoreFlyoutTables(theme, flyout);
    EXPECT_TRUE(SaveThemeDocument(theme, ThemePath()));
    m_prompts.openPath = ThemePath();
    Keys(QKeySequence::Open);
  }
  QString Blue(const QString& name) const { return m_designer.path() + "/Themes/Blue/" + name; }
  QString Copy(const QString& name) const { return m_designer.path() + "/Elsewhere/Copy/" + name; }
  static void Write(const QString& path, const QByteArray& bytes) {
    ASSERT_TRUE(QDir().mkpath(QFileInfo(path).path()));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
  }
  static QByteArray Read(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(none)");
  }
  void SaveAs(const QString& path) {
    m_prompts.savePath = path;
    m_prompts.said.clear();
    Keys(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S));
  }
};

TEST_F(SaveAsFilesTest, SaveAsIntoAnotherFolderCopiesTheThemesOwnFiles) {
  struct Case {
    const char* name;
    QByteArray backgroundThere;  // empty: the new folder holds none
    bool answer;                 // to the replace question
    QByteArray backgroundAfter;
    bool asked;
  };
  const Case cases[] = {
      {"empty folder", "", true, "background bytes", false},
      {"the same file there already", "background bytes", true, "background bytes", false},
      {"a different file there, kept", "the author's own", false, "the author's own", true},
      {"a different file there, replaced", "the author's own", true, "background bytes", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QDir(m_designer.path() + "/Elsewhere").removeRecursively();
    if (!c.backgroundThere.isEmpty()) Write(Copy("pics/Back.PNG"), c.backgroundThere);
    m_prompts.answer = c.answer;
    SaveAs(Copy("theme.xml"));
    EXPECT_EQ(m_window->ThemePath(), Copy("theme.xml"));
    EXPECT_TRUE(QFile::exists(Copy("theme.xml")));
    EXPECT_EQ(Read(Copy("thumb.png")), "thumbnail bytes");
    EXPECT_EQ(Read(Copy("sounds/new.wav")), "sound bytes");
    EXPECT_EQ(Read(Copy("ok.png")), "button bytes") << "a button picture inside a cell value";
    EXPECT_EQ(Read(Copy("pics/Back.PNG")), c.backgroundAfter);
    EXPECT_FALSE(QFile::exists(Copy("pics/back.png"))) << "copied under the name the folder spells";
    EXPECT_FALSE(QFile::exists(Copy("unnamed.png")));
    EXPECT_FALSE(QFile::exists(m_designer.path() + "/Elsewhere/outside.png")) << "a name climbing out of the folder";
    EXPECT_FALSE(QFile::exists(Copy("link.wav"))) << "a link leading out of the folder";
    const QString question = "already holds a different pics/Back.PNG";
    EXPECT_EQ(m_prompts.said.filter(question).size(), c.asked ? 1 : 0) << m_prompts.said.join("|").toStdString();
    EXPECT_EQ(Read(Blue("pics/Back.PNG")), "background bytes") << "the theme's own folder is left alone";
    EXPECT_EQ(m_window->Document().GetVariable("background_url_small"), "pics/Back.PNG");
    // The next case saves from the original folder again.
    m_prompts.openPath = ThemePath();
    m_prompts.choice = SaveChoice::Discard;
    Keys(QKeySequence::Open);
  }
}

// A file that cannot be copied is named in one message; the rest are copied and the theme saved.
TEST_F(SaveAsFilesTest, FilesThatCannotBeCopiedAreTold) {
  Write(Copy("pics"), "a file where the theme needs a folder");
  SaveAs(Copy("theme.xml"));
  const QStringList told = m_prompts.said.filter("could not be copied");
  ASSERT_EQ(told.size(), 1) << m_prompts.said.join("|").toStdString();
  EXPECT_TRUE(told.first().contains("pics/Back.PNG")) << told.first().toStdString();
  EXPECT_FALSE(told.first().contains("thumb.png"));
  EXPECT_EQ(Read(Copy("thumb.png")), "thumbnail bytes");
  EXPECT_TRUE(QFile::exists(Copy("theme.xml")));
}

TEST_F(SaveAsFilesTest, CancelledSaveAsKeepsTheThemeWhereItWas) {
  const QString title = m_window->windowTitle();
  SaveAs("");
  EXPECT_EQ(m_window->ThemePath(), ThemePath());
  EXPECT_EQ(m_window->windowTitle(), title);
  EXPECT_TRUE(m_window->LinkLabel("Label2")->isEnabled());
  EXPECT_FALSE(QDir(m_designer.path() + "/Elsewhere/Copy").exists());
}

// The key list takes the standard keys: Delete removes the selected row, Insert opens the key
// dialog for a new one, each an undo step; in the in-place editor Delete stays the editor's.
TEST_F(SaveHistoryTest, DeleteAndInsertKeysWorkOnTheKeyList) {
  m_prompts.choice = SaveChoice::Discard;
  Keys(QKeySequence::New);
  ThemeVariables& document = m_window->Document();
  const auto before = document.List();
  QTreeView* list = m_window->ListView1();
  Activate();
  m_window->SelectRow(0);
  list->setFocus();
  const TThemeVariable first = document.Row(0);
  QTest::keyClick(list, Qt::Key_Delete);
  EXPECT_EQ(document.RowCount(), static_cast<int>(before.size()) - 1);
  EXPECT_NE(document.Row(0), first);
  EXPECT_EQ(m_window->UndoAction()->text(), "&Undo Delete key");
  Keys(QKeySequence(Qt::CTRL | Qt::Key_Z));
  EXPECT_EQ(document.List(), before);

  testing::ModalAnswers answers;
  answers.On<QDialog>([](QDialog* dialog) {
    QTest::keyClicks(dialog->findChild<QComboBox*>("ComboBox1")->lineEdit(), "zz_inserted");
    QTest::mouseClick(dialog->findChild<QPushButton*>("Button1"), Qt::LeftButton);
  });
  Activate();
  m_window->SelectRow(0);
  list->setFocus();
  QTest::keyClick(list, Qt::Key_Insert);
  QTRY_VERIFY(answers.AllGiven());
  EXPECT_EQ(document.Row(0).key, "zz_inserted");
  EXPECT_EQ(m_window->UndoAction()->text(), "&Undo Insert key");

  // Typing in a row's editor, Delete deletes characters, not the row.
  const int rows = document.RowCount();
  const int nameRow = document.RowOfKey("name");
  Activate();
  m_window->SelectRow(nameRow);
  list->setFocus();
  QTest::keyClick(list, Qt::Key_F2);
  QWidget* editor = QApplication::focusWidget();
  ASSERT_NE(editor, list);
  QTest::keyClick(editor, Qt::Key_Home);
  QTest::keyClick(editor, Qt::Key_Delete);
  QTest::keyClick(editor, Qt::Key_Return);
  QCoreApplication::processEvents();
  EXPECT_EQ(document.RowCount(), rows);
  EXPECT_EQ(document.GetVariable("name"), "y Theme");
}

// A mistyped command is refused as the headless commands refuse an unknown option, instead of
// opening the window as if nothing had been asked.
TEST_F(MainWindowTest, AnUnknownOptionIsRefusedWithoutOpeningTheWindow) {
  QProcess designer;
  designer.start(QString::fromStdString(KESTRINE_PROGRAM), {"--rendr", ThemePath(), m_designer.path() + "/out.png"});
  ASSERT_TRUE(designer.waitForStarted());
  if (!designer.waitForFinished(10000)) designer.kill();
  designer.waitForFinished();
  EXPECT_EQ(designer.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(designer.exitCode(), 2);
  EXPECT_EQ(designer.readAllStandardError(), "kestrine: unknown option --rendr\n");
}

TEST_F(MainWindowTest, HeadlessResaveRefusesAMissingInput) {
  const QString program = QString::fromStdString(KESTRINE_PROGRAM);
  QProcess resave;
  resave.start(program, {"--resave", m_designer.path() + "/absent.xml", m_designer.path() + "/out.xml"});
  ASSERT_TRUE(resave.waitForFinished(10000));
  EXPECT_NE(resave.exitCode(), 0);
  EXPECT_TRUE(resave.readAllStandardError().contains("no such theme file"));
  EXPECT_FALSE(QFile::exists(m_designer.path() + "/out.xml"));
}

}  // namespace
}  // namespace kestrine::document
