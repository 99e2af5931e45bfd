// The theme's general variables, sounds, status texts and the copy between the modes, on real
// documents without a display.
#include <gtest/gtest.h>

#include <algorithm>

#include <QImage>
#include <QTemporaryDir>

#include "designer/dialogs/background_selector.h"
#include "designer/editing/mode_copy.h"
#include "designer/model/background_pictures.h"
#include "designer/model/edit_step.h"
#include "designer/model/status_texts.h"
#include "designer/model/theme_document.h"
#include "designer/model/theme_properties_values.h"
#include "designer/model/theme_sounds.h"
#include "designer/render/background_template.h"
#include "tests/designer/support/qt_printers.h"

namespace kestrine::document {
namespace {

// Clearing the history after filling the document makes the undo count start at 0, so the tests
// can demand exactly one step for the write they examine.
ThemeVariables& DefaultTheme(ThemeVariables& document) {
  NewThemeDocument(document);
  document.ClearHistory();
  return document;
}

TEST(ThemeProperties, ReadShowsUnlimitedAndKeepsTheCaseOfFreeTexts) {
  ThemeVariables document;
  DefaultTheme(document);
  document.SetVariable("name", "Blue Sky");
  const ThemePropertiesValues values = ReadThemeProperties(document);
  // The values stand in the field order of ThemePropertiesValues. Apart from the name set above,
  // they are the defaults of a new document, with the account limit shown as a word.
  EXPECT_EQ(values, (ThemePropertiesValues{"Blue Sky", "Unlimited", "Unknow Artist (UA)", "This is my Theme",
                                           "thumbnail.png", "30000", "1000", "automatic", "automatic"}));
}

TEST(ThemeProperties, WriteIsOneUndoStepWithTheAccountsAndDescriptionRules) {
  struct Case {
    const char* accountsShown;
    const char* accountsStored;
  };
  // Only the exact word "Unlimited" becomes 999. The lower-case spelling is not translated and is
  // stored as typed, like the number 5.
  for (const Case& c : {Case{"Unlimited", "999"}, Case{"5", "5"}, Case{"unlimited", "unlimited"}}) {
    SCOPED_TRACE(c.accountsShown);
    // A new document for each case keeps the undo count at 1 and the starting rows equal.
    ThemeVariables document;
    DefaultTheme(document);
    // This is a copy of the rows, so it stays as it was while the document changes and can be
    // compared after the undo.
    const std::vector<TThemeVariable> before = document.List();
    ThemePropertiesValues values = ReadThemeProperties(document);
    values.accounts = c.accountsShown;
    // Both kinds of line break are covered. They are removed without a space in their place, so
    // "First line\nsecond line" is stored as "First linesecond line".
    values.description = "First line\nsecond line\r\nThird";
    values.creator = "Ann O'Neil";
    values.style = "manual";
    WriteThemeProperties(document, values);
    EXPECT_EQ(document.GetVariable("accounts"), c.accountsStored);
    EXPECT_EQ(document.GetVariable("description"), "First linesecond lineThird");
    EXPECT_EQ(document.GetVariable("creator"), "Ann O'Neil");
    EXPECT_EQ(document.GetVariable("style"), "manual");
    // Writing changes the values of rows that exist already, so the number of rows must not move.
    EXPECT_EQ(document.RowCount(), static_cast<int>(before.size()));
    // Several variables change, yet one undo has to bring all of them back.
    EXPECT_EQ(document.UndoStack().count(), 1);
    document.UndoStack().undo();
    EXPECT_EQ(document.List(), before);
  }
}

TEST(ThemeProperties, AMissingVariableIsNotCreated) {
  ThemeVariables document;
  // The document holds a single variable, so every other value read from it has no row to return
  // to.
  document.AddVariable("name", "Bare");
  ThemePropertiesValues values = ReadThemeProperties(document);
  values.name = "Renamed";
  values.mailboxRefresh = "500";
  WriteThemeProperties(document, values);
  // The new name is stored, while the refresh value of 500 is dropped because its variable does
  // not exist.
  EXPECT_EQ(document.List(), (std::vector<TThemeVariable>{{"name", "Renamed"}}));
}

TEST(ThemeSounds, RoundTripAsOneStep) {
  ThemeVariables document;
  DefaultTheme(document);
  QStringList files;
  // Each file name carries its index, so a sound that lands at the wrong place shows up in the
  // comparison.
  for (int i = 0; i < kThemeSoundCount; ++i) files << QString("sounds/s%1.wav").arg(i);
  WriteThemeSounds(document, files);
  EXPECT_EQ(ReadThemeSounds(document), files);
  // This ties a position to its key: index 9 belongs to "sound_error". The round trip alone would
  // still pass if reading and writing shared the same wrong order.
  EXPECT_EQ(document.GetVariable("sound_error"), "sounds/s9.wav");
  EXPECT_EQ(document.UndoStack().count(), 1);
}

// A theme with sizes, a mode-free key and one docked picture object.
void SmallTheme(ThemeVariables& document) {
  // The undocked side is incomplete on purpose. It has "large_width" but no "large_height", and 92
  // where the docked side has 39, so a copy has to remove, replace and create rows.
  for (const auto& [key, value] : std::vector<std::pair<QString, QString>>{
           {"name", "Blue"}, {"small_width", "120"}, {"small_height", "16"}, {"large_width", "250"},
           {"firstmailboxX_small", "39"}, {"firstmailboxX_large", "92"},
           {"additional_image_id_small", "0"}, {"additional_imageurl_small", "Pics/A.png"}})
    document.AddVariable(key, value);
  document.ClearHistory();
}

TEST(CopyValues, DockedToUndockedLogsAndShiftsTheSizes) {
  ThemeVariables document;
  SmallTheme(document);
  const QStringList log = CopyModeValues(document, CopyDirection::DockedToUndocked);
  // The width shrinks by 16 and the height by 12, so 120 becomes 104 and 16 becomes 4, while other
  // numbers such as 39 are copied as they are. The log writes the source keys in lower case but
  // leaves the values alone.
  EXPECT_EQ(log, QStringList({"Removing item : firstmailboxx_large", "Removing item : large_width", "",
                              "Total items removed : 2", "",
                              "small_width=104 -> large_width", "small_height=4 -> large_height",
                              "firstmailboxx_small=39 -> firstmailboxX_large",
                              "additional_image_id_small=0 -> additional_image_id_large",
                              "additional_imageurl_small=Pics/A.png -> additional_imageurl_large", "",
                              "Total items added : 5", ""}));
  // The old undocked rows are gone and the new ones stand at the end in the order of their
  // sources. "large_height" is created although the theme did not have it.
  EXPECT_EQ(document.List(), (std::vector<TThemeVariable>{
                                 {"name", "Blue"}, {"small_width", "120"}, {"small_height", "16"},
                                 {"firstmailboxX_small", "39"}, {"additional_image_id_small", "0"},
                                 {"additional_imageurl_small", "Pics/A.png"}, {"large_width", "104"},
                                 {"large_height", "4"}, {"firstmailboxX_large", "39"},
                                 {"additional_image_id_large", "0"}, {"additional_imageurl_large", "Pics/A.png"}}));
  EXPECT_EQ(document.UndoStack().count(), 1);
}

// Docked to undocked and back, each twice: the second copy of a direction changes nothing and
// adds what the first added, and keys of neither mode are never touched.
TEST(CopyValues, EachDirectionTwiceIsTheSameAsOnce) {
  ThemeVariables document;
  SmallTheme(document);
  document.AddVariable("flyout_width", "400");
  document.AddVariable("caption_text_small", "Mail %u%");
  // Picks the rows whose key contains neither "small" nor "large" in any case. The document is
  // captured by reference, so each call looks at its present rows.
  const auto modeFree = [&document] {
    std::vector<TThemeVariable> pairs;
    for (const TThemeVariable& pair : document.List())
      if (!AsciiLower(pair.key).contains("small") && !AsciiLower(pair.key).contains("large")) pairs.push_back(pair);
    return pairs;
  };
  const std::vector<TThemeVariable> untouched = modeFree();
  // The order matters: the second direction starts from the undocked values the first one made,
  // which lets the sizes be checked after the whole round trip.
  for (CopyDirection direction : {CopyDirection::DockedToUndocked, CopyDirection::UndockedToDocked}) {
    const QStringList firstLog = CopyModeValues(document, direction);
    const std::vector<TThemeVariable> once = document.List();
    const QStringList secondLog = CopyModeValues(document, direction);
    // Only the copied lines are compared. The removal part differs, because the first copy finds
    // two undocked rows to remove and the second also finds those the first one added.
    EXPECT_EQ(secondLog.filter(" -> "), firstLog.filter(" -> "));
    EXPECT_EQ(document.List(), once);
    EXPECT_EQ(modeFree(), untouched);
  }
  // Back from undocked: the undocked copy of the docked width comes back 16 wider.
  EXPECT_EQ(document.GetVariable("small_width"), "120");
  // The height goes from 16 to 4 and back by adding 12, just as the width goes from 120 to 104 and
  // back.
  EXPECT_EQ(document.GetVariable("small_height"), "16");
  const auto copied = std::find_if(document.List().begin(), document.List().end(),
                                   [](const TThemeVariable& pair) { return pair.key == "additional_imageurl_small"; });
  ASSERT_NE(copied, document.List().end());
  EXPECT_EQ(copied->value, "Pics/A.png");  // copied as typed
  // The caption's key contains "small", so modeFree leaves it out and it needs a check of its own.
  EXPECT_EQ(document.GetVariable("caption_text_small"), "Mail %u%");
}

TEST(StatusTexts, RoundTripKeepsCaseAndDropsEmptiesAndStrays) {
  using namespace texts;
  ThemeVariables document;
  DefaultTheme(document);
  document.AddVariable("status_text_ready", "Bereit ZUM Abruf");
  document.AddVariable("status_text_highest", "Höchste");
  // This key contains "status_text_" but does not begin with it and belongs to no known text.
  // Writing the texts removes it.
  document.AddVariable("my_status_text_extra", "typed by hand");
  document.ClearHistory();

  std::vector<QStringList> texts;
  // The lists are in the order of the categories, and WriteStatusTexts expects them back in that
  // order. The position inside a list decides the key, so index 0 is "status_text_ready" and index
  // 11 is "status_text_highest".
  for (const StatusTextCategory& category : kStatusTextCategories) texts.push_back(ReadStatusTexts(document, category.texts));
  ASSERT_EQ(texts.size(), 3u);
  EXPECT_EQ(texts[0].value(0), "Bereit ZUM Abruf");
  EXPECT_EQ(texts[0].value(11), "Höchste");
  EXPECT_TRUE(texts[1].isEmpty());
  texts[0][11] = "";               // "Highest" emptied
  texts[2][5] = "Unbekannt (99)";  // "99 (Unknown)"
  WriteStatusTexts(document, texts);

  QStringList statusKeys;
  // The search is for the text anywhere in the key, so a stray row that survived would be listed
  // too.
  for (const TThemeVariable& pair : document.List())
    if (pair.key.contains("status_text_")) statusKeys << pair.key + "=" + pair.value;
  // The emptied text loses its row instead of keeping an empty value, and the text for error 99
  // gets a new one.
  EXPECT_EQ(statusKeys, QStringList({"status_text_ready=Bereit ZUM Abruf", "status_text_error_99=Unbekannt (99)"}));
  EXPECT_EQ(document.UndoStack().count(), 1);
}

TEST(BackgroundPictures, WrittenBackGroupedByModeLeavingOtherBackgroundKeys) {
  ThemeVariables document;
  // The last key is listed twice on purpose. It contains "background_" but does not start with it,
  // so both rows must survive every write below.
  for (const auto& [key, value] : std::vector<std::pair<QString, QString>>{
           {"style", "manual"}, {"background_url_small", "old.png"}, {"background_width_small", "120"},
           {"background_height_small", "16"}, {"flyouttable_spanning_background_x_0", "3"},
           {"flyouttable_spanning_background_x_0", "4"}})
    document.AddVariable(key, value, true);
  document.ClearHistory();
  // The final field is true for a docked picture, whose keys end in "_small".
  EXPECT_EQ(ReadBackgroundPictures(document), (std::vector<BackgroundPicture>{{"old.png", "120", "16", true}}));

  // The modes are mixed and one width is the word "wide", which has to come back unchanged because
  // sizes are kept as text.
  const std::vector<BackgroundPicture> rows = {
      {"a.png", "120", "16", true}, {"b.png", "250", "39", false}, {"c.png", "wide", "20", true}};
  WriteBackgroundPictures(document, rows);
  // Within a mode the given order stays, so the docked a.png and c.png come before the undocked
  // b.png.
  EXPECT_EQ(ReadBackgroundPictures(document),
            (std::vector<BackgroundPicture>{rows[0], rows[2], rows[1]}));  // docked first
  EXPECT_EQ(document.CountVariable("flyouttable_spanning_background_x_0"), 2);
  EXPECT_EQ(document.UndoStack().count(), 1);

  // An empty list removes the pictures of both modes, not only those of one.
  WriteBackgroundPictures(document, {});
  for (const TThemeVariable& pair : document.List())
    EXPECT_FALSE(pair.key.startsWith("background_")) << pair.key.toStdString();
  EXPECT_EQ(document.CountVariable("flyouttable_spanning_background_x_0"), 2);
}

TEST(BackgroundTemplate, FillPointsHoldTheDefaultsAndTakeTheColours) {
  struct Case {
    const char* name;
    QColor top, bottom;
    QRgb topSeen, topGlossSeen, bottomSeen, bottomGlossSeen;
  };
  // A gloss area gets the chosen colour with 20 added to each channel, limited to 255. Top (255,
  // 28, 42) therefore gives gloss (255, 48, 62), and bottom (39, 64, 78) gives (59, 84, 98).
  const Case cases[] = {
      {"defaults", QColor(3, 28, 42), QColor(19, 44, 58), kTopArea.color, kTopGlossArea.color, kBottomArea.color,
       kBottomGlossArea.color},
      {"top red 255, gloss capped", QColor(255, 28, 42), QColor(19, 44, 58), qRgb(255, 28, 42), qRgb(255, 48, 62),
       kBottomArea.color, kBottomGlossArea.color},
      // A chosen colour equal to another area's default does not run into that area.
      {"top takes the gloss default", QColor(23, 48, 62), QColor(39, 64, 78), qRgb(23, 48, 62), qRgb(43, 68, 82),
       qRgb(39, 64, 78), qRgb(59, 84, 98)},
  };
  const QImage& plain = BackgroundTemplate();
  EXPECT_EQ(plain.size(), QSize(kTemplateWidth, kTemplateHeight));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const QImage image = RecolouredTemplate(c.top, c.bottom);
    const std::pair<const TemplateArea*, QRgb> expected[] = {
        {&kTopArea, c.topSeen}, {&kTopGlossArea, c.topGlossSeen}, {&kBottomArea, c.bottomSeen},
        {&kBottomGlossArea, c.bottomGlossSeen}};
    // Each area is probed at two points, so a fill that reaches only one of them is noticed.
    for (const auto& [area, colour] : expected)
      for (QPoint point : {area->first, area->second}) {
        // The mask drops the alpha byte, so only red, green and blue are compared. This line also
        // ties the colour constants to the actual pixels of the unchanged template.
        EXPECT_EQ(plain.pixel(point) & 0xffffff, area->color & 0xffffff) << point.x() << "," << point.y();
        EXPECT_EQ(image.pixel(point) & 0xffffff, colour & 0xffffff) << point.x() << "," << point.y();
      }
    EXPECT_EQ(image.pixel(0, 0), plain.pixel(0, 0));  // outside every area
  }
}

TEST(BackgroundPictures, MeasuredAsThePreviewDrawsThem) {
  QTemporaryDir theme;
  // The sides differ from each other and from 16, so swapped sides or the fallback size cannot
  // pass for the measured one.
  QImage picture(30, 20, QImage::Format_ARGB32);
  picture.fill(Qt::red);
  ASSERT_TRUE(picture.save(theme.path() + "/Back.png"));
  EXPECT_EQ(MeasureThemePicture(theme.path() + "/", "Back.png"), QSize(30, 20));
  // A picture that cannot be found counts as 16 by 16.
  EXPECT_EQ(MeasureThemePicture(theme.path() + "/", "missing.png"), QSize(16, 16));
}

}  // namespace
}  // namespace kestrine::document
