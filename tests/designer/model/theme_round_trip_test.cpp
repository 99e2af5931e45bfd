// Opening and saving themes through the real engine: what a save writes must read back as the
// same document, and a theme already in the designer's form must save to the same bytes.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "designer/model/theme_defaults.h"
#include "designer/model/theme_document.h"
#include "designer/model/value_round_trip.h"
#include "tests/support/engine_sandbox.h"

void PrintTo(const QString& text, std::ostream* out) { *out << '"' << text.toStdString() << '"'; }

namespace kestrine::document {
namespace {

QByteArray ReadBytes(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Changes a value on both sides of the document, as an edit in the key list does.
void Set(ThemeVariables& document, const QString& key, const QString& value) {
  document.SetVariable(key, value, true);
  document.SetVariableRow(key, value);
}

bool Save(ThemeVariables& document, const QString& path) {
  QDir().mkpath(QFileInfo(path).path());
  const bf::Status saved = SaveThemeDocument(document, path);
  EXPECT_TRUE(saved.ok()) << saved.message();
  return saved.ok();
}

class ThemeRoundTrip : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(m_designer.isValid());
    ASSERT_TRUE(QFile::link(QString::fromStdString(m_sandbox.EngineDir()), Designer() + "engine"));
    qputenv("XDG_CONFIG_HOME", QByteArray::fromStdString(m_sandbox.ConfigHome()));
  }
  QString Designer() const { return m_designer.path() + "/"; }
  QString Work(const QString& name) const { return m_designer.path() + "/work/" + name; }

  bf::Result<OpenedDocument> Open(ThemeVariables& document, const QString& path) {
    return OpenThemeDocument(document, path, EngineThemeReader(Designer()));
  }
  // Open then save, as "Open theme for editing" and "Save theme to disk" do; the saved bytes.
  QByteArray Resave(const QString& from, const QString& to) {
    ThemeVariables document;
    const bf::Result<OpenedDocument> opened = Open(document, from);
    EXPECT_TRUE(opened.ok()) << opened.message();
    Save(document, to);
    return ReadBytes(to);
  }
  // Saves the document, then opens and saves the file twice more: all three files are equal.
  QByteArray SaveAndResaveTwice(ThemeVariables& document) {
    Save(document, Work("a/theme.xml"));
    const QByteArray first = ReadBytes(Work("a/theme.xml"));
    EXPECT_EQ(Resave(Work("a/theme.xml"), Work("b/theme.xml")), first);
    EXPECT_EQ(Resave(Work("b/theme.xml"), Work("c/theme.xml")), first);
    return first;
  }

  bf::testing::EngineSandbox m_sandbox;
  QTemporaryDir m_designer;
};

TEST_F(ThemeRoundTrip, DefaultAndShippedThemesSaveUnchanged) {
  ThemeVariables document;
  NewThemeDocument(document);
  SaveAndResaveTwice(document);
  const QString shipped = QString::fromStdString(bf::testing::SourceDir()) + "data/themes/";
  const QStringList themes = QDir(shipped).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
  ASSERT_FALSE(themes.isEmpty());
  for (const QString& theme : themes) {
    const QString path = shipped + theme + "/theme.xml";
    EXPECT_EQ(Resave(path, Work(theme + "/theme.xml")), ReadBytes(path)) << theme.toStdString();
  }
}

// The reader escapes the first "&", "<", ">" and '"' of a value; opening must undo exactly that,
// or every save grows the value ("A & B" -> "A &amp; B" -> "A &amp;amp; B").
TEST_F(ThemeRoundTrip, EscapedCharactersComeBackUnchanged) {
  struct Case { const char* key; const char* value; };
  const Case cases[] = {
      {"name", "A & B & C"},
      {"creator", "x > y > z"},
      {"description", "say \"hi\" and \"bye\""},
      {"caption_text_small", "%c% <new>"},
      {"unread_text_small", "already &amp; escaped & more"},
      {"additional_text_condition_operator_small", "<"},
      {"additional_image_condition_operator_small", ">="},
  };
  ThemeVariables document;
  NewThemeDocument(document);
  for (const Case& c : cases) Set(document, c.key, c.value);
  const QByteArray saved = SaveAndResaveTwice(document);
  ThemeVariables reopened;
  ASSERT_TRUE(Open(reopened, Work("c/theme.xml")).ok());
  for (const Case& c : cases) EXPECT_EQ(reopened.GetVariable(c.key), QString(c.value)) << c.key;
  EXPECT_TRUE(saved.contains("<name>A & B & C</name>"));
}

// Captions commonly hold characters of Windows-1252's upper range; the file holds them as such
// and opening must bring them back, not their low bytes.
TEST_F(ThemeRoundTrip, TypographicCharactersComeBackUnchanged) {
  const QString name = QString::fromUtf8("5\u20ac \u2013 \u201cq\u201d \u2026 \u0160\u0153 caf\u00e9");
  ThemeVariables document;
  NewThemeDocument(document);
  Set(document, "name", name);
  const QByteArray saved = SaveAndResaveTwice(document);
  EXPECT_TRUE(saved.contains("<name>5\x80 \x96 \x93q\x94 \x85 \x8a\x9c caf\xe9</name>"));
  ThemeVariables reopened;
  ASSERT_TRUE(Open(reopened, Work("c/theme.xml")).ok());
  EXPECT_EQ(reopened.GetVariable("name"), name);
}

// A value of megabytes (a picture kept as text, a long table) must neither be cut nor push the
// values after it out of the document.
TEST_F(ThemeRoundTrip, LargeValueOpensWhole) {
  ThemeVariables document;
  NewThemeDocument(document);
  const QString large(2 * 1024 * 1024, u'x');
  Set(document, "description", large);
  Set(document, "name", "After the large value");
  SaveAndResaveTwice(document);
  ThemeVariables reopened;
  const bf::Result<OpenedDocument> opened = Open(reopened, Work("c/theme.xml"));
  ASSERT_TRUE(opened.ok()) << opened.message();
  EXPECT_FALSE(opened->defaultsMissing);
  EXPECT_EQ(reopened.GetVariable("description"), large);
  EXPECT_EQ(reopened.GetVariable("name"), "After the large value");
}

// Names of files and programs keep their letter case: the gadget opens them as written.
struct NamedFile { const char* key; const char* value; };
constexpr NamedFile kNamedFiles[] = {
    {"additional_imageurl_small", "Pic.PNG"},
    {"sound_newmail", "Sounds/New.WAV"},
    {"thumbnail", "Thumb.png"},
    {"flyout_color", "Tile.PNG"},
    {"additional_image_onclick_small", "/opt/Mail/Client"},
};

class FileNameRoundTrip : public ThemeRoundTrip {
 protected:
  // A theme folder holding the named files, and a theme naming them as given.
  ThemeVariables& NamingTheme(const QString& folder) {
    for (const char* file : {"Pic.PNG", "Sounds/New.WAV", "Thumb.png", "Tile.PNG"}) {
      QDir().mkpath(QFileInfo(folder + file).path());
      QFile picture(folder + file);
      EXPECT_TRUE(picture.open(QIODevice::WriteOnly));
    }
    NewThemeDocument(m_document);
    m_document.AddVariable("additional_image_id_small", "0");
    for (const NamedFile& named : kNamedFiles) Set(m_document, named.key, named.value);
    Set(m_document, "caption_fontcolor_small", "AABBCC");  // a colour reads lower case as ever
    return m_document;
  }
  ThemeVariables m_document;
};

TEST_F(FileNameRoundTrip, NamesKeepTheirCase) {
  const QByteArray saved = SaveAndResaveTwice(NamingTheme(Work("a/")));
  for (const NamedFile& named : kNamedFiles)
    EXPECT_TRUE(saved.contains(QStringLiteral("<%1>%2</%1>").arg(named.key, named.value).toLatin1())) << named.key;
  EXPECT_TRUE(saved.contains("<caption_fontcolor_small>aabbcc</caption_fontcolor_small>"));
}

// Themes saved while names were read in lower case get the names the files have.
TEST_F(FileNameRoundTrip, LowerCaseNamesAreRepairedToTheFiles) {
  const QString folder = Work("lower/");
  NamingTheme(folder);
  for (const NamedFile& named : kNamedFiles) Set(m_document, named.key, QString(named.value).toLower());
  Set(m_document, "sound_error", "gone.wav");  // no such file: kept as stored
  // Saved where the files are not, the names stay as stored; that file is then put beside them.
  ASSERT_TRUE(Save(m_document, Work("elsewhere/theme.xml")));
  ASSERT_TRUE(ReadBytes(Work("elsewhere/theme.xml")).contains("<thumbnail>thumb.png</thumbnail>"));
  ASSERT_TRUE(QFile::copy(Work("elsewhere/theme.xml"), folder + "theme.xml"));
  const QByteArray repaired = Resave(folder + "theme.xml", folder + "theme.xml");
  for (const NamedFile& named : kNamedFiles) {
    // A program path is no file of the theme: it stays as stored.
    const QString expected = QString(named.key).contains("onclick") ? QString(named.value).toLower() : named.value;
    EXPECT_TRUE(repaired.contains(QStringLiteral("<%1>%2</%1>").arg(named.key, expected).toLatin1())) << named.key;
  }
  EXPECT_TRUE(repaired.contains("<sound_error>gone.wav</sound_error>"));
}

// An engine that cannot run must not turn Open into a trap: the document stays as it was.
TEST_F(ThemeRoundTrip, EngineThatCannotRunKeepsTheDocument) {
  ThemeVariables document;
  NewThemeDocument(document);
  Set(document, "name", "Unsaved work");
  ASSERT_TRUE(Save(document, Work("a/theme.xml")));
  const auto before = document.List();
  QFile::remove(Designer() + "engine");
  QDir().mkpath(Designer() + "engine");
  const bf::Result<OpenedDocument> opened = Open(document, Work("a/theme.xml"));
  EXPECT_FALSE(opened.ok());
  EXPECT_EQ(opened.message().rfind("The theme engine could not be started: ", 0), 0u) << opened.message();
  EXPECT_EQ(document.List(), before);
}

}  // namespace
}  // namespace kestrine::document

namespace kestrine::document {
namespace {

// What an author may type is decided by the writer and the engine's reader: a value is refused
// when it would not read back as typed, with what it would become.
TEST_F(ThemeRoundTrip, TypedValuesAreStorableOnlyWhenTheyReadBackUnchanged) {
  struct Case {
    const char* name;
    const char* key;
    QString value;
    bool storable;
    const char* reason;  // what the refusal says, after "A theme file cannot hold this as typed: "
  };
  const Case cases[] = {
      {"plain text", "description", "A test theme", true, ""},
      {"one comparison", "additional_text_condition_operator_small", "<", true, ""},
      {"ampersands", "name", "Aurora & Friends & Co", true, ""},
      {"tags", "description", "A test theme with <b>tags</b>", false, "it would read back as a key \u201Cb\u201D of its own."},
      {"a line break", "description", "two\nlines", false, "it would read back as \u201Ctwolines\u201D."},
      {"a TAB", "creator", "tab\there", false, ""},
      {"beyond the code page", "name", QString::fromUtf8("\u65E5\u672C"), false, "it would read back as \u201C??\u201D."},
  };
  const ThemeReader reader = EngineThemeReader(Designer());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const bf::Status storable = CheckStorable(c.key, c.value, reader);
    EXPECT_EQ(storable.ok(), c.storable) << storable.message();
    if (c.storable) continue;
    EXPECT_EQ(storable.kind(), bf::ErrorKind::kRefused);
    EXPECT_EQ(QString::fromStdString(storable.message()).indexOf("A theme file cannot hold this as typed: "), 0)
        << storable.message();
    EXPECT_TRUE(QString::fromStdString(storable.message()).endsWith(QString::fromUtf8(c.reason))) << storable.message();
  }
}

// A whole document is checked at once: only the pairs that would not come back are named.
TEST_F(ThemeRoundTrip, PairsNotReadBackNamesOnlyTheChangedOnes) {
  ThemeVariables document;
  NewThemeDocument(document);
  document.SetVariable("description", "A test theme with <b>tags</b>");
  const bf::Result<std::vector<int>> changed = PairsNotReadBack(document.RowPairs(), EngineThemeReader(Designer()));
  ASSERT_TRUE(changed.ok()) << changed.message();
  ASSERT_EQ(changed->size(), 1u);
  EXPECT_EQ(document.Row(changed->front()).key, "description");
}

}  // namespace
}  // namespace kestrine::document
