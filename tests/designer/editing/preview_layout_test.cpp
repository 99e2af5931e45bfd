/*
 * Checks the arithmetic that places a gadget preview: where each mailbox's caption, unread and
 * total rows land, how large the gadget becomes, and how texts, anchors and backgrounds shift
 * within it. The layout tests build a Theme from key and value pairs, take its Snapshot and hand
 * that to PreviewLayout together with the rows shown, so the expected numbers follow from the
 * pairs. Other tests cover helpers for colours, lenient numbers, half-to-even rounding and row
 * lookup. The suffix _small goes with the docked gadget and _large with the undocked one.
 */
#include <gtest/gtest.h>

#include "designer/editing/row_of_occurrence.h"
#include "designer/model/hex_color.h"
#include "designer/model/lenient_number.h"
#include "designer/render/preview_layout.h"
#include "tests/designer/render/theme_fixture.h"

namespace kestrine::canvas {
namespace {

using testing::Pairs;
using testing::Theme;

// The expected values below rest on these numbers: rows of 20, 16 and 16 make a block of 52, and
// the gap of 4 makes the pitch from one mailbox to the next 56. The first block starts at (39,
// 10). Changing a pair here means recomputing the tests that use it.
Pairs AutomaticBlocks(const char* keepsize) {
  return {{"positionmethod", "automatic"},        {"keepsize_small", keepsize},
          {"mailboxrowadd_header_small", "20"},   {"mailboxrowadd_unread_small", "16"},
          {"mailboxrowadd_total_small", "16"},    {"mailboxspace_small", "4"},
          {"firstmailboxX_small", "39"},          {"firstmailboxY_small", "10"},
          {"small_width", "120"},                 {"small_height", "16"}};
}

// Hiding the total row frees 16 pixels. "center" keeps the full pitch and moves the remaining rows
// down by half of that, so the caption goes from 10 to 18. "stack" closes the hole, so the next
// block starts at 10 + 36 + 4 = 50. "fix" leaves the rows and the pitch as they were.
TEST(PreviewLayout, HiddenTotalRowFollowsKeepsize) {
  struct Case { const char* keepsize; int caption; int unread; int nextBlock; int height; };
  // Two mailboxes, the first with its total row hidden.
  const Case cases[] = {
      {"center", 18, 38, 66, 16 + 52 + 52 + 4},
      {"stack", 10, 30, 50, 16 + 36 + 52 + 4},
      {"fix", 10, 30, 66, 16 + 52 + 52 + 4},
  };
  // The height is the base of 16, plus the blocks, plus one gap between the two mailboxes. The
  // first block counts as 52 unless "stack" shrinks it to 36.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keepsize);
    Theme theme(AutomaticBlocks(c.keepsize));
    const ThemeSnapshot variables = theme.Snapshot();
    MailboxRowsShown shown;
    shown.Resize(2);
    shown.ShowTotal[0] = false;
    const PreviewLayout layout(variables, GadgetMode::Docked, 2, shown);
    EXPECT_EQ(layout.RowTop(0, kCaptionRow), c.caption);
    EXPECT_EQ(layout.RowTop(0, kUnreadRow), c.unread);
    EXPECT_EQ(layout.BlockTop(1), c.nextBlock);
    EXPECT_EQ(layout.RowTop(1, kCaptionRow), c.nextBlock);
    EXPECT_EQ(layout.GadgetSize(), QSize(120, c.height));
    // MailboxRowX and MailboxRowY give back the configured origin for whichever row is asked,
    // before the shifts that RowTop includes: unread answers 10 here although it is drawn lower.
    EXPECT_EQ(layout.MailboxRowX(1, kTotalRow), 39);
    EXPECT_EQ(layout.MailboxRowY(0, kUnreadRow), 10);
  }
}

// A hole in the middle separates the three modes more clearly than one at the end. "fix" leaves
// the 16 pixels empty between caption and total, "center" moves both rows down by 8 without a
// hole, and "stack" puts the total directly under the caption at 30.
TEST(PreviewLayout, HiddenUnreadRowPlacesTotalRow) {
  struct Case { const char* keepsize; int total; int caption; };
  const Case cases[] = {{"fix", 10 + 20 + 16, 10}, {"center", 10 + 20 + 8, 18}, {"stack", 10 + 20, 10}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keepsize);
    Theme theme(AutomaticBlocks(c.keepsize));
    const ThemeSnapshot variables = theme.Snapshot();
    MailboxRowsShown shown;
    shown.Resize(1);
    shown.ShowUnread[0] = false;
    const PreviewLayout layout(variables, GadgetMode::Docked, 1, shown);
    EXPECT_EQ(layout.RowTop(0, kTotalRow), c.total);
    EXPECT_EQ(layout.RowTop(0, kCaptionRow), c.caption);
  }
}

TEST(PreviewLayout, AllRowsShownUseOffsetsAndFullPitch) {
  Pairs pairs = AutomaticBlocks("center");
  pairs.push_back({"caption_offset_small", "3"});
  pairs.push_back({"unread_offset_small", "-2"});
  pairs.push_back({"total_offset_small", "7"});
  Theme theme(pairs);
  const ThemeSnapshot variables = theme.Snapshot();
  // Left without a Resize, the flags hide nothing, so each of the three mailboxes shows its three
  // rows.
  MailboxRowsShown shown;
  const PreviewLayout layout(variables, GadgetMode::Docked, 3, shown);
  EXPECT_EQ(layout.BlockTop(2), 10 + 2 * 56);
  EXPECT_EQ(layout.RowTop(2, kTotalRow), 10 + 2 * 56 + 36);
  // The offset of a row is added to the origin at 39, and a negative one moves it left: 39 + 3, 39
  // - 2 and 39 + 7.
  EXPECT_EQ(layout.RowLeft(0, kCaptionRow), 42);
  EXPECT_EQ(layout.RowLeft(0, kUnreadRow), 37);
  EXPECT_EQ(layout.RowLeft(0, kTotalRow), 46);
  EXPECT_EQ(layout.GadgetSize(), QSize(120, 16 + 3 * 52 + 2 * 4));
}

TEST(PreviewLayout, ManualPositioningWithoutKeysPutsEveryRowAtTheCaptionOffset) {
  // No "positionmethod" at all selects manual positioning.
  Theme theme({{"caption_offset_small", "5"}, {"unread_offset_small", "50"}, {"firstmailboxY_small", "30"}});
  const ThemeSnapshot variables = theme.Snapshot();
  MailboxRowsShown shown;
  const PreviewLayout layout(variables, GadgetMode::Docked, 2, shown);
  EXPECT_FALSE(layout.Automatic());
  // Without position keys the rows share the caption offset of 5. The unread offset of 50 and the
  // firstmailboxY of 30 have no effect in this mode.
  for (int mailbox = 0; mailbox < 2; ++mailbox) {
    for (int row = kCaptionRow; row <= kTotalRow; ++row) {
      EXPECT_EQ(layout.RowLeft(mailbox, row), 5);
      EXPECT_EQ(layout.RowTop(mailbox, row), 0);
    }
  }
  EXPECT_EQ(layout.GadgetSize(), QSize(0, 0));
}

// A repeated key belongs to the mailboxes in order, so the second occurrence serves mailbox 1: 110
// plus the caption offset of 2 gives 112. The gadget size comes from the key that names the
// mailbox count, which is why the width of 999 for three mailboxes is not used for two.
TEST(PreviewLayout, ManualPositioningReadsEachRowsOccurrenceAndCountSize) {
  Theme theme({{"positionmethod", "manual"},
               {"caption_offset_large", "2"},
               {"manualmailbox_positionx_caption_large", "10"},
               {"manualmailbox_positionx_caption_large", "110"},
               {"manualmailbox_positiony_total_large", "7"},
               {"manualmailbox_positiony_total_large", "77"},
               {"gadget_manual_width_2_large", "300"},
               {"gadget_manual_height_2_large", "90"},
               {"gadget_manual_width_3_large", "999"}});
  const ThemeSnapshot variables = theme.Snapshot();
  MailboxRowsShown shown;
  const PreviewLayout layout(variables, GadgetMode::Undocked, 2, shown);
  EXPECT_EQ(layout.RowLeft(1, kCaptionRow), 112);
  EXPECT_EQ(layout.RowTop(1, kTotalRow), 77);
  EXPECT_EQ(layout.MailboxRowY(0, kTotalRow), 7);
  EXPECT_EQ(layout.GadgetSize(), QSize(300, 90));
}

TEST(PreviewLayout, ZeroMailboxesLeaveTheBaseSizeLessOneGap) {
  Theme theme(AutomaticBlocks("fix"));
  const ThemeSnapshot variables = theme.Snapshot();
  MailboxRowsShown shown;
  const PreviewLayout layout(variables, GadgetMode::Docked, 0, shown);
  // The gaps count as mailboxes less one, so zero mailboxes give minus one gap and the height
  // falls to 12, below the base size.
  EXPECT_EQ(layout.GadgetSize(), QSize(120, 16 - 4));
  EXPECT_EQ(layout.BlockTop(0), 10);
}

TEST(TextShifts, AlignmentRoundsHalvesToEven) {
  struct Case { const char* align; int size; int width; int shift; };
  // An unknown or empty alignment shifts nothing. For centred text half the width is rounded to
  // even, so these results cannot be rebuilt with plain integer division.
  const Case cases[] = {
      {"right", 12, 50, -55},  {"center", 12, 51, -29}, {"left", 12, 50, 0}, {"", 12, 50, 0},
      {"right", 60, 10, 5 - 10 - 25}, {"center", 120, 10, 5 - 5 - 25},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.align) + " " + std::to_string(c.size));
    EXPECT_EQ(AdditionalTextShift(QString::fromUtf8(c.align), c.size, c.width), c.shift);
  }
  // With the indent every text gets, right of size 12 and width 50 lands at x - 53, centred of
  // width 51 at x - 27.
  EXPECT_EQ(AdditionalTextShift(QStringLiteral("right"), 12, 50) + AdditionalTextIndent(12), -53);
  EXPECT_EQ(AdditionalTextShift(QStringLiteral("center"), 12, 51) + AdditionalTextIndent(12), -27);
  // Half of 5 is 2.5 and goes to 2, while half of 7 is 3.5 and goes to 4. The comparison is
  // case-sensitive, so "Right" counts as no alignment.
  EXPECT_EQ(RowAlignShift(QStringLiteral("center"), 5), -2);
  EXPECT_EQ(RowAlignShift(QStringLiteral("center"), 7), -4);
  EXPECT_EQ(RowAlignShift(QStringLiteral("right"), 5), -5);
  EXPECT_EQ(RowAlignShift(QStringLiteral("Right"), 5), 0);
}

TEST(TextShifts, FontSizeScalesToPoints) {
  EXPECT_EQ(FontPointSize(12), 9);
  // Points are three quarters of the size: 14 gives 10.5, which goes to the even 10, and 15 gives
  // 11.25, which goes to 11.
  EXPECT_EQ(FontPointSize(14), 10);
  EXPECT_EQ(FontPointSize(15), 11);
  EXPECT_EQ(FontPointSize(0), 0);
}

TEST(Anchors, MoveFromTheFarEdgesUnlessReplicated) {
  const QSize gadget(200, 80);
  struct Case { const char* anchor; const char* replicate; int x; int y; };
  // An anchored coordinate is measured from the far edge: 200 - 30 = 170 across and 80 - 5 = 75
  // down. A replicate value that is not empty switches the anchor off, whatever it says, so "no"
  // acts like "yes".
  const Case cases[] = {
      {"right", "", 170, 5},     {"bottom", "", 30, 75},     {"bottom+right", "", 170, 75},
      {"", "", 30, 5},           {"right", "no", 30, 5},     {"bottom+right", "yes", 30, 5},
      {"top", "", 30, 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.anchor) + "/" + c.replicate);
    const ItemPosition at = ApplyAnchor({30, 5}, QString::fromUtf8(c.anchor), QString::fromUtf8(c.replicate), gadget);
    EXPECT_EQ(at.x, c.x);
    EXPECT_EQ(at.y, c.y);
  }
}

TEST(Background, NearestCandidateWinsAndTheEarlierOnATie) {
  Theme theme({{"background_url_small", "a.png"}, {"background_width_small", "100"}, {"background_height_small", "50"},
               {"background_url_small", "b.png"}, {"background_width_small", "120"}, {"background_height_small", "70"},
               {"background_url_small", "c.png"}, {"background_width_small", "110"}, {"background_height_small", "60"},
               {"background_url_large", "d.png"}});
  const ThemeSnapshot variables = theme.Snapshot();
  // The result is an index among the backgrounds of the mode's own suffix, not a row of the theme.
  // That is why d.png, fourth in the list, is 0 for the undocked gadget. With no candidate the
  // result is -1, which callers must test before using it as an index.
  EXPECT_EQ(NearestBackground(variables, GadgetMode::Docked, {110, 60}), 2);
  // a and c are both 10 away from (110, 50): the earlier one wins.
  EXPECT_EQ(NearestBackground(variables, GadgetMode::Docked, {110, 50}), 0);
  EXPECT_EQ(NearestBackground(variables, GadgetMode::Docked, {130, 80}), 1);
  EXPECT_EQ(NearestBackground(variables, GadgetMode::Undocked, {130, 80}), 0);
  Theme empty({});
  EXPECT_EQ(NearestBackground(empty.Snapshot(), GadgetMode::Docked, {1, 1}), -1);
}

TEST(HexToColor, SwapsToDisplayOrder) {
  struct Case { const char* value; std::uint32_t display; };
  // Six digits have their outer bytes swapped, so red ends up in the lowest byte. Shorter and
  // longer values keep their order, as "fff" and "12345678" show, and text that is not hexadecimal
  // gives 0.
  const Case cases[] = {{"112233", 0x332211}, {"ff0000", 0x0000FF}, {"FF0000", 0x0000FF}, {"", 0},
                        {"fff", 0xFFF},       {"zz0000", 0},        {"12345678", 0x12345678}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    EXPECT_EQ(HexToColorValue(QString::fromUtf8(c.value)), c.display);
  }
  EXPECT_EQ(HexToColor(QStringLiteral("1e3a5f")), QColor(0x1e, 0x3a, 0x5f));
}

TEST(LenientNumber, TakesTheLeadingNumber) {
  struct Case { const char* text; int value; };
  // Reading stops at the first character that does not fit and keeps what came before. Leading
  // blanks, a sign and the hexadecimal prefixes $ and 0x are accepted, a bare prefix gives 0, and
  // a number too large for an int is held at 2147483647.
  const Case cases[] = {{"12px", 12}, {"abc", 0}, {"", 0},      {"  -7", -7},        {"+3", 3},
                        {"$1F", 31},  {"0x10", 16}, {"0xg", 0}, {"99999999999", 2147483647}, {"1 2", 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(ReadLenientNumber(QString::fromUtf8(c.text)), c.value);
  }
  EXPECT_EQ(RoundHalfEven(2.5), 2);
  EXPECT_EQ(RoundHalfEven(3.5), 4);
  EXPECT_EQ(HalfRoundedEven(5), 2);
  EXPECT_EQ(HalfRoundedEven(51), 26);
}

TEST(ThemeSnapshot, ReadsAsTheDocumentAndFindsRows) {
  Theme theme({{"name", "My Theme"}, {"caption_font_small", "Segoe UI"}, {"additional_text_small", "A%u%"},
               {"topcolor", ""}, {"additional_text_small", "B"}});
  const ThemeSnapshot variables = theme.Snapshot();
  // The snapshot has to answer as the document does, for keys in other letter case, for empty
  // values and for keys that are absent.
  for (const char* key : {"name", "Caption_Font_Small", "additional_text_small", "topcolor", "flyout_color", "nothing"}) {
    SCOPED_TRACE(key);
    EXPECT_EQ(variables.Get(QString::fromUtf8(key)), theme.document.GetVariable(QString::fromUtf8(key)));
  }
  EXPECT_EQ(variables.Get(u"additional_text_small", 1), QStringLiteral("B"));
  EXPECT_EQ(variables.RowOfOccurrence(u"additional_text_small", 0), 2);
  EXPECT_EQ(variables.RowOfOccurrence(u"additional_text_small", 1), 4);
  // An occurrence past the end falls back to the last match, row 4. A missing key gives row 0,
  // which is also a real row, so the result alone does not tell whether the key exists.
  EXPECT_EQ(variables.RowOfOccurrence(u"additional_text_small", 5), 4);
  EXPECT_EQ(variables.RowOfOccurrence(u"missing_key", 0), 0);
  for (int n : {0, 1, 5}) {
    EXPECT_EQ(RowOfOccurrence(theme.document, QStringLiteral("Additional_Text_Small"), n),
              variables.RowOfOccurrence(u"additional_text_small", n));
  }
  EXPECT_EQ(RowOfOccurrence(theme.document, QStringLiteral("missing_key"), 0), 0);
}

}  // namespace
}  // namespace kestrine::canvas
