// What the designer remembers between starts, in a private settings store.
#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>

#include "designer/model/remembered_state.h"
#include "tests/designer/support/qt_printers.h"

namespace kestrine::document {
namespace {

class RememberedStateTest : public ::testing::Test {
 protected:
  // Declared before the store, whose file lies in it, so the folder is there first and is removed
  // after the store is destroyed.
  QTemporaryDir m_folder;
  bf::store::Registry m_store{(m_folder.path() + "/registry.sqlite3").toStdString()};
};

TEST(RecentThemes, NewestFirstEachOnceAtMostTen) {
  struct Case {
    const char* name;
    QStringList before;
    QString added;
    QStringList after;
  };
  // The last case starts from the first ten of these paths: adding one drops /t/10/theme.xml, and
  // /t/1 to /t/9 follow the new entry.
  QStringList eleven;
  for (int i = 1; i <= 11; ++i) eleven << QStringLiteral("/t/%1/theme.xml").arg(i);
  const Case cases[] = {
      {"into an empty list", {}, "/a/theme.xml", {"/a/theme.xml"}},
      {"before the others", {"/a/theme.xml"}, "/b/theme.xml", {"/b/theme.xml", "/a/theme.xml"}},
      {"moved to the head", {"/a/theme.xml", "/b/theme.xml", "/c/theme.xml"}, "/b/theme.xml",
       {"/b/theme.xml", "/a/theme.xml", "/c/theme.xml"}},
      {"the oldest drops out", eleven.mid(0, 10), "/new/theme.xml", QStringList{"/new/theme.xml"} + eleven.mid(0, 9)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(WithRecentTheme(c.before, c.added), c.after);
  }
}

TEST_F(RememberedStateTest, RecentThemesComeBackAndAShorterListLeavesNoneOfTheLonger) {
  EXPECT_TRUE(ReadRecentThemes(m_store).isEmpty());
  const QStringList three{"/x/1/theme.xml", "/x/2/theme.xml", "/x/3/theme.xml"};
  ASSERT_TRUE(StoreRecentThemes(three, m_store).ok());
  EXPECT_EQ(ReadRecentThemes(m_store), three);
  // Storing one path over three must also remove the leftover entries, or they would come back on
  // the next read.
  ASSERT_TRUE(StoreRecentThemes({"/x/2/theme.xml"}, m_store).ok());
  EXPECT_EQ(ReadRecentThemes(m_store), QStringList{"/x/2/theme.xml"});
  ASSERT_TRUE(StoreRecentThemes({}, m_store).ok());
  EXPECT_TRUE(ReadRecentThemes(m_store).isEmpty());
}

TEST_F(RememberedStateTest, AFolderThatIsGoneGivesWayToTheFallback) {
  EXPECT_EQ(StartFolder("/fallback/", m_store), "/fallback/");
  const QString folder = m_folder.path() + "/Themes/";
  ASSERT_TRUE(QDir().mkpath(folder));
  ASSERT_TRUE(StoreLastFolder(folder, m_store).ok());
  EXPECT_EQ(StartFolder("/fallback/", m_store), folder);
  // The store still names the folder; StartFolder has to notice by itself that it is gone from the
  // disk.
  ASSERT_TRUE(QDir(folder).removeRecursively());
  EXPECT_EQ(StartFolder("/fallback/", m_store), "/fallback/");
}

TEST_F(RememberedStateTest, WindowLayoutComesBackAndValuesOfAnotherKindReadAsNotRemembered) {
  // A zoom of 0 stands for nothing remembered.
  EXPECT_EQ(ReadWindowLayout(m_store).zoom, 0);
  ASSERT_TRUE(StoreWindowLayout({"geometry bytes", "splitter bytes", 240, 4}, m_store).ok());
  const WindowLayout layout = ReadWindowLayout(m_store);
  EXPECT_EQ(layout.geometry, "geometry bytes");
  EXPECT_EQ(layout.splitter, "splitter bytes");
  EXPECT_EQ(layout.keyColumnWidth, 240);
  EXPECT_EQ(layout.zoom, 4);
  // A hand-edited store: text where bytes belong, a negative width.
  ASSERT_TRUE(WriteSettingText("WindowGeometry", "not bytes", "Settings", "", m_store).ok());
  ASSERT_TRUE(WriteSetting("KeyColumnWidth", -5, "Settings", "", m_store).ok());
  EXPECT_TRUE(ReadWindowLayout(m_store).geometry.isEmpty());
  EXPECT_EQ(ReadWindowLayout(m_store).keyColumnWidth, 0);
}

}  // namespace
}  // namespace kestrine::document
