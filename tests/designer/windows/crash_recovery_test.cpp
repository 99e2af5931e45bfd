// Crash recovery through the shown window: a real designer process changes a theme and is killed
// with SIGKILL; the next start offers the copy it left, and Restore, Discard and Later do what
// they say.
#include <QProcess>
#include <QTreeView>

#include <csignal>
#include <sys/stat.h>

#include "designer/model/designer_settings.h"
#include "designer/model/recovery_copy.h"
#include "platform/os/process_identity.h"
#include "tests/designer/support/qt_printers.h"
#include "tests/designer/windows/editor_window.h"
#include "tests/designer/support/qtry_reported.h"

namespace kestrine::document {
// These tests take unsaved changes through a crash and a restart: a child process or LeaveCopy
// puts a copy into the recovery folder, a new window starts over that folder, and a scripted
// answer decides what becomes of the copy. KeepRecoveryCopies comes before FormCreate, or before
// the first edit in the test without FormCreate, and the recovery question has been asked by the
// time FormCreate returns. The folder listing then shows the outcome on disk, and the title,
// document and modified flag show it in the editor. The printer makes failed comparisons of
// variable lists readable.
void PrintTo(const TThemeVariable& pair, std::ostream* out) { *out << qPrintable(pair.key) << "=" << qPrintable(pair.value); }
}  // namespace kestrine::document

namespace kestrine::testing {
namespace {

using document::RecoveryCopy;
using document::TThemeVariable;

// The values are the button indexes that WindowPrompts::choices hands back, so they must follow
// the order of the buttons in the recovery question.
enum Answer { kRestore = 0, kDiscard = 1, kLater = 2 };

class CrashRecoveryTest : public EditorWindowTest {
 protected:
  void SetUp() override {
    EditorWindowTest::SetUp();
    // Each test its own recovery folder; the first-run options question is answered already.
    qputenv("XDG_STATE_HOME", m_state.path().toUtf8());
    ASSERT_TRUE(document::WriteSetting("UpdateThumbnails", 0, "Settings", "").ok());
  }
  QStringList CopiesOnDisk() const {
    // A folder that does not exist yet gives an empty list. The filter also leaves out a copy that
    // was set aside, since its name then ends in ".damaged".
    return QDir(document::RecoveryFolder()).entryList({"*.recovery"}, QDir::Files);
  }
  // A copy an ended designer left: this process's identity with another start time.
  QString LeaveCopy(const QString& name, const QString& themePath) {
    // The fourth space-separated field is the start time. Raising it by one, say from 5000 to
    // 5001, gives an identity that the running test process does not match, so the copy counts as
    // left behind.
    QStringList identity = QString::fromStdString(bf::os::OwnProcessIdentity().value()).split(' ');
    identity[3] = QString::number(identity[3].toULongLong() + 1);
    const QString file = document::RecoveryFolder() + name + ".recovery";
    // EXPECT rather than ASSERT, because gtest's ASSERT macros return without a value and cannot
    // be used in a function that returns one.
    EXPECT_TRUE(document::WriteRecoveryFile(file, {identity.join(' '), themePath, {{"name", "Left behind"}}}).ok());
    return file;
  }

  QTemporaryDir m_state;
};

TEST_F(CrashRecoveryTest, AKilledDesignersChangesComeBackAsAnUnsavedThemeWithItsFile) {
  // The child writes its document here in the recovery file format, as the reference for the
  // restored one. The ending keeps the file out of CopiesOnDisk.
  const QString dump = m_state.path() + "/document.dump";
  QProcess child;
  child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
  child.start(QStringLiteral(RECOVERY_CHILD),
              {m_designer.path() + "/", ThemeFile("Ember"), dump, "Ember after the crash"});
  ASSERT_TRUE(child.waitForStarted());
  QByteArray said;
  // Output may arrive in pieces, so it is gathered until the word is complete. The loop also ends
  // when the child exits or stays silent for 60 seconds, and the check below then fails.
  while (!said.contains("ready") && child.state() == QProcess::Running && child.waitForReadyRead(60000))
    said += child.readAllStandardOutput();
  ASSERT_TRUE(said.contains("ready")) << said.toStdString();
  // SIGKILL cannot be caught, so the child gets no chance to save or tidy up. Waiting for its end
  // matters too: the copy's owner must be gone before the next window looks at it.
  ASSERT_EQ(::kill(static_cast<pid_t>(child.processId()), SIGKILL), 0);
  ASSERT_TRUE(child.waitForFinished());
  ASSERT_EQ(child.exitStatus(), QProcess::CrashExit);
  bf::Result<RecoveryCopy> before = document::ReadRecoveryFile(dump);
  ASSERT_TRUE(before.ok()) << before.message();
  const QStringList left = CopiesOnDisk();
  ASSERT_EQ(left.size(), 1);
  struct stat info{};
  ASSERT_EQ(::stat(QFile::encodeName(document::RecoveryFolder() + left[0]).constData(), &info), 0);
  // The mask drops the file type bits from st_mode; 0600 leaves reading and writing to the owner
  // alone.
  EXPECT_EQ(info.st_mode & 0777, 0600u);

  // Declared before the window because the callbacks from Make point back to this object, which
  // must therefore be destroyed after the window.
  WindowPrompts prompts;
  prompts.choices = {kRestore};
  auto window = StartWindow(prompts);
  window->KeepRecoveryCopies();
  window->FormCreate();
  ASSERT_EQ(prompts.choiceQuestions.size(), 1);
  EXPECT_TRUE(prompts.choiceQuestions[0].contains("\"Ember after the crash\"")) << prompts.choiceQuestions[0].toStdString();
  EXPECT_TRUE(prompts.choiceQuestions[0].contains(ThemeFile("Ember")));
  EXPECT_EQ(window->Document().List(), before->pairs);
  EXPECT_EQ(window->ThemePath(), ThemeFile("Ember"));
  EXPECT_EQ(window->windowTitle(), "* Ember after the crash \u2014 " + ThemeFile("Ember"));
  EXPECT_TRUE(window->Document().Modified());
  // The copy is this window's now; saving takes it away.
  QTRY_COMPARE(CopiesOnDisk().size(), 1);
  QTest::keyClick(window.get(), Qt::Key_S, Qt::ControlModifier);
  EXPECT_FALSE(window->Document().Modified());
  EXPECT_TRUE(CopiesOnDisk().isEmpty());
  EXPECT_TRUE(m_errors.isEmpty()) << m_errors.join('|').toStdString();
}

TEST_F(CrashRecoveryTest, DiscardRemovesTheCopyLaterKeepsItForTheNextStart) {
  const QString file = LeaveCopy("left", ThemeFile("Slate"));
  WindowPrompts prompts;
  prompts.choices = {kLater};
  {
    // The inner scope destroys this window before the next one starts, as a restart would, so the
    // copy has to outlast both the answer and the window.
    auto window = StartWindow(prompts);
    window->KeepRecoveryCopies();
    window->FormCreate();
    EXPECT_FALSE(window->Document().Modified());
    EXPECT_EQ(window->windowTitle(), "Kestrine v1.5");
  }
  EXPECT_TRUE(QFile::exists(file));
  prompts.choices = {kDiscard};
  auto window = StartWindow(prompts);
  window->KeepRecoveryCopies();
  window->FormCreate();
  // Both windows share the prompts, so the list has grown by one question for each start.
  EXPECT_EQ(prompts.choiceQuestions.size(), 2);
  EXPECT_FALSE(QFile::exists(file));
  EXPECT_FALSE(window->Document().Modified());
}

TEST_F(CrashRecoveryTest, ACopyThatCannotBeReadIsSetAsideAndNamed) {
  // Opening a file for writing creates no folders, and no designer has run here to make this one.
  ASSERT_TRUE(QDir().mkpath(document::RecoveryFolder()));
  QFile damaged(document::RecoveryFolder() + "cut.recovery");
  ASSERT_TRUE(damaged.open(QIODevice::WriteOnly));
  // The text breaks off in its second line, so the heading is there but the owner and the theme
  // are not.
  damaged.write("Kestrine recovery copy 1\nowner");
  damaged.close();
  WindowPrompts prompts;
  auto window = StartWindow(prompts);
  window->KeepRecoveryCopies();
  window->FormCreate();
  EXPECT_TRUE(prompts.choiceQuestions.isEmpty());
  // The whole list is compared, so a second message would fail the test as well.
  EXPECT_EQ(prompts.told, QStringList{"A recovery copy could not be read; it was set aside as " + damaged.fileName() +
                                      ".damaged."});
  EXPECT_TRUE(QFile::exists(damaged.fileName() + ".damaged"));
}

TEST_F(CrashRecoveryTest, ACleanCloseLeavesNoCopy) {
  WindowPrompts prompts;
  auto window = StartWindow(prompts);
  window->KeepRecoveryCopies();
  OpenWithKeys(*window, prompts, "Slate");
  window->SelectRow(window->Document().RowOfKey("creator"));
  window->ListView1()->setFocus();
  QTest::keyClick(window->ListView1(), Qt::Key_Delete);
  ASSERT_TRUE(window->Document().Modified());
  // The copy is not expected at once after the edit, so the folder is polled. Without this wait
  // the final check could pass merely because no copy had been written yet.
  QTRY_COMPARE(CopiesOnDisk().size(), 1);
  prompts.saveChoice = document::SaveChoice::Discard;  // the quit question: the changes go
  QTest::keyClick(window.get(), Qt::Key_Q, Qt::ControlModifier);
  ASSERT_FALSE(window->isVisible());
  EXPECT_TRUE(CopiesOnDisk().isEmpty());
}

}  // namespace
}  // namespace kestrine::testing
