/*
 * Checks the life of a theme file: filling in defaults, writing the grouped text, reading it back,
 * choosing its folder and saving it with its thumbnail. Reading goes through a function that
 * returns the engine's reply as tab-separated text, so the tests supply the reply themselves and
 * need no engine. Saving goes through SaveSteps, whose callbacks stand for the questions, messages
 * and dialogs of the window. A thread through the file is that a failed read or write leaves the
 * document and its modified flag as they were.
 */
#include <gtest/gtest.h>

#include <grp.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include <QFile>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include "designer/editing/save_flow.h"
#include "designer/model/file_name_case.h"
#include "designer/model/theme_defaults.h"
#include "designer/model/theme_document.h"
#include "designer/model/theme_file_reader.h"
#include "designer/model/theme_file_writer.h"
#include "designer/model/value_case.h"
#include "designer/render/thumbnail.h"

namespace kestrine::document {
namespace {

// Gives the lines of an untouched new theme without going through a file, so grouping can be
// checked apart from encoding.
std::vector<QString> DefaultThemeLines() {
  ThemeVariables document;
  NewThemeDocument(document);
  return ThemeFileLines(document.RowPairs());
}

TEST(ApplyThemeDefaults, AddsOnlyWhatIsMissing) {
  ThemeVariables document;
  // The result says whether anything was added, so a second call on a complete document returns
  // false.
  EXPECT_TRUE(ApplyThemeDefaults(document));
  EXPECT_EQ(document.RowCount(), 107);
  EXPECT_EQ(ThemeDefaultCount(), 107);
  EXPECT_FALSE(ApplyThemeDefaults(document));
  document.DeleteVariable("sound_error", -1);
  EXPECT_TRUE(ApplyThemeDefaults(document));
  // A default that was missing is appended at the end, not put into its sorted place. Code that
  // needs the sorted order has to sort afterwards.
  EXPECT_EQ(document.List().back(), (TThemeVariable{"sound_error", ""}));
}

TEST(WriteThemeFile, DefaultThemeGroupsInOrder) {
  const std::vector<QString> lines = DefaultThemeLines();
  // The lines are read by fixed position below, so a short result must stop the test before an
  // iterator runs past the end.
  ASSERT_GT(lines.size(), 20u);
  EXPECT_EQ(lines[0], kThemeDeclaration);
  EXPECT_EQ(lines[1], "<general>");
  // Names without an underscore form no group. They come first, directly inside the general
  // element.
  const std::vector<QString> ungrouped(lines.begin() + 2, lines.begin() + 11);
  EXPECT_EQ(ungrouped, (std::vector<QString>{"\t<accounts>999</accounts>", "\t<bottomcolor>132c3a</bottomcolor>",
                                             "\t<creator>Unknow Artist (UA)</creator>",
                                             "\t<description>This is my Theme</description>", "\t<name>My Theme</name>",
                                             "\t<positionmethod>automatic</positionmethod>", "\t<style>automatic</style>",
                                             "\t<thumbnail>thumbnail.png</thumbnail>", "\t<topcolor>031c2a</topcolor>"}));
  EXPECT_EQ(lines[11], "\t<caption>");
  EXPECT_EQ(lines[12], "\t\t<caption_align_large>left</caption_align_large>");
  EXPECT_EQ(lines.back(), "</general>");
  std::vector<QString> groups;
  // A group opens on a line with one tab and no closing tag, while an ungrouped variable has its
  // closing tag on the same line. Cutting two characters in front and one behind leaves the bare
  // group name.
  for (const QString& line : lines)
    if (line.startsWith("\t<") && !line.startsWith("\t</") && !line.contains("</")) groups.push_back(line.mid(2).chopped(1));
  // The group is the part of the name before the first underscore, in lower case:
  // firstmailboxX_large goes under firstmailboxx, although its own element keeps the capital X.
  EXPECT_EQ(groups, (std::vector<QString>{"caption", "firstmailboxx", "firstmailboxy", "flyout", "keepsize", "large",
                                          "mailbox", "mailboxrowadd", "mailboxspace", "small", "sound", "total",
                                          "unread"}));
  const auto has = [&](const char* line) { return std::find(lines.begin(), lines.end(), QString(line)) != lines.end(); };
  EXPECT_TRUE(has("\t\t<firstmailboxX_large>92</firstmailboxX_large>"));
  EXPECT_TRUE(has("\t\t<caption_font_small>segoe ui</caption_font_small>"));
  EXPECT_TRUE(has("\t\t<unread_text_small>Unread %u%</unread_text_small>"));
  EXPECT_TRUE(has("\t\t<flyout_color>ffffff</flyout_color>"));
}

TEST(WriteThemeFile, ObjectsAfterGeneralTextBeforePictures) {
  ThemeVariables document;
  document.AppendVariable("name", "T");
  // The pictures are added before the text to show that the order in the file comes from the
  // writer. Sorting brings equal keys together, and the writer then pairs the first id with the
  // first url and the second id with the second url.
  for (int i = 0; i < 2; ++i) {
    document.AppendVariable("additional_image_id_small", "x");
    document.AppendVariable("additional_imageurl_small", QString("p%1.png").arg(i));
  }
  document.AppendVariable("additional_text_id_large", "x");
  document.AppendVariable("additional_text_text_large", "A & B <5>");
  document.SortVariables();
  // The stored ids "x" are replaced by a running number that starts at 0 for texts and again for
  // pictures. Values go out as typed, so "A & B <5>" appears without entities.
  const std::vector<QString> expected{
      kThemeDeclaration,
      "<general>",
      "\t<name>T</name>",
      "</general>",
      "<additional>",
      "\t<additional_text>",
      "\t\t<additional_text_id_large>0</additional_text_id_large>",
      "\t\t<additional_text_text_large>A & B <5></additional_text_text_large>",
      "\t</additional_text>",
      "\t<additional_image>",
      "\t\t<additional_image_id_small>0</additional_image_id_small>",
      "\t\t<additional_imageurl_small>p0.png</additional_imageurl_small>",
      "\t</additional_image>",
      "\t<additional_image>",
      "\t\t<additional_image_id_small>1</additional_image_id_small>",
      "\t\t<additional_imageurl_small>p1.png</additional_imageurl_small>",
      "\t</additional_image>",
      "</additional>"};
  EXPECT_EQ(ThemeFileLines(document.RowPairs()), expected);
}

TEST(WriteThemeFile, Cp1252WithCrLf) {
  ThemeVariables document;
  // The three characters cover the three outcomes in this encoding: é has the same code as in
  // Latin-1, the euro sign becomes byte 0x80, and the Chinese character has no place in it and is
  // written as a question mark.
  document.AppendVariable("name", QString::fromUtf8("Caf\u00e9 \u20ac \u4e2d"));
  const QByteArray bytes = ThemeFileBytes(document.RowPairs());
  EXPECT_TRUE(bytes.endsWith("</general>\r\n"));
  EXPECT_TRUE(bytes.contains("\t<name>Caf\xe9 \x80 ?</name>\r\n"));
  QTemporaryDir dir;
  // The writer does not create a missing folder; it reports failure.
  EXPECT_FALSE(WriteThemeFile(document, dir.path() + "/missing/theme.xml"));
}

TEST(SplitOnChar, FieldsEndWithTheSeparator) {
  // The separator ends a field rather than standing between two, so text after the last one is
  // dropped. An engine reply ends each field with a tab, and an unfinished last field is therefore
  // ignored.
  EXPECT_EQ(SplitOnChar("a\tb\tc", u'\t'), (QStringList{"a", "b"}));
  EXPECT_EQ(SplitOnChar("\t\t", u'\t'), (QStringList{"", ""}));
  EXPECT_EQ(SplitOnChar("", u'\t'), QStringList{});
}

TEST(LoadThemeVariables, PairsAndTheReadersEntitiesTurnedBack) {
  QTemporaryDir dir;
  const QString path = dir.path() + "/theme.xml";
  QFile file(path);
  // An empty file is enough, because the content comes from the reply, but the file has to exist:
  // an absent one loads nothing.
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.close();
  ThemeVariables document;
  document.AppendVariable("old", "x");
  // Seven fields make three pairs, and "lone" has no value and is dropped. The loaded pairs
  // replace the earlier row "old".
  const QString reply = "a_condition_operator_small\t&lt;\tb_condition_operator_small\t&gt;\tcaption\t&lt;\tlone\t";
  const bf::Result<int> loaded = LoadThemeVariables(document, path, [&](const QString&) { return reply; });
  ASSERT_TRUE(loaded.ok()) << loaded.message();
  EXPECT_EQ(*loaded, 3);
  EXPECT_EQ(document.List(), (std::vector<TThemeVariable>{
                                 {"a_condition_operator_small", "<"}, {"b_condition_operator_small", ">"}, {"caption", "<"}}));
  // An absent file counts as success with zero variables and leaves the three rows in place,
  // unlike a file that exists but fails to be read.
  const bf::Result<int> absent = LoadThemeVariables(document, dir.path() + "/absent.xml", [&](const QString&) { return reply; });
  ASSERT_TRUE(absent.ok()) << absent.message();
  EXPECT_EQ(*absent, 0);
  EXPECT_EQ(document.RowCount(), 3);
}

// What the engine's reader does to a value (the first "&", then the first "<", ">", '"'), and the
// designer's undoing of it: together they must give every value back unchanged.
TEST(UnescapeReaderValue, UndoesTheReadersEscaping) {
  struct Case { const char* reply; const char* value; };
  // The ampersand has to be undone last. In "x&amp;gt;y&gt;z" the first real "&gt;" is the later
  // one. Undoing "&amp;" first would create an earlier "&gt;" and turn that one into ">" instead,
  // giving "x>y&gt;z".
  const Case cases[] = {
      {"A &amp; B", "A & B"},
      {"&lt;", "<"}, {"&gt;", ">"}, {"&lt;=", "<="}, {"&quot;q\"", "\"q\""},
      {"&amp;&lt;&gt;&quot;", "&<>\""},
      {"a&amp;b&c&lt;d<e&gt;f>g&quot;h\"i", "a&b&c<d<e>f>g\"h\"i"},  // each character twice
      {"A &amp;amp; B", "A &amp; B"},                                 // a literal entity kept
      {"x&amp;gt;y&gt;z", "x&gt;y>z"},
      {"plain", "plain"}, {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(UnescapeReaderValue(c.reply), QString(c.value)) << c.reply;
}

TEST(ReadBackValue, FilesProgramsAndPictureFieldsKeepTheirCase) {
  struct Case { const char* key; const char* value; const char* read; };
  // Lower case is the rule for plain settings, while file names, programs and the theme's name
  // keep their spelling. Fields that can hold either a colour or a picture are decided by the
  // value: "FFAA00" is lowered and "Tile.PNG" is kept. The key itself is matched in any letter
  // case.
  const Case cases[] = {
      {"additional_imageurl_small", "Pic.PNG", "Pic.PNG"},
      {"Additional_ImageUrl_Large", "Img/A.gif", "Img/A.gif"},
      {"background_url_large", "Back.PNG", "Back.PNG"},
      {"thumbnail", "Thumb.png", "Thumb.png"},
      {"sound_newmail", "Sounds/New.WAV", "Sounds/New.WAV"},
      {"flyout_icons_unread", "Icons/U.png", "Icons/U.png"},
      {"additional_Image_onclick_small", "/opt/Mail/Client", "/opt/Mail/Client"},
      {"additional_text_onclick_large", "%Flyout%", "%Flyout%"},
      {"flyout_color", "Tile.PNG", "Tile.PNG"},            // a tiled picture
      {"flyout_color", "FFAA00", "ffaa00"},                // a colour reads as before
      {"flyouttable_tablecolor_0", "Grid.png", "Grid.png"},
      {"flyouttable_tablecolor_0", "ABCDEF", "abcdef"},
      {"flyouttable_spanning_backgroundcolor_0_1", "Cell.PNG", "Cell.PNG"},
      {"tablebordercolorlight_0", "Edge.PNG", "Edge.PNG"},
      {"caption_fontcolor_small", "AABBCC", "aabbcc"},     // colours only
      {"caption_font_small", "Segoe UI", "segoe ui"},
      {"style", "Automatic", "automatic"},
      {"name", "My Theme", "My Theme"},
  };
  for (const Case& c : cases) EXPECT_EQ(ReadBackValue(c.key, c.value), QString(c.read)) << c.key << " " << c.value;
}

TEST(FileNameAsSpelt, MatchesTheOneFileThatDiffersInCase) {
  QTemporaryDir dir;
  const QString folder = dir.path() + "/";
  // Twin.png and twin.PNG must be two separate files, so this test needs a file system that tells
  // letter case apart.
  for (const char* file : {"Pic.PNG", "Sounds/New.WAV", "Twin.png", "twin.PNG", "exact.png"}) {
    QDir().mkpath(QFileInfo(folder + file).path());
    QFile touched(folder + file);
    ASSERT_TRUE(touched.open(QIODevice::WriteOnly));
  }
  struct Case { const char* stored; const char* written; };
  // The match covers folder names too, so "SOUNDS/NEW.WAV" finds Sounds/New.WAV. When there is no
  // single match inside the theme folder the stored name comes back unchanged.
  const Case cases[] = {
      {"pic.png", "Pic.PNG"},
      {"sounds/new.wav", "Sounds/New.WAV"},
      {"SOUNDS/NEW.WAV", "Sounds/New.WAV"},
      {"exact.png", "exact.png"},
      {"twin.png", "twin.png"},            // two files match: kept as stored
      {"missing.png", "missing.png"},
      {"../Pic.PNG", "../Pic.PNG"},        // outside the theme folder
      {"/abs/pic.png", "/abs/pic.png"},
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(FileNameAsSpelt(folder, c.stored), QString(c.written)) << c.stored;
  // Without a theme folder there is nothing to search, and the name is returned as stored.
  EXPECT_EQ(FileNameAsSpelt("", "pic.png"), "pic.png");
}

TEST(OpenThemeDocument, EmptyReplyGivesDefaultsAndReportsThem) {
  QTemporaryDir dir;
  ThemeVariables document;
  const bf::Result<OpenedDocument> opened =
      OpenThemeDocument(document, dir.path() + "/none.xml", [](const QString&) { return QString(); });
  ASSERT_TRUE(opened.ok()) << opened.message();
  // The caller learns that defaults were filled in through this flag, not through the modified
  // flag, which stays false for a document that was just opened.
  EXPECT_TRUE(opened->defaultsMissing);
  EXPECT_EQ(document.RowCount(), 107);
  EXPECT_FALSE(document.Modified());
}

TEST(OpenThemeDocument, FailedReaderKeepsTheDocument) {
  QTemporaryDir dir;
  const QString path = dir.path() + "/theme.xml";
  // The file must exist here, or the document would open with defaults and the failure in the
  // reply would not matter.
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.close();
  ThemeVariables document;
  NewThemeDocument(document);
  document.SetVariable("name", "Mine");
  document.SetModified(true);
  const auto before = document.List();
  const bf::Result<OpenedDocument> opened = OpenThemeDocument(document, path, [](const QString&) {
    // The reply carries both partial text and a failure. The failure wins: none of the text
    // reaches the document, and the message is passed on word for word.
    ThemeReply reply(QStringLiteral("name\tCut"));
    reply.failure = QStringLiteral("The theme engine could not be started: gone");
    return reply;
  });
  EXPECT_FALSE(opened.ok());
  EXPECT_EQ(opened.message(), "The theme engine could not be started: gone");
  EXPECT_EQ(document.List(), before);
  EXPECT_TRUE(document.Modified());
}

// A theme file the designer may not read is refused with the system's reason before the engine
// runs: read as "no variables" it would open the defaults under its name, and the next save
// would write them over it. Root reads every file, so the check runs as an ordinary user.
TEST(OpenThemeDocument, FileThatCannotBeReadKeepsTheDocument) {
  QTemporaryDir dir;
  const QString path = dir.path() + "/theme.xml";
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write("<general>\r\n\t<name>Private</name>\r\n</general>\r\n");
  file.close();
  ASSERT_TRUE(QFile::setPermissions(path, QFileDevice::WriteOwner));
  // The folder stays open to everyone: the file is there, only its bytes are refused.
  ASSERT_TRUE(QFile::setPermissions(dir.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner |
                                                   QFileDevice::ReadOther | QFileDevice::ExeOther));
  // In this style the child process runs the test binary again up to the statement below instead
  // of continuing from a fork, which matters if other threads are running.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // The child gives up root in a fixed order, groups first and the user last, because after the
  // user has changed it may no longer change the groups. Exit code 3 means that this step failed,
  // and 1 that a check failed. Expectations made in the child would not reach the parent, so the
  // verdict travels as the exit code and the message through stderr.
  EXPECT_EXIT(
      {
        if (geteuid() == 0 && (setgroups(0, nullptr) != 0 || setresgid(65534, 65534, 65534) != 0 ||
                               setresuid(65534, 65534, 65534) != 0))
          std::exit(3);
        ThemeVariables document;
        NewThemeDocument(document);
        document.SetVariable("name", "Mine");
        const auto before = document.List();
        bool engineRan = false;
        const bf::Result<OpenedDocument> opened = OpenThemeDocument(document, path, [&](const QString&) {
          // Records that the engine was asked at all; the refusal has to come before that.
          engineRan = true;
          return ThemeReply(QString());
        });
        const QString failure = opened.ok() ? QString() : QString::fromStdString(opened.message());
        const bool told = failure.startsWith("The theme file " + path + " cannot be read: ") &&
                          failure.contains("ermission denied");
        std::fprintf(stderr, "%s", qPrintable(failure));
        std::exit(!opened.ok() && told && !engineRan && document.List() == before ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "cannot be read");
}

TEST(SaveThemeDocument, SortShowsItsProgressThenTheDeclarationSetsFive) {
  QTemporaryDir dir;
  ThemeVariables document;
  ApplyThemeDefaults(document);
  std::vector<int> steps;
  ASSERT_TRUE(SaveThemeDocument(document, dir.path() + "/theme.xml", [&](int step) { steps.push_back(step); }));
  // The steps do not simply rise: sorting reports 1 to 10, and writing then sets the display back
  // to 5. A progress display must accept a lower value after a higher one.
  EXPECT_EQ(steps, (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 5}));
}

TEST(Thumbnail, ScaledToFitAndCentred) {
  // The longer side is brought to 220 and the other follows: 313 * 220 / 609 is 113. A picture
  // that already fits is not enlarged, and one without width gives an empty size instead of a
  // division by zero.
  EXPECT_EQ(ThumbnailScaledSize({313, 609}), QSize(113, 220));
  EXPECT_EQ(ThumbnailScaledSize({100, 50}), QSize(100, 50));
  EXPECT_EQ(ThumbnailScaledSize({0, 50}), QSize(0, 0));
  QImage preview(313, 609, QImage::Format_ARGB32);
  preview.fill(qRgb(10, 20, 30));
  const QImage thumbnail = MakeThumbnailImage(preview);
  ASSERT_EQ(thumbnail.size(), QSize(220, 220));
  EXPECT_EQ(thumbnail.pixel(0, 0), qRgba(240, 240, 240, 255));
  // The scaled picture is 113 wide, so it starts at 110 - 56 = 54 and ends at column 166. Column
  // 53 is already the grey background.
  const int left = 110 - 113 / 2;
  EXPECT_EQ(thumbnail.pixel(left, 0), qRgba(10, 20, 30, 255));
  EXPECT_EQ(thumbnail.pixel(left - 1, 100), qRgba(240, 240, 240, 255));
  EXPECT_EQ(thumbnail.pixel(left + 112, 219), qRgba(240, 240, 240, 255));  // corner left out
  EXPECT_EQ(thumbnail.pixel(left + 109, 219), qRgba(10, 20, 30, 255));
  QTemporaryDir dir;
  EXPECT_TRUE(MakeThumbnail(dir.path() + "/thumbnail.png", preview));
  // PNG loses nothing, so the file can be compared pixel for pixel with the image in memory.
  EXPECT_EQ(QImage(dir.path() + "/thumbnail.png"), thumbnail);
  const bf::Status missing = MakeThumbnail(dir.path() + "/missing/thumbnail.png", preview);
  EXPECT_FALSE(missing.ok());
  EXPECT_NE(missing.message().find("No such file or directory"), std::string::npos) << missing.message();
}

TEST(ThemeFolderName, SafeForTheFileSystem) {
  struct Case { const char* name; const char* folder; };
  // Separators and control characters become underscores, and blanks and dots are trimmed from
  // both ends, so a name cannot hide the folder or point to its parent. If nothing is left the
  // name is "Theme". Letters outside ASCII are kept.
  const Case cases[] = {
      {"Blue Night", "Blue Night"}, {"a/b\\c", "a_b_c"}, {"  ..hidden. ", "hidden"}, {"..", "Theme"},
      {"", "Theme"}, {"tab\there", "tab_here"}, {"caf\xc3\xa9 \xe2\x82\xac", "caf\xc3\xa9 \xe2\x82\xac"},
  };
  for (const Case& c : cases) EXPECT_EQ(ThemeFolderName(QString::fromUtf8(c.name)), QString::fromUtf8(c.folder)) << c.name;
  // Long names are cut to 64 characters.
  EXPECT_EQ(ThemeFolderName(QString(100, u'x')).size(), 64);
}

// A theme is a folder: a file chosen in the Themes root itself goes into a new folder there.
TEST(ThemeFileForChoice, TheThemesRootGetsANewFolder) {
  QTemporaryDir dir;
  const QString themes = dir.path() + "/Themes/";
  ASSERT_TRUE(QDir().mkpath(themes + "Blue"));
  // The call creates the folder as well as naming it, and the theme's name is first made fit for a
  // folder, so the slash does not produce two levels.
  EXPECT_EQ(ThemeFileForChoice(themes + "theme.xml", themes, "Night/Sky"), themes + "Night_Sky/theme.xml");
  EXPECT_TRUE(QFileInfo(themes + "Night_Sky").isDir());
  QFile taken(themes + "Blue/theme.xml");
  ASSERT_TRUE(taken.open(QIODevice::WriteOnly));
  taken.close();
  // Blue already holds a theme, so the folder gets a number instead of that theme being
  // overwritten. The chosen "other.xml" also becomes theme.xml.
  EXPECT_EQ(ThemeFileForChoice(themes + "other.xml", themes, "Blue"), themes + "Blue 2/theme.xml");
  // A choice inside a theme's folder or outside the Themes root is taken as it stands, and the
  // empty path of a cancelled choice stays empty.
  EXPECT_EQ(ThemeFileForChoice(themes + "Blue/theme.xml", themes, "Blue"), themes + "Blue/theme.xml");
  EXPECT_EQ(ThemeFileForChoice(dir.path() + "/elsewhere.xml", themes, "Blue"), dir.path() + "/elsewhere.xml");
  EXPECT_EQ(ThemeFileForChoice("", themes, "Blue"), "");
}

TEST(RelativeToThemeFolder, InsideOnly) {
  EXPECT_EQ(RelativeToThemeFolder("/t/Blue/img/a.png", "/t/Blue/"), "img/a.png");
  // The folder is compared with its letter case, and an empty result means that the file is not
  // inside it. ThemeFolderOf keeps the final slash, which is the form of folder used here.
  EXPECT_EQ(RelativeToThemeFolder("/t/blue/a.png", "/t/Blue/"), "");
  EXPECT_EQ(RelativeToThemeFolder("/t/a.png", ""), "");
  EXPECT_EQ(ThemeFolderOf("/t/Blue/theme.xml"), "/t/Blue/");
}

// The save's rules, reached without a window: what is asked, what is written, what the flag says.
TEST(SaveThemeWithChecks, QuestionsWriteAndCleanPoint) {
  QTemporaryDir folder;
  const QString themePath = folder.path() + "/theme.xml";
  struct Case {
    const char* name;
    const char* style;
    bool answer;
    QString target;  // chosen path; empty: the choice is cancelled
    bool written;
    QStringList said;
  };
  const QString background = kManualWithoutBackgroundQuestion;
  const QString thumbnailQuestion = kNoThumbnailQuestion;
  // The background question comes first, and a refusal ends the save before a path is chosen. The
  // thumbnail question comes after the attempt to write: a failed write ends with its message and
  // does not ask it, while a cancelled choice still does. Answering no to it stops nothing. The
  // case that writes stands last, because the file it leaves would make the check for an absent
  // file fail in a later case.
  const Case cases[] = {
      {"refused background question", "manual", false, themePath, false, {background}},
      {"cancelled choice", "automatic", false, QString(), false, {thumbnailQuestion}},
      {"write into a missing folder", "automatic", false, folder.path() + "/no/such/theme.xml", false, {"*"}},
      {"written", "manual", true, themePath, true, {background, thumbnailQuestion}},
  };
  for (const Case& c : cases) {
    ThemeVariables document;
    NewThemeDocument(document);
    document.SetVariable("style", c.style);
    document.SetVariable("thumbnail", "");
    QStringList said;
    int chosen = 0;
    SaveSteps steps;
    // Questions are recorded in full and messages as a star, so one list shows what was said and
    // in which order.
    steps.ask = [&](const QString& question) { said << question; return c.answer; };
    steps.tell = [&](const QString&) { said << "*"; };
    steps.choosePath = [&] { ++chosen; return c.target; };
    const SaveOutcome outcome = SaveThemeWithChecks(document, QString(), false, steps);
    EXPECT_EQ(outcome.written, c.written) << c.name;
    EXPECT_EQ(said, c.said) << c.name;
    // The modified flag is cleared by a successful write alone; otherwise the author could close
    // the theme without being warned of unsaved changes.
    EXPECT_EQ(document.Modified(), !c.written) << c.name;
    // The path is chosen once, or not at all after a refused background question.
    EXPECT_EQ(chosen, c.style == QString("manual") && !c.answer ? 0 : 1) << c.name;
    EXPECT_EQ(QFile::exists(themePath), c.written) << c.name;
  }
}

// A failed write names the theme file the author chose, then the system's reason.
TEST(SaveThemeWithChecks, AFailedWriteNamesTheThemeFile) {
  QTemporaryDir folder;
  const QString target = folder.path() + "/theme.xml";
  ThemeVariables document;
  NewThemeDocument(document);
  QStringList told;
  SaveSteps steps;
  steps.ask = [](const QString&) { return false; };
  steps.tell = [&](const QString& message) { told << message; };
  // A folder in the file's place makes the write fail for root as well, which removing write
  // permission would not do.
  ASSERT_TRUE(QDir().mkpath(target));  // a folder where the file should go
  // With a path given and true as the third argument no path has to be chosen, so choosePath is
  // left unset.
  const SaveOutcome outcome = SaveThemeWithChecks(document, target, true, steps);
  EXPECT_FALSE(outcome.written);
  ASSERT_EQ(told.size(), 1);
  EXPECT_TRUE(told.first().startsWith("The theme could not be saved to " + target + ": ")) << told.first().toStdString();
  // The message has to be longer than its fixed beginning, which shows that a reason follows
  // without depending on its wording.
  EXPECT_GT(told.first().size(), QString("The theme could not be saved to " + target + ": ").size());
  EXPECT_TRUE(document.Modified());
}

TEST(SaveThemeWithChecks, ThumbnailOnlyWhenAskedForAndNamed) {
  QTemporaryDir folder;
  ThemeVariables document;
  NewThemeDocument(document);
  document.SetVariable("thumbnail", "thumb.png");
  int previews = 0;
  SaveSteps steps;
  steps.ask = [](const QString&) { return true; };
  // Nothing should go wrong in this test, so a message to the user counts as a failure.
  steps.tell = [](const QString& message) { ADD_FAILURE() << message.toStdString(); };
  steps.gadgetPicture = [&](const QString& themeFolder) -> bf::Result<QImage> {
    ++previews;
    EXPECT_EQ(themeFolder, folder.path() + "/") << "drawn from the folder just saved to";
    QImage picture(100, 50, QImage::Format_ARGB32);
    picture.fill(Qt::red);
    return picture;
  };
  // updateThumbnails is off unless it is set, so naming a thumbnail in the theme is not enough to
  // have it drawn.
  SaveThemeWithChecks(document, folder.path() + "/theme.xml", true, steps);
  EXPECT_EQ(previews, 0);
  steps.updateThumbnails = true;
  SaveThemeWithChecks(document, folder.path() + "/theme.xml", true, steps);
  EXPECT_EQ(previews, 1);
  // The picture is 100 by 50, but the file is the full square, since the drawing is centred on a
  // background of fixed size.
  EXPECT_EQ(QImage(folder.path() + "/thumb.png").size(), QSize(kThumbnailSize, kThumbnailSize));
}

}  // namespace
}  // namespace kestrine::document
