// The command line every picture command shares: the command word, two places and its options.
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <string>
#include <vector>

#include "designer/app/headless_command.h"

namespace kestrine::document {
namespace {

// Checks the parser of the shared command line against a table of argument lists, and the picture
// writer against a temporary folder. Each row becomes an argv that is parsed with one flag and one
// bounded number, then compared by exit code and start of message when it is refused, or by the
// two places and the option values when it is accepted. The writer test begins with a good write,
// so that the failing ones after it have an older file to leave alone.
struct ParseCase {
  const char* name;
  std::vector<std::string> arguments;  // after the program name
  bool parsed;
  const char* error;  // what the error begins with, when not parsed
  bool flag;
  int number;
};

TEST(HeadlessCommand, ParsesPlacesAndTheTableOfOptions) {
  const ParseCase cases[] = {
      {"places only", {"--draw", "in.xml", "out.png"}, true, "", false, 5},
      {"flag and number between the places", {"--draw", "in.xml", "--shade", "--count", "7", "out.png"}, true, "",
       true, 7},
      {"number at its limits", {"--draw", "--count", "0", "in.xml", "out.png"}, true, "", false, 0},
      {"number above its limit", {"--draw", "in.xml", "out.png", "--count", "10"}, false,
       "--count takes a number from 0 to 9", false, 5},
      {"number that is none", {"--draw", "in.xml", "out.png", "--count", "7x"}, false, "--count takes", false, 5},
      {"number missing", {"--draw", "in.xml", "out.png", "--count"}, false, "--count takes", false, 5},
      {"unknown option", {"--draw", "in.xml", "out.png", "--large"}, false, "unknown option --large", false, 5},
      {"the word later is an unknown option", {"in.xml", "--draw", "out.png"}, false, "unknown option --draw", false, 5},
      {"one place", {"--draw", "in.xml"}, false, "usage: draw", false, 5},
      {"three places", {"--draw", "a", "b", "c"}, false, "usage: draw", false, 5},
      {"an empty output name", {"--draw", "in.xml", ""}, false, "usage: draw", false, 5},
      {"an empty theme name", {"--draw", "", "out.png"}, false, "usage: draw", false, 5},
  };
  for (const ParseCase& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> words{"kestrine"};
    words.insert(words.end(), c.arguments.begin(), c.arguments.end());
    std::vector<char*> argv;
    // The pointers lead into the strings of words, so they are taken only once words has its final
    // size; a later insert could move the strings. The program name comes first, which puts the
    // command word at argv[1].
    for (std::string& word : words) argv.push_back(word.data());
    bool shade = false;
    int count = 5;
    // Both limits are allowed values: "0" parses, while "10" is refused with "from 0 to 9".
    // Without --count the variable keeps its 5.
    const HeadlessOption options[] = {{"--shade", &shade}, {"--count", nullptr, &count, 0, 9}};
    const bf::Result<HeadlessPlaces> places =
        ParseHeadlessCommand(static_cast<int>(argv.size()), argv.data(), "--draw", options, "usage: draw");
    EXPECT_EQ(places.ok(), c.parsed);
    if (!c.parsed) {
      EXPECT_EQ(ExitCodeOf(places.status()), kExitBadInput);
      // rfind from position 0 can match only at the very start, so 0 means that the message begins
      // with c.error.
      EXPECT_EQ(places.message().rfind(c.error, 0), 0u) << places.message();
      continue;
    }
    EXPECT_EQ(places->themePath, "in.xml");
    EXPECT_EQ(places->outputPath, "out.png");
    EXPECT_EQ(shade, c.flag);
    EXPECT_EQ(count, c.number);
  }
}

TEST(HeadlessCommand, APictureThatCannotBeWrittenLeavesTheOldFile) {
  QTemporaryDir folder;
  const QString target = folder.filePath("out.png");
  QImage picture(4, 3, QImage::Format_ARGB32);
  picture.fill(Qt::red);
  const bf::Status written = WritePictureWhole(picture, target);
  ASSERT_TRUE(written.ok()) << written.message();
  EXPECT_EQ(QImage(target).size(), QSize(4, 3));
  const bf::Status empty = WritePictureWhole(QImage(), target);
  EXPECT_FALSE(empty.ok()) << "an empty picture is no picture";
  EXPECT_EQ(empty.message().rfind(target.toStdString(), 0), 0u) << empty.message();
  // A picture that cannot be written is a failure of the work, not bad input as in the parser's
  // refusals.
  EXPECT_EQ(ExitCodeOf(empty), kExitFailed);
  EXPECT_EQ(QImage(target).size(), QSize(4, 3));
  EXPECT_FALSE(WritePictureWhole(picture, folder.filePath("absent/out.png")).ok());
}

}  // namespace
}  // namespace kestrine::document
