// Installing themes into gadget folders made here: new, upgrade, in use, interrupted copies,
// links, deletion, the installed list through the real engine, and kestrine --install as a
// process.
#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <map>

#include "designer/model/theme_installation.h"
#include "tests/support/engine_sandbox.h"

namespace kestrine::document {
namespace {

using Tree = std::map<QString, QByteArray>;  // relative path -> content ("<dir>" for folders)

// Creates the parent folders first, so tests can name files in folders that do not exist yet. The
// file is closed when the helper returns, so its bytes are on disk for what runs next. ASSERT_TRUE
// leaves just this helper; the calling test goes on with the failure recorded.
void WriteFile(const QString& path, const QByteArray& bytes) {
  QDir().mkpath(QFileInfo(path).path());
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
  file.write(bytes);
}

// The name goes in as it stands, with no escaping, which lets the listing test store characters
// such as & and < directly in the file.
QByteArray ThemeXml(const QByteArray& name) {
  return "<?xml version=\"1.0\" type=\"brindlefold theme\"?>\r\n<general>\r\n\t<name>" + name +
         "</name>\r\n\t<style>automatic</style>\r\n</general>\r\n";
}

// Everything below folder, links reported as "-> target".
Tree Snapshot(const QString& folder) {
  Tree tree;
  // QDir::System brings in links whose target is missing, and Hidden brings in dot names, so
  // neither can stay behind in a folder unnoticed. Links to folders are listed but not entered,
  // because FollowSymlinks is not given.
  QDirIterator entries(folder, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                       QDirIterator::Subdirectories);
  while (entries.hasNext()) {
    const QFileInfo entry(entries.next());
    const QString relative = QDir(folder).relativeFilePath(entry.filePath());
    // Asked before isDir, which looks through a link: a link to a folder would otherwise be
    // recorded as "<dir>" and pass for a real folder.
    if (entry.isSymLink()) {
      tree[relative] = "-> " + entry.symLinkTarget().toUtf8();
    } else if (entry.isDir()) {
      tree[relative] = "<dir>";
    } else {
      QFile file(entry.filePath());
      file.open(QIODevice::ReadOnly);
      tree[relative] = file.readAll();
    }
  }
  return tree;
}

// Builds a gadget folder with an empty Themes folder, and a theme under work/Blue, in a temporary
// folder of its own for each test. Tests install from Source() into a folder below Themes() and
// compare Snapshots, so names and contents count but times and permissions do not.
class InstallTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(QDir().mkpath(Gadget() + "Client"));
    WriteFile(Gadget() + "Client/ostrel", "engine");
    ASSERT_TRUE(QDir().mkpath(Themes()));
    // The theme being edited.
    WriteFile(Source() + "theme.xml", ThemeXml("Blue"));
    WriteFile(Source() + "back.png", "new picture");
    WriteFile(Source() + "sounds/mail.wav", "new sound");
  }
  QString Gadget() const { return m_root.path() + "/gadgets/Tarnwick/"; }
  QString Themes() const { return InstalledThemesFolder(Gadget()); }
  QString Source() const { return m_root.path() + "/work/Blue/"; }
  // An installed older version of the theme with a file the new one lacks.
  void InstallOldVersion(const QString& folder) {
    WriteFile(Themes() + folder + "/theme.xml", ThemeXml("Blue"));
    WriteFile(Themes() + folder + "/back.png", "old picture");
    WriteFile(Themes() + folder + "/stale/old.png", "stale");
  }
  // Whatever the install leaves beside the Themes folder.
  QStringList GadgetEntries() const {
    return QDir(Gadget()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
  }

  QTemporaryDir m_root;
  const QDateTime m_started = QDateTime::currentDateTime();
};

TEST_F(InstallTest, NewAndUpgradeLeaveExactlyTheThemeFolder) {
  struct Case {
    const char* name;
    bool installedBefore;
  };
  for (const Case& c : {Case{"new folder", false}, Case{"upgrade over an older version", true}}) {
    SCOPED_TRACE(c.name);
    DeleteFolder(Themes() + "Blue", true);
    if (c.installedBefore) InstallOldVersion("Blue");
    const InstallResult result = InstallTheme(Source(), Themes() + "Blue", m_started);
    EXPECT_EQ(result.outcome, InstallOutcome::Completed) << result.detail.toStdString();
    // Equal maps rule out both a missing file and a surplus one: in the upgrade round
    // stale/old.png must be gone and back.png must hold "new picture".
    EXPECT_EQ(Snapshot(Themes() + "Blue"), Snapshot(Source()));
    EXPECT_EQ(GadgetEntries(), QStringList({"Client", "Themes"}));
  }
}

TEST_F(InstallTest, RefusedWhileAProcessHoldsTheInstalledTheme) {
  InstallOldVersion("Blue");
  const Tree before = Snapshot(Themes() + "Blue");
  QProcess gadget;
  // The process holds the theme through its working directory alone, without opening a file, and
  // from a subfolder, so FolderInUse has to look below the folder it is given.
  gadget.setWorkingDirectory(Themes() + "Blue/stale");
  gadget.start("sleep", {"30"});
  ASSERT_TRUE(gadget.waitForStarted());
  EXPECT_TRUE(FolderInUse(Themes() + "Blue", "1"));
  const InstallResult result = InstallTheme(Source(), Themes() + "Blue", m_started);
  EXPECT_EQ(result.outcome, InstallOutcome::InUse);
  EXPECT_EQ(InstallMessage(result.outcome).toStdString(), kThemeInUse);
  EXPECT_EQ(Snapshot(Themes() + "Blue"), before);
  gadget.kill();
  // kill() just sends the signal. Waiting until the process has ended keeps the next check from
  // still finding it in the folder.
  gadget.waitForFinished();
  EXPECT_FALSE(FolderInUse(Themes() + "Blue", "1"));
  EXPECT_EQ(GadgetEntries(), QStringList({"Client", "Themes"}));
}

// The copy is stopped before its first entry, its second, ... until one run gets through: every
// stopped run leaves the old theme whole and nothing beside it.
TEST_F(InstallTest, InterruptedCopyLeavesTheOldThemeWhole) {
  InstallOldVersion("Blue");
  const Tree before = Snapshot(Themes() + "Blue");
  // The callback counts its calls and answers false at number stopAt: with stopAt 3 it answers
  // true, true, false. The loop ends when a run completes or the ASSERT below fails.
  for (int stopAt = 1;; ++stopAt) {
    SCOPED_TRACE(stopAt);
    int entries = 0;
    const InstallResult result =
        InstallTheme(Source(), Themes() + "Blue", m_started, [&](const QString&) { return ++entries < stopAt; });
    EXPECT_EQ(GadgetEntries(), QStringList({"Client", "Themes"}));
    if (result.outcome == InstallOutcome::Completed) {
      EXPECT_EQ(Snapshot(Themes() + "Blue"), Snapshot(Source()));
      EXPECT_GT(stopAt, 3);  // theme.xml, back.png, sounds, sounds/mail.wav
      break;
    }
    EXPECT_EQ(result.outcome, InstallOutcome::Cancelled);
    EXPECT_EQ(InstallMessage(result.outcome).toStdString(), kCopyCancelled);
    // ASSERT, because the next run starts from this folder: once the old theme is damaged, later
    // comparisons would say nothing about their own run.
    ASSERT_EQ(Snapshot(Themes() + "Blue"), before);
  }
}

TEST_F(InstallTest, LinksAreNotFollowedOutOfTheThemeFolder) {
  WriteFile(m_root.path() + "/private/secret.txt", "secret");
  ASSERT_TRUE(QFile::link(m_root.path() + "/private/secret.txt", Source() + "outside.txt"));
  ASSERT_TRUE(QFile::link(m_root.path() + "/private", Source() + "outside_folder"));
  // A relative target is resolved from the folder of the link, so this one and the next two point
  // inside the theme, while the two above lead out of it.
  ASSERT_TRUE(QFile::link("back.png", Source() + "alias.png"));
  ASSERT_TRUE(QFile::link("sounds", Source() + "alias_folder"));
  ASSERT_TRUE(QFile::link("missing.png", Source() + "dangling.png"));

  const InstallResult result = InstallTheme(Source(), Themes() + "Blue", m_started);
  ASSERT_EQ(result.outcome, InstallOutcome::Completed) << result.detail.toStdString();
  QStringList skipped = result.skipped;
  skipped.sort();
  // Skipped links do not fail the install; they are reported by name. alias_folder is among them
  // although its target lies inside the theme, while alias.png, a link to a file inside, is
  // copied. Sorting makes the order of the walk irrelevant.
  EXPECT_EQ(skipped, QStringList({"alias_folder", "dangling.png", "outside.txt", "outside_folder"}));
  const Tree installed = Snapshot(Themes() + "Blue");
  EXPECT_EQ(installed.at("alias.png"), "new picture");  // a plain file in the installed copy
  EXPECT_FALSE(QFileInfo(Themes() + "Blue/alias.png").isSymLink());
  for (const char* name : {"outside.txt", "outside_folder", "alias_folder", "dangling.png"})
    EXPECT_EQ(installed.count(name), 0u) << name;
}

TEST_F(InstallTest, DeleteFolderRemovesEverythingButWhatLinksPointTo) {
  InstallOldVersion("Blue");
  WriteFile(m_root.path() + "/private/keep.txt", "keep");
  // One link lies inside the folder to be deleted and the other is itself the path to delete. In
  // both cases private/keep.txt has to survive.
  ASSERT_TRUE(QFile::link(m_root.path() + "/private", Themes() + "Blue/stale/link"));
  ASSERT_TRUE(QFile::link(m_root.path() + "/private", Themes() + "Linked"));

  EXPECT_TRUE(DeleteFolder(Themes() + "Blue", true));
  EXPECT_FALSE(QFileInfo::exists(Themes() + "Blue"));
  EXPECT_TRUE(DeleteFolder(Themes() + "Linked", true));
  EXPECT_FALSE(QFileInfo(Themes() + "Linked").isSymLink());
  EXPECT_EQ(Snapshot(m_root.path() + "/private"), Tree({{"keep.txt", "keep"}}));

  InstallOldVersion("Green");
  EXPECT_FALSE(DeleteFolder(Themes() + "Green", false));  // not empty
  EXPECT_TRUE(QFileInfo::exists(Themes() + "Green/theme.xml"));
}

TEST(InstallFolderName, OnlyPlainNames) {
  struct Case {
    const char* name;
    bool plain;
  };
  // "..hidden" shows that leading dots alone do not rule a name out; "." and ".." are refused as
  // whole names, and a separator or a TAB makes a name unfit too.
  for (const Case& c : {Case{"Blue", true}, Case{"My Theme (2)", true}, Case{"", false}, Case{".", false},
                        Case{"..", false}, Case{"../Evil", false}, Case{"a/b", false}, Case{"tab\there", false},
                        Case{"..hidden", true}})
    EXPECT_EQ(IsPlainFolderName(QString::fromUtf8(c.name)), c.plain) << c.name;
}

// The names through the real engine, shown as the themes themselves write them.
TEST_F(InstallTest, InstalledThemesAreListedByTheEnginesReading) {
  bf::testing::EngineSandbox sandbox;
  qputenv("XDG_CONFIG_HOME", QByteArray::fromStdString(sandbox.ConfigHome()));
  WriteFile(Themes() + "blue/theme.xml", ThemeXml("Blue & <Green>"));
  ASSERT_TRUE(QDir().mkpath(Themes() + "empty"));
  const QString designer = QFileInfo(KESTRINE_PROGRAM).path() + "/";
  std::map<QString, QString> names;
  for (const InstalledTheme& theme : ListInstalledThemes(Themes(), EngineThemeNameReader(designer))) {
    names[theme.location] = theme.displayName;
    EXPECT_EQ(theme.folder, Themes() + theme.location);
  }
  EXPECT_EQ(names, (std::map<QString, QString>{{"blue", "Blue & <Green>"}, {"empty", "Unknown Theme"}}));
}

// kestrine --install as a script runs it.
class InstallCommandTest : public InstallTest {
 protected:
  struct Run {
    int exitCode;
    QString errors;
  };
  // Runs the program as a separate process with a changed copy of the environment, so the test's
  // own stays as it is. withGadget false points it at a folder that is never made. The exit code
  // is read after the process has ended.
  Run Install(const QStringList& arguments, bool withGadget = true) {
    QProcess kestrine;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("XDG_CONFIG_HOME", QString::fromStdString(m_sandbox.ConfigHome()));
    env.insert("XDG_DATA_HOME", m_root.path() + "/data");
    env.insert("TARNWICK_SYSTEM_GADGETS", withGadget ? m_root.path() + "/gadgets" : m_root.path() + "/none");
    env.remove("DISPLAY");
    kestrine.setProcessEnvironment(env);
    kestrine.start(KESTRINE_PROGRAM, QStringList{"--install"} + arguments);
    EXPECT_TRUE(kestrine.waitForFinished(60000));
    return {kestrine.exitCode(), QString::fromLocal8Bit(kestrine.readAllStandardError())};
  }
  bf::testing::EngineSandbox m_sandbox;
};

TEST_F(InstallCommandTest, InstallsNewAndUpgradesByFolderName) {
  Run run = Install({Source() + "theme.xml"});
  EXPECT_EQ(run.exitCode, 0) << run.errors.toStdString();
  EXPECT_TRUE(run.errors.contains(kInstallCompleted));
  EXPECT_EQ(Snapshot(Themes() + "Blue"), Snapshot(Source()));

  // --as picks the folder apart from the theme's own name, which is Blue here, and an older
  // version already there is replaced, its stale file included.
  InstallOldVersion("Deployed");
  run = Install({Source() + "theme.xml", "--as", "Deployed"});
  EXPECT_EQ(run.exitCode, 0) << run.errors.toStdString();
  EXPECT_EQ(Snapshot(Themes() + "Deployed"), Snapshot(Source()));
}

TEST_F(InstallCommandTest, RefusalsAndTheirExitCodes) {
  WriteFile(m_root.path() + "/work/NotATheme/theme.xml", "no tags at all");
  InstallOldVersion("Blue");
  QProcess gadget;
  // The process stays in Blue through the whole table, yet just the last case expects exit code 1
  // and kThemeInUse: the others must be turned away with code 2 for their own reason.
  gadget.setWorkingDirectory(Themes() + "Blue");
  gadget.start("sleep", {"30"});
  ASSERT_TRUE(gadget.waitForStarted());
  const Tree before = Snapshot(Themes());

  struct Case {
    const char* name;
    QStringList arguments;
    bool withGadget;
    int exitCode;
    QString message;
  };
  const Case cases[] = {
      {"no gadget", {Source() + "theme.xml"}, false, 2, kGadgetNotInstalled},
      {"no theme file", {Source() + "missing.xml"}, true, 2, "no such theme file"},
      {"not a theme", {m_root.path() + "/work/NotATheme/theme.xml"}, true, 2, "not a theme"},
      {"folder name leaving Themes", {Source() + "theme.xml", "--as", "../Client"}, true, 2,
       "A theme folder cannot be named \"../Client\"."},
      // An empty name given is no name to fall back from: the author meant one.
      {"empty folder name", {Source() + "theme.xml", "--as", ""}, true, 2, "A theme folder cannot be named \"\"."},
      {"no theme argument", {}, true, 2, "usage:"},
      {"installed theme in use", {Source() + "theme.xml"}, true, 1, kThemeInUse},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Run run = Install(c.arguments, c.withGadget);
    EXPECT_EQ(run.exitCode, c.exitCode) << run.errors.toStdString();
    EXPECT_TRUE(run.errors.contains(c.message)) << run.errors.toStdString();
    // Compares the whole Themes folder, so a refused install may neither touch Blue nor leave a
    // new folder.
    EXPECT_EQ(Snapshot(Themes()), before);
  }
  gadget.kill();
  gadget.waitForFinished();
}

}  // namespace
}  // namespace kestrine::document
