/*
 * Decides from a table of bit masks whether a menu entry applies to a kind of object, with one
 * extra rule for replicated items.
 */
#include "designer/editing/menu_offer.h"

namespace kestrine::canvas {
namespace {

constexpr unsigned Bit(ObjectKind kind) { return 1u << kind; }

constexpr unsigned kItems = Bit(okText) | Bit(okPicture);
// Unlike Format and Show, which take this whole mask, EditText names its three row kinds singly
// and so leaves out the okOther ones.
constexpr unsigned kRows = Bit(okCaption) | Bit(okUnread) | Bit(okTotal) | Bit(okOtherCaption) | Bit(okOtherUnread) |
                           Bit(okOtherTotal);

struct Offer {
  MenuEntry entry;
  unsigned kinds;
};

constexpr Offer kOffers[] = {
    {MenuEntry::EditText, Bit(okText) | Bit(okCaption) | Bit(okUnread) | Bit(okTotal)},
    {MenuEntry::SelectPicture, Bit(okPicture)},
    {MenuEntry::Animate, Bit(okPicture)},
    {MenuEntry::Floating, Bit(okText)},
    {MenuEntry::Format, Bit(okText) | kRows},
    {MenuEntry::Delete, kItems},
    {MenuEntry::Replicate, kItems},
    {MenuEntry::AnchorBottom, kItems},
    {MenuEntry::AnchorRight, kItems},
    {MenuEntry::Show, kRows},
    {MenuEntry::Properties, kItems | kRows},
    {MenuEntry::Conditions, kItems},
    {MenuEntry::Link, kItems},
};

}  // namespace

bool IsOffered(MenuEntry entry, ObjectKind kind, bool replicated) {
  // Must come before Bit(kind), since shifting by a negative or too large value is undefined. A
  // new kind outside this range is offered nothing.
  if (kind < okText || kind > okOtherTotal) return false;
  if (entry == MenuEntry::Link && replicated) return false;
  for (const Offer& offer : kOffers)
    if (offer.entry == entry) return (offer.kinds & Bit(kind)) != 0;
  return false;
}

}  // namespace kestrine::canvas
