// The engine bridge against stand-in engines (small scripts), the gadget search and upgrade by
// file times, and the designer settings in a private store.
#include <gtest/gtest.h>

#include <map>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "designer/model/designer_settings.h"
#include "designer/model/engine_bridge.h"
#include "designer/model/engine_copy.h"
#include "designer/model/installed_gadgets.h"
#include "tests/support/own_file_system.h"
#include "tests/support/store_answers.h"

namespace kestrine::document {
namespace {

// Writes a shell script that plays the engine. The file is closed before it is returned, because
// Linux refuses to run a file still open for writing, and it needs the owner's execute right to
// start.
QString WriteScript(const QTemporaryDir& dir, const QString& name, const QByteArray& body) {
  const QString path = dir.path() + "/" + name;
  QFile file(path);
  EXPECT_TRUE(file.open(QIODevice::WriteOnly));
  file.write("#!/bin/sh\n" + body + "\n");
  file.close();
  file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
  return path;
}

TEST(RunEngine, OperandsArePrefixedAndReplyDecodedFromCp1252) {
  QTemporaryDir dir;
  // The script prints each argument followed by a bar, then the bytes 0x80 and 0xE9, a zero byte
  // and the word "after".
  const QString engine = WriteScript(dir, "echo", R"(printf '%s|' "$@"; printf '\200\351\000after')");
  int waits = 0;
  const EngineReply reply = RunEngine({engine, "SYSTEMTHEME", {"/a b/theme.xml", ""}}, [&] { ++waits; });
  EXPECT_TRUE(reply.started);
  EXPECT_FALSE(reply.timedOut);
  // The command goes through as it is, each operand gets a leading question mark, and an empty
  // operand becomes the mark alone. In code page 1252 byte 0x80 is the euro sign and 0xE9 is e
  // acute. The text ends at the zero byte, so "after" is dropped.
  EXPECT_EQ(reply.text, QString::fromUtf8("SYSTEMTHEME|?/a b/theme.xml|?|\u20ac\u00e9"));
  EXPECT_GE(waits, 1);
}

TEST(RunEngine, ReplyCappedAtOneMebibyte) {
  QTemporaryDir dir;
  const QString engine = WriteScript(dir, "flood", "head -c 3000000 /dev/zero | tr '\\0' x");
  const EngineReply reply = RunEngine({engine, "X", {}});
  EXPECT_FALSE(reply.timedOut);
  // A reply that reaches the cap is reported as cut, not as timed out, and the text holds exactly
  // the capped length.
  EXPECT_TRUE(reply.truncated);
  EXPECT_EQ(reply.text.size(), kMaxEngineReply);
  EngineCall theme{engine, "SYSTEMTHEME", {}};
  // The same three million characters come back whole under the larger cap, so the limit belongs
  // to the call and not to the engine.
  theme.maxReply = kMaxThemeReply;
  const EngineReply whole = RunEngine(theme);
  EXPECT_FALSE(whole.truncated);
  EXPECT_EQ(whole.text.size(), 3000000);
}

// Every way an engine run can fail to give its whole answer is named for the author; only a
// normal end with the whole reply passes.
TEST(EngineReplyFault, NamesEachFailure) {
  QTemporaryDir dir;
  struct Case { const char* script; qsizetype cap; int waits; const char* fault; };
  // An empty reply with a normal end is no fault. A crash and exit code 127 both read as an engine
  // that could not be started. Ten characters against a cap of 4 give the cut-short message, and
  // three waits are too few for a script that sleeps three seconds.
  const Case cases[] = {
      {"printf 'name\\tA\\t'", kMaxEngineReply, kEngineWaits, ""},
      {"printf ''", kMaxEngineReply, kEngineWaits, ""},
      {"kill -SEGV $$", kMaxEngineReply, kEngineWaits, "The theme engine could not be started: it stopped unexpectedly"},
      {"exit 127", kMaxEngineReply, kEngineWaits, "The theme engine could not be started: it ended with exit code 127"},
      {"printf partial; exec sleep 3", kMaxEngineReply, 3, kEngineReadError},
      {"printf 0123456789", 4, kEngineWaits, "The theme is too large to open: the engine's reply was cut short."},
  };
  int n = 0;
  for (const Case& c : cases) {
    // Each case gets a script file of its own, engine0, engine1 and so on, so no script is
    // overwritten by a later case.
    EngineCall call{WriteScript(dir, QString("engine%1").arg(n++), c.script), "SYSTEMTHEME", {}};
    call.maxReply = c.cap;
    EXPECT_EQ(EngineReplyFault(RunEngine(call, {}, c.waits)), QString(c.fault)) << c.script;
  }
  // The reason after the prefix depends on the system, so only the prefix and the presence of some
  // further text are checked.
  const QString missing = EngineReplyFault(RunEngine({dir.path() + "/none/ostrel", "X", {}}));
  EXPECT_TRUE(missing.startsWith("The theme engine could not be started: ")) << missing.toStdString();
  EXPECT_GT(missing.size(), QString("The theme engine could not be started: ").size());
}

TEST(RunEngine, StuckEngineTimesOutWithWhatItWrote) {
  QTemporaryDir dir;
  // With exec the sleep replaces the shell, so stopping the engine process stops the sleep too and
  // no child is left holding the output open.
  const QString engine = WriteScript(dir, "stuck", "printf partial; exec sleep 3");
  const EngineReply reply = RunEngine({engine, "X", {}}, {}, 3);
  EXPECT_TRUE(reply.timedOut);
  EXPECT_EQ(reply.text, "partial");
}

TEST(RunEngine, MissingProgramGivesEmptyReply) {
  const EngineReply reply = RunEngine({"/nonexistent/engine/ostrel", "X", {}});
  EXPECT_FALSE(reply.started);
  EXPECT_TRUE(reply.text.isEmpty());
}

// The file's content is its own path, so a later comparison shows which folder a copy came from.
// The flush comes before the time is set, because a later write would replace that time with the
// current one.
void Touch(const QString& path, const QDateTime& time) {
  QDir().mkpath(QFileInfo(path).path());
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(path.toUtf8());
  file.flush();
  ASSERT_TRUE(file.setFileTime(time, QFileDevice::FileModificationTime));
}

TEST(FindInstalledGadgets, FirstEntryIsTheGadgetFolder) {
  QTemporaryDir dir;
  const QDateTime now = QDateTime::currentDateTime();
  Touch(dir.path() + "/system/Tarnwick.gadget/Client/ostrel", now);
  Touch(dir.path() + "/user/Other.gadget/Client/ostrel", now);
  // The first engine found is given as its gadget folder, in the form "Client/../", while the next
  // stays the path of the engine file. The root that does not exist adds nothing.
  const QStringList found = FindInstalledGadgets({dir.path() + "/system/", dir.path() + "/user/", dir.path() + "/none/"});
  EXPECT_EQ(found, (QStringList{dir.path() + "/system/Tarnwick.gadget/Client/../",
                                dir.path() + "/user/Other.gadget/Client/ostrel"}));
  EXPECT_TRUE(FindInstalledGadgets({dir.path() + "/none/"}).isEmpty());
}

TEST(EngineUpgrade, OfferedByFileTimesAndNotAgainAfterCopy) {
  QTemporaryDir dir;
  const QString gadget = dir.path() + "/gadget/";
  const QString designer = dir.path() + "/designer/";
  // Times a full day apart keep the comparison clear of a file system's time resolution.
  const QDateTime older = QDateTime::currentDateTime().addDays(-2);
  const QDateTime newer = QDateTime::currentDateTime().addDays(-1);
  EXPECT_FALSE(CheckEngineUpgrade(gadget, designer).offered);  // no gadget engine
  Touch(gadget + "Client/ostrel", newer);
  EXPECT_TRUE(CheckEngineUpgrade(gadget, designer).offered);  // no private engine
  // Equal times give no offer: the gadget's engine must be strictly newer.
  Touch(designer + "engine/ostrel", newer);
  EXPECT_FALSE(CheckEngineUpgrade(gadget, designer).offered);  // as old
  Touch(designer + "engine/ostrel", older);
  const EngineUpgradeOffer offer = CheckEngineUpgrade(gadget, designer);
  ASSERT_TRUE(offer.offered);
  // The failed attempt does not use up the offer; the same one succeeds below once both data files
  // are there.
  EXPECT_FALSE(UpgradeEngine(offer, gadget, designer));  // data files missing
  Touch(gadget + "Client/StackData.bfpack", newer);
  Touch(gadget + "Client/StackDataBeta.bfpack", newer);
  EXPECT_TRUE(UpgradeEngine(offer, gadget, designer));
  EXPECT_FALSE(CheckEngineUpgrade(gadget, designer).offered);
  QFile copied(designer + "engine/ostrel");
  ASSERT_TRUE(copied.open(QIODevice::ReadOnly));
  // The content is the gadget's path, so the bytes came from the gadget and not from the old
  // designer file.
  EXPECT_EQ(copied.readAll(), (gadget + "Client/ostrel").toUtf8());
  // Neither engine file was created with the execute right, so the upgrade itself must have given
  // it.
  EXPECT_TRUE(QFileInfo(designer + "engine/ostrel").isExecutable()) << std::oct << int(QFileInfo(designer + "engine/ostrel").permissions());
}

// A missing file and an empty one both give an empty result, so callers that need the file to
// exist must check that separately.
QByteArray Contents(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// An upgrade that cannot finish leaves the designer's engine as it was: not a new engine beside
// old parts, and not stamped so new that the upgrade is never offered again.
TEST(EngineUpgrade, AFailedUpgradeChangesNothingAndIsOfferedAgain) {
  const char* const kMissingPieces[] = {"StackData.bfpack", "StackDataBeta.bfpack"};
  for (const char* missing : kMissingPieces) {
    SCOPED_TRACE(missing);
    QTemporaryDir dir;
    const QString gadget = dir.path() + "/gadget/";
    const QString designer = dir.path() + "/designer/";
    const QDateTime older = QDateTime::currentDateTime().addDays(-2);
    const QDateTime newer = QDateTime::currentDateTime().addDays(-1);
    for (const char* piece : {"ostrel", "StackData.bfpack", "StackDataBeta.bfpack", "ostrel_mail.so"}) {
      Touch(designer + "engine/" + piece, older);
      // The names are compared as text; comparing the bare pointers would test addresses instead.
      // The gadget gets all the pieces but the missing one, while the designer has all four.
      if (QLatin1String(piece) != QLatin1String(missing)) Touch(gadget + "Client/" + piece, newer);
    }
    const QByteArray engineBefore = Contents(designer + "engine/ostrel");
    const QByteArray partBefore = Contents(designer + "engine/ostrel_mail.so");
    const EngineUpgradeOffer offer = CheckEngineUpgrade(gadget, designer);
    ASSERT_TRUE(offer.offered);

    EXPECT_FALSE(UpgradeEngine(offer, gadget, designer));
    EXPECT_EQ(Contents(designer + "engine/ostrel"), engineBefore);
    EXPECT_EQ(Contents(designer + "engine/ostrel_mail.so"), partBefore);
    EXPECT_TRUE(CheckEngineUpgrade(gadget, designer).offered);
  }
}

// A disk that fills part-way through the upgrade leaves every piece of the designer's engine as
// it was, with nothing of the new engine beside it: the first two new pieces fit, the third
// does not.
TEST(EngineUpgrade, AFullDiskPartWayLeavesTheOldEngineWhole) {
  QTemporaryDir dir;
  const QString gadget = dir.path() + "/gadget/";
  const QString engine = dir.path() + "/designer/engine/";
  // The folder must exist before a file system can be mounted on it.
  ASSERT_TRUE(QDir().mkpath(engine));
  // Declared after the temporary folder, the disk is destroyed before that folder is removed.
  bf::testing::OwnFileSystem disk(QFile::encodeName(engine).toStdString());  // 512 KiB
  if (!disk.Mounted()) GTEST_SKIP() << "no permission to mount a file system here";
  const QDateTime older = QDateTime::currentDateTime().addDays(-2);
  const QDateTime newer = QDateTime::currentDateTime().addDays(-1);
  // Two pieces of 200 KiB take 400 of the 512 KiB, and a third would need 600.
  const QByteArray newPiece(200 * 1024, 'n');
  for (const char* piece : {"StackData.bfpack", "StackDataBeta.bfpack", "ostrel_mail.so", "ostrel"}) {
    Touch(engine + piece, older);
    QFile file(gadget + "Client/" + piece);
    ASSERT_TRUE(QDir().mkpath(gadget + "Client") && file.open(QIODevice::WriteOnly));
    ASSERT_EQ(file.write(newPiece), newPiece.size());
    ASSERT_TRUE(file.flush() && file.setFileTime(newer, QFileDevice::FileModificationTime));
  }
  // The names are listed as well as the contents, so a half-written file left beside the old
  // pieces would show up.
  const QStringList namesBefore = QDir(engine).entryList(QDir::Files);
  std::map<QString, QByteArray> before;
  for (const QString& name : namesBefore) before[name] = Contents(engine + name);
  const EngineUpgradeOffer offer = CheckEngineUpgrade(gadget, dir.path() + "/designer/");
  ASSERT_TRUE(offer.offered);

  EXPECT_FALSE(UpgradeEngine(offer, gadget, dir.path() + "/designer/"));
  EXPECT_EQ(QDir(engine).entryList(QDir::Files), namesBefore);
  // The bytes are compared inside a plain true check, so a failure prints the file's name and not
  // 200 KiB of content.
  for (const auto& [name, contents] : before)
    EXPECT_TRUE(Contents(engine + name) == contents) << name.toStdString() << " was replaced";
  EXPECT_TRUE(CheckEngineUpgrade(gadget, dir.path() + "/designer/").offered);
}

// The per-user engine copy follows the installed engine by the newer-file rule.
TEST(RefreshEngineCopy, CopiesWhenTheInstalledEngineIsNewer) {
  QTemporaryDir dir;
  const QString installed = dir.path() + "/installed/engine/";
  const QString copy = dir.path() + "/copy/engine/";
  const QDateTime first = QDateTime::currentDateTime().addDays(-2);
  Touch(installed + "ostrel", first);
  Touch(installed + "StackData.bfpack", first);
  Touch(installed + "ostrel_image.so", first);
  Touch(installed + "default.png", first);
  // Touch gives no execute right, so it is set on the installed engine, and the copy is expected
  // to have it too.
  QFile::setPermissions(installed + "ostrel", QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
  EXPECT_FALSE(RefreshEngineCopy(dir.path() + "/none/", copy));  // nothing installed
  ASSERT_TRUE(RefreshEngineCopy(installed, copy));  // no copy yet
  for (const char* name : {"ostrel", "StackData.bfpack", "ostrel_image.so"})
    EXPECT_EQ(Contents(copy + name), Contents(installed + name)) << name;
  EXPECT_FALSE(QFile::exists(copy + "default.png"));  // each engine builds its own
  // The copy keeps the installed file's time, which is what lets a later refresh tell that nothing
  // newer is installed.
  EXPECT_EQ(QFileInfo(copy + "ostrel").lastModified(), first);
  EXPECT_TRUE(QFileInfo(copy + "ostrel").isExecutable());

  Touch(copy + "StackData.bfpack", first);  // changed in the copy: kept while nothing newer is installed
  QFile mark(copy + "StackData.bfpack");
  ASSERT_TRUE(mark.open(QIODevice::WriteOnly));
  mark.write("copy's own");
  mark.close();
  // A refresh with nothing to copy still returns true; false above meant that no engine was
  // installed.
  ASSERT_TRUE(RefreshEngineCopy(installed, copy));
  EXPECT_EQ(Contents(copy + "StackData.bfpack"), "copy's own");
  // Only the engine file becomes newer, yet the data file is replaced as well, although its copy
  // was written just now. The engine's time decides for the whole set, not each file's own.
  Touch(installed + "ostrel", QDateTime::currentDateTime().addDays(-1));  // a newer engine installed
  ASSERT_TRUE(RefreshEngineCopy(installed, copy));
  EXPECT_EQ(Contents(copy + "StackData.bfpack"), Contents(installed + "StackData.bfpack"));
}

TEST(DesignerSettings, IntegersBelowTheDesignerKey) {
  QTemporaryDir dir;
  // The store is a file in the temporary folder and is passed to each call, so the user's settings
  // are not touched.
  bf::store::Registry store((dir.path() + "/registry.sqlite3").toStdString());
  EXPECT_FALSE(SettingExists("UpdateThumbnails", "Settings", "", store));
  // A missing setting reads as 0, just like a stored 0, so only the existence check can tell them
  // apart.
  EXPECT_EQ(ReadSetting("UpdateThumbnails", "Settings", "", store), 0);
  ASSERT_TRUE(WriteSetting("UpdateThumbnails", 1, "Settings", "", store).ok());
  // Names and sections are matched without regard to case.
  EXPECT_TRUE(SettingExists("updatethumbnails", "settings", "", store));
  EXPECT_EQ(ReadSetting("UpdateThumbnails", "Settings", "", store), 1);
  EXPECT_TRUE(bf::testing::Present(store.KeyExists({u"Software", u"Brindlefold", u"Kestrine", u"Settings"})));
  ASSERT_TRUE(store.SetValue({u"Software", u"Brindlefold", u"Kestrine"}, u"Text", bf::store::Value::String(u"x")).ok());
  // A value stored as text also reads as 0 instead of being converted.
  EXPECT_EQ(ReadSetting("Text", "", "", store), 0);
}

}  // namespace
}  // namespace kestrine::document
