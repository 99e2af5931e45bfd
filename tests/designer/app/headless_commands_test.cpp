// The commands without a window as authors and scripts run them: the real kestrine program and
// its real engine, started as processes from a private copy of the designer folder (so that
// engine/default.png is ours).
#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>

#include <string>
#include <string_view>

#include "tests/designer/support/unwritable_folder.h"

namespace {

struct RenderRun {
  int exitCode = -1;
  QString errors;
};

class HeadlessRender : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    s_folder = new QTemporaryDir;
    ASSERT_TRUE(s_folder->isValid());
    const QString stage = QStringLiteral(BF_STAGE_DIR);
    ASSERT_TRUE(QFile::copy(stage + QStringLiteral("kestrine"), Designer() + QStringLiteral("kestrine")));
    QDir().mkpath(Designer() + QStringLiteral("engine"));
    for (QDirIterator it(stage + QStringLiteral("engine"), QDir::Files); it.hasNext();) {
      const QString file = it.next();
      if (file.endsWith(QStringLiteral("default.png"))) continue;
      ASSERT_TRUE(QFile::copy(file, Designer() + QStringLiteral("engine/") + QFileInfo(file).fileName()));
    }
  }
  static void TearDownTestSuite() {
    delete s_folder;
    s_folder = nullptr;
  }
  static QString Designer() { return s_folder->path() + QStringLiteral("/"); }

  void SetUp() override { ASSERT_TRUE(m_work.isValid()); }
  void TearDown() override { qunsetenv("TARNWICK_SYSTEM_GADGETS"); }
  QString Work(const QString& name) const { return m_work.path() + u'/' + name; }

  // A gadget installed in the work folder, where --install looks (until the test ends): its
  // gadgets root, or empty when it could not be made.
  QString InstallGadget() {
    const QString gadgets = Work(QStringLiteral("gadgets/"));
    QDir().mkpath(gadgets + QStringLiteral("Tarnwick/Client"));
    QFile engine(gadgets + QStringLiteral("Tarnwick/Client/ostrel"));
    if (!engine.open(QIODevice::WriteOnly)) return {};
    engine.close();
    qputenv("TARNWICK_SYSTEM_GADGETS", gadgets.toLocal8Bit());
    return gadgets;
  }

  // A theme folder holding theme.xml with these lines inside the general section (and a name,
  // so that the engine reads at least one variable: the rest comes from the defaults).
  QString WriteTheme(const QString& lines) {
    QDir().mkpath(Work(QStringLiteral("Theme")));
    const QString path = Work(QStringLiteral("Theme/theme.xml"));
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("<?xml version=\"1.0\" type=\"brindlefold theme\"?>\r\n<general>\r\n\t<name>Test</name>\r\n");
    file.write(lines.toUtf8());
    file.write("</general>\r\n");
    return path;
  }

  RenderRun Render(const QStringList& arguments) { return RunKestrine(QStringList{QStringLiteral("--render")} + arguments); }

  // The program without a display, as a build script or a terminal over SSH runs it.
  RenderRun RunKestrine(const QStringList& arguments, QString* output = nullptr, const QString& designer = {}) {
    QProcess kestrine;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove(QStringLiteral("QT_QPA_PLATFORM"));  // the render picks offscreen itself
    environment.remove(QStringLiteral("DISPLAY"));
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), Work(QStringLiteral("config")));
    environment.insert(QStringLiteral("XDG_DATA_HOME"), Work(QStringLiteral("data")));
    kestrine.setProcessEnvironment(environment);
    kestrine.start((designer.isEmpty() ? Designer() : designer) + QStringLiteral("kestrine"), arguments);
    EXPECT_TRUE(kestrine.waitForFinished(60000));
    if (output) *output = QString::fromLocal8Bit(kestrine.readAllStandardOutput());
    return {kestrine.exitStatus() == QProcess::NormalExit ? kestrine.exitCode() : -1,
            QString::fromLocal8Bit(kestrine.readAllStandardError())};
  }

  QTemporaryDir m_work;
  static QTemporaryDir* s_folder;
};

QTemporaryDir* HeadlessRender::s_folder = nullptr;

int Brightness(QRgb pixel) { return (qRed(pixel) + qGreen(pixel) + qBlue(pixel)) / 3; }

// Pixels at least this bright lie in the rectangle's rows [top, bottom) and columns [left, right).
int BrightPixels(const QImage& image, int left, int top, int right, int bottom, int threshold) {
  int count = 0;
  for (int y = std::max(top, 0); y < std::min(bottom, image.height()); ++y) {
    for (int x = std::max(left, 0); x < std::min(right, image.width()); ++x) {
      if (Brightness(image.pixel(x, y)) >= threshold) ++count;
    }
  }
  return count;
}

TEST_F(HeadlessRender, DefaultThemeDockedHasTheLaidOutSizeColoursAndCaption) {
  const QString theme = WriteTheme({});  // every variable from the defaults
  const RenderRun run = Render({theme, Work(QStringLiteral("docked.png"))});
  ASSERT_EQ(run.exitCode, 0) << run.errors.toStdString();
  const QImage image(Work(QStringLiteral("docked.png")));
  // 120 × (16 + 2 × 36 + 4) laid out, plus the docked frame's 7 pixels each way.
  ASSERT_EQ(image.size(), QSize(127, 99));
  // Inside the frame the upper half is filled with the top colour, the lower with the bottom one.
  EXPECT_EQ(image.pixel(30, 40) & 0xFFFFFF, 0x031C2Au);
  EXPECT_EQ(image.pixel(30, 60) & 0xFFFFFF, 0x132C3Au);
  // The white caption "MAILBOX0" starts at (39, 9); nothing that bright left of it in its rows.
  EXPECT_GT(BrightPixels(image, 39, 9, 120, 21, 230), 10);
  EXPECT_EQ(BrightPixels(image, 28, 9, 39, 21, 230), 0);
  // Mailbox 1's caption sits one pitch (12 + 4 + 24) lower.
  EXPECT_GT(BrightPixels(image, 39, 49, 120, 61, 230), 10);
  EXPECT_EQ(BrightPixels(image, 39, 37, 120, 49, 230), 0);
}

TEST_F(HeadlessRender, UndockedAndMailboxCountChangeTheSize) {
  const QString theme = WriteTheme({});
  struct Case { QStringList options; QSize size; };
  const Case cases[] = {
      {{QStringLiteral("--undocked")}, {250 + 23, 39 + 2 * 54 + 4 + 19}},
      {{QStringLiteral("--mailboxes"), QStringLiteral("21")}, {127, 16 + 21 * 36 + 20 * 4 + 7}},
      {{QStringLiteral("--mailboxes"), QStringLiteral("0")}, {120, 16 - 4}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.options.join(u' ').toStdString());
    const RenderRun run = Render(QStringList{theme, Work(QStringLiteral("out.png"))} + c.options);
    ASSERT_EQ(run.exitCode, 0) << run.errors.toStdString();
    EXPECT_EQ(QImage(Work(QStringLiteral("out.png"))).size(), c.size);
  }
}

TEST_F(HeadlessRender, ThumbnailIsTheGadgetCentredOnItsSquare) {
  const QString theme = WriteTheme({});
  const RenderRun run = Render({theme, Work(QStringLiteral("thumbnail.png")), QStringLiteral("--thumbnail")});
  ASSERT_EQ(run.exitCode, 0) << run.errors.toStdString();
  const QImage thumbnail(Work(QStringLiteral("thumbnail.png")));
  ASSERT_EQ(thumbnail.size(), QSize(220, 220));
  // The 127 × 99 gadget sits in the middle of the grey square; its fill colours show there.
  EXPECT_EQ(thumbnail.pixel(2, 2) & 0xFFFFFF, 0xF0F0F0u);
  EXPECT_EQ(thumbnail.pixel(110 - 63 + 30, 110 - 49 + 40) & 0xFFFFFF, 0x031C2Au);
}

TEST_F(HeadlessRender, FailuresWriteNoPicture) {
  // A zero width: the engine builds no background, and the render says so.
  const QString zeroWidth = WriteTheme(QStringLiteral("\t<small>\r\n\t\t<small_width>0</small_width>\r\n\t</small>\r\n"));
  struct Case { QStringList arguments; int exitCode; const char* message; };
  const Case cases[] = {
      {{zeroWidth, Work(QStringLiteral("none.png"))}, 1, "background"},
      {{Work(QStringLiteral("missing/theme.xml")), Work(QStringLiteral("none.png"))}, 2, "no such theme file"},
      {{zeroWidth}, 2, "usage"},
      {{zeroWidth, Work(QStringLiteral("none.png")), QStringLiteral("--mailboxes"), QStringLiteral("22")}, 2, "0 to 21"},
      {{zeroWidth, Work(QStringLiteral("none.png")), QStringLiteral("--bogus")}, 2, "unknown option"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.arguments.join(u' ').toStdString());
    const RenderRun run = Render(c.arguments);
    EXPECT_EQ(run.exitCode, c.exitCode);
    EXPECT_TRUE(run.errors.contains(QString::fromUtf8(c.message))) << run.errors.toStdString();
    EXPECT_FALSE(QFile::exists(Work(QStringLiteral("none.png"))));
  }
}

// Every command opens a theme the same way and answers each kind of input with the same exit
// code and message: a missing file and a file that is no theme are refused (2) and write
// nothing; a theme is done (0).
TEST_F(HeadlessRender, EveryCommandAnswersEachInputAlike) {
  const QString gadgets = InstallGadget();
  ASSERT_FALSE(gadgets.isEmpty());

  struct Input { const char* name; QByteArray bytes; int exitCode; const char* message; };
  const Input inputs[] = {
      {"no file", {}, 2, "no such theme file"},
      {"empty file", "", 2, "not a theme"},
      {"HTML page", "<html><body>hello</body></html>\n", 2, "not a theme"},
      {"text file", "just some notes\n", 2, "not a theme"},
      {"picture", QByteArray("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16), 2, "not a theme (no theme declaration"},
      {"UTF-16 theme", QByteArray("\xFF\xFE<\0g\0e\0n\0e\0r\0a\0l\0>\0", 20), 2, "not a theme (it is UTF-16 text)"},
      {"theme", {}, 0, ""},
  };
  struct Command { const char* word; bool writes; const char* doneMessage; };
  const Command commands[] = {
      {"--render", true, ""},
      {"--render-flyout", true, ""},
      {"--resave", true, "Mandatory fields missing"},
      {"--install", false, "Install completed successfully."},
  };
  const QString theme = WriteTheme({});
  for (const Input& input : inputs) {
    QString path = Work(QStringLiteral("Other/theme.xml"));
    if (std::string_view(input.name) == "theme") {
      path = theme;
    } else if (std::string_view(input.name) == "no file") {
      path = Work(QStringLiteral("missing/theme.xml"));
    } else {
      QDir().mkpath(Work(QStringLiteral("Other")));
      QFile file(path);
      ASSERT_TRUE(file.open(QIODevice::WriteOnly));
      file.write(input.bytes);
    }
    for (const Command& command : commands) {
      SCOPED_TRACE(std::string(command.word) + " of " + input.name);
      const QString out = Work(QStringLiteral("out"));
      QStringList arguments{QString::fromLatin1(command.word), path};
      if (command.writes) arguments << out;
      const RenderRun run = RunKestrine(arguments);
      EXPECT_EQ(run.exitCode, input.exitCode) << run.errors.toStdString();
      const QString message = QString::fromLatin1(input.exitCode == 0 ? command.doneMessage : input.message);
      EXPECT_TRUE(run.errors.contains(message)) << run.errors.toStdString();
      if (input.exitCode != 0) {
        EXPECT_TRUE(run.errors.startsWith(QStringLiteral("kestrine: "))) << run.errors.toStdString();
      }
      EXPECT_EQ(QFile::exists(out), input.exitCode == 0 && command.writes);
      QFile::remove(out);
    }
  }
  EXPECT_TRUE(QFile::exists(gadgets + QStringLiteral("Tarnwick/Themes/Theme/theme.xml")));
}

// A symbolic link at OUT is replaced by the new file; the file it pointed to stays as it was,
// and nothing is left beside it.
TEST_F(HeadlessRender, ALinkAtOutIsReplacedNotWrittenThrough) {
  const QString theme = WriteTheme({});
  QDir().mkpath(Work(QStringLiteral("elsewhere")));
  const QString precious = Work(QStringLiteral("elsewhere/precious"));
  for (const char* word : {"--render", "--render-flyout", "--resave"}) {
    SCOPED_TRACE(word);
    QFile file(precious);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("keep me");
    file.close();
    const QString out = Work(QStringLiteral("out"));
    QFile::remove(out);
    ASSERT_TRUE(QFile::link(precious, out));
    const RenderRun run = RunKestrine({QString::fromLatin1(word), theme, out});
    EXPECT_EQ(run.exitCode, 0) << run.errors.toStdString();
    EXPECT_FALSE(QFileInfo(out).isSymLink());
    EXPECT_GT(QFileInfo(out).size(), 0);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), "keep me");
    EXPECT_EQ(QDir(Work(QStringLiteral("elsewhere"))).entryList(QDir::Files | QDir::Hidden),
              QStringList{QStringLiteral("precious")});
  }
}

// A file over the limit the engine reads is said to be too large, with the limit, by every
// command; nothing is written.
TEST_F(HeadlessRender, ATooLargeThemeIsRefusedAsTooLarge) {
  QDir().mkpath(Work(QStringLiteral("Large")));
  const QString path = Work(QStringLiteral("Large/theme.xml"));
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write("<?xml version=\"1.0\" type=\"brindlefold theme\"?>\r\n<general>\r\n");
  ASSERT_TRUE(file.resize((qint64{64} << 20) + 1));  // sparse: no disk spent
  file.close();
  for (const char* word : {"--render", "--render-flyout", "--resave", "--install"}) {
    SCOPED_TRACE(word);
    const QString out = Work(QStringLiteral("out"));
    QStringList arguments{QString::fromLatin1(word), path};
    if (std::string_view(word) != "--install") arguments << out;
    const RenderRun run = RunKestrine(arguments);
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_TRUE(run.errors.contains(QStringLiteral("is too large"))) << run.errors.toStdString();
    EXPECT_TRUE(run.errors.contains(QStringLiteral("64 MiB limit"))) << run.errors.toStdString();
    EXPECT_FALSE(run.errors.contains(QStringLiteral("not a theme"))) << run.errors.toStdString();
    EXPECT_FALSE(QFile::exists(out));
  }
}

// An install that fails says why, not that the gadget holds the theme.
TEST_F(HeadlessRender, AFailedInstallNamesItsCause) {
  const QString gadgets = InstallGadget();
  ASSERT_FALSE(gadgets.isEmpty());
  const RenderRun run =
      RunKestrine({QStringLiteral("--install"), WriteTheme({}), QStringLiteral("--as"), QString(300, u'a')});
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_TRUE(run.errors.contains(QStringLiteral("Install failed: "))) << run.errors.toStdString();
  EXPECT_TRUE(run.errors.contains(QStringLiteral("File name too long"))) << run.errors.toStdString();
  EXPECT_FALSE(run.errors.contains(QStringLiteral("being used by gadget"))) << run.errors.toStdString();
  EXPECT_EQ(QDir(gadgets + QStringLiteral("Tarnwick/Themes")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
            QStringList{});
}

// Installed for all users, the designer cannot write its engine folder: it runs a copy of the
// engine of its own below XDG_DATA_HOME, and each theme's generated background is its own, never
// a picture left there by another.
TEST_F(HeadlessRender, ReadOnlyInstallationDrawsEachThemesOwnBackground) {
  const QString installed = Work(QStringLiteral("installed/"));
  ASSERT_TRUE(QDir().mkpath(installed + QStringLiteral("engine")));
  ASSERT_TRUE(QFile::copy(Designer() + QStringLiteral("kestrine"), installed + QStringLiteral("kestrine")));
  for (QDirIterator it(Designer() + QStringLiteral("engine"), QDir::Files); it.hasNext();) {
    const QString file = it.next();
    ASSERT_TRUE(QFile::copy(file, installed + QStringLiteral("engine/") + QFileInfo(file).fileName()));
  }
  // A picture left in the installed folder by whoever built it: it must never be shown.
  QImage stale(400, 400, QImage::Format_RGB32);
  stale.fill(qRgb(0, 255, 0));
  ASSERT_TRUE(stale.save(installed + QStringLiteral("engine/default.png")));
  const kestrine::testing::UnwritableFolder readOnly(installed + QStringLiteral("engine"));
  if (!readOnly.Unwritable()) GTEST_SKIP() << "no way to make a folder unwritable here";

  struct Case { const char* top; QRgb inside; };
  const Case cases[] = {{"a01020", 0xA01020}, {"1030b0", 0x1030B0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.top);
    const QString theme = WriteTheme(QStringLiteral("\t<topcolor>%1</topcolor>\r\n").arg(QString::fromLatin1(c.top)));
    const RenderRun run = RunKestrine({QStringLiteral("--render"), theme, Work(QStringLiteral("out.png"))}, nullptr, installed);
    ASSERT_EQ(run.exitCode, 0) << run.errors.toStdString();
    EXPECT_EQ(QImage(Work(QStringLiteral("out.png"))).pixel(30, 40) & 0xFFFFFF, c.inside);
  }
  EXPECT_TRUE(QFileInfo(Work(QStringLiteral("data/brindlefold/kestrine/engine/ostrel"))).isExecutable());
  EXPECT_EQ(QImage(installed + QStringLiteral("engine/default.png")).pixel(0, 0), qRgb(0, 255, 0));
}

// kestrine --check: one line per problem on standard output, notes marked, the exit code by
// what it found. Each theme is a small file written here; fonts the computer lacks are notes.
TEST_F(HeadlessRender, CheckPrintsEveryProblemAndAnswersByExitCode) {
  const QByteArray picture =
      "\t<additional_image>\r\n\t\t<additional_image_id_small>0</additional_image_id_small>\r\n"
      "\t\t<additional_imageurl_small>%1</additional_imageurl_small>\r\n"
      "\t\t<additional_imagex_small>%2</additional_imagex_small>\r\n"
      "\t\t<additional_imagey_small>2</additional_imagey_small>\r\n"
      "\t\t<additional_image_condition_key_small>%3</additional_image_condition_key_small>\r\n"
      "\t</additional_image>\r\n";
  const QByteArray text =
      "\t<additional_text>\r\n\t\t<additional_text_id_small>0</additional_text_id_small>\r\n"
      "\t\t<additional_text_small>Hello</additional_text_small>\r\n"
      "\t\t<additional_textx_small>%1</additional_textx_small>\r\n"
      "\t\t<additional_texty_small>1</additional_texty_small>\r\n"
      "\t\t<additional_text_font_small>%2</additional_text_font_small>\r\n"
      "\t</additional_text>\r\n";
  struct Case {
    const char* name;
    QString items;  // the extra items' lines
    QStringList faults;
    int exitCode;
    const char* note = nullptr;  // a note that must be among the lines
  };
  const Case cases[] = {
      {"clean", QString(picture).arg("Pic.png", "4", "%u%"), {}, 0},
      {"missing picture", QString(picture).arg("Gone.png", "4", ""),
       {"missing picture Gone.png (additional_imageurl_small, item 1)"}, 1},
      {"condition on no known value", QString(picture).arg("Pic.png", "4", "%unread%"),
       {"condition of picture 1 names no known value"}, 1},
      {"picture beyond the right edge", QString(picture).arg("Pic.png", "400", "%env_HOME%"),
       {"picture 1 lies outside the gadget in docked mode"}, 1},
      {"text across the right edge", QString(text).arg("110", "Segoe UI"),
       {"text 1 lies partly outside the gadget in docked mode"}, 1},
      {"font not installed is a note", QString(text).arg("4", "Nosuchfont Qx"), {}, 0,
       "note: font 'nosuchfont qx' is not installed here"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const QString path = WriteTheme("\t<thumbnail></thumbnail>\r\n");
    QImage small(6, 6, QImage::Format_RGB32);
    small.fill(Qt::blue);
    ASSERT_TRUE(small.save(Work("Theme/Pic.png")));
    {
      QFile file(path);
      ASSERT_TRUE(file.open(QIODevice::Append));
      file.write("<additional>\r\n" + c.items.toUtf8() + "</additional>\r\n");
    }
    QString output;
    const RenderRun run = RunKestrine({"--check", path}, &output);
    EXPECT_EQ(run.exitCode, c.exitCode) << run.errors.toStdString();
    QStringList faults;
    for (const QString& line : output.split(u'\n', Qt::SkipEmptyParts))
      if (!line.startsWith("note: ")) faults << line;
    EXPECT_EQ(faults, c.faults) << output.toStdString();
    if (c.note) {
      EXPECT_TRUE(output.split(u'\n').contains(c.note)) << output.toStdString();
    }
    EXPECT_EQ(run.errors.isEmpty(), c.exitCode == 0) << run.errors.toStdString();
  }

  // The shipped themes pass; a file that is no theme is refused and prints nothing.
  for (const char* theme : {"Ember", "Slate"}) {
    QString output;
    const RenderRun run = RunKestrine({"--check", QStringLiteral(BF_STAGE_DIR) + "Themes/" + theme + "/theme.xml"}, &output);
    EXPECT_EQ(run.exitCode, 0) << theme << output.toStdString() << run.errors.toStdString();
  }
  QFile page(Work("page.xml"));
  ASSERT_TRUE(page.open(QIODevice::WriteOnly));
  page.write("<html><body>hello</body></html>");
  page.close();
  QString output;
  const RenderRun refused = RunKestrine({"--check", Work("page.xml")}, &output);
  EXPECT_EQ(refused.exitCode, 2);
  EXPECT_TRUE(output.isEmpty()) << output.toStdString();
  EXPECT_TRUE(refused.errors.contains("not a theme")) << refused.errors.toStdString();
}

// --install names what the installed theme will miss and installs it all the same.
TEST_F(HeadlessRender, InstallNamesMissingFilesAndGoesOn) {
  const QString gadgets = InstallGadget();
  ASSERT_FALSE(gadgets.isEmpty());
  const QString theme = WriteTheme(QStringLiteral("\t<thumbnail>thumb.png</thumbnail>\r\n"));
  const RenderRun run = RunKestrine({QStringLiteral("--install"), theme, QStringLiteral("--as"), QStringLiteral("Mine")});
  EXPECT_EQ(run.exitCode, 0) << run.errors.toStdString();
  EXPECT_TRUE(run.errors.startsWith(QStringLiteral("kestrine: warning: missing thumbnail thumb.png (thumbnail)\n")))
      << run.errors.toStdString();
  EXPECT_TRUE(QFile::exists(gadgets + QStringLiteral("Tarnwick/Themes/Mine/theme.xml")));
}

TEST_F(HeadlessRender, HelpAndVersionNeedNoDisplay) {
  QString output;
  RenderRun run = RunKestrine({QStringLiteral("--help")}, &output);
  EXPECT_EQ(run.exitCode, 0) << run.errors.toStdString();
  for (const char* mode : {"--render", "--render-flyout", "--resave", "--install", "--version"})
    EXPECT_TRUE(output.contains(QString::fromLatin1(mode))) << output.toStdString();
  run = RunKestrine({QStringLiteral("--version")}, &output);
  EXPECT_EQ(run.exitCode, 0) << run.errors.toStdString();
  EXPECT_EQ(output, QStringLiteral("Kestrine v1.5\n"));
}

}  // namespace
