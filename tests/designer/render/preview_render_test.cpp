/*
 * Renders whole previews from small theme folders written to disk and checks the resulting pixels
 * and selectable rectangles. ThemeFolder writes the pictures, a list of pairs describes the
 * gadget, and Preview joins an ItemList with a PreviewRenderer pointed at the folder. A first
 * render passes reload as true so that files are read; later ones may pass false and work from
 * memory. Pixels come from the cached render, while ComposeImage1 adds what belongs to the window
 * only, such as the hover outline. Objects are listed with the theme's extra pictures or texts
 * first, followed by the rows of each mailbox.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <algorithm>

#include "designer/model/lenient_number.h"
#include "designer/model/standard_error.h"
#include "designer/render/preview_renderer.h"
#include "tests/designer/render/theme_fixture.h"

namespace kestrine::canvas {
namespace {

using testing::Pairs;
using testing::Theme;

// Alpha is FF because Preview::At forces it, so the colours compare exactly. Blue and green equal
// the font colours "1E32C8" and "1EB41E" used below, which lets the tests find text by its pixels.
constexpr QRgb kRed = 0xFFC81E1E;
constexpr QRgb kBlue = 0xFF1E32C8;
constexpr QRgb kGreen = 0xFF1EB41E;

// A 6 × 3 GIF of two frames, green then blue (Qt reads GIF but does not write it).
constexpr unsigned char kTwoFrameGif[] = {
    0x47, 0x49, 0x46, 0x38, 0x39, 0x61, 0x06, 0x00, 0x03, 0x00, 0x81, 0x00, 0x00, 0x1E, 0xB4, 0x1E, 0x1E, 0x32, 0xC8,
    0x00, 0x00, 0x00, 0xFF, 0xFF, 0xFF, 0x21, 0xF9, 0x04, 0x00, 0x0A, 0x00, 0x00, 0x00, 0x2C, 0x00, 0x00, 0x00, 0x00,
    0x06, 0x00, 0x03, 0x00, 0x00, 0x02, 0x04, 0x84, 0x8F, 0x79, 0x05, 0x00, 0x21, 0xF9, 0x04, 0x00, 0x0A, 0x00, 0x00,
    0x00, 0x2C, 0x00, 0x00, 0x00, 0x00, 0x06, 0x00, 0x03, 0x00, 0x00, 0x02, 0x04, 0x8C, 0x8F, 0x79, 0x05, 0x00, 0x3B};

// A theme folder with pictures written by the test.
class ThemeFolder {
 public:
  // A fatal ASSERT returns from its function and cannot be used in a constructor, hence EXPECT
  // here.
  ThemeFolder() { EXPECT_TRUE(m_dir.isValid()); }
  // Ends in a slash, so file names are appended directly.
  QString Path() const { return m_dir.path() + u'/'; }
  // Creates missing subfolders first, since saving an image does not, so "Pics/Logo.png" works. A
  // failed ASSERT leaves only this helper; the calling test runs on.
  void Picture(const QString& name, QSize size, QRgb color) {
    QImage image(size, QImage::Format_ARGB32);
    image.fill(color);
    QDir().mkpath(QFileInfo(Path() + name).path());
    ASSERT_TRUE(image.save(Path() + name)) << name.toStdString();
  }
  void Background(const QString& name, QSize size, QRgb color) {
    // A gadget shape: black outside, a half-transparent strip along the top, colour elsewhere.
    QImage image(size, QImage::Format_ARGB32);
    // ARGB32 is not premultiplied, so the strip keeps its exact colour beneath alpha 60 and can
    // come back as that colour once alpha is dropped.
    image.fill(color);
    for (int x = 0; x < size.width(); ++x) image.setPixel(x, 0, qRgba(qRed(color), qGreen(color), qBlue(color), 60));
    // Only the last column is black. It is painted after the strip, so the top right pixel is
    // opaque black as well.
    for (int y = 0; y < size.height(); ++y) image.setPixel(size.width() - 1, y, qRgba(0, 0, 0, 255));
    ASSERT_TRUE(image.save(Path() + name));
  }
  // The file is flushed and closed when the local QFile is destroyed, so its content is complete
  // on return.
  void File(const QString& name, const QByteArray& bytes) {
    QFile file(Path() + name);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
  }
  void Remove(const QString& name) { ASSERT_TRUE(QFile::remove(Path() + name)); }

 private:
  QTemporaryDir m_dir;
};

// Manual positioning, a 200 × 60 gadget for two mailboxes, from the theme's own picture.
Pairs ManualGadget() {
  // Sizes are given for counts of 2 and 3; a test with another count adds its own keys. The three
  // row texts are empty so that rows paint nothing over the pictures, but they still appear in the
  // object list.
  return {{"style", "manual"},
          {"gadget_manual_width_2_small", "200"},    {"gadget_manual_height_2_small", "60"},
          {"gadget_manual_width_3_small", "200"},    {"gadget_manual_height_3_small", "60"},
          {"background_url_small", "Back.png"},       {"background_width_small", "200"},
          {"background_height_small", "60"},
          {"caption_text_small", ""},                 {"unread_text_small", ""},
          {"total_text_small", ""}};
}

// The list must be declared before the renderer: members are built in that order, and the
// renderer's constructor is handed the list. Tests also switch the list directly through this
// member to influence the next render.
struct Preview {
  explicit Preview(const ThemeFolder& folder, int mailboxes = 2) : renderer(items) {
    renderer.Environment().themeFolder = folder.Path();
    renderer.State().PreviewMailboxCount = mailboxes;
  }
  // The failure's reason, empty for a drawn frame.
  QString Render(const Theme& theme, bool reload) { return document::ReasonOf(renderer.RenderPreview(reload, theme.Snapshot())); }
  // Reads the cached render, not the composed window picture, and sets alpha to FF so that only
  // the colour matters.
  QRgb At(int x, int y) const { return renderer.State().PreviewCache.pixel(x, y) | 0xFF000000; }
  const SelectableObjects& Objects() const { return renderer.State().Objects; }
  ItemList items;
  PreviewRenderer renderer;
};

// Pushes every key of the group, even with an empty value. That keeps the n-th occurrence of each
// key with the n-th picture; leaving out an empty anchor would hand the next picture's anchor to
// this one.
void AddPicture(Pairs& pairs, const char* file, int x, int y, const char* anchor = "", const char* replicate = "") {
  pairs.push_back({"additional_image_id_small", ""});
  pairs.push_back({"additional_imagex_small", QString::number(x)});
  pairs.push_back({"additional_imagey_small", QString::number(y)});
  pairs.push_back({"additional_imageurl_small", file});
  pairs.push_back({"additional_image_anchor_small", anchor});
  pairs.push_back({"additional_image_replicate_small", replicate});
}

TEST(RenderPreview, ThemeBackgroundDropsAlphaAndMakesBlackTransparent) {
  ThemeFolder folder;
  // The name differs in case from the theme's "Back.png", so the file must be found whatever the
  // case.
  folder.Background(QStringLiteral("back.PNG"), {200, 60}, kRed);
  Preview preview(folder);
  ASSERT_EQ(preview.Render(Theme(ManualGadget()), true), QString());
  EXPECT_EQ(preview.renderer.State().GadgetWidth, 200);
  EXPECT_EQ(preview.renderer.State().GadgetHeight, 60);
  EXPECT_EQ(preview.At(100, 30), kRed);
  EXPECT_EQ(preview.At(100, 0), kRed);              // half-transparent became opaque
  EXPECT_EQ(preview.At(199, 30), kButtonFace);      // black is transparent
  // The resize corner is drawn over the window's picture only, never into the render itself.
  EXPECT_NE(preview.At(198, 58), 0xFF000000);
  // Composing paints the corner black at (198, 58), just inside the right and bottom edges, while
  // the cache keeps its own pixel there.
  EXPECT_EQ(preview.renderer.ComposeImage1().pixel(198, 58), 0xFF000000);
}

TEST(RenderPreview, PeriodicRedrawWorksFromMemory) {
  ThemeFolder folder;
  folder.Background(QStringLiteral("back.png"), {200, 60}, kRed);
  folder.Picture(QStringLiteral("Pics/Logo.png"), {10, 10}, kBlue);
  Pairs pairs = ManualGadget();
  // The theme spells folder and file in lower case, unlike the disk, so both parts of the path
  // must match without regard to case.
  AddPicture(pairs, "pics/logo.png", 20, 20);
  const Theme theme(pairs);
  Preview preview(folder);
  ASSERT_EQ(preview.Render(theme, true), QString());
  // Taken after the reloading render, so a decode during the three ticks would change it. Deleting
  // both files as well proves that the ticks do not read the disk.
  const int decodes = preview.renderer.Pictures().DecodeCount();
  folder.Remove(QStringLiteral("back.png"));
  folder.Remove(QStringLiteral("Pics/Logo.png"));
  for (int tick = 0; tick < 3; ++tick) ASSERT_EQ(preview.Render(theme, false), QString());
  EXPECT_EQ(preview.renderer.Pictures().DecodeCount(), decodes);
  EXPECT_EQ(preview.At(25, 25), kBlue);
  EXPECT_EQ(preview.At(100, 30), kRed);
  // A reloading render finds the background gone: it reports that and keeps the last picture.
  const QString error = preview.Render(theme, true);
  EXPECT_TRUE(error.contains(QStringLiteral("back.png"))) << error.toStdString();
  EXPECT_EQ(preview.At(25, 25), kBlue);
  // The next redraw finds the picture missing and shows the placeholder icon.
  ASSERT_EQ(preview.Render(theme, false), QString());
  // The picture comes before the rows, so it is the front object. Its width goes from 10 to the
  // icon's 16, and (25, 25) lies inside both.
  EXPECT_EQ(preview.Objects().front().Right - preview.Objects().front().Left, 16);
  EXPECT_NE(preview.At(25, 25), kBlue);
}

TEST(RenderPreview, PicturesAnchorReplicateAndMeasure) {
  ThemeFolder folder;
  folder.Background(QStringLiteral("back.png"), {200, 60}, kRed);
  folder.Picture(QStringLiteral("dot.png"), {4, 4}, kBlue);
  // The length is passed explicitly because the bytes contain zeros, where a plain C string would
  // end.
  folder.File(QStringLiteral("green.gif"), QByteArray(reinterpret_cast<const char*>(kTwoFrameGif), sizeof kTwoFrameGif));
  folder.File(QStringLiteral("notes.txt"), "not a picture");
  Pairs pairs = ManualGadget();
  AddPicture(pairs, "dot.png", 30, 5, "right");
  // Same place and anchor as the picture before, but a replicate value of "no" switches the anchor
  // off. The first lands at 200 - 30 = 170, this one at 30.
  AddPicture(pairs, "dot.png", 30, 5, "right", "no");
  AddPicture(pairs, "notes.txt", 50, 40);
  AddPicture(pairs, "absent.png", 60, 40);
  // Both anchors at once: 10 up from the bottom gives 60 - 10 = 50, and 100 from the right of 200
  // gives 100 again.
  AddPicture(pairs, "green.gif", 100, 10, "bottom+right");
  const Theme theme(pairs);
  Preview preview(folder);
  ASSERT_EQ(preview.Render(theme, true), QString());
  const SelectableObjects& objects = preview.Objects();
  ASSERT_EQ(objects.size(), 5u + 6u);  // the pictures, then the (empty) rows of two mailboxes
  struct Expected { int left, top, right, bottom; const char* name; };
  // Right and bottom are exclusive: left 170 plus width 4 gives 174. A file that is no picture
  // gets an empty rectangle at its position, while an absent one takes the 16 × 16 icon, so 60 and
  // 40 become 76 and 56.
  const Expected expected[] = {{170, 5, 174, 9, "dot.png"},     {30, 5, 34, 9, "dot.png"},
                               {50, 40, 50, 40, "notes.txt"},   {60, 40, 76, 56, "absent.png"},
                               {100, 50, 106, 53, "green.gif"}};
  for (int i = 0; i < 5; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(objects[i].Kind, okPicture);
    EXPECT_EQ(objects[i].Index, i);
    EXPECT_EQ(objects[i].Name, QString::fromUtf8(expected[i].name));
    // The object leads back to the theme row holding its file name, the i-th occurrence of that
    // key.
    EXPECT_EQ(objects[i].KeyRow, theme.Snapshot().RowOfOccurrence(u"additional_imageurl_small", i));
    // QRect serves only to compare four numbers at once and print them on failure; its own
    // inclusive width is not used.
    EXPECT_EQ(QRect(QPoint(objects[i].Left, objects[i].Top), QPoint(objects[i].Right, objects[i].Bottom)),
              QRect(QPoint(expected[i].left, expected[i].top), QPoint(expected[i].right, expected[i].bottom)));
  }
  EXPECT_EQ(preview.At(171, 6), kBlue);
  EXPECT_EQ(preview.At(31, 6), kBlue);
  // An animated picture shows its first frame.
  EXPECT_EQ(preview.At(102, 51), kGreen);
  EXPECT_EQ(preview.At(50, 40), kRed);  // the text file draws nothing
}

TEST(RenderPreview, ReplicatedPictureRepeatsPerMailboxButIsSelectableOnce) {
  ThemeFolder folder;
  folder.Picture(QStringLiteral("dot.png"), {4, 4}, kBlue);
  Pairs pairs = {{"style", "manual"}, {"positionmethod", "automatic"},
                 {"small_width", "100"}, {"small_height", "0"}, {"keepsize_small", "fix"},
                 {"mailboxrowadd_header_small", "10"}, {"mailboxrowadd_unread_small", "5"},
                 {"mailboxrowadd_total_small", "5"}, {"mailboxspace_small", "2"},
                 {"firstmailboxY_small", "3"}, {"background_url_small", "back.png"},
                 {"caption_text_small", ""}, {"unread_text_small", ""}, {"total_text_small", ""}};
  AddPicture(pairs, "dot.png", 40, 1, "", "yes");
  // Three mailboxes: 3 × 20 + 2 × 2 = 64 high.
  folder.Background(QStringLiteral("back.png"), {100, 64}, kRed);
  Preview preview(folder, 3);
  ASSERT_EQ(preview.Render(Theme(pairs), true), QString());
  EXPECT_EQ(preview.At(41, 2), kBlue);
  // A block is 10 + 5 + 5 = 20 high and the space is 2, so copies lie 22 apart: rows 1 to 4, 23 to
  // 26 and 45 to 48.
  EXPECT_EQ(preview.At(41, 2 + 22), kBlue);
  EXPECT_EQ(preview.At(41, 2 + 44), kBlue);
  // Row 13 falls between the first two copies, so the background must show through.
  EXPECT_EQ(preview.At(41, 2 + 11), kRed);
  ASSERT_EQ(preview.Objects().size(), 1u + 9u);
  // One object stands for all copies, with the rectangle of the first. The other nine are three
  // rows for each of three mailboxes.
  EXPECT_EQ(preview.Objects()[0].Top, 1);
}

TEST(RenderPreview, ReplicatedTextCountsFromTheFirstCaption) {
  ThemeFolder folder;
  // Three "center" blocks of pitch 10 + 2 + 6 + 6; the first mailbox hides its total row, so its
  // rows move down by 3.
  Pairs pairs = {{"style", "manual"}, {"positionmethod", "automatic"},
                 {"small_width", "100"}, {"small_height", "0"}, {"keepsize_small", "center"},
                 {"mailboxrowadd_header_small", "10"}, {"mailboxrowadd_unread_small", "6"},
                 {"mailboxrowadd_total_small", "6"}, {"mailboxspace_small", "2"},
                 {"firstmailboxY_small", "3"}, {"background_url_small", "back.png"},
                 {"caption_text_small", ""}, {"unread_text_small", ""}, {"total_text_small", ""},
                 {"additional_text_id_small", "0"}, {"additional_text_small", "WWW"},
                 {"additional_textx_small", "20"}, {"additional_texty_small", "4"},
                 {"additional_text_fontsize_small", "12"}, {"additional_text_fontcolor_small", "1E32C8"},
                 {"additional_text_anchor_small", "bottom"}, {"additional_text_replicate_small", "yes"}};
  folder.Background(QStringLiteral("back.png"), {100, 3 * 22 + 2 * 2}, kRed);
  Preview preview(folder, 3);
  // Must be set before the render, which lays out the rows from it. Hiding one total leaves 3 × 3
  // - 1 = 8 row objects.
  preview.renderer.State().Rows.ShowTotal = {false, true, true};
  ASSERT_EQ(preview.Render(Theme(pairs), true), QString());
  const SelectableObjects& objects = preview.Objects();
  ASSERT_EQ(objects.size(), 1u + 8u);  // the text once, then the rows that are shown
  const TSelectableObject& text = objects[0];
  EXPECT_EQ(text.Kind, okText);
  EXPECT_EQ(text.Left, 20 + 2);           // Round(12 × 0.15); the anchor is off
  EXPECT_EQ(text.Top, 4 + 3 + 3);         // y + Y(0) + C(0)
  const int height = text.Bottom - text.Top;
  // The copies move by the block tops and centring shifts of mailboxes 1 and 2.
  const int tops[] = {text.Top, text.Top + 27 - 6, text.Top + 51 - 6};
  for (int y = 0; y < 70; ++y) {
    int blue = 0;
    // Counts exact matches only; smoothed glyph edges blend with the red and are left out.
    for (int x = 0; x < 100; ++x) blue += preview.At(x, y) == kBlue;
    const bool inCopy = std::any_of(std::begin(tops), std::end(tops), [&](int top) { return y >= top && y < top + height; });
    if (!inCopy) {
      EXPECT_EQ(blue, 0) << "row " << y;
    }
  }
  for (int top : tops) {
    int blue = 0;
    // The last copy starts at 55 and its height depends on the font, so the scan is clamped to the
    // 70 rows of the picture.
    for (int y = top; y < std::min(top + height, 70); ++y) {
      for (int x = text.Left; x < text.Right; ++x) blue += preview.At(x, y) == kBlue;
    }
    EXPECT_GT(blue, 5) << "copy at " << top;
  }
}

TEST(RenderPreview, GridLinesFollowCellSizeAndOffset) {
  ThemeFolder folder;
  folder.Background(QStringLiteral("back.png"), {200, 60}, kRed);
  Preview preview(folder);
  PreviewState& state = preview.renderer.State();
  state.DrawGrid = true;
  state.GridWidth = 16;
  state.GridHeight = 10;
  state.GridOffsetX = 3;
  state.GridOffsetY = 5;
  // The level climbs to 255 in 26 steps and falls by 10 in each of the next four, to 215, a grey
  // far from black and from the red background.
  for (int tick = 0; tick < 30; ++tick) state.PulseColor.Step();
  ASSERT_EQ(preview.Render(Theme(ManualGadget()), true), QString());
  const QRgb grey = state.PulseColor.Color().rgb();
  const auto greyInColumn = [&](int x) {
    int count = 0;
    // Rows holding a horizontal line are skipped, or each column would collect grey from the
    // crossings. Above the first line the remainder is negative, for example (1 - 5) % 10 = -4,
    // and so still counts as no line.
    for (int y = 1; y < 59; ++y) count += (y - 5) % 10 != 0 && preview.At(x, y) == grey;
    return count;
  };
  const auto greyInRow = [&](int y) {
    int count = 0;
    // Stops before column 199, which the background fills with black.
    for (int x = 0; x < 199; ++x) count += (x - 3) % 16 != 0 && preview.At(x, y) == grey;
    return count;
  };
  // Vertical lines stand at 3 + 16k, so 195 is 3 + 16 × 12; horizontal ones at 5 + 10k. The
  // thresholds ask for a good share of grey pixels, not an unbroken line.
  for (int x : {3, 19, 195}) EXPECT_GT(greyInColumn(x), 5) << "column " << x;
  // Direct neighbours of the lines at 3 and 19: an offset wrong by one, or a line two pixels wide,
  // fails here.
  for (int x : {2, 4, 20}) EXPECT_EQ(greyInColumn(x), 0) << "column " << x;
  for (int y : {5, 15, 55}) EXPECT_GT(greyInRow(y), 20) << "row " << y;
  for (int y : {4, 6, 16}) EXPECT_EQ(greyInRow(y), 0) << "row " << y;
}

TEST(RenderPreview, TextsAndRowsLandWhereTheLayoutSays) {
  ThemeFolder folder;
  folder.Background(QStringLiteral("back.png"), {200, 60}, kRed);
  Pairs pairs = ManualGadget();
  // Placed in front so that it is row 0 of the theme, the row the caption object is expected to
  // report as its KeyRow.
  pairs.insert(pairs.begin(), {"caption_font_small", "DejaVu Sans"});
  // Edits the existing empty value in place, since pushing another pair would leave the key in the
  // theme twice.
  for (auto& [key, value] : pairs) {
    if (key == u"caption_text_small") value = QStringLiteral("%c%");
  }
  pairs.push_back({"caption_fontsize_small", "14"});
  pairs.push_back({"caption_fontcolor_small", "1EB41E"});
  pairs.push_back({"caption_align_small", "center"});
  pairs.push_back({"manualmailbox_positionx_caption_small", "100"});
  pairs.push_back({"manualmailbox_positiony_caption_small", "5"});
  pairs.push_back({"additional_text_id_small", "0"});
  pairs.push_back({"additional_text_small", "WWW"});
  pairs.push_back({"additional_textx_small", "150"});
  pairs.push_back({"additional_texty_small", "30"});
  pairs.push_back({"additional_text_fontsize_small", "12"});
  pairs.push_back({"additional_text_fontcolor_small", "1E32C8"});
  pairs.push_back({"additional_text_align_small", "right"});
  const Theme theme(pairs);
  Preview preview(folder);
  ASSERT_EQ(preview.Render(theme, true), QString());
  const SelectableObjects& objects = preview.Objects();
  // One text, then two captions and the empty count rows of two mailboxes.
  ASSERT_EQ(objects.size(), 7u);
  const TSelectableObject& text = objects[0];
  EXPECT_EQ(text.Kind, okText);
  EXPECT_EQ(text.Name, QStringLiteral("WWW"));
  EXPECT_EQ(text.KeyRow, theme.Snapshot().RowOfOccurrence(u"additional_text_small", 0));
  const int width = text.Right - text.Left;
  EXPECT_GT(width, 10);
  // Right alignment ends the text 5 before x, then the inset for size 12 adds Round(12 × 0.15) =
  // 2. A width of 30 would give 150 - 30 - 5 + 2 = 117.
  EXPECT_EQ(text.Left, 150 - width - 5 + 2);
  EXPECT_EQ(text.Top, 30);
  const TSelectableObject& caption = objects[1];
  EXPECT_EQ(caption.Kind, okCaption);
  EXPECT_EQ(caption.Name, QStringLiteral("MAILBOX0"));
  // Centring puts half the width left of x: a caption 40 wide starts at 80.
  EXPECT_EQ(caption.Left, 100 - HalfRoundedEven(caption.Right - caption.Left));
  EXPECT_EQ(caption.Top, 5);
  EXPECT_EQ(caption.KeyRow, 0);
  EXPECT_EQ(objects[2].Kind, okUnread);
  EXPECT_EQ(objects[3].Kind, okTotal);
  // Rows of the second mailbox have a kind of their own and generic names, with Index telling the
  // mailbox.
  EXPECT_EQ(objects[4].Kind, okOtherCaption);
  EXPECT_EQ(objects[4].Name, QStringLiteral("Mailbox Header"));
  EXPECT_EQ(objects[4].Index, 1);
  EXPECT_EQ(objects[6].Name, QStringLiteral("Mailbox Total"));
  // The pixels of each text's colour lie inside its rectangle.
  const auto countColor = [&](const TSelectableObject& object, QRgb color, bool inside) {
    int count = 0;
    for (int y = 0; y < 60; ++y) {
      for (int x = 0; x < 200; ++x) {
        // Same half-open rule as the rectangles: right and bottom are already outside.
        const bool within = x >= object.Left && x < object.Right && y >= object.Top && y < object.Bottom;
        if (within == inside && preview.At(x, y) == color) ++count;
      }
    }
    return count;
  };
  EXPECT_GT(countColor(text, kBlue, true), 5);
  // Nothing else is drawn in blue, so a single stray pixel means that the rectangle is too small
  // or misplaced.
  EXPECT_EQ(countColor(text, kBlue, false), 0);
  EXPECT_GT(countColor(caption, kGreen, true), 5);
}

TEST(RenderPreview, ZeroMailboxesDrawABlankPreview) {
  ThemeFolder folder;
  folder.Background(QStringLiteral("back.png"), {200, 60}, kRed);
  Pairs pairs = ManualGadget();
  // The size is looked up by mailbox count, so a count of 0 needs its own pair of keys.
  pairs.push_back({"gadget_manual_width_0_small", "50"});
  pairs.push_back({"gadget_manual_height_0_small", "20"});
  Preview preview(folder, 0);
  ASSERT_EQ(preview.Render(Theme(pairs), true), QString());
  EXPECT_TRUE(preview.Objects().empty());
  EXPECT_EQ(preview.renderer.State().PreviewCache.size(), QSize(50, 20));
  // The red background exists on disk but is not painted when there are no mailboxes.
  EXPECT_EQ(preview.At(25, 10), kButtonFace);
}

TEST(RenderPreview, SuspendedRedrawDrawsOnlyTheFrame) {
  ThemeFolder folder;
  folder.Background(QStringLiteral("back.png"), {200, 60}, kRed);
  folder.Picture(QStringLiteral("dot.png"), {4, 4}, kBlue);
  Pairs pairs = ManualGadget();
  AddPicture(pairs, "dot.png", 20, 20);
  Preview preview(folder);
  // With redraw suspended no item counts as visible, so neither the picture nor the mailbox rows
  // yield an object, while the background is still drawn.
  preview.items.SetPeriodicRedrawRunning(false);
  ASSERT_EQ(preview.Render(Theme(pairs), true), QString());
  EXPECT_TRUE(preview.Objects().empty());
  EXPECT_EQ(preview.At(21, 21), kRed);
  preview.items.SetPeriodicRedrawRunning(true);
  // Resuming needs no reload: the next plain redraw brings the picture back.
  ASSERT_EQ(preview.Render(Theme(pairs), false), QString());
  EXPECT_EQ(preview.At(21, 21), kBlue);
}

TEST(RenderPreview, HoverOutlineAndGuideStayOutOfTheCache) {
  ThemeFolder folder;
  folder.Background(QStringLiteral("back.png"), {200, 60}, kRed);
  folder.Picture(QStringLiteral("dot.png"), {10, 10}, kBlue);
  Pairs pairs = ManualGadget();
  AddPicture(pairs, "dot.png", 20, 20);
  Preview preview(folder);
  ASSERT_EQ(preview.Render(Theme(pairs), true), QString());
  PreviewState& state = preview.renderer.State();
  for (int tick = 0; tick < 30; ++tick) state.PulseColor.Step();  // a light grey
  // Object 0 is the dot, covering 20 to 30 both ways. These fields are set after the render, so
  // composing must add the outline and guide on top of the cache.
  state.HoverObject = 0;
  state.GuideObject = 0;
  state.GuideHorizontal = true;
  const QImage shown = preview.renderer.ComposeImage1();
  const QRgb grey = state.PulseColor.Color().rgb();
  EXPECT_EQ(shown.pixel(20, 25) | 0xFF000000, grey);    // left edge of the outline
  // Column 150 is far outside the dot, so grey here can only come from the guide line, not the
  // outline.
  EXPECT_EQ(shown.pixel(150, 20) | 0xFF000000, grey);   // the guide line at the object's top
  EXPECT_EQ(preview.At(20, 25), kBlue);
  state.DragObject = 3;  // no outline while dragging
  // The guide is still set but runs along row 20, so row 25 shows whether the outline is gone.
  EXPECT_EQ(preview.renderer.ComposeImage1().pixel(20, 25) | 0xFF000000, kBlue);
}

// Each step moves the level by 10 and stops at the ends: 250 goes to 255, not 260, and 5 goes to
// 0. Climb and fall take 26 steps each.
TEST(Pulse, ClimbsToWhiteThenFallsToBlack) {
  Pulse pulse;
  std::vector<int> levels;
  for (int tick = 0; tick < 27; ++tick) {
    pulse.Step();
    levels.push_back(pulse.Level());
  }
  EXPECT_EQ(levels[0], 10);
  EXPECT_EQ(levels[23], 240);
  EXPECT_EQ(levels[24], 250);
  EXPECT_EQ(levels[25], 255);
  EXPECT_EQ(levels[26], 245);
  // 24 steps down from 245 leave 245 - 240 = 5, one step short of the lower end.
  for (int tick = 0; tick < 24; ++tick) pulse.Step();
  EXPECT_EQ(pulse.Level(), 5);
  pulse.Step();
  EXPECT_EQ(pulse.Level(), 0);
  // The direction turns on reaching 0, so the next step climbs again.
  EXPECT_TRUE(pulse.Rising());
}

}  // namespace
}  // namespace kestrine::canvas
