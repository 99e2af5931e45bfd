// The object menu's item operations over a real theme document: replication, anchors and their
// mirrored coordinates, deleting in one mode, texts and limits, pictures, formats, links and the
// count rows of the sample mailboxes.
#include <gtest/gtest.h>

#include <random>

#include "designer/editing/item_operations.h"
#include "designer/editing/menu_offer.h"
#include "designer/editing/object_properties.h"
#include "designer/model/theme_variables.h"
#include "tests/designer/model/item_fixture.h"

namespace kestrine::canvas {
namespace {

using document::ThemeVariables;
using testing::AddPicture;
using testing::AddText;

const QString kSmall = "_small";
const QString kLarge = "_large";
// Width 300 and height 200 are what the mirrored coordinates below are computed from: an anchored
// x is 300 minus x, an anchored y is 200 minus y.
constexpr GadgetFrame kGadget{300, 200};

// The index counts items of one kind within one mode, so Text(0) and Picture(0) are different
// items, as are docked and undocked Text(0).
MenuTarget Text(int i, GadgetMode mode = GadgetMode::Docked) { return {okText, i, mode}; }
MenuTarget Picture(int i, GadgetMode mode = GadgetMode::Docked) { return {okPicture, i, mode}; }

TEST(ItemOperations, ReplicatingATextCountsItsYFromTheFirstMailboxAndBack) {
  ThemeVariables document;
  document.AddVariable("firstmailboxY_small", "25");
  AddText(document, kSmall, {{"additional_texty", "40"}, {"additional_text_mailboxref", "1"}});

  // The stored y changes its origin so that the text stays where it is at the first mailbox: 40 -
  // 25 = 15. Switching back adds the 25 again.
  ToggleReplicate(document, Text(0), kGadget);
  EXPECT_EQ(document.GetVariable("additional_text_replicate_small"), "yes");
  EXPECT_EQ(document.GetVariable("additional_texty_small"), "15");
  EXPECT_EQ(document.GetVariable("additional_text_mailboxref_small"), "") << "a replicated item has no link";

  ToggleReplicate(document, Text(0), kGadget);
  EXPECT_EQ(document.GetVariable("additional_text_replicate_small"), "");
  EXPECT_EQ(document.GetVariable("additional_texty_small"), "40");
}

TEST(ItemOperations, ReplicatingAnAnchoredPictureRemovesTheAnchorFirst) {
  ThemeVariables document;
  AddPicture(document, kSmall, {{"additional_imagey", "30"}, {"additional_image_anchor", "bottom"}});
  // Removing the anchor turns y 30 from the bottom into 200 - 30 = 170 from the top. The document
  // has no firstmailboxY_small, so nothing more is taken off when the replication starts.
  ToggleReplicate(document, Picture(0), kGadget);
  EXPECT_EQ(document.GetVariable("additional_image_anchor_small"), "");
  EXPECT_EQ(document.GetVariable("additional_imagey_small"), "170");
  EXPECT_EQ(document.GetVariable("additional_image_replicate_small"), "yes");
}

TEST(ItemOperations, AnchorsCombineAndMirrorTheirCoordinate) {
  ThemeVariables document;
  AddPicture(document, kSmall, {{"additional_imagex", "30"}, {"additional_imagey", "50"}});
  // These are functions and not values because the document changes between the checks; each call
  // reads it afresh.
  const auto anchor = [&] { return document.GetVariable("additional_image_anchor_small"); };
  const auto x = [&] { return document.GetVariable("additional_imagex_small"); };
  const auto y = [&] { return document.GetVariable("additional_imagey_small"); };

  // Mirroring keeps the picture in place: 30 from the left is 270 from the right.
  ApplyAnchor(document, Picture(0), AnchorEdge::Right, kGadget);
  EXPECT_EQ(anchor(), "right");
  EXPECT_EQ(x(), "270");
  ApplyAnchor(document, Picture(0), AnchorEdge::Bottom, kGadget);
  // "bottom" comes first in the stored value although the right anchor was set first; the spelling
  // does not depend on the order of the commands.
  EXPECT_EQ(anchor(), "bottom+right");
  EXPECT_EQ(y(), "150");
  EXPECT_TRUE(IsAnchoredBottom(document, Picture(0)));
  EXPECT_TRUE(IsAnchoredRight(document, Picture(0)));

  // Applying an edge a second time takes it off and leaves the other one alone. The coordinate is
  // mirrored back, 300 - 270 = 30 and 200 - 150 = 50, so a full round loses nothing.
  ApplyAnchor(document, Picture(0), AnchorEdge::Right, kGadget);
  EXPECT_EQ(anchor(), "bottom");
  ApplyAnchor(document, Picture(0), AnchorEdge::Bottom, kGadget);
  EXPECT_EQ(anchor(), "");
  EXPECT_EQ(x(), "30");
  EXPECT_EQ(y(), "50");
}

TEST(ItemOperations, AnchoringAReplicatedTextEndsTheReplication) {
  ThemeVariables document;
  document.AddVariable("firstmailboxY_small", "25");
  AddText(document, kSmall, {{"additional_texty", "15"}, {"additional_text_replicate", "yes"}});
  // The order of the two steps matters. Ending the replication first gives 15 + 25 = 40, then the
  // mirror gives 200 - 40 = 160. The other way round would give 200 - 15 = 185, plus 25 = 210,
  // which lies outside the gadget.
  ApplyAnchor(document, Text(0), AnchorEdge::Bottom, kGadget);
  EXPECT_EQ(document.GetVariable("additional_text_replicate_small"), "");
  EXPECT_EQ(document.GetVariable("additional_text_anchor_small"), "bottom");
  EXPECT_EQ(document.GetVariable("additional_texty_small"), "160") << "40 from the top, then mirrored";
}

// A theme edited by hand may hold both an anchor and a replication, or a replicate value other
// than "yes"; the commands must end (not recurse) and must not switch replication on.
TEST(ItemOperations, HandMadeAnchorAndReplicateTogetherAreUntangled) {
  struct Case {
    const char* replicate;
    const char* anchor;
    AnchorEdge edge;
    const char* anchorAfter;
  };
  // The edge is toggled against the anchor already stored: Bottom joins "right", while Right is
  // taken out of "bottom+right". In the last row "no" does not count as replicated, yet it is
  // cleared all the same.
  const Case cases[] = {
      {"yes", "right", AnchorEdge::Bottom, "bottom+right"},
      {"yes", "bottom+right", AnchorEdge::Right, "bottom"},
      {"no", "", AnchorEdge::Right, "right"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.replicate) + "/" + c.anchor);
    ThemeVariables document;
    AddPicture(document, kSmall, {{"additional_image_replicate", c.replicate}, {"additional_image_anchor", c.anchor}});
    ApplyAnchor(document, Picture(0), c.edge, kGadget);
    EXPECT_EQ(document.GetVariable("additional_image_replicate_small"), "");
    EXPECT_EQ(document.GetVariable("additional_image_anchor_small"), c.anchorAfter);
  }
  ThemeVariables document;
  AddPicture(document, kSmall, {{"additional_image_replicate", "yes"}, {"additional_image_anchor", "right"}});
  // Switching the replication off also drops the leftover anchor, so the item ends up plain
  // instead of returning to an anchor it could not use while replicated.
  ToggleReplicate(document, Picture(0), kGadget);
  EXPECT_EQ(document.GetVariable("additional_image_replicate_small"), "");
  EXPECT_EQ(document.GetVariable("additional_image_anchor_small"), "");
}

TEST(ItemOperations, DeleteRemovesTheItemOfTheModeShownAndRenumbers) {
  ThemeVariables document;
  // Both modes get several texts, so a delete that mixed up the modes, or counted across them,
  // would show in the values and not just in the counts.
  for (const char* pattern : {"zero", "one", "two"}) AddText(document, kSmall, {{"additional_text", pattern}});
  for (const char* pattern : {"big zero", "big one"}) AddText(document, kLarge, {{"additional_text", pattern}});
  AddPicture(document, kSmall);

  DeleteItem(document, Text(1));
  EXPECT_EQ(document.CountVariable("additional_text_id_small"), 2);
  EXPECT_EQ(document.GetVariable("additional_text_small", 0), "zero");
  EXPECT_EQ(document.GetVariable("additional_text_small", 1), "two");
  // The ids have to follow the positions without a gap: "two" had id 2 and takes 1 once "one" is
  // gone.
  EXPECT_EQ(document.GetVariable("additional_text_id_small", 1), "1");
  EXPECT_EQ(document.CountVariable("additional_textx_small"), 2) << "every key of the item goes";
  EXPECT_EQ(document.CountVariable("additional_text_id_large"), 2);
  EXPECT_EQ(document.GetVariable("additional_text_large", 1), "big one");
  EXPECT_EQ(document.CountVariable("additional_image_id_small"), 1) << "pictures are another family";
}

// An item has two limit keys, one in pixels and one in characters, and the kind read back depends
// on which of them holds a value.
TEST(ItemOperations, EditTextRoundTripsBothLimitKinds) {
  ThemeVariables document;
  AddText(document, kSmall, {{"additional_text", "Mail %u%"}, {"additional_text_max_stringwidth", "80"}});
  texts::CaptionEdit edit = ReadCaption(document, Text(0));
  EXPECT_EQ(edit.pattern, "Mail %u%");
  EXPECT_EQ(edit.limit, "80");
  EXPECT_EQ(edit.kind, texts::LimitKind::Pixels);

  // Writing a limit of one kind must empty the key of the other. If the 80 pixels stayed beside
  // the 12 characters, the next read could not tell which kind was meant.
  edit.kind = texts::LimitKind::Characters;
  edit.limit = "12";
  edit.pattern = "New %S1%";
  WriteCaption(document, Text(0), edit);
  EXPECT_EQ(document.GetVariable("additional_text_small"), "New %S1%");
  EXPECT_EQ(document.GetVariable("additional_text_max_stringlength_small"), "12");
  EXPECT_EQ(document.GetVariable("additional_text_max_stringwidth_small"), "");
  edit = ReadCaption(document, Text(0));
  EXPECT_EQ(edit.kind, texts::LimitKind::Characters);
  EXPECT_EQ(edit.limit, "12");

  // An item made before the limit keys existed gets them.
  ThemeVariables old;
  old.AddVariable("additional_text_id_small", "0");
  old.AddVariable("additional_text_small", "x");
  // The pixel limit is the one in use, but the character key is created too, so both keys keep one
  // occurrence per item.
  WriteCaption(old, Text(0), {"y", "90", texts::LimitKind::Pixels});
  EXPECT_EQ(old.GetVariable("additional_text_max_stringwidth_small"), "90");
  EXPECT_EQ(old.CountVariable("additional_text_max_stringlength_small"), 1);
}

TEST(ItemOperations, EditTextOfAMailboxRowWritesItsPatternAndMaxLength) {
  ThemeVariables document;
  document.AddVariable("unread_text_large", "%u% new");
  document.AddVariable("unread_maxlength_large", "5");
  // Mailbox rows keep their pattern and limit in keys named by a stem, here "unread_", instead of
  // the item keys. Their limit key is the maximum length, so the edit is written back as
  // Characters.
  const MenuTarget unread{okUnread, 0, GadgetMode::Undocked};
  texts::CaptionEdit edit = ReadCaption(document, unread);
  EXPECT_EQ(edit.pattern, "%u% new");
  EXPECT_EQ(edit.limit, "5");
  WriteCaption(document, unread, {"%u% unread", "9", texts::LimitKind::Characters});
  EXPECT_EQ(document.GetVariable("unread_text_large"), "%u% unread");
  EXPECT_EQ(document.GetVariable("unread_maxlength_large"), "9");
}

TEST(ItemOperations, SelectPictureStoresThePathAndAsksAboutAnimationOnlyWhenItMatters) {
  struct Case {
    const char* animBefore;
    const char* path;
    bool answer;
    bool asked;
    const char* animAfter;
  };
  // The question is asked for a GIF, in either spelling of the extension, if the picture is not
  // animated yet. An already animated picture stays so without being asked, even though the answer
  // here would be no. Any other file type sets the flag to "false" unasked, even if the answer
  // would be yes.
  const Case cases[] = {
      {"false", "img/anim.GIF", true, true, "true"}, {"false", "a.gif", false, true, "false"},
      {"true", "a.gif", false, false, "true"},       {"true", "pics/still.png", false, false, "false"},
      {"false", "b.png", true, false, "false"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    ThemeVariables document;
    AddPicture(document, kSmall, {{"additional_imageanim", c.animBefore}});
    // The callback records that it ran, because the outcome alone cannot tell a question answered
    // with no from one that was never put.
    bool asked = false;
    SetPicture(document, Picture(0), c.path, [&] {
      asked = true;
      return c.answer;
    });
    EXPECT_EQ(asked, c.asked);
    EXPECT_EQ(document.GetVariable("additional_imageurl_small"), QString(c.path));  // file names keep their case
    EXPECT_EQ(document.GetVariable("additional_imageanim_small"), c.animAfter);
  }
}

TEST(ItemOperations, FormatOfATextWritesItsFourKeysKeepingTheFontNameAsSpelt) {
  ThemeVariables document;
  // The size has a unit and the name has capitals: the size must be read as the number 14, and the
  // name must survive a write that does not change it.
  AddText(document, kSmall, {{"additional_text_font", "Some Foreign Font"}, {"additional_text_fontsize", "14px"}});
  flyout::TFontChoice choice = ReadFormat(document, Text(0));
  EXPECT_EQ(choice.name, "Some Foreign Font");
  EXPECT_EQ(choice.size, 14);
  EXPECT_EQ(choice.color, "ffffff");
  EXPECT_EQ(choice.hAlign, "left");
  EXPECT_EQ(choice.newMailColor, "") << "texts have no new-mail colour";
  const flyout::FontPickerUse use = FormatUse(okText);
  EXPECT_FALSE(use.newMailColor || use.errorColor || use.setToAll || use.clear);

  // Colour and alignment are given with capitals to show that they come back in lower case, while
  // the font name keeps its spelling.
  choice.size = 20;
  choice.color = "FF8000";
  choice.hAlign = "Center";
  ASSERT_TRUE(WriteFormat(document, Text(0), choice));
  // StoredValue shows the name as spelt. GetVariable would not do for this, since it gives "DejaVu
  // Sans" back as "dejavu sans" in the mailbox row case further down.
  EXPECT_EQ(StoredValue(document, "additional_text_font_small", 0), "Some Foreign Font");
  EXPECT_EQ(document.GetVariable("additional_text_fontsize_small"), "20");
  EXPECT_EQ(document.GetVariable("additional_text_fontcolor_small"), "ff8000");
  EXPECT_EQ(document.GetVariable("additional_text_align_small"), "center");

  flyout::TFontChoice cancelled;
  cancelled.cancelled = true;
  // A cancelled choice reports false and leaves the document alone, so the size is still the 20
  // written before.
  EXPECT_FALSE(WriteFormat(document, Text(0), cancelled));
  EXPECT_EQ(document.GetVariable("additional_text_fontsize_small"), "20");
}

TEST(ItemOperations, FormatOfAMailboxRowWritesItsGroupOrAllThree) {
  const char* const stems[] = {"caption_", "unread_", "total_"};
  // Every key starts as "old", so a group that should not be written can be recognised by the
  // value it still has.
  const auto makeTheme = [&](ThemeVariables& document) {
    for (const char* stem : stems)
      for (const char* name : {"font", "fontsize", "fontcolor", "newitemcolor", "errorcolor", "align"})
        document.AddVariable(QString(stem) + name + "_small", "old");
  };
  flyout::TFontChoice choice;
  choice.name = "DejaVu Sans";
  choice.size = 11;
  choice.color = "112233";
  choice.newMailColor = "445566";
  choice.errorColor = "778899";
  choice.hAlign = "Right";

  ThemeVariables unreadOnly;
  makeTheme(unreadOnly);
  EXPECT_TRUE(FormatUse(okOtherUnread).newMailColor);
  EXPECT_FALSE(FormatUse(okOtherUnread).setToAll);
  // The row index 1 does not choose an occurrence: each of these keys exists once, and that one is
  // written.
  ASSERT_TRUE(WriteFormat(unreadOnly, {okOtherUnread, 1, GadgetMode::Docked}, choice));
  EXPECT_EQ(unreadOnly.GetVariable("unread_errorcolor_small"), "778899");
  EXPECT_EQ(unreadOnly.GetVariable("caption_font_small"), "old");
  EXPECT_EQ(unreadOnly.GetVariable("total_font_small"), "old");

  ThemeVariables all;
  makeTheme(all);
  // With setToAll the same choice goes to the caption, unread and total groups, whichever stem the
  // target has. Above, the flag was off and just the unread group changed. The font dialog offers
  // it for captions but not for unread rows.
  choice.setToAll = true;
  EXPECT_TRUE(FormatUse(okOtherCaption).setToAll);
  ASSERT_TRUE(WriteFormat(all, {okOtherCaption, 1, GadgetMode::Docked}, choice));
  for (const char* stem : stems) {
    SCOPED_TRACE(stem);
    EXPECT_EQ(all.GetVariable(QString(stem) + "font_small"), "dejavu sans");
    EXPECT_EQ(all.GetVariable(QString(stem) + "fontsize_small"), "11");
    EXPECT_EQ(all.GetVariable(QString(stem) + "newitemcolor_small"), "445566");
    EXPECT_EQ(all.GetVariable(QString(stem) + "align_small"), "right");
  }
}

TEST(ItemOperations, FlagsToggleAndCreateTheirKey) {
  ThemeVariables document;
  // There is no floating key at first, which reads as not floating. The first toggle creates it,
  // and the second stores "false" instead of removing it.
  document.AddVariable("additional_text_id_small", "0");
  EXPECT_FALSE(IsFloating(document, Text(0)));
  ToggleFloating(document, Text(0));
  EXPECT_EQ(document.GetVariable("additional_text_floating_small"), "true");
  EXPECT_TRUE(IsFloating(document, Text(0)));
  ToggleFloating(document, Text(0));
  EXPECT_EQ(document.GetVariable("additional_text_floating_small"), "false");

  AddPicture(document, kSmall);
  ToggleAnimate(document, Picture(0));
  EXPECT_TRUE(IsAnimated(document, Picture(0)));
  ToggleAnimate(document, Text(0));  // not a picture: nothing
  EXPECT_EQ(document.CountVariable("additional_imageanim_small"), 1);
}

TEST(ItemOperations, LinkToMailboxEndsReplicationAndIsReadBack) {
  ThemeVariables document;
  AddPicture(document, kSmall, {{"additional_image_replicate", "yes"}});
  // A link and a replication exclude each other, so setting a link has to clear the replicate
  // value, just as replicating clears the link.
  LinkToMailbox(document, Picture(0), 2, kGadget);
  EXPECT_EQ(document.GetVariable("additional_image_replicate_small"), "");
  EXPECT_EQ(document.GetVariable("additional_image_mailboxref_small"), "2");
  EXPECT_EQ(MailboxLink(document, Picture(0)), 2);
  // -1 stands for no link. It is stored as an empty value, and an empty value is read back as -1.
  LinkToMailbox(document, Picture(0), -1, kGadget);
  EXPECT_EQ(document.GetVariable("additional_image_mailboxref_small"), "");
  EXPECT_EQ(MailboxLink(document, Picture(0)), -1);

  // Three mailboxes give four choices: clearing comes first, then mailboxes 0 to 2, so the choice
  // at position i links to mailbox i - 1.
  const std::vector<LinkChoice> choices = LinkChoices(3);
  ASSERT_EQ(choices.size(), 4u);
  EXPECT_EQ(choices[0].text, "Clear Link");
  EXPECT_EQ(choices[0].link, -1);
  EXPECT_EQ(choices[3].text, "Link to mailbox 2");
  EXPECT_EQ(choices[3].link, 2);
}

TEST(ItemOperations, OneCountRowAlwaysStaysShown) {
  MailboxRowsShown rows;
  rows.Resize(2);
  ToggleUnreadRow(rows, 1);
  EXPECT_FALSE(rows.ShowUnread[1]);
  EXPECT_TRUE(rows.ShowTotal[1]);
  // The unread row of mailbox 1 is already hidden. Hiding its total row as well would leave the
  // mailbox with no count, so the unread row is switched on again. Mailbox 0 is not touched.
  ToggleTotalRow(rows, 1);
  EXPECT_FALSE(rows.ShowTotal[1]);
  EXPECT_TRUE(rows.ShowUnread[1]) << "hiding the last shown row brings the other back";
  EXPECT_TRUE(rows.ShowUnread[0] && rows.ShowTotal[0]);
  ToggleUnreadRow(rows, 5);  // no such mailbox: nothing

  SampleCounts counts = SampleCounts::Fixed(2);
  std::mt19937 random(7);
  bool changed = false;
  // Mailbox 1 starts with 10 unread of 131. A random draw may happen to hit the same numbers, so
  // up to five draws are allowed before the lack of a change counts as a failure.
  for (int round = 0; round < 5 && !changed; ++round) {
    SetAmounts(counts, 1, random);
    changed = counts.SampleUnread[1] != 10 || counts.SampleTotal[1] != 131;
    EXPECT_LE(counts.SampleUnread[1], kMaxSampleCount);
    EXPECT_GE(counts.SampleTotal[1], 0);
  }
  EXPECT_TRUE(changed);
  // New amounts are drawn for the mailbox asked for; mailbox 0 keeps its 3.
  EXPECT_EQ(counts.SampleUnread[0], 3);
}

TEST(ItemOperations, EntriesOfferedPerKind) {
  struct Case {
    ObjectKind kind;
    // The position in the string is the enum value, so an entry inserted into MenuEntry shifts
    // every string here. A string that is one letter short would read its closing zero as
    // "offered".
    const char* offered;  // one letter per entry in MenuEntry order, '-' for hidden
  };
  // E S A F O D R B G W P C L  (EditText, SelectPicture, Animate, Floating, Format, Delete,
  // Replicate, AnchorBottom, AnchorRight, Show, Properties, Conditions, Link)
  const Case cases[] = {
      {okText, "E--FODRBG-PCL"},         {okPicture, "-SA--DRBG-PCL"},    {okCaption, "E---O----WP--"},
      {okUnread, "E---O----WP--"},       {okTotal, "E---O----WP--"},      {okOtherCaption, "----O----WP--"},
      {okOtherUnread, "----O----WP--"},  {okOtherTotal, "----O----WP--"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    // Link is taken as the last entry. One added after it would go unchecked until this bound and
    // the strings are extended.
    for (int entry = 0; entry <= static_cast<int>(MenuEntry::Link); ++entry)
      EXPECT_EQ(IsOffered(static_cast<MenuEntry>(entry), c.kind, false), c.offered[entry] != '-') << entry;
  }
  EXPECT_FALSE(IsOffered(MenuEntry::Link, okText, true)) << "a replicated item has no link entry";
}

}  // namespace
}  // namespace kestrine::canvas
