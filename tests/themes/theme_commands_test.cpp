// The theme commands of the real engine, run as a process in a sandbox.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "engine/themes/background_builder.h"
#include "engine/themes/frame_colors.h"
#include "engine/themes/stack_data.h"
#include "platform/image/png_codec.h"
#include "platform/os/atomic_file.h"
#include "tests/support/engine_sandbox.h"
#include "tests/themes/frame_fixture.h"

namespace ostrel::themes {
namespace {

namespace fs = std::filesystem;

// Each test gets its own fixture object and so its own sandbox, which means themes written by one
// test are not seen by the next. The helpers put files where the engine looks for them, and the
// tests then judge the engine by what a separate process replies.
class ThemeCommands : public ::testing::Test {
 protected:
  std::string ThemesFolder() const { return box.Root() + "/gadget/Themes/"; }
  // Writing the same folder again replaces its theme.xml. The ASSERT ends only this helper: a
  // failed write marks the test as failed, but the calling test goes on with its next line.
  void WriteTheme(const std::string& folder, std::string_view content) {
    fs::create_directories(ThemesFolder() + folder);
    ASSERT_TRUE(bf::os::WriteFileAtomically(ThemesFolder() + folder + "/theme.xml", content));
  }
  bf::testing::EngineSandbox box;
};

// Written the way the designer writes a theme: Windows-1252, CRLF, TAB indentation.
constexpr std::string_view kTheme =
    "<?xml version=\"1.0\" encoding=\"windows-1252\"?>\r\n"
    "<general>\r\n"
    "\t<accounts>3</accounts>\r\n"
    "\t<name>Caf\xE9 & Bar & Grill</name>\r\n"
    "\t<creator>Ann</creator>\r\n"
    "\t<description>Warm \"tones\"</description>\r\n"
    "\t<thumbnail>thumb.png</thumbnail>\r\n"
    "\t<texts>\r\n"
    "\t\t<condition_key_small><</condition_key_small>\r\n"
    "\t\t<caption_text_small>a<b<c</caption_text_small>\r\n"
    "\t\t<status_text_1>done></status_text_1>\r\n"
    "\t</texts>\r\n"
    "\t<sound_newmail>ding.wav</sound_newmail>\r\n"
    "\t<sound_error></sound_error>\r\n"
    "\t<additional_image_id_small>0</additional_image_id_small>\r\n"
    "\t<additional_image_id_small>1</additional_image_id_small>\r\n"
    "</general>\r\n";

// In each value only the first special character of a kind is escaped, so the second "&" and the
// closing quote stay as they are. A value that still holds "<" after that is left out: "<" becomes
// "&lt;" and stays, while "a<b<c" becomes "a&lt;b<c" and is dropped, as are the enclosing general
// and texts tags. Empty values are kept, and a repeated tag gives one pair per occurrence, in file
// order.
constexpr std::string_view kThemeReply =
    "accounts\t3\t"
    "name\tCaf\xE9 &amp; Bar & Grill\t"
    "creator\tAnn\t"
    "description\tWarm &quot;tones\"\t"
    "thumbnail\tthumb.png\t"
    "condition_key_small\t&lt;\t"
    "status_text_1\tdone&gt;\t"
    "sound_newmail\tding.wav\t"
    "sound_error\t\t"
    "additional_image_id_small\t0\t"
    "additional_image_id_small\t1\t";

// THEME finds the file by folder name and SYSTEMTHEME by full path, and both must give the same
// bytes. THEMESOUNDS differs in skipping empty values, so sound_error appears in the first two
// replies but not in the third.
TEST_F(ThemeCommands, ThemeAndSystemThemeReadEveryVariable) {
  WriteTheme("warm", kTheme);
  EXPECT_EQ(box.Run({"THEME", "?warm"}), kThemeReply);
  EXPECT_EQ(box.Run({"SYSTEMTHEME", "?" + ThemesFolder() + "warm/theme.xml"}), kThemeReply);
  EXPECT_EQ(box.Run({"THEMESOUNDS", "?warm"}), "sound_newmail\tding.wav\t");
}

// The accounts field is passed on for "3" and replaced by 999 for the other values tried here. It
// comes last in the reply, with no tab after it.
TEST_F(ThemeCommands, ThemeInfoAccountsRule) {
  struct AccountsCase {
    const char* accounts;
    const char* expected;
  };
  constexpr AccountsCase kCases[] = {{"3", "3"}, {"15", "999"}, {"abc", "999"}, {"-1", "999"}, {"2.5", "999"}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.accounts);
    WriteTheme("t", std::string("<general><name>N</name><creator>C</creator><description>D</description>"
                                "<thumbnail>T</thumbnail><accounts>") +
                        c.accounts + "</accounts></general>");
    EXPECT_EQ(box.Run({"THEMEINFO", "?t"}), std::string("N\tC\tD\tT\t") + c.expected);
  }
  // The loop rewrites the same folder on each pass, so the file read here is the one from its last
  // case, "2.5", and 999 is expected.
  EXPECT_EQ(box.Run({"SYSTEMTHEMEINFO", "?" + ThemesFolder() + "t/theme.xml"}), "N\tC\tD\tT\t999");
}

// No theme is written here, so every lookup misses. THEMEINFO still keeps its shape of five
// fields: four empty ones, each closed by a tab, and then 999. The other commands reply with
// nothing at all.
TEST_F(ThemeCommands, MissingThemesGiveEmptyFields) {
  EXPECT_EQ(box.Run({"THEME", "?nothing"}), "");
  EXPECT_EQ(box.Run({"THEME", "?../gadget/Themes/x"}), "");
  EXPECT_EQ(box.Run({"THEMEINFO", "?nothing"}), "\t\t\t\t999");
  EXPECT_EQ(box.Run({"THEMESOUNDS", "?nothing"}), "");
  EXPECT_EQ(box.Run({"SYSTEMTHEME", "?" + box.Root() + "/none.xml"}), "");
  EXPECT_EQ(box.Run({"THEMELIST"}), "");
}

// Covers three kinds of folder entry: folders with a theme, a folder without theme.xml, which is
// still listed with an empty name, and a plain file, which must not be listed.
TEST_F(ThemeCommands, ThemeListNamesSubFoldersOnly) {
  WriteTheme("warm", kTheme);
  WriteTheme("plain", "<general><name>Plain</name></general>");
  fs::create_directories(ThemesFolder() + "empty");
  ASSERT_TRUE(bf::os::WriteFileAtomically(ThemesFolder() + "notes.txt", "<name>not a theme</name>"));
  const std::string reply = box.Run({"THEMELIST"});
  // A set makes the comparison independent of the order in which the engine lists the folders.
  std::set<std::string> entries;
  std::size_t start = 0;
  // The reply is folder, tab, name, tab, folder and so on, with no tab after the last name. Each
  // pass therefore takes two fields as one entry, and the missing second tab marks the end. If
  // "empty" comes last, its tab is the final character, the second search starts at the end of the
  // reply, and the entry is "empty" plus a tab.
  for (int field = 0;; ++field) {
    const std::size_t folderEnd = reply.find('\t', start);
    ASSERT_NE(folderEnd, std::string::npos) << reply;
    const std::size_t nameEnd = reply.find('\t', folderEnd + 1);
    entries.insert(reply.substr(start, nameEnd == std::string::npos ? std::string::npos : nameEnd - start));
    if (nameEnd == std::string::npos) break;
    start = nameEnd + 1;
  }
  EXPECT_EQ(entries, (std::set<std::string>{"warm\tCaf\xE9 &amp; Bar & Grill", "plain\tPlain", "empty\t"}));
}

// Themes made on Windows name their folders and files in any letter case; an exact name comes
// first, and a name that still means nothing gives the empty answers as before.
TEST_F(ThemeCommands, ThemesAreFoundWhateverTheLetterCase) {
  // Both the folder and the file name differ in case from what the commands ask for, so each part
  // of the path has to be matched separately.
  fs::create_directories(ThemesFolder() + "Dusk");
  ASSERT_TRUE(bf::os::WriteFileAtomically(ThemesFolder() + "Dusk/Theme.XML", "<name>Dusk</name><accounts>2</accounts>"));
  // The two folders differ only in the case of one letter, so this test needs a file system that
  // tells them apart. "DAWN" matches neither exactly and gets "Dawn", because "D" (0x44) sorts
  // before "d" (0x64).
  WriteTheme("dawn", "<name>dawn, lower</name>");
  WriteTheme("Dawn", "<name>Dawn, upper</name>");
  struct Case {
    std::vector<std::string> arguments;
    std::string reply;
  };
  const Case cases[] = {
      {{"THEMEINFO", "?dusk"}, "Dusk\t\t\t\t2"},
      {{"THEME", "?DUSK"}, "name\tDusk\taccounts\t2\t"},
      {{"SYSTEMTHEMEINFO", "?" + ThemesFolder() + "dusk/theme.xml"}, "Dusk\t\t\t\t2"},
      {{"THEMEINFO", "?Dawn"}, "Dawn, upper\t\t\t\t999"},
      {{"THEMEINFO", "?dawn"}, "dawn, lower\t\t\t\t999"},
      {{"THEMEINFO", "?DAWN"}, "Dawn, upper\t\t\t\t999"},  // the smaller of two names that differ in case
      {{"THEMEINFO", "?night"}, "\t\t\t\t999"},
      {{"SYSTEMTHEME", "?" + ThemesFolder() + "dusk/other.xml"}, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.arguments.back());
    EXPECT_EQ(box.Run(c.arguments), c.reply);
  }
  // The list gives the folder name as it is on disk, and it too finds the theme's name in a file
  // called Theme.XML.
  EXPECT_NE(box.Run({"THEMELIST"}).find("Dusk\tDusk"), std::string::npos);
}

// Backgrounds are drawn from a synthetic frame put in place of the stock data, so every pixel
// can be predicted.
class BackgroundCommand : public ThemeCommands {
 protected:
  // Both data files get the same synthetic frame, so the expected pixels hold whichever of the two
  // a run reads.
  void SetUp() override {
    const std::string frame = SerializeStackData(testing::SimpleFrame());
    ASSERT_TRUE(bf::os::WriteFileAtomically(box.EngineDir() + "StackDataBeta.bfpack", frame));
    ASSERT_TRUE(bf::os::WriteFileAtomically(box.EngineDir() + "StackData.bfpack", frame));
  }
  // Runs BUILDBACKGROUND into out.png beside the engine's folder and reads the picture back;
  // nullopt when none.
  std::optional<bf::image::RgbaPicture> Build(const std::string& top, const std::string& bottom,
                                              const std::string& width, const std::string& height,
                                              const std::string& mode) {
    // Tests call Build more than once. Without this removal, a run that writes nothing would
    // appear to succeed with the picture of the run before.
    fs::remove(OutputFile());
    box.Run({"BUILDBACKGROUND", "?" + top, "?" + bottom, "?" + width, "?" + height, "?out.png", "?" + mode});
    std::string bytes;
    // A missing file is a normal outcome that tests check for, so it gives nullopt quietly. A file
    // that exists but does not decode also marks the test as failed.
    if (!bf::os::ReadWholeFile(OutputFile(), bytes)) return std::nullopt;
    bf::Result<bf::image::RgbaPicture> picture = bf::image::DecodeRgbaPng(bytes);
    EXPECT_TRUE(picture.ok()) << picture.message();
    if (!picture) return std::nullopt;
    return std::move(*picture);
  }
  std::string OutputFile() const { return Above() + "out.png"; }
  // The folder above the engine's, which output paths are taken from.
  std::string Above() const { return box.Root() + "/gadget/"; }
  // Colors, size and mode are fixed, so the output path alone decides the result. The full result
  // is returned because the tests need standard error as well.
  bf::testing::EngineResult BuildInto(const std::string& output) const {
    return box.RunFull({"BUILDBACKGROUND", "?1E3A5F", "?0A1A2A", "?120", "?100", "?" + output, "?docked"});
  }
  // A pixel takes four bytes, and the fourth, alpha, is left out of the comparison. Nothing checks
  // x and y here, so callers must keep them inside the picture.
  static Color At(const bf::image::RgbaPicture& picture, int x, int y) {
    const std::uint8_t* p = picture.Row(y) + x * 4;
    return MakeColor(p[0], p[1], p[2]);
  }
};

// The frame adds to the size asked for: 7 each way when docked (120 x 100 gives 127 x 107), and 23
// across and 19 down when undocked (143 x 119).
TEST_F(BackgroundCommand, SizesOfBothModes) {
  const auto docked = Build("1E3A5F", "0A1A2A", "120", "100", "docked");
  const auto undocked = Build("1E3A5F", "0A1A2A", "120", "100", "");
  ASSERT_TRUE(docked && undocked);
  EXPECT_EQ(std::pair(docked->width, docked->height), std::pair(127, 107));
  EXPECT_EQ(std::pair(undocked->width, undocked->height), std::pair(143, 119));
  // A plus sign and leading zeros are still whole numbers.
  const auto withSign = Build("1E3A5F", "0A1A2A", "+120", "0100", "docked");
  ASSERT_TRUE(withSign);
  EXPECT_EQ(std::pair(withSign->width, withSign->height), std::pair(127, 107));
}

// The picture is 107 rows high, so half is 53: row 52 still has the top color and row 53 is the
// first with the bottom one. On that row the fill starts at column 5, while column 4 belongs to
// the border and keeps the tinted top color. For the tint, 0xE8 is 232, and 232 + 40 = 272 is cut
// to 255.
TEST_F(BackgroundCommand, TintFillAndHalfHeightRowDocked) {
  // Red 0xE8 plus the border's grey 40 is capped at 255.
  const auto picture = Build("E81020", "0a1A2a", "120", "100", "docked");
  ASSERT_TRUE(picture);
  const int half = picture->height / 2;
  EXPECT_EQ(At(*picture, 0, 0), MakeColor(255, 0x10 + 40, 0x20 + 40));
  EXPECT_EQ(picture->Row(0)[3], 255);
  EXPECT_EQ(At(*picture, 60, half - 1), MakeColor(0xE8, 0x10, 0x20));
  EXPECT_EQ(At(*picture, 5, half), MakeColor(0x0A, 0x1A, 0x2A));
  EXPECT_EQ(At(*picture, 4, half), MakeColor(255, 0x10 + 40, 0x20 + 40));
  // Lower-case digits give the very same picture.
  const auto lower = Build("e81020", "0a1a2a", "120", "100", "docked");
  ASSERT_TRUE(lower);
  EXPECT_EQ(lower->pixels, picture->pixels);
}

// Checks both sides of the left edge of the shading: column 35 is mixed and column 36 is plain. On
// the right, column 143 - 40 = 103 is mixed again. The expected colors come from the engine's own
// TintColor and MixColor, so this pins down where the shading lies rather than the color
// arithmetic.
TEST_F(BackgroundCommand, UndockedSidesAreDarker) {
  const auto picture = Build("1E3A5F", "0A1A2A", "120", "100", "");
  ASSERT_TRUE(picture);
  const Color base = MakeColor(0x1E, 0x3A, 0x5F);
  const Color light = TintColor(base, MakeColor(20, 20, 20));
  EXPECT_EQ(At(*picture, 35, 19), MixColor(light, base, 0.25));
  EXPECT_EQ(At(*picture, 36, 19), light);
  EXPECT_EQ(At(*picture, picture->width - 40, 19), MixColor(light, base, 0.25));
}

TEST_F(BackgroundCommand, SizesThatAreNotNumbersWriteNothing) {
  struct SizeCase {
    const char* width;
    const char* height;
  };
  // Each pair has at least one size that must be refused, often beside a good one, so that width
  // and height are both seen to be checked. One leading plus sign is accepted elsewhere, but "+-4"
  // is not a number.
  constexpr SizeCase kCases[] = {{"0", "100"},    {"120", "0"},   {"abc", "100"},  {"120", "1x"},
                                 {"", ""},        {"-4", "100"},  {"+-4", "100"},  {" 120", "100"},
                                 {"120 ", "100"}, {"120", "\xef\xbc\x91"},  // fullwidth digit one
                                 {"4294967416", "100"}};  // 120 past the 32-bit range
  for (const auto& c : kCases) {
    SCOPED_TRACE(std::string(c.width) + " x " + c.height);
    EXPECT_FALSE(Build("1E3A5F", "0A1A2A", c.width, c.height, "docked"));
  }
}

// A size past what a background may be is refused before anything is drawn, and told.
TEST_F(BackgroundCommand, SizesPastTheLimitsWriteNothingAndSaySo) {
  // The limits apply to the finished picture, frame included: 9000 + 7 = 9007 by 100 + 7 = 107.
  // That is only 963749 pixels, well under the total, so it is the limit of 8192 a side that
  // refuses it.
  const auto result =
      box.RunFull({"BUILDBACKGROUND", "?1E3A5F", "?0A1A2A", "?9000", "?100", "?out.png", "?docked"});
  EXPECT_FALSE(fs::exists(OutputFile()));
  EXPECT_EQ(result.errors,
            "BUILDBACKGROUND wrote nothing: a picture of 9007 x 107 pixels is larger than a background may be "
            "(8192 a side, 16777216 pixels in all).\n");
  // A size of zero is also refused, but without a message; only sizes past the limits are
  // reported.
  EXPECT_EQ(box.RunFull({"BUILDBACKGROUND", "?1E3A5F", "?0A1A2A", "?0", "?100", "?out.png", "?docked"}).errors, "");
}

// The output is resolved before anything is written: ".." and links that lead out of the folder
// above the engine, an absolute path, anything but a .png file and the engine's own folder
// (whatever the case of its name, however it is reached) write nothing, and one line on standard
// error says why.
TEST_F(BackgroundCommand, OutputsOutsideTheFolderAboveTheEngineWriteNothing) {
  const std::string outside = box.Root() + "/outside/";
  fs::create_directories(outside);
  fs::create_directories(Above() + "sub");
  // A second folder whose name differs from the engine's only in case. It is not the engine's
  // folder on a case-sensitive file system, yet output into it must be refused too.
  fs::create_directories(Above() + "CLIENT");
  fs::create_directory_symlink(outside, Above() + "away");
  fs::create_directory_symlink(box.EngineDir(), Above() + "engine-link");
  ASSERT_TRUE(bf::os::WriteFileAtomically(outside + "precious.png", "precious"));
  fs::create_symlink(outside + "precious.png", Above() + "linked.png");
  std::string configuration;
  // The configuration file exists before any run, so only a comparison with its earlier content
  // can show that it was left alone.
  ASSERT_TRUE(bf::os::ReadWholeFile(box.EngineDir() + "ostrel.conf", configuration));
  struct Case {
    std::string output;
    std::string wouldBe;  // the file the output names, which must not appear or change
    const char* reason;
  };
  // Relative outputs start at the folder above the engine: "sub/../../outside/x.png" enters sub,
  // climbs two levels and lands in outside. Some outputs break more than one rule, and the reason
  // listed is the one that must be reported: "Client/ostrel.conf" is refused for its extension,
  // not for its folder.
  const Case cases[] = {
      {"../x.png", box.Root() + "/x.png", "leads out of the folder above the engine"},
      {"../../x.png", fs::path(box.Root()).parent_path().string() + "/x.png", "leads out of the folder above the engine"},
      {"sub/../../outside/x.png", outside + "x.png", "leads out of the folder above the engine"},
      {outside + "x.png", outside + "x.png", "is absolute"},
      {"away/x.png", outside + "x.png", "leads out of the folder above the engine"},
      {"linked.png", outside + "precious.png", "is a symbolic link"},
      {"Client/ostrel.conf", box.EngineDir() + "ostrel.conf", "does not name a .png file"},
      {"Client/x.png", box.EngineDir() + "x.png", "lies in the engine's own folder"},
      {"sub/../Client/x.png", box.EngineDir() + "x.png", "lies in the engine's own folder"},
      {"engine-link/x.png", box.EngineDir() + "x.png", "lies in the engine's own folder"},
      {"CLIENT/x.png", Above() + "CLIENT/x.png", "lies in the engine's own folder"},
      {"x.txt", Above() + "x.txt", "does not name a .png file"},
      {"missing/x.png", Above() + "missing/x.png", "lies in no folder there"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.output);
    // "../../x.png" names a file beside the sandbox, which something else may have left there.
    std::string before;
    const bool existed = bf::os::ReadWholeFile(c.wouldBe, before).ok();
    const auto result = BuildInto(c.output);
    // Searching backwards from position 0 can match only at the very start, so this checks that
    // the message begins with the prefix.
    EXPECT_EQ(result.errors.rfind("BUILDBACKGROUND wrote nothing: ", 0), 0u) << result.errors;
    EXPECT_NE(result.errors.find(c.reason), std::string::npos) << result.errors;
    EXPECT_EQ(std::count(result.errors.begin(), result.errors.end(), '\n'), 1) << result.errors;
    if (c.wouldBe == outside + "precious.png") {
      std::string kept;
      EXPECT_TRUE(bf::os::ReadWholeFile(c.wouldBe, kept));
      EXPECT_EQ(kept, "precious");
      // Replacing the link itself with a new file would leave precious.png unchanged, so the link
      // has to be checked as well.
      EXPECT_TRUE(fs::is_symlink(Above() + "linked.png"));
    } else if (c.wouldBe == box.EngineDir() + "ostrel.conf") {
      std::string kept;
      EXPECT_TRUE(bf::os::ReadWholeFile(c.wouldBe, kept));
      EXPECT_EQ(kept, configuration);
    } else if (existed) {
      std::string after;
      EXPECT_TRUE(bf::os::ReadWholeFile(c.wouldBe, after));
      EXPECT_EQ(after, before);
    } else {
      EXPECT_FALSE(fs::exists(c.wouldBe));
    }
  }
}

// What callers pass: a picture anywhere in the folder above the engine, the extension in any
// case, and the designer's default.png in its private engine's own folder.
TEST_F(BackgroundCommand, OutputsInTheFolderAboveTheEngineAreWritten) {
  // "sub/../sub/Y.PNG" shows that ".." is allowed as long as the resolved path stays inside.
  // "Client/default.png" is accepted although "Client/x.png" in the same folder is refused.
  fs::create_directories(Above() + "sub");
  for (const auto& [output, file] : {std::pair<std::string, std::string>{"x.png", "x.png"},
                                     {"sub/../sub/Y.PNG", "sub/Y.PNG"},
                                     {"Client/default.png", "Client/default.png"}}) {
    SCOPED_TRACE(output);
    const auto result = BuildInto(output);
    EXPECT_EQ(result.errors, "");
    std::string bytes;
    ASSERT_TRUE(bf::os::ReadWholeFile(Above() + file, bytes));
    EXPECT_TRUE(bf::image::DecodeRgbaPng(bytes).ok());
  }
}

TEST_F(BackgroundCommand, MissingOrShortDataFileFailsWithoutPicture) {
  box.WriteInteger("Settings", "WatchDogTimeOut", 1);  // the failed run ends at the first tick
  fs::remove(box.EngineDir() + "StackDataBeta.bfpack");
  // One data file is missing and the other is a single byte short, so neither mode finds usable
  // data.
  ASSERT_TRUE(bf::os::WriteFileAtomically(box.EngineDir() + "StackData.bfpack", std::string(kStackDataBytes - 1, 'x')));
  for (const char* mode : {"docked", ""}) {
    SCOPED_TRACE(mode);
    // Reset before each run, so that an error text found afterwards comes from this mode and not
    // from the one before.
    box.WriteString("Settings", "LastFatalError", u"");
    EXPECT_FALSE(Build("1E3A5F", "0A1A2A", "120", "100", mode));
    EXPECT_NE(box.ReadString("Settings", "LastFatalError"), u"");
  }
}

// Runs BUILDDB three times in one folder: without corner2.png, with the real frame picture, and
// with one too small to cut. The current folder belongs to the whole test process, so it is put
// back at the end.
TEST_F(ThemeCommands, BuildDbMakesTheShippedDataFile) {
  const std::string work = box.Root() + "/work";
  fs::create_directories(work);
  const fs::path before = fs::current_path();
  fs::current_path(work);  // BUILDDB works in the current folder, which the engine inherits
  const auto missing = box.RunFull({"BUILDDB"});
  EXPECT_NE(missing.errors.find("can be called only in debug-mode"), std::string::npos);
  EXPECT_FALSE(fs::exists(work + "/StackDataBeta.bfpack"));

  // The shipped data file must equal, byte for byte, what this picture produces, so a change to
  // the picture or to the cutting needs the data file rebuilt.
  fs::copy_file(bf::testing::SourceDir() + "data/frame_docked.png", work + "/corner2.png");
  box.Run({"BUILDDB"});
  std::string made, shipped;
  EXPECT_TRUE(bf::os::ReadWholeFile(work + "/StackDataBeta.bfpack", made));
  EXPECT_TRUE(bf::os::ReadWholeFile(box.EngineDir() + "StackDataBeta.bfpack", shipped));
  EXPECT_EQ(made.size(), kStackDataBytes);
  EXPECT_EQ(made, shipped);

  // A picture too small to cut leaves no data file.
  fs::remove(work + "/StackDataBeta.bfpack");
  // A valid PNG, so the refusal comes from its size and not from decoding. The data file of the
  // run before has just been removed, so one found afterwards would be new.
  bf::image::RgbaPicture small(40, 40);
  const bf::Result<std::string> png = bf::image::EncodeRgbaPng(small);
  ASSERT_TRUE(png.ok()) << png.message();
  ASSERT_TRUE(bf::os::WriteFileAtomically(work + "/corner2.png", *png));
  box.Run({"BUILDDB"});
  EXPECT_FALSE(fs::exists(work + "/StackDataBeta.bfpack"));
  fs::current_path(before);
}

}  // namespace
}  // namespace ostrel::themes
