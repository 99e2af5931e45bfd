// The flyout tables through the real kestrine program and its real engine: a theme read by the
// engine, opened and saved as the designer does it.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>

namespace {

// Runs the built kestrine program as a child process on a theme in a temporary folder and judges
// it by its exit code, the XML it saves and the pixels it renders. Each test first calls
// WriteTheme, which creates the folder and the file, then hands the path to Kestrine, which waits
// for the program to end and returns a ProgramRun. The program's output lands under the same
// m_work folder and is read with Contents or as a QImage. One theme, kMailTheme, feeds the tests,
// so a change to its sizes or colours moves the expected lines and pixels too.
struct ProgramRun {
  // -1 stands for a run that did not end normally; Kestrine returns it after a crash, so none of
  // the codes the tests expect (0, 1 and 2) can match.
  int exitCode = -1;
  QString errors;
};

class FlyoutCommands : public ::testing::Test {
 protected:
  // An invalid QTemporaryDir has an empty path, and Work would then build names in the root
  // folder, such as /Theme; the fatal assertion keeps the test body from running.
  void SetUp() override { ASSERT_TRUE(m_work.isValid()); }
  QString Work(const QString& name) const { return m_work.path() + u'/' + name; }

  // A theme folder holding theme.xml with these lines inside the general section.
  QString WriteTheme(const QByteArray& lines) {
    QDir().mkpath(Work(QStringLiteral("Theme")));
    const QString path = Work(QStringLiteral("Theme/theme.xml"));
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("<?xml version=\"1.0\" type=\"brindlefold theme\"?>\r\n<general>\r\n");
    file.write(lines);
    file.write("</general>\r\n");
    return path;
  }

  ProgramRun Kestrine(const QStringList& arguments) {
    QProcess kestrine;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Without DISPLAY the child finds no X display, so a command that needs one fails here even on
    // a desktop.
    environment.remove(QStringLiteral("DISPLAY"));
    // Settings the program looks up through XDG come from the test's own folder, not from the user
    // who runs the tests.
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), Work(QStringLiteral("config")));
    kestrine.setProcessEnvironment(environment);
    // The two literals are joined at compile time with nothing between them, so BF_STAGE_DIR must
    // end with its own slash.
    kestrine.start(QStringLiteral(BF_STAGE_DIR "kestrine"), arguments);
    // Gives the program 60 seconds. waitForFinished is also false when the program could not be
    // started, so either case fails the test here.
    EXPECT_TRUE(kestrine.waitForFinished(60000));
    return {kestrine.exitStatus() == QProcess::NormalExit ? kestrine.exitCode() : -1,
            QString::fromLocal8Bit(kestrine.readAllStandardError())};
  }

  // A file that cannot be opened reads as empty, so comparing two results needs another check that
  // there was something to read.
  static QByteArray Contents(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
  }

  QTemporaryDir m_work;
};

// A mail table with a preview row, a merged header, a formatted and a filled cell, and a table
// after it.
constexpr char kMailTheme[] =
    "\t<flyout_message_download_info>Loading %dst% ...</flyout_message_download_info>\r\n"
    "\t<flyouttable_columns_0>3</flyouttable_columns_0>\r\n"
    "\t<flyouttable_rows_0>3</flyouttable_rows_0>\r\n"
    "\t<flyouttable_type_0>1</flyouttable_type_0>\r\n"
    "\t<flyouttable_font_0>segoe ui</flyouttable_font_0>\r\n"
    "\t<flyouttable_fontsize_0>12</flyouttable_fontsize_0>\r\n"
    "\t<flyouttable_fontcolor_0>000000</flyouttable_fontcolor_0>\r\n"
    "\t<flyouttable_tableborder_0>2</flyouttable_tableborder_0>\r\n"
    "\t<tablebordercolordark_0>102030</tablebordercolordark_0>\r\n"
    "\t<tablebordercolorlight_0>a0b0c0</tablebordercolorlight_0>\r\n"
    "\t<flyouttable_tablecolor_0>ffffff</flyouttable_tablecolor_0>\r\n"
    "\t<flyouttable_columnwidth_0_0>120</flyouttable_columnwidth_0_0>\r\n"
    "\t<flyouttable_columnwidth_0_1>120</flyouttable_columnwidth_0_1>\r\n"
    "\t<flyouttable_columnwidth_0_2>136</flyouttable_columnwidth_0_2>\r\n"
    "\t<flyouttable_rowheight_0_0>30</flyouttable_rowheight_0_0>\r\n"
    "\t<flyouttable_rowheight_0_1>24</flyouttable_rowheight_0_1>\r\n"
    "\t<flyouttable_rowheight_0_2>0</flyouttable_rowheight_0_2>\r\n"
    "\t<flyouttable_spanning_x_0_0>0</flyouttable_spanning_x_0_0>\r\n"
    "\t<flyouttable_spanning_y_0_0>0</flyouttable_spanning_y_0_0>\r\n"
    "\t<flyouttable_spanning_columns_0_0>1</flyouttable_spanning_columns_0_0>\r\n"
    "\t<flyouttable_spanning_rows_0_0>0</flyouttable_spanning_rows_0_0>\r\n"
    "\t<flyouttable_spanning_x_0_1>0</flyouttable_spanning_x_0_1>\r\n"
    "\t<flyouttable_spanning_y_0_1>2</flyouttable_spanning_y_0_1>\r\n"
    "\t<flyouttable_spanning_columns_0_1>2</flyouttable_spanning_columns_0_1>\r\n"
    "\t<flyouttable_spanning_rows_0_1>0</flyouttable_spanning_rows_0_1>\r\n"
    "\t<flyouttable_spanning_font_x_0_0>2</flyouttable_spanning_font_x_0_0>\r\n"
    "\t<flyouttable_spanning_font_y_0_0>1</flyouttable_spanning_font_y_0_0>\r\n"
    "\t<flyouttable_spanning_font_0_0>dejavu sans</flyouttable_spanning_font_0_0>\r\n"
    "\t<flyouttable_spanning_fontsize_0_0>14</flyouttable_spanning_fontsize_0_0>\r\n"
    "\t<flyouttable_spanning_fontcolor_0_0>ff0000</flyouttable_spanning_fontcolor_0_0>\r\n"
    "\t<flyouttable_spanning_fontalign_0_0>right</flyouttable_spanning_fontalign_0_0>\r\n"
    "\t<flyouttable_spanning_fontvalign_0_0>bottom</flyouttable_spanning_fontvalign_0_0>\r\n"
    "\t<flyouttable_spanning_background_x_0_0>1</flyouttable_spanning_background_x_0_0>\r\n"
    "\t<flyouttable_spanning_background_y_0_0>1</flyouttable_spanning_background_y_0_0>\r\n"
    "\t<flyouttable_spanning_backgroundcolor_0_0>00ff00</flyouttable_spanning_backgroundcolor_0_0>\r\n"
    "\t<flyouttable_spanning_content_x_0_0>0</flyouttable_spanning_content_x_0_0>\r\n"
    "\t<flyouttable_spanning_content_y_0_0>0</flyouttable_spanning_content_y_0_0>\r\n"
    "\t<flyouttable_spanning_contenttype_0_0>0</flyouttable_spanning_contenttype_0_0>\r\n"
    "\t<flyouttable_spanning_contentkey_0_0></flyouttable_spanning_contentkey_0_0>\r\n"
    "\t<flyouttable_spanning_contentvalue_0_0>From %se%: %su%</flyouttable_spanning_contentvalue_0_0>\r\n"
    "\t<flyouttable_spanning_content_x_0_1>0</flyouttable_spanning_content_x_0_1>\r\n"
    "\t<flyouttable_spanning_content_y_0_1>2</flyouttable_spanning_content_y_0_1>\r\n"
    "\t<flyouttable_spanning_contenttype_0_1>2</flyouttable_spanning_contenttype_0_1>\r\n"
    "\t<flyouttable_spanning_contentkey_0_1>376</flyouttable_spanning_contentkey_0_1>\r\n"
    "\t<flyouttable_spanning_contentvalue_0_1>250</flyouttable_spanning_contentvalue_0_1>\r\n"
    "\t<flyouttable_columns_1>1</flyouttable_columns_1>\r\n"
    "\t<flyouttable_rows_1>1</flyouttable_rows_1>\r\n"
    "\t<flyouttable_type_1>0</flyouttable_type_1>\r\n"
    "\t<flyouttable_columnwidth_1_0>376</flyouttable_columnwidth_1_0>\r\n"
    "\t<flyouttable_rowheight_1_0>40</flyouttable_rowheight_1_0>\r\n";

// The hand-written theme may differ in form from what the program saves, so the input is not
// compared with once.xml; only the second save must repeat the first byte for byte.
TEST_F(FlyoutCommands, ResavedMailTableIsAFixedPoint) {
  const QString theme = WriteTheme(kMailTheme);
  const QString once = Work(QStringLiteral("once.xml"));
  const QString twice = Work(QStringLiteral("twice.xml"));
  const ProgramRun first = Kestrine({QStringLiteral("--resave"), theme, once});
  ASSERT_EQ(first.exitCode, 0) << first.errors.toStdString();
  const ProgramRun second = Kestrine({QStringLiteral("--resave"), once, twice});
  ASSERT_EQ(second.exitCode, 0) << second.errors.toStdString();

  const QByteArray saved = Contents(once);
  // Two missing files would be equal as well; the searches for single lines below rule that out.
  EXPECT_EQ(Contents(twice), saved);
  // What the tables hold survives: the preview row is stored as 0 with its height in the cell,
  // the texts keep their case, and table 1 (which had no formats in the file) gets white
  // borders, as a missing colour reads.
  for (const char* line : {"<flyouttable_rowheight_0_2>0</flyouttable_rowheight_0_2>",
                           "<flyouttable_spanning_contentvalue_0_1>250</flyouttable_spanning_contentvalue_0_1>",
                           "<flyouttable_spanning_contentvalue_0_0>From %se%: %su%</flyouttable_spanning_contentvalue_0_0>",
                           "<flyouttable_spanning_columns_0_1>2</flyouttable_spanning_columns_0_1>",
                           "<flyouttable_spanning_fontvalign_0_0>bottom</flyouttable_spanning_fontvalign_0_0>",
                           "<flyouttable_spanning_backgroundcolor_0_0>00ff00</flyouttable_spanning_backgroundcolor_0_0>",
                           "<tablebordercolordark_1>ffffff</tablebordercolordark_1>",
                           "<flyout_message_download_info>Loading %dst% ...</flyout_message_download_info>"}) {
    EXPECT_TRUE(saved.contains(line)) << line;
  }
}

// pixel() gives 0xAARRGGBB. The mask drops the alpha byte, and expected values made with qRgb,
// which sets alpha to 0xff, need the same mask: qRgb(0, 255, 0) is 0xff00ff00 and becomes
// 0x00ff00.
QRgb Rgb(const QImage& image, int x, int y) { return image.pixel(x, y) & 0xffffff; }

TEST_F(FlyoutCommands, RenderedFlyoutShowsBordersFillsAndMerges) {
  const QString theme = WriteTheme(kMailTheme);
  const QString picture = Work(QStringLiteral("flyout.png"));
  const ProgramRun run = Kestrine({QStringLiteral("--render-flyout"), theme, picture, QStringLiteral("--mails"), QStringLiteral("2")});
  ASSERT_EQ(run.exitCode, 0) << run.errors.toStdString();
  const QImage image(picture);
  // A picture that could not be loaded has size 0 × 0, so this also catches a missing file before
  // pixels are read.
  ASSERT_EQ(image.size(), QSize(400, 400));  // flyout_width × flyout_height of a new theme
  const QRgb border = qRgb(0xa0, 0xb0, 0xc0) & 0xffffff;
  // Table 0 is 30 + 24 + 250 pixels high; its second drawing starts 8 pixels below the first.
  const int secondTop = 8 + 304 + 8;
  // With the table's top at 8, row 0 covers y 8 to 37 and row 1 covers y 38 to 61; the columns
  // start at x 0, 120 and 240.
  EXPECT_EQ(Rgb(image, 0, 20), border);
  EXPECT_EQ(Rgb(image, 120, 50), border);   // between the plain cells of row 1
  EXPECT_EQ(Rgb(image, 120, 34), 0xffffffu);  // inside the header, which spans columns 0 and 1
  // The filled cell (1, 1) covers x 120 to 239, so 180 is its middle, away from the borders.
  EXPECT_EQ(Rgb(image, 180, 50), qRgb(0, 255, 0) & 0xffffff);
  EXPECT_EQ(Rgb(image, 50, secondTop), border);
  // secondTop is 320, and 42 further down is y 362, inside row 1 of the second drawing (350 to
  // 373).
  EXPECT_EQ(Rgb(image, 180, secondTop + 42), qRgb(0, 255, 0) & 0xffffff);
  EXPECT_EQ(Rgb(image, 50, secondTop - 4), 0xffffffu);  // the gap between the drawings
}

// Exit code 2 stands for a request that is turned down, an absent theme included, and 1 for a
// picture that cannot be written.
TEST_F(FlyoutCommands, RenderFlyoutRefusesBadRequests) {
  const QString theme = WriteTheme(kMailTheme);
  struct Case {
    const char* name;
    QStringList arguments;
    int exitCode;
  };
  const Case cases[] = {
      {"no output", {theme}, 2},
      {"mails not a number", {theme, Work("x.png"), "--mails", "many"}, 2},
      {"unknown option", {theme, Work("x.png"), "--large"}, 2},
      {"no such theme", {Work("absent/theme.xml"), Work("x.png")}, 2},
      {"output folder missing", {theme, Work("absent/x.png")}, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Kestrine(QStringList{QStringLiteral("--render-flyout")} + c.arguments).exitCode, c.exitCode);
  }
  // Three of the cases name x.png as their output; none of them may leave a picture behind.
  EXPECT_FALSE(QFile::exists(Work("x.png")));
}

}  // namespace
