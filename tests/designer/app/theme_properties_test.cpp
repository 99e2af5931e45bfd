// Theme properties, copy values, status texts and sounds offscreen, reached through the main
// window's links and driven with mouse clicks and typing on the real widgets.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QContextMenuEvent>
#include <QInputDialog>
#include <QMenu>
#include <QSpinBox>
#include <QTreeWidget>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTableWidget>
#include <QTemporaryDir>

#include "designer/app/theme_dialogs.h"
#include "designer/dialogs/background_color_editor.h"
#include "designer/dialogs/background_selector.h"
#include "designer/dialogs/copy_values.h"
#include "designer/dialogs/sound_editor.h"
#include "designer/dialogs/string_list_editor.h"
#include "designer/dialogs/theme_properties.h"
#include "designer/model/designer_settings.h"
#include "designer/windows/kestrine_unit.h"
#include "tests/designer/support/modal_answers.h"
#include "tests/designer/support/qt_printers.h"
#include "tests/designer/support/silent_controls.h"
#include "tests/support/engine_sandbox.h"
#include "tests/designer/support/qtry_reported.h"

namespace kestrine::document {
namespace {

using testing::Acknowledge;
using testing::ModalAnswers;

// Parent folders are made first because QFile does not create them. An existing file is replaced,
// and the bytes are on disk at return, since the local QFile closes when it goes out of scope. A
// failed ASSERT leaves just this helper; the calling test goes on.
void WriteFile(const QString& path, const QByteArray& bytes) {
  QDir().mkpath(QFileInfo(path).path());
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
  file.write(bytes);
}

// Builds a 44-byte header followed by 200 bytes of data, so a test gets a playable sound without a
// file in the source tree.
QByteArray WaveBytes() {
  // A RIFF WAVE header for 8 kHz 16-bit mono and 100 silent samples.
  QByteArray data(200, '\0');
  QByteArray wave = "RIFF";
  // RIFF numbers are little-endian, so the bytes are taken out by shifting, whatever the host's
  // own order: 8000 (0x1F40) becomes 40 1F 00 00.
  auto put32 = [&](quint32 v) { for (int i = 0; i < 4; ++i) wave += char((v >> (8 * i)) & 0xff); };
  auto put16 = [&](quint16 v) { wave += char(v & 0xff); wave += char(v >> 8); };
  // The RIFF size leaves out its own 8 leading bytes: 4 for "WAVE", 24 for the format chunk, 8 for
  // the data chunk's header and 200 of samples give 236.
  put32(36 + data.size());
  wave += "WAVEfmt ";
  // In order: chunk length 16, PCM, one channel, 8000 samples a second, 16000 bytes a second (8000
  // x 2), 2 bytes a frame, 16 bits a sample. The byte rate and frame size must be changed together
  // with the sample format.
  put32(16); put16(1); put16(1); put32(8000); put32(16000); put16(2); put16(16);
  wave += "data";
  put32(data.size());
  return wave + data;
}

// Looks through all levels below the parent, by object name and widget type. A fatal assertion
// needs a void function, so a miss is recorded as a failure with the name and null is returned.
template <class Widget>
Widget* Child(QWidget* parent, const char* name) {
  auto* child = parent->findChild<Widget*>(name);
  EXPECT_NE(child, nullptr) << name;
  return child;
}

// Replaces the text by key events instead of setText, so the field's own editing signals and
// checks run as for a user. Ctrl+A and Delete empty it first; otherwise the new text would be
// added to the old.
void Retype(QWidget* field, const QString& text) {
  field->setFocus();
  QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
  QTest::keyClick(field, Qt::Key_Delete);
  QTest::keyClicks(field, text);
}

// A real mouse click, so a disabled button does not react; calling the slot directly would miss
// that.
void Click(QWidget* parent, const char* button) { QTest::mouseClick(Child<QPushButton>(parent, button), Qt::LeftButton); }

// Gives each test its own config folder, designer folder and main window with the theme "Blue"
// open. Tests queue their answers for modal dialogs first, then click a link, then look at the
// document.
class ThemeDialogsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Must come before the setting below is written and the window is made, so that both use the
    // sandbox's configuration and not the user's.
    qputenv("XDG_CONFIG_HOME", QByteArray::fromStdString(m_sandbox.ConfigHome()));
    ASSERT_TRUE(WriteSetting("UpdateThumbnails", 0, "Settings", "").ok());
    // The window is given this temporary folder as its base, so the engine has to be reachable
    // from inside it.
    ASSERT_TRUE(QFile::link(QString::fromStdString(m_sandbox.EngineDir()), m_designer.path() + "/engine"));
    // The theme is kept sparse on purpose of the checks: it has no accounts, style or description
    // key, so tests see the defaults for these ("999", "automatic"), and its empty thumbnail makes
    // saving ask for one.
    WriteFile(ThemeFolder() + "theme.xml",
              "<?xml version=\"1.0\" type=\"brindlefold theme\"?>\r\n<general>\r\n\t<name>Blue</name>\r\n"
              "\t<positionmethod>manual</positionmethod>\r\n\t<thumbnail></thumbnail>\r\n\t<small>\r\n"
              "\t\t<small_width>100</small_width>\r\n\t\t<small_height>16</small_height>\r\n\t</small>\r\n"
              "\t<status>\r\n\t\t<status_text_ready>Bereit</status_text_ready>\r\n\t</status>\r\n</general>\r\n");
    Prompts prompts;
    // Questions and messages are answered at once and recorded, so no prompt blocks a test and the
    // wording can be checked afterwards. Every question gets a yes.
    prompts.confirm = [this](QWidget*, const QString& question) { m_asked << question; return true; };
    prompts.inform = [this](QWidget*, const QString& message) { m_told << message; };
    // The path is read when the prompt is called, not when it is set up, so a test steers each
    // file choice by changing m_chosen just before the click.
    prompts.openFile = [this](QWidget*, const QString&, const QString&, const QString&) { return m_chosen; };
    prompts.saveFile = [](QWidget*, const QString&, const QString&, const QString&, const QString&) { return QString(); };
    m_window = std::make_unique<TKestrine>(m_designer.path() + "/", prompts);
    AttachThemeDialogs(*m_window);
    m_window->show();
    // Has to be set before the click on Label1, which opens the theme the file prompt returns. The
    // path stays chosen until a test changes it.
    m_chosen = ThemeFolder() + "theme.xml";
    QTest::mouseClick(m_window->LinkLabel("Label1"), Qt::LeftButton);
    ASSERT_EQ(Document().GetVariable("name"), "Blue");
    // Steps are counted from here, so whatever opening the theme left on the undo stack does not
    // matter to the tests.
    m_stepsAtStart = Document().UndoStack().count();
  }
  QString ThemeFolder() const { return m_designer.path() + "/Themes/Blue/"; }
  ThemeVariables& Document() { return m_window->Document(); }
  // The stack's count includes steps that have been undone, so calling undo() does not lower this
  // number.
  int StepsTaken() { return Document().UndoStack().count() - m_stepsAtStart; }
  // The properties are modal: the click returns after they have closed, so the answers must be
  // queued before this is called.
  void OpenProperties() { QTest::mouseClick(m_window->LinkLabel("Label9"), Qt::LeftButton); }

  bf::testing::EngineSandbox m_sandbox;
  QTemporaryDir m_designer;
  QString m_chosen;
  QStringList m_asked, m_told;
  // Declared after the folders and the strings its prompts use, so it is destroyed before them and
  // the callbacks never outlive what they refer to.
  std::unique_ptr<TKestrine> m_window;
  int m_stepsAtStart = 0;
};

TEST_F(ThemeDialogsTest, PropertiesShowTheThemeAndOkWritesOneStep) {
  ModalAnswers answers;
  answers.On<TThemeProperties>([](TThemeProperties* dialog) {
    EXPECT_EQ(Child<QLineEdit>(dialog, "Edit1")->text(), "Blue");
    // "Unlimited" is how the box shows the account count 999, the value the document gives while
    // the theme has no such key.
    EXPECT_EQ(Child<QComboBox>(dialog, "ComboBox1")->currentText(), "Unlimited");
    EXPECT_EQ(Child<QLineEdit>(dialog, "Edit4")->text(), "30000");
    Retype(Child<QLineEdit>(dialog, "Edit1"), "Deep Blue");
    // The box is editable; the keys go to its inner line edit, as a number outside the list would
    // be typed.
    Retype(Child<QComboBox>(dialog, "ComboBox1")->lineEdit(), "5");
    auto* memo = Child<QPlainTextEdit>(dialog, "Memo1");
    Retype(memo, "Line one");
    QTest::keyClick(memo, Qt::Key_Return);
    QTest::keyClicks(memo, "Line two");
    Retype(Child<QLineEdit>(dialog, "Edit5"), "250");
    Click(dialog, "Button1");
  });
  OpenProperties();
  EXPECT_TRUE(answers.AllGiven());
  EXPECT_EQ(Document().GetVariable("name"), "Deep Blue");
  EXPECT_EQ(Document().GetVariable("accounts"), "5");
  // The line break typed with Return is not stored: the two lines are joined with nothing between
  // them.
  EXPECT_EQ(Document().GetVariable("description"), "Line oneLine two");
  EXPECT_EQ(Document().GetVariable("mailbox_refresh"), "250");
  // The manual size keys came when the dialog was shown (2 accounts drawn, docked, width 100).
  EXPECT_EQ(Document().GetVariable("gadget_manual_width_2_small"), "120");
  EXPECT_EQ(Document().GetVariable("gadget_manual_height_2_small"), "100");
  // One step is for the size keys added on showing, the other for Ok, which writes all changed
  // fields together.
  EXPECT_EQ(StepsTaken(), 2);
  // A single undo takes back the whole Ok: the name and the accounts return to their old values at
  // once.
  Document().UndoStack().undo();
  EXPECT_EQ(Document().GetVariable("name"), "Blue");
  EXPECT_EQ(Document().GetVariable("accounts"), "999");
}

// A description a theme file cannot carry ("<b>" would come back as a key of its own) keeps the
// dialog open with the reason under the field; a plain one is stored.
TEST_F(ThemeDialogsTest, PropertiesRefuseADescriptionAThemeFileCannotCarry) {
  ModalAnswers answers;
  answers.On<TThemeProperties>([](TThemeProperties* dialog) {
    auto* memo = Child<QPlainTextEdit>(dialog, "Memo1");
    Retype(memo, "A test theme with <b>tags</b>");
    Click(dialog, "Button1");
    // The refused Ok leaves the dialog running, so the same handler can go on to correct the text
    // and press Ok again.
    EXPECT_TRUE(dialog->isVisible()) << "Ok refused";
    auto* note = Child<QLabel>(dialog, "StorableNote");
    EXPECT_TRUE(note->isVisible());
    EXPECT_EQ(note->text(), QString::fromUtf8("A theme file cannot hold this as typed: it would read back as a key "
                                              "\u201Cb\u201D of its own."));
    EXPECT_TRUE(memo->hasFocus());
    Retype(memo, "Plain words");
    EXPECT_FALSE(note->isVisible()) << "the note goes with the next edit";
    Click(dialog, "Button1");
  });
  OpenProperties();
  EXPECT_TRUE(answers.AllGiven());
  EXPECT_EQ(Document().GetVariable("description"), "Plain words");
  // Shows that no part of the refused description was read as a key and left in the document.
  EXPECT_EQ(Document().CountVariable("b"), 0);
}

TEST_F(ThemeDialogsTest, BackgroundStyleChoosesTheButtonAndCancelWritesNothing) {
  ModalAnswers answers;
  answers.On<TThemeProperties>([](TThemeProperties* dialog) {
    auto* style = Child<QComboBox>(dialog, "ComboBox2");
    auto* selector = Child<QPushButton>(dialog, "Button5");
    auto* colour = Child<QPushButton>(dialog, "Button6");
    EXPECT_EQ(style->currentText(), "automatic");
    EXPECT_FALSE(selector->isEnabled());
    EXPECT_TRUE(colour->isEnabled());
    style->setFocus();
    // On a closed combo box the Down key changes the choice directly. The two background buttons
    // swap with it: Button5 works for "manual", Button6 for "automatic".
    QTest::keyClick(style, Qt::Key_Down);
    EXPECT_EQ(style->currentText(), "manual");
    EXPECT_TRUE(selector->isEnabled());
    EXPECT_FALSE(colour->isEnabled());
    // Something is typed before Esc so that the test would notice if cancelling stored it.
    Retype(Child<QLineEdit>(dialog, "Edit1"), "Never stored");
    QTest::keyClick(dialog, Qt::Key_Escape);
  });
  OpenProperties();
  EXPECT_TRUE(answers.AllGiven());
  EXPECT_EQ(Document().GetVariable("name"), "Blue");
  EXPECT_EQ(Document().GetVariable("style"), "automatic");
}

TEST_F(ThemeDialogsTest, SavesQuestionOpensThePropertiesWithTheScreenshotChoice) {
  // Not a real picture; what counts here is the path, which is inside the theme's folder.
  WriteFile(ThemeFolder() + "shots/main.png", "png");
  m_chosen = ThemeFolder() + "shots/main.png";
  ModalAnswers answers;
  answers.On<TThemeProperties>([](TThemeProperties* dialog) {
    // Waits for the text, because the screenshot choice may reach the field after the dialog is
    // already shown. The chosen full path is shortened to one relative to the theme's folder.
    QTRY_COMPARE(Child<QLineEdit>(dialog, "Edit3")->text(), QString("shots/main.png"));
    Click(dialog, "Button1");
  });
  // Label2 saves. The empty thumbnail raises the question, the fixture says yes, and the
  // properties open with the file choice.
  QTest::mouseClick(m_window->LinkLabel("Label2"), Qt::LeftButton);
  EXPECT_TRUE(answers.AllGiven());
  EXPECT_TRUE(m_asked.contains("You have not selected thumbnail for your theme, would you like to select it now?"));
  EXPECT_EQ(Document().GetVariable("thumbnail"), "shots/main.png");
}

TEST_F(ThemeDialogsTest, CopyValuesFromThePropertiesLogsWhatItDid) {
  ModalAnswers answers;
  QString log;
  // Answers are used in the order queued. The properties come twice: once to open the copy window,
  // and again when that has closed.
  answers.On<TThemeProperties>([](TThemeProperties* dialog) { Click(dialog, "Button3"); });
  answers.On<TCopyValues>([&log](TCopyValues* copy) {
    Click(copy, "Button1");
    // Read before the Ok click, while the copy window is still open.
    log = copy->Log();
    Click(copy, "OkButton");
  });
  // The properties stay open after the copy; they are closed without writing.
  answers.On<TThemeProperties>([](TThemeProperties* dialog) { QTest::keyClick(dialog, Qt::Key_Escape); });
  OpenProperties();
  EXPECT_TRUE(answers.AllGiven());
  // An existing target key is removed before the source's value is written under its name, so the
  // copy does not leave two large_width entries.
  EXPECT_TRUE(log.contains("Removing item : large_width\n"));
  EXPECT_TRUE(log.contains("small_width=84 -> large_width\n"));
  EXPECT_TRUE(log.contains("Total items added : "));
  // The copy is kept although the properties were closed with Esc: the copy window's own Ok writes
  // it.
  EXPECT_EQ(Document().GetVariable("large_width"), "84");

  // Esc drops the copies made while the window was open: the theme is as it was.
  const auto before = Document().List();
  const int steps = Document().UndoStack().count();
  ModalAnswers dropped;
  dropped.On<TThemeProperties>([](TThemeProperties* dialog) { Click(dialog, "Button3"); });
  dropped.On<TCopyValues>([](TCopyValues* copy) {
    Click(copy, "Button2");
    QTest::keyClick(copy, Qt::Key_Escape);
  });
  dropped.On<TThemeProperties>([](TThemeProperties* dialog) { QTest::keyClick(dialog, Qt::Key_Escape); });
  OpenProperties();
  EXPECT_TRUE(dropped.AllGiven());
  // The whole list is compared, so an added, lost or reordered entry would show, not just a
  // changed large_width.
  EXPECT_EQ(Document().List(), before);
  EXPECT_EQ(Document().UndoStack().count(), steps);
}

// Every dialog of the theme ends with Ok and Cancel and is titled in words; Esc, Cancel and the
// close box each leave the theme as it was, with no step added.
TEST_F(ThemeDialogsTest, EveryDialogHasOkAndCancelAndCancelKeepsTheTheme) {
  // The dialogs are children of the main window from the start, so they can be checked without
  // being opened.
  for (QDialog* dialog : m_window->findChildren<QDialog*>()) {
    // A progress bar and a report: nothing in them to keep or drop.
    if (dialog->objectName() == "TLoadingScreen" || dialog->objectName() == "TThemeCheckList") continue;
    SCOPED_TRACE(dialog->objectName().toStdString());
    QStringList buttons;
    for (QPushButton* button : dialog->findChildren<QPushButton*>()) buttons << button->text();
    EXPECT_TRUE(buttons.contains("Ok")) << buttons.join(", ").toStdString();
    EXPECT_TRUE(buttons.contains("Cancel")) << buttons.join(", ").toStdString();
    // A small letter directly followed by a capital marks a class name used as a title:
    // "ThemeProperties" would fail on "eP", "Theme Properties" passes.
    EXPECT_FALSE(dialog->windowTitle().contains(QRegularExpression("[a-z][A-Z]"))) << dialog->windowTitle().toStdString();
    const QStringList silent = testing::SilentControls(dialog);
    EXPECT_TRUE(silent.isEmpty()) << silent.join(", ").toStdString();
  }

  // One row is a dialog, the command that opens it and an edit that would change the theme if it
  // were kept. Each row is run with each ending.
  struct Case {
    const char* name;
    const char* command;
    std::function<void(QDialog*)> change;
  };
  const Case cases[] = {
      {"theme properties", "Label9", [](QDialog* d) { Retype(Child<QLineEdit>(d, "Edit1"), "Changed"); }},
      {"status texts", kStatusTextsCommand, [](QDialog* d) { Click(d, "Button2"); }},
      {"background colours", kBackgroundsCommand, [](QDialog* d) { Child<QSpinBox>(d, "TR")->setValue(7); }},
  };
  enum class Ending { Escape, Cancel, CloseBox };
  // Showing the properties of a manually positioned theme adds the gadget size keys it lacks,
  // however the dialog ends; that is done once here, before the theme is compared.
  {
    // The answer is for QDialog, the base class, so one handler type serves whichever dialog the
    // command opens.
    ModalAnswers first;
    first.On<QDialog>([](QDialog* dialog) { Click(dialog, "CancelButton"); });
    m_window->RunCommand("Label9");
    ASSERT_TRUE(first.AllGiven());
  }
  for (const Case& c : cases) {
    for (const Ending ending : {Ending::Escape, Ending::Cancel, Ending::CloseBox}) {
      SCOPED_TRACE(std::string(c.name) + " ending " + std::to_string(static_cast<int>(ending)));
      // Set before the snapshot and the step count are taken, so this change is not mistaken for
      // one made by the dialog.
      Document().SetVariable("style", "automatic");  // Backgrounds then opens the colours
      const auto before = Document().List();
      const int steps = Document().UndoStack().count();
      ModalAnswers answers;
      answers.On<QDialog>([&](QDialog* dialog) {
        c.change(dialog);
        if (ending == Ending::Escape) QTest::keyClick(dialog, Qt::Key_Escape);
        else if (ending == Ending::Cancel) Click(dialog, "CancelButton");
        else dialog->close();
      });
      m_window->RunCommand(c.command);
      EXPECT_TRUE(answers.AllGiven());
      EXPECT_EQ(Document().List(), before);
      EXPECT_EQ(Document().UndoStack().count(), steps);
    }
  }

  // The sounds window stays open beside the main window: its Cancel drops what was typed.
  m_window->RunCommand("Label17");
  // This window is not modal: the command returns with it open, so it is driven directly and needs
  // no queued answer.
  auto* sounds = m_window->findChild<TSoundEditor*>();
  ASSERT_NE(sounds, nullptr);
  const auto before = Document().List();
  Retype(Child<QLineEdit>(sounds, "Edit1"), "typed.wav");
  Click(sounds, "CancelButton");
  EXPECT_FALSE(sounds->isVisible());
  EXPECT_EQ(Document().List(), before);
}

TEST_F(ThemeDialogsTest, StatusTextsEditClearAndOk) {
  ModalAnswers answers;
  answers.On<TThemeProperties>([](TThemeProperties* dialog) { Click(dialog, "Button4"); });
  answers.On<texts::TStringListEditor>([](texts::TStringListEditor* editor) {
    // Each text group has its own table, and the combo box decides which is visible. Column 0
    // holds the label, column 1 the text that can be edited.
    auto* general = Child<QTableWidget>(editor, "GeneralList");
    auto* errors = Child<QTableWidget>(editor, "ErrorList");
    auto* category = Child<QComboBox>(editor, "ComboBox1");
    EXPECT_TRUE(general->isVisible());
    EXPECT_EQ(general->item(0, 0)->text(), "0 (Ready)");
    EXPECT_EQ(general->item(0, 1)->text(), "Bereit");
    // "Highest": typed into the value cell.
    const QRect cell = general->visualItemRect(general->item(11, 1));
    QTest::mouseClick(general->viewport(), Qt::LeftButton, {}, cell.center());
    // The click opens the cell's editor, a child of the viewport that takes the focus. The keys go
    // to it, and Return commits the text to the cell.
    QTest::keyClicks(general->viewport()->focusWidget(), "Sehr WICHTIG");
    QTest::keyClick(general->viewport()->focusWidget(), Qt::Key_Return);
    // The error texts: one typed, then all cleared while they are shown.
    errors->item(5, 1)->setText("Unbekannt");
    category->setFocus();
    // End selects the last category, the errors; Home below goes back to the first, the general
    // texts.
    QTest::keyClick(category, Qt::Key_End);
    EXPECT_TRUE(errors->isVisible());
    EXPECT_FALSE(general->isVisible());
    // Clears the visible table alone, which is why "Bereit" is still in the general list
    // afterwards.
    Click(editor, "Button2");
    EXPECT_EQ(errors->item(5, 1)->text(), "");
    QTest::keyClick(category, Qt::Key_Home);
    EXPECT_EQ(general->item(0, 1)->text(), "Bereit");
    Click(editor, "Button1");
  });
  answers.On<TThemeProperties>([](TThemeProperties* dialog) { QTest::keyClick(dialog, Qt::Key_Escape); });
  OpenProperties();
  EXPECT_TRUE(answers.AllGiven());
  EXPECT_EQ(Document().GetVariable("status_text_ready"), "Bereit");
  EXPECT_EQ(Document().GetVariable("status_text_highest"), "Sehr WICHTIG");
  // Counting tells a key that is absent from one stored with an empty text; a cleared status text
  // must leave no key.
  EXPECT_EQ(Document().CountVariable("status_text_error_99"), 0);
}

// A status text a theme file cannot carry keeps the editor open with the reason under the grid;
// the document keeps its texts.
TEST_F(ThemeDialogsTest, StatusTextsRefuseATextAThemeFileCannotCarry) {
  ModalAnswers answers;
  answers.On<TThemeProperties>([](TThemeProperties* dialog) { Click(dialog, "Button4"); });
  answers.On<texts::TStringListEditor>([](texts::TStringListEditor* editor) {
    auto* general = Child<QTableWidget>(editor, "GeneralList");
    const QRect cell = general->visualItemRect(general->item(0, 1));
    QTest::mouseClick(general->viewport(), Qt::LeftButton, {}, cell.center());
    QTest::keyClicks(general->viewport()->focusWidget(), "<b>x</b>");
    QTest::keyClick(general->viewport()->focusWidget(), Qt::Key_Return);
    Click(editor, "Button1");
    EXPECT_TRUE(editor->isVisible()) << "Ok refused";
    auto* note = Child<QLabel>(editor, "StorableNote");
    EXPECT_TRUE(note->isVisible());
    EXPECT_TRUE(note->text().startsWith("A theme file cannot hold this as typed: ")) << note->text().toStdString();
    // The refused text keeps the modal editor open, so it has to be closed here or the click that
    // opened it would not return.
    QTest::keyClick(editor, Qt::Key_Escape);
  });
  answers.On<TThemeProperties>([](TThemeProperties* dialog) { QTest::keyClick(dialog, Qt::Key_Escape); });
  OpenProperties();
  EXPECT_TRUE(answers.AllGiven());
  EXPECT_EQ(Document().GetVariable("status_text_ready"), "Bereit");
  EXPECT_EQ(Document().CountVariable("b"), 0);
}

TEST_F(ThemeDialogsTest, SoundsAreChosenPlayedAndWritten) {
  WriteFile(ThemeFolder() + "Sounds/new.wav", WaveBytes());
  // Has the right ending but no RIFF header, so it is refused for its content and not for its
  // name.
  WriteFile(ThemeFolder() + "Sounds/fake.wav", "not a sound");
  QTest::mouseClick(m_window->LinkLabel("Label17"), Qt::LeftButton);
  auto* editor = m_window->findChild<TSoundEditor*>("TSoundEditor");
  ASSERT_NE(editor, nullptr);
  ASSERT_TRUE(editor->isVisible());
  EXPECT_FALSE(editor->isModal());
  m_chosen = ThemeFolder() + "Sounds/new.wav";
  Click(editor, "Button1");
  EXPECT_EQ(Child<QLineEdit>(editor, "Edit1")->text(), "Sounds/new.wav");
  Retype(Child<QLineEdit>(editor, "Edit10"), "Sounds/fake.wav");

  ModalAnswers answers;
  // Two boxes are expected, one for each Play click below.
  answers.On<QMessageBox>(Acknowledge);
  answers.On<QMessageBox>(Acknowledge);
  Click(editor, "Play10");
  Click(editor, "Play1");
  // Waits, since a message may come from the event loop after the click has returned.
  QTRY_VERIFY(answers.AllGiven());
  // The texts are in the order the boxes appeared. The fake file fails the format check; the real
  // one passes it and is stopped by the lack of a sound device.
  EXPECT_EQ(answers.Texts(), QStringList({ThemeFolder() + "Sounds/fake.wav is not a WAV sound file.",
                                          "No sound device is available to play " + ThemeFolder() + "Sounds/new.wav."}));
  Click(editor, "OkButton");
  EXPECT_FALSE(editor->isVisible());
  EXPECT_EQ(Document().GetVariable("sound_newmail").compare("Sounds/new.wav", Qt::CaseInsensitive), 0);
  EXPECT_EQ(Document().GetVariable("sound_error").compare("Sounds/fake.wav", Qt::CaseInsensitive), 0);
  // Both sounds are written as one undo step.
  EXPECT_EQ(StepsTaken(), 1);
}

// The sounds window stays open while another theme is opened: it then shows that theme's sounds,
// and its Ok writes nothing of the theme opened before.
TEST_F(ThemeDialogsTest, SoundsWindowLeftOpenFollowsTheThemeOpenedNext) {
  const QString red = m_designer.path() + "/Themes/Red/theme.xml";
  WriteFile(red, "<?xml version=\"1.0\" type=\"brindlefold theme\"?>\r\n<general>\r\n\t<name>Red</name>\r\n"
                 "\t<sound>\r\n\t\t<sound_newmail>red.wav</sound_newmail>\r\n\t</sound>\r\n</general>\r\n");
  QTest::mouseClick(m_window->LinkLabel("Label17"), Qt::LeftButton);
  auto* editor = m_window->findChild<TSoundEditor*>("TSoundEditor");
  ASSERT_NE(editor, nullptr);
  // Typed but not confirmed with Ok, so it belongs to no theme when the next one is opened.
  Retype(Child<QLineEdit>(editor, "Edit10"), "blue.wav");

  m_chosen = red;
  QTest::mouseClick(m_window->LinkLabel("Label1"), Qt::LeftButton);
  ASSERT_EQ(Document().GetVariable("name"), "Red");
  EXPECT_TRUE(editor->isVisible());
  EXPECT_EQ(Child<QLineEdit>(editor, "Edit1")->text(), "red.wav");
  // Red has no error sound, so the field must be emptied; if "blue.wav" stayed here, the Ok below
  // would write it into Red.
  EXPECT_EQ(Child<QLineEdit>(editor, "Edit10")->text(), "");
  Click(editor, "OkButton");
  EXPECT_EQ(Document().GetVariable("sound_newmail"), "red.wav");
  EXPECT_EQ(Document().GetVariable("sound_error"), "");

  // A new theme empties them.
  QTest::mouseClick(m_window->LinkLabel("Label17"), Qt::LeftButton);
  // Label7 starts a new theme while the window is open again. Ok had just hidden it, so the editor
  // pointer is still good.
  QTest::mouseClick(m_window->LinkLabel("Label7"), Qt::LeftButton);
  EXPECT_EQ(Document().GetVariable("name"), "My Theme");
  EXPECT_EQ(Child<QLineEdit>(editor, "Edit1")->text(), "");
}

// ALSA's null device stands in for a sound card: a real WAV plays to its end.
TEST(SoundPlayer, AWaveFilePlaysToItsEndOnADevice) {
  QTemporaryDir folder;
  WriteFile(folder.path() + "/a.wav", WaveBytes());
  // The device is named explicitly, so the result does not depend on the machine's default sound
  // output.
  SoundPlayer player(QStringLiteral("null"));
  // The spies are connected before Play, because a problem can be reported while Play is still
  // running.
  QSignalSpy played(&player, &SoundPlayer::played);
  QSignalSpy problem(&player, &SoundPlayer::problem);
  player.Play(folder.path() + "/a.wav");
  // The end of the sound is signalled from the event loop, which wait() runs. The 100 samples last
  // 12.5 ms, so ten seconds is just an upper limit.
  EXPECT_TRUE(played.wait(10000));
  EXPECT_EQ(problem.count(), 0);
  player.Play(folder.path() + "/missing.wav");
  // A missing file is reported before Play returns, so no wait is needed. The assertion is fatal
  // because the next line reads the first entry.
  ASSERT_EQ(problem.count(), 1);
  EXPECT_EQ(problem.at(0).at(0).toString(), folder.path() + "/missing.wav cannot be found.");
}

}  // namespace
}  // namespace kestrine::document

namespace kestrine::document {
namespace {

TEST_F(ThemeDialogsTest, ColourEditorShowsTheColoursAndWritesWhatTheControlsSet) {
  ModalAnswers answers;
  QImage preview;
  answers.On<TThemeProperties>([](TThemeProperties* dialog) { Click(dialog, "Button6"); });
  answers.On<TBackgroundColorEditor>([](TBackgroundColorEditor* editor) {
    QStringList shown;
    for (const char* name : {"TR", "TG", "TB", "BR", "BG", "BB"}) shown << Child<QSpinBox>(editor, name)->text();
    // The top colour's red, green and blue, then the bottom's: 3, 28, 42 is 031C2A and 19, 44, 58
    // is 132C3A. This first Ok changes nothing but makes the undo step the end of the test returns
    // to.
    EXPECT_EQ(shown, QStringList({"3", "28", "42", "19", "44", "58"}));
    Click(editor, "Button1");
  });
  answers.On<TThemeProperties>([](TThemeProperties* dialog) { Click(dialog, "Button6"); });
  answers.On<TBackgroundColorEditor>([&preview](TBackgroundColorEditor* editor) {
    auto* red = Child<QSpinBox>(editor, "TR");
    Retype(red, "255");
    // Leaving the field with Tab ends the typing, so the value is taken over before the drag
    // begins.
    QTest::keyClick(red, Qt::Key_Tab);
    // Dragging the green bar of the bottom colour: pressed at 10, moved to 50 (127), released.
    QWidget* bar = Child<QWidget>(editor, "BGG");
    QTest::mousePress(bar, Qt::LeftButton, {}, QPoint(10, 5));
    // Built by hand so the move carries a held left button, which is what makes it a drag; the
    // button argument is empty because no button changes during a move.
    QMouseEvent move(QEvent::MouseMove, QPointF(50, 5), bar->mapToGlobal(QPointF(50, 5)), Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(bar, &move);
    QTest::mouseRelease(bar, Qt::LeftButton, {}, QPoint(50, 5));
    // The spin box follows the bar, so both controls work on one value.
    EXPECT_EQ(Child<QSpinBox>(editor, "BG")->value(), 127);
    preview = editor->Preview();
    Click(editor, "Button1");
  });
  answers.On<TThemeProperties>([](TThemeProperties* dialog) { QTest::keyClick(dialog, Qt::Key_Escape); });
  OpenProperties();
  EXPECT_TRUE(answers.AllGiven());
  // The mask drops the alpha byte, so just red, green and blue are compared.
  EXPECT_EQ(preview.pixel(50, 50) & 0xffffff, qRgb(255, 28, 42) & 0xffffff);
  // Further right the top colour is drawn 20 lighter: 28 becomes 48 and 42 becomes 62, while red
  // stays at its limit of 255.
  EXPECT_EQ(preview.pixel(400, 50) & 0xffffff, qRgb(255, 48, 62) & 0xffffff);
  EXPECT_EQ(preview.pixel(250, 100) & 0xffffff, qRgb(19, 127, 58) & 0xffffff);
  // Walks the stored pairs and returns the first value as it is kept, so the hex text itself is
  // compared and not what GetVariable makes of it.
  const auto raw = [this](const char* key) {
    for (const TThemeVariable& pair : Document().List())
      if (pair.key == key) return pair.value;
    return QString();
  };
  // 255, 28 and 42 are FF, 1C and 2A: two hex digits each, red first, in capitals.
  EXPECT_EQ(raw("topcolor"), "FF1C2A");
  EXPECT_EQ(raw("bottomcolor"), "137F3A");
  // One undo restores both colours, so an Ok in the editor is a single step.
  Document().UndoStack().undo();
  EXPECT_EQ(raw("topcolor"), "031C2A");  // the first Ok, without changes
  EXPECT_EQ(raw("bottomcolor"), "132C3A");
}

// Sends the event a right click would cause, at a point near the list's corner. The menu is hidden
// again because an open popup would catch the mouse clicks that follow; its actions keep the state
// they got on opening and can still be triggered.
void OpenContextMenu(QTreeWidget* list, QMenu* menu) {
  QContextMenuEvent press(QContextMenuEvent::Mouse, QPoint(5, 5), list->viewport()->mapToGlobal(QPoint(5, 5)));
  QApplication::sendEvent(list->viewport(), &press);
  menu->hide();
}

TEST_F(ThemeDialogsTest, BackgroundSelectorAddsSwitchesForcesAndWritesBack) {
  // A real picture with unequal sides, so the width and height in the row can be told apart and
  // must come from the file.
  QImage picture(30, 20, QImage::Format_ARGB32);
  picture.fill(Qt::blue);
  ASSERT_TRUE(picture.save(ThemeFolder() + "Back.png"));
  WriteFile(m_designer.path() + "/elsewhere.png", "png");
  ModalAnswers answers;
  answers.On<TThemeProperties>([](TThemeProperties* dialog) {
    auto* style = Child<QComboBox>(dialog, "ComboBox2");
    style->setFocus();
    QTest::keyClick(style, Qt::Key_Down);
    Click(dialog, "Button5");
  });
  answers.On<TBackgroundSelector>([this, &answers](TBackgroundSelector* selector) {
    auto* list = Child<QTreeWidget>(selector, "ListView1");
    EXPECT_EQ(list->topLevelItemCount(), 0);
    OpenContextMenu(list, selector->PopupMenu1());
    // With no row to act on, every action of the menu has to be disabled.
    for (QAction* action : selector->PopupMenu1()->actions()) EXPECT_FALSE(action->isEnabled()) << action->text().toStdString();
    m_chosen = ThemeFolder() + "Back.png";
    Click(selector, "Button1");
    m_chosen = ThemeFolder() + "Missing.png";
    Click(selector, "Button2");
    m_chosen = m_designer.path() + "/elsewhere.png";
    Click(selector, "Button1");
    // Three files were offered but two rows exist: the one outside the theme's folder was refused
    // with a message, while the missing one inside it was accepted.
    ASSERT_EQ(list->topLevelItemCount(), 2);
    EXPECT_EQ(list->topLevelItem(0)->text(0) + " " + list->topLevelItem(0)->text(1) + "x" + list->topLevelItem(0)->text(2) +
                  " " + list->topLevelItem(0)->text(3),
              "Back.png 30x20 docked");
    // A picture that cannot be read gets 16x16 as its size.
    EXPECT_EQ(list->topLevelItem(1)->text(1) + "x" + list->topLevelItem(1)->text(2), "16x16");
    // The missing picture's row: switched to docked, its width forced by hand.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->topLevelItem(1)).center());
    // Opened again after the row was clicked, so the actions are enabled for that row.
    OpenContextMenu(list, selector->PopupMenu1());
    QAction* switchMode = selector->PopupMenu1()->findChild<QAction*>("Switch");
    ASSERT_TRUE(switchMode->isEnabled());
    switchMode->trigger();
    // Put ahead of the properties answer that is already queued, because the input dialog opens
    // first. It must be in place before the trigger below, which returns when the dialog has been
    // answered.
    answers.OnNext<QInputDialog>([](QInputDialog* input) {
      EXPECT_EQ(input->labelText(), "New Width");
      EXPECT_EQ(input->textValue(), "16");
      auto* edit = input->findChild<QLineEdit*>();
      edit->selectAll();
      // A forced width is taken as text: a word that is no number is shown in the row and later
      // stored unchanged.
      QTest::keyClicks(edit, "wide");
      QTest::keyClick(edit, Qt::Key_Return);
    });
    selector->PopupMenu1()->findChild<QAction*>("ForceWidth")->trigger();
    EXPECT_EQ(list->topLevelItem(1)->text(1), "wide");
    Click(selector, "Button3");
  });
  // The selector has closed and the properties are back; their Ok stores the style chosen at the
  // start.
  answers.On<TThemeProperties>([](TThemeProperties* dialog) { Click(dialog, "Button1"); });
  OpenProperties();
  EXPECT_TRUE(answers.AllGiven());
  EXPECT_TRUE(m_told.contains("Image must be located in the same folder with theme."));
  EXPECT_EQ(Document().GetVariable("style"), "manual");
  // Both rows are stored under the same key, one entry each, in list order; the index picks the
  // row. Nothing is written for the large size.
  EXPECT_EQ(Document().CountVariable("background_url_small"), 2);
  EXPECT_EQ(Document().CountVariable("background_url_large"), 0);
  EXPECT_EQ(Document().GetVariable("background_width_small", 1), "wide");
  EXPECT_EQ(Document().GetVariable("background_height_small", 0), "20");
}

}  // namespace
}  // namespace kestrine::document
