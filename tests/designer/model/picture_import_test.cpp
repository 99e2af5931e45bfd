// Pictures brought into a theme folder: where they may come from, where they may go, and what
// happens to a different file of the same name.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include "designer/model/picture_import.h"
#include "tests/designer/support/qt_printers.h"
#include "tests/designer/support/small_files.h"

namespace kestrine::document {
namespace {

using testing::FileBytes;
using testing::WritePicture;

// Two theme folders, From and To, lie side by side in a temporary root with outside.png next to
// them, so "../outside.png" from either theme names a real picture. A refusal there is then due to
// the place and not to a missing file.
class PictureImportTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(QDir().mkpath(From() + "icons"));
    ASSERT_TRUE(QDir().mkpath(To()));
    Put(From() + "theme.xml", "<name>From</name>\n");
    Put(To() + "theme.xml", "<name>To</name>\n");
    Put(From() + "Mine.XML", "<name>Mine</name>\n");
    WritePicture(From() + "star.png", Qt::yellow);
    WritePicture(From() + "icons/Mail.png", Qt::blue);
    // The name ends like a picture but the bytes are text, so accepting it by name alone would
    // show up.
    Put(From() + "notes.png", "not a picture");
    WritePicture(m_root.path() + "/outside.png", Qt::red);
  }
  QString From() const { return m_root.path() + "/From/"; }
  QString To() const { return m_root.path() + "/To/"; }
  // Returns void because ASSERT_TRUE leaves the function with a plain return. The file is closed
  // when it goes out of scope, so its bytes are written by the time the caller goes on.
  static void Put(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
  }

  QTemporaryDir m_root;
};

TEST_F(PictureImportTest, PlacesStayInsideTheThemeFolder) {
  // Both links have names inside To but lead out of it: "up" to the root and "away.png" to a file
  // there. Checking the text of the path for ".." would let them through.
  ASSERT_TRUE(QFile::link(m_root.path(), To() + "up"));
  ASSERT_TRUE(QFile::link(m_root.path() + "/outside.png", To() + "away.png"));
  ASSERT_TRUE(QDir().mkpath(To() + "pictures"));
  struct Case {
    const char* relative;
    bool allowed;
  };
  // Folders that do not exist yet are allowed. "./star.png" and "pictures//star.png" would end up
  // inside the theme, yet are refused for not being in the plain form.
  const Case cases[] = {
      {"star.png", true},        {"pictures/star.png", true}, {"new/folder/star.png", true},
      {"../star.png", false},    {"/etc/star.png", false},    {"pictures/../../star.png", false},
      {"./star.png", false},     {"", false},                 {"pictures//star.png", false},
      {"up/star.png", false},    {"away.png", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.relative);
    bf::Result<QString> place = PlaceInsideFolder(To(), c.relative);
    EXPECT_EQ(place.ok(), c.allowed) << (place.ok() ? place->toStdString() : place.message());
  }
}

TEST_F(PictureImportTest, PastedPicturesComeOnlyFromInsideTheirThemeAndMustBePictures) {
  struct Case {
    const char* name;
    QString theme;
    const char* relative;
    bool allowed;
  };
  QTemporaryDir noTheme;
  const Case cases[] = {
      {"a picture of the theme", From() + "theme.xml", "star.png", true},
      {"in a subfolder, spelt in another case", From() + "theme.xml", "ICONS/mail.PNG", true},
      {"a theme file of another name", From() + "Mine.XML", "star.png", true},
      {"no picture", From() + "theme.xml", "notes.png", false},
      {"missing", From() + "theme.xml", "moon.png", false},
      {"outside the theme", From() + "theme.xml", "../outside.png", false},
      {"a theme that is not there", noTheme.path() + "/theme.xml", "star.png", false},
      {"a file that is no theme file", From() + "star.png", "icons/Mail.png", false},
      {"no theme known", QString(), "star.png", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    bf::Result<QString> source = PastedPictureSource(c.theme, c.relative);
    EXPECT_EQ(source.ok(), c.allowed) << (source.ok() ? source->toStdString() : source.message());
  }
  // The answer carries the spelling on disk, icons/Mail.png, and not the one asked for. The
  // expected folder goes through canonicalPath because the temporary folder may itself be reached
  // through a link.
  EXPECT_EQ(*PastedPictureSource(From() + "theme.xml", "ICONS/mail.PNG"), QDir(From()).canonicalPath() + "/icons/Mail.png");
}

TEST_F(PictureImportTest, ADifferentFileInTheWayIsReplacedKeptBesideOrLeftAsTheAuthorSays) {
  // The source star.png is yellow, so the green one is a different file. As "star 2.png" is taken
  // too, keeping both has to go on to "star 3.png". No plan is carried out, so each case meets the
  // same two files.
  WritePicture(To() + "star.png", Qt::green);
  WritePicture(To() + "star 2.png", Qt::green);
  struct Case {
    const char* name;
    PictureClash answer;
    bool copies;
    const char* relative;
  };
  const Case cases[] = {
      {"replace", PictureClash::Replace, true, "star.png"},
      {"keep both", PictureClash::KeepBoth, true, "star 3.png"},
      {"cancel", PictureClash::Cancel, false, "star.png"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QStringList asked;
    bf::Result<PicturePlan> plan = PlanPictureCopy(From() + "star.png", To(), "star.png", [&](const QString& relative) {
      asked << relative;
      return c.answer;
    });
    ASSERT_TRUE(plan.ok()) << plan.message();
    EXPECT_EQ(asked, QStringList{"star.png"});
    // Cancelling is a successful plan without a copy, told apart by this flag; a file already in
    // place also gives no copy but is not cancelled.
    EXPECT_EQ(plan->cancelled, c.answer == PictureClash::Cancel);
    EXPECT_EQ(plan->copy.has_value(), c.copies);
    EXPECT_EQ(plan->relative, c.relative);
  }
}

TEST_F(PictureImportTest, TheSameFileIsNotCopiedAgainAndACopyMakesItsFolders) {
  WritePicture(To() + "star.png", Qt::yellow);
  const auto never = [](const QString&) {
    ADD_FAILURE() << "asked about the same file";
    return PictureClash::Cancel;
  };
  bf::Result<PicturePlan> same = PlanPictureCopy(From() + "star.png", To(), "star.png", never);
  ASSERT_TRUE(same.ok());
  EXPECT_FALSE(same->copy);
  EXPECT_FALSE(same->cancelled);

  // To has no icons folder yet, so CopyPicture has to make it before it can write.
  bf::Result<PicturePlan> plan = PlanPictureCopy(From() + "icons/Mail.png", To(), "icons/Mail.png", never);
  ASSERT_TRUE(plan.ok() && plan->copy);
  ASSERT_TRUE(CopyPicture(*plan->copy, To()).ok());
  EXPECT_EQ(FileBytes(To() + "icons/Mail.png"), FileBytes(From() + "icons/Mail.png"));
}

TEST(FileSignatures, PicturesAreKnownByTheirFirstBytes) {
  QTemporaryDir folder;
  // The files have no endings, so the bytes alone decide. The PNG entry is eight signature bytes
  // and the five of " rest", hence 13.
  const std::pair<const char*, QByteArray> files[] = {
      {"png", QByteArray("\x89PNG\r\n\x1a\n rest", 13)}, {"gif", "GIF89a rest"}, {"text", "PNG, honestly"}};
  for (const auto& [name, bytes] : files) {
    QFile file(folder.filePath(name));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
  }
  EXPECT_TRUE(IsPngFile(folder.filePath("png")));
  EXPECT_FALSE(IsPngFile(folder.filePath("gif")));
  EXPECT_TRUE(IsPictureFile(folder.filePath("gif")));
  EXPECT_FALSE(IsPictureFile(folder.filePath("text")));
}

}  // namespace
}  // namespace kestrine::document
