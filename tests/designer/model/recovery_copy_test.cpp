// Recovery copies on disk: what they hold, who may be offered them, and the writer that keeps
// one while a document has unsaved changes.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

#include "designer/model/edit_step.h"
#include "designer/model/recovery_copy.h"
#include "designer/model/recovery_writer.h"
#include "designer/model/theme_variables.h"
#include "platform/os/process_identity.h"
#include "tests/designer/support/qt_printers.h"
#include "tests/designer/support/qtry_reported.h"

namespace kestrine::document {

// The printer of the document's pairs lives beside the document's own tests.
void PrintTo(const TThemeVariable& pair, std::ostream* out);

namespace {

unsigned ModeOf(const QString& path) {
  struct stat info{};
  EXPECT_EQ(::stat(QFile::encodeName(path).constData(), &info), 0) << path.toStdString();
  // Keeps the permission bits and drops the file type, so files and folders both compare with a
  // plain 0600 or 0700.
  return info.st_mode & 0777;
}

QString OwnIdentity() { return QString::fromStdString(bf::os::OwnProcessIdentity().value()); }

// This process's identity with another start time: a process of this machine and boot that has
// ended.
QString EndedIdentity() {
  QStringList words = OwnIdentity().split(u' ');
  // The words are parted by spaces and the fourth is the start time: "host boot 1 2" becomes "host
  // boot 1 3". The other three stay, so the owner still counts as a process of this machine.
  words[3] = QString::number(words[3].toULongLong() + 1);
  return words.join(u' ');
}

class RecoveryFolderTest : public ::testing::Test {
 protected:
  QString Folder() const { return m_root.path() + "/state/brindlefold/kestrine/recovery/"; }
  QString Write(const QString& name, const RecoveryCopy& copy) {
    const QString file = Folder() + name;
    EXPECT_TRUE(WriteRecoveryFile(file, copy).ok());
    return file;
  }
  QTemporaryDir m_root;
};

TEST_F(RecoveryFolderTest, ACopyComesBackPairForPairAndStaysPrivate) {
  // TAB and line ends separate the fields and lines of the file, so values holding them, or the
  // backslash of the escapes, come back only if writing and reading agree on the escapes. The list
  // also has an empty value and a repeated key, which a map would lose.
  const RecoveryCopy copy{OwnIdentity(), "/themes/Blue Sky/theme.xml",
                          {{"name", "Blue\tSky"},
                           {"description", "two\nlines\r\nand a \\ backslash"},
                           {"additional_text_small", "Größe: %u%"},
                           {"topcolor", ""},
                           {"name", "a repeated key keeps its place"}}};
  const QString file = Write("a.recovery", copy);
  EXPECT_EQ(ModeOf(file), 0600u);
  EXPECT_EQ(ModeOf(Folder()), 0700u);
  bf::Result<RecoveryCopy> read = ReadRecoveryFile(file);
  ASSERT_TRUE(read.ok()) << read.message();
  EXPECT_EQ(read->owner, copy.owner);
  EXPECT_EQ(read->themePath, copy.themePath);
  EXPECT_EQ(read->pairs, copy.pairs);
  // A theme never saved has no file.
  ASSERT_TRUE(ParseRecoveryFile(RecoveryFileBytes({OwnIdentity(), "", {}})).ok());
  EXPECT_TRUE(ParseRecoveryFile(RecoveryFileBytes({OwnIdentity(), "", {}}))->themePath.isEmpty());
}

TEST(RecoveryFile, WhatIsNotWhollyUnderstoodIsRefused) {
  // The form of a good file: a first line with the version, owner and theme lines, an empty line,
  // then a key, a TAB, a value and a line end for each pair. The cases that start with this header
  // break one thing in the pair after it.
  const QByteArray header = "Kestrine recovery copy 1\nowner host boot 1 2\ntheme /t/theme.xml\n\n";
  struct Case {
    const char* name;
    QByteArray bytes;
  };
  const Case cases[] = {
      {"another file", "<?xml version=\"1.0\"?>\n"},
      {"no header end", "Kestrine recovery copy 1\nowner x\ntheme y\n"},
      {"cut in a line", header + "name\tBlue"},
      {"no value", header + "name\n"},
      {"an empty key", header + "\tvalue\n"},
      {"a stray TAB", header + "name\tBlue\tSky\n"},
      {"an unknown escape", header + "name\tBlue\\q\n"},
      {"an escape cut off", header + "name\tBlue\\\n"},
      {"not UTF-8", header + "name\t\xff\xfe\n"},
      {"no owner", "Kestrine recovery copy 1\nwho x\ntheme y\n\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    bf::Result<RecoveryCopy> parsed = ParseRecoveryFile(c.bytes);
    ASSERT_FALSE(parsed.ok());
    EXPECT_FALSE(parsed.message().empty());
  }
}

TEST_F(RecoveryFolderTest, OnlyTheCopiesOfEndedDesignersAreOfferedNewestFirst) {
  const QString older = Write("older.recovery", {EndedIdentity(), "/t/old.xml", {{"name", "old"}}});
  const QString newer = Write("newer.recovery", {EndedIdentity(), "/t/new.xml", {{"name", "new"}}});
  // Both files are written within moments of each other, so the older is set back by 60 seconds to
  // make the order certain. Qt sets the time through an open file.
  QFile aged(older);
  ASSERT_TRUE(aged.open(QIODevice::ReadWrite));
  ASSERT_TRUE(aged.setFileTime(QDateTime::currentDateTime().addSecs(-60), QFileDevice::FileModificationTime));
  aged.close();
  // None of the following may be offered: this process still runs, the owner on another host is
  // not known to have ended, the damaged file names no owner, and other.name lacks the .recovery
  // ending. Just the damaged one is reported as unreadable.
  Write("running.recovery", {OwnIdentity(), "/t/live.xml", {}});
  Write("elsewhere.recovery", {"another-host boot 12 34", "/t/far.xml", {}});
  QFile damaged(Folder() + "damaged.recovery");
  ASSERT_TRUE(damaged.open(QIODevice::WriteOnly));
  damaged.write("half a cop");
  damaged.close();
  Write("other.name", {EndedIdentity(), "/t/x.xml", {}});

  QStringList unreadable;
  EXPECT_EQ(OrphanedRecoveryFiles(Folder(), &unreadable), (QStringList{newer, older}));
  EXPECT_EQ(unreadable, QStringList{damaged.fileName()});
  // Set aside, a damaged copy is offered no more and kept.
  ASSERT_TRUE(SetDamagedRecoveryFileAside(damaged.fileName()).ok());
  unreadable.clear();
  OrphanedRecoveryFiles(Folder(), &unreadable);
  EXPECT_TRUE(unreadable.isEmpty());
  EXPECT_TRUE(QFile::exists(damaged.fileName() + ".damaged"));
}

// Neither name is turned into a file here, so the second cannot differ by finding the first on
// disk.
TEST_F(RecoveryFolderTest, NamesOfOneProcessNeverMeet) {
  const QString first = NewRecoveryFileName(Folder());
  const QString second = NewRecoveryFileName(Folder());
  EXPECT_NE(first, second);
  EXPECT_TRUE(first.startsWith(Folder()));
  EXPECT_TRUE(first.endsWith(".recovery"));
}

class RecoveryWriterTest : public RecoveryFolderTest {
 protected:
  // An unreadable or missing copy gives an empty list, so QTRY_COMPARE can keep asking until the
  // expected pairs are there.
  std::vector<TThemeVariable> OnDisk() const {
    bf::Result<RecoveryCopy> copy = ReadRecoveryFile(m_writer.File());
    return copy.ok() ? copy->pairs : std::vector<TThemeVariable>{};
  }
  void Edit(const QString& value) {
    // The step lives to the end of the function and takes in the change, so one undo takes back
    // one Edit.
    EditStep step(m_document, "Change name");
    m_document.SetVariable("name", value);
  }

  // The order of these members matters: the writer is built last and destroyed first, since it
  // works on the document and reads m_path through its callback.
  ThemeVariables m_document;
  QString m_path = "/themes/Blue/theme.xml";
  // An interval no test waits for: the second write comes only when asked for.
  RecoveryWriter m_writer{m_document, [this] { return m_path; }, Folder(), std::chrono::hours(1)};
};

TEST_F(RecoveryWriterTest, TheFirstChangeIsWrittenAtOnceLaterOnesAfterTheInterval) {
  m_document.AppendVariable("name", "Blue");
  // Filling the document is itself a change. With the history cleared it counts as the starting
  // state, and the Edit below is the first change to be written.
  m_document.ClearHistory();
  EXPECT_FALSE(QFile::exists(m_writer.File()));
  Edit("Green");
  QTRY_VERIFY(QFile::exists(m_writer.File()));
  EXPECT_EQ(OnDisk(), (std::vector<TThemeVariable>{{"name", "Green"}}));
  EXPECT_EQ(ReadRecoveryFile(m_writer.File())->themePath, m_path);

  Edit("Red");
  QTest::qWait(50);  // the event loop turns; the interval has not passed
  EXPECT_EQ(OnDisk(), (std::vector<TThemeVariable>{{"name", "Green"}}));
  m_writer.WriteSoon();
  QTRY_COMPARE(OnDisk(), (std::vector<TThemeVariable>{{"name", "Red"}}));
}

TEST_F(RecoveryWriterTest, TheCopyGoesWhenTheDocumentIsSavedOrDiscarded) {
  m_document.AppendVariable("name", "Blue");
  m_document.ClearHistory();
  Edit("Green");
  QTRY_VERIFY(QFile::exists(m_writer.File()));
  // The check follows without a turn of the event loop, so the copy has to be gone when
  // SetModified returns.
  m_document.SetModified(false);  // saved
  EXPECT_FALSE(QFile::exists(m_writer.File()));

  Edit("Red");
  // A write has already been made and the interval is an hour, so this one has to be asked for.
  m_writer.WriteSoon();
  QTRY_VERIFY(QFile::exists(m_writer.File()));
  m_document.UndoStack().undo();  // back to the saved state
  EXPECT_FALSE(QFile::exists(m_writer.File()));

  Edit("Red");
  m_writer.WriteSoon();
  QTRY_VERIFY(QFile::exists(m_writer.File()));
  m_writer.Discard();  // a clean close
  EXPECT_FALSE(QFile::exists(m_writer.File()));
}

TEST_F(RecoveryWriterTest, AFolderThatCannotBeMadeIsToldOnce) {
  QStringList told;
  ThemeVariables document;
  // A plain file stands where a folder is needed, so "blocked/recovery/" cannot be made whatever
  // the user's rights.
  QFile blocker(m_root.path() + "/blocked");
  ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
  blocker.close();
  RecoveryWriter writer(document, [] { return QString(); }, blocker.fileName() + "/recovery/", std::chrono::hours(1));
  QObject::connect(&writer, &RecoveryWriter::failed, [&](const QString& reason) { told << reason; });
  document.AppendVariable("name", "x");
  writer.WriteSoon();
  QTRY_COMPARE(told.size(), 1);
  document.AppendVariable("name", "y");
  writer.WriteSoon();
  // Gives a second message the time to arrive before the count is checked again.
  QTest::qWait(20);
  EXPECT_EQ(told.size(), 1) << told.join('|').toStdString();
  EXPECT_TRUE(told[0].contains("blocked")) << told[0].toStdString();
}

}  // namespace
}  // namespace kestrine::document
