/*
 * Checks how an ItemList decides which items are visible and which value its entries display. The
 * tests build a Theme from key and value pairs, register items by name against a snapshot of it,
 * and then change the mailbox count, the mode or the redraw switch. Visibility has two writers,
 * the author's toggle and the mailbox count, and the tests pin down which one wins. The change
 * listener is called when FinishRegistering closes a render, not while items are being registered.
 */
#include <gtest/gtest.h>

#include "designer/render/item_list.h"
#include "tests/designer/render/theme_fixture.h"

namespace kestrine::canvas {
namespace {

using testing::Theme;

// Keys repeat on purpose: the n-th occurrence belongs to the n-th text or image. Text 0 refers to
// mailbox 3, text 1 has -1 and so refers to none, and the image's reference has no digits.
Theme LinkedTexts() {
  return Theme({{"additional_text_id_small", "0"}, {"additional_text_small", "linked"},
                {"additional_text_mailboxref_small", "3"},
                {"additional_text_id_small", "1"}, {"additional_text_small", "free"},
                {"additional_text_mailboxref_small", "-1"},
                {"additional_image_id_small", "0"}, {"additional_imageurl_small", "Logo.png"},
                {"additional_image_mailboxref_small", "x"}});
}

// The order of names fixes the entry indices that ToggleShown takes: caption is 0,
// additionaltext_0 is 1, additionaltext_1 is 2 and additionalimage_0 is 3.
void RegisterAll(ItemList& items, const ThemeSnapshot& variables, int count) {
  for (const char* name : {"caption", "additionaltext_0", "additionaltext_1", "additionalimage_0"}) {
    items.RegisterItem(QString::fromUtf8(name), variables, GadgetMode::Docked, count);
  }
}

TEST(ItemList, LinkedItemFollowsTheMailboxCountWhateverTheAuthorToggled) {
  Theme theme = LinkedTexts();
  const ThemeSnapshot variables = theme.Snapshot();
  ItemList items;
  RegisterAll(items, variables, 3);
  EXPECT_FALSE(items.IsItemVisible(QStringLiteral("additionaltext_0")));  // mailbox 3 of 0..2
  // Mailboxes count from 0, so reference 3 needs a count of at least 4.
  items.RefreshItemList(variables, GadgetMode::Docked, 4);
  EXPECT_TRUE(items.IsItemVisible(QStringLiteral("additionaltext_0")));
  items.ToggleShown(1);  // the author hides it by hand
  items.RefreshItemList(variables, GadgetMode::Docked, 2);
  EXPECT_FALSE(items.IsItemVisible(QStringLiteral("additionaltext_0")));
  items.ToggleShown(1);  // and shows it again while it is hidden for the count
  EXPECT_TRUE(items.IsItemVisible(QStringLiteral("additionaltext_0")));
  items.ToggleShown(1);
  // The last toggle hid the item, yet 3 < 4 shows it again: for a linked item each refresh
  // overwrites the toggle.
  items.RefreshItemList(variables, GadgetMode::Docked, 4);
  EXPECT_TRUE(items.IsItemVisible(QStringLiteral("additionaltext_0")));
}

TEST(ItemList, UnlinkedItemKeepsTheAuthorsChoice) {
  Theme theme = LinkedTexts();
  const ThemeSnapshot variables = theme.Snapshot();
  ItemList items;
  RegisterAll(items, variables, 2);
  ASSERT_EQ(items.Entries()[2].name, QStringLiteral("additionaltext_1"));
  // Text 1 has no mailbox to follow, so this one toggle must survive the refreshes below,
  // including the one with no mailboxes.
  items.ToggleShown(2);
  for (int count : {0, 5, 1}) {
    items.RefreshItemList(variables, GadgetMode::Docked, count);
    EXPECT_FALSE(items.IsItemVisible(QStringLiteral("additionaltext_1"))) << count;
  }
  // A link without digits reads 0: hidden only while no mailbox is drawn.
  items.RefreshItemList(variables, GadgetMode::Docked, 1);
  EXPECT_TRUE(items.IsItemVisible(QStringLiteral("additionalimage_0")));
  items.RefreshItemList(variables, GadgetMode::Docked, 0);
  EXPECT_FALSE(items.IsItemVisible(QStringLiteral("additionalimage_0")));
}

TEST(ItemList, EntriesShowTheCurrentModesValues) {
  Theme theme({{"additional_text_small", "Docked %u%"}, {"additional_text_large", "Undocked"},
               {"additional_imageurl_small", "pics/Frame.PNG"}});
  const ThemeSnapshot variables = theme.Snapshot();
  ItemList items;
  for (const char* name : {"unread", "additionaltext_0", "additionalimage_0"}) {
    items.RegisterItem(QString::fromUtf8(name), variables, GadgetMode::Docked, 2);
  }
  ASSERT_EQ(items.Entries().size(), 3u);
  // With no text or picture key behind it, an item such as unread displays its own name.
  EXPECT_EQ(items.Entries()[0].value, QStringLiteral("unread"));
  EXPECT_EQ(items.Entries()[1].value, QStringLiteral("Docked %u%"));
  // Picture paths are displayed in lower case, while the text above keeps its capitals.
  EXPECT_EQ(items.Entries()[2].value, QStringLiteral("pics/frame.png"));
  items.RefreshItemList(variables, GadgetMode::Undocked, 2);
  EXPECT_EQ(items.Entries()[1].value, QStringLiteral("Undocked"));
  // The theme has no large picture key, so the value becomes empty instead of keeping the docked
  // one.
  EXPECT_EQ(items.Entries()[2].value, QString());
}

TEST(ItemList, SuspendedRedrawRegistersNothingAndHidesEverything) {
  Theme theme({});
  const ThemeSnapshot variables = theme.Snapshot();
  ItemList items;
  items.RegisterItem(QStringLiteral("caption"), variables, GadgetMode::Docked, 2);
  items.SetPeriodicRedrawRunning(false);
  // This call is dropped, not postponed: total stays out of the list, while caption, registered
  // earlier, is only hidden and returns with the switch.
  items.RegisterItem(QStringLiteral("total"), variables, GadgetMode::Docked, 2);
  EXPECT_EQ(items.Entries().size(), 1u);
  EXPECT_FALSE(items.IsItemVisible(QStringLiteral("caption")));
  EXPECT_FALSE(items.IsItemVisible(QStringLiteral("total")));
  items.SetPeriodicRedrawRunning(true);
  EXPECT_TRUE(items.IsItemVisible(QStringLiteral("caption")));
  // Registering a known name again adds nothing.
  items.RegisterItem(QStringLiteral("caption"), variables, GadgetMode::Docked, 2);
  EXPECT_EQ(items.Entries().size(), 1u);
}

TEST(ItemList, ARenderOfNewItemsRefreshesTheListAndTellsItOnce) {
  Theme before({{"additional_text_small", "old"}, {"additional_text_small", "second"}});
  ItemList items;
  int told = 0;
  items.SetChangeListener([&told] { ++told; });
  items.RegisterItem(QStringLiteral("additionaltext_0"), before.Snapshot(), GadgetMode::Docked, 2);
  items.FinishRegistering(before.Snapshot(), GadgetMode::Docked, 2);
  ASSERT_EQ(told, 1);
  // The next render meets a changed first text and a new second one: both entries follow.
  Theme after({{"additional_text_small", "new"}, {"additional_text_small", "second"}});
  const ThemeSnapshot variables = after.Snapshot();
  items.RegisterItem(QStringLiteral("additionaltext_1"), variables, GadgetMode::Docked, 2);
  // A known name adds no entry, and entries keep the order of first registration. So
  // additionaltext_0 stays at index 0 although additionaltext_1 came first in this render.
  items.RegisterItem(QStringLiteral("additionaltext_0"), variables, GadgetMode::Docked, 2);
  EXPECT_EQ(told, 1) << "nobody is told before the render ends";
  items.FinishRegistering(variables, GadgetMode::Docked, 2);
  EXPECT_EQ(told, 2);
  EXPECT_EQ(items.Entries()[0].value, QStringLiteral("new"));
  EXPECT_EQ(items.Entries()[1].value, QStringLiteral("second"));
  // A render that registers nothing new leaves the list alone.
  items.FinishRegistering(variables, GadgetMode::Docked, 2);
  EXPECT_EQ(told, 2);
}

}  // namespace
}  // namespace kestrine::canvas
