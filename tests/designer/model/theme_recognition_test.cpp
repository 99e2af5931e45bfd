// What makes a file a theme: the declaration, a <general> element, or one key of the default
// theme or of an object among what the engine read; anything else is refused.
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include "designer/model/theme_recognition.h"

namespace kestrine::document {
namespace {

TEST(ThemeRecognition, DeclarationGeneralOrAThemeKeyMakeATheme) {
  struct Case {
    const char* name;
    QByteArray file;
    const char* reply;  // what the engine read: key TAB value TAB ...
    bool theme;
  };
  const Case cases[] = {
      {"declaration only", "<?xml version=\"1.0\" type=\"brindlefold theme\"?>\r\n", "", true},
      {"general element in capitals", "<GENERAL></GENERAL>", "", true},
      {"a default key in another case", "<Name>x</Name>", "Name\tx\t", true},
      {"an object key", "<additional_text_small>a</additional_text_small>", "additional_text_small\ta\t", true},
      {"a flyout table key", "<flyouttable_rows_0>2</flyouttable_rows_0>", "flyouttable_rows_0\t2\t", true},
      {"a background key", "<background_url_small>b.png</background_url_small>", "background_url_small\tb.png\t", true},
      {"an HTML page", "<html><body>hello</body></html>", "body\thello\t", false},
      {"another XML declaration", "<?xml version=\"1.0\"?>\n<notes>hello</notes>", "notes\thello\t", false},
      {"a note", "just some notes\n", "", false},
      {"an empty file", "", "", false},
  };
  QTemporaryDir folder;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const QString path = folder.filePath("theme.xml");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(c.file);
    file.close();
    const bf::Status recognised = RecognizeTheme(path, ThemeReply(QString::fromLatin1(c.reply)));
    EXPECT_EQ(recognised.ok(), c.theme) << recognised.message();
    if (!c.theme) {
      EXPECT_EQ(recognised.kind(), bf::ErrorKind::kRefused);
      EXPECT_EQ(recognised.message(), QString::fromLatin1(kNotATheme).arg(path).toStdString());
    }
  }
}

// A marker far into a large file, across the pieces it is read in, is still found.
TEST(ThemeRecognition, MarkerAcrossPiecesOfALargeFileIsFound) {
  QTemporaryDir folder;
  const QString path = folder.filePath("theme.xml");
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(QByteArray((1 << 20) - 4, ' '));
  file.write("<general>");
  file.close();
  EXPECT_TRUE(RecognizeTheme(path, ThemeReply()).ok());
}

}  // namespace
}  // namespace kestrine::document
