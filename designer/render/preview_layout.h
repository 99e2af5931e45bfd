#pragma once
// Where the preview puts things: gadget size, mailbox blocks and rows, anchors and text shifts.
//
// Automatic positioning stacks the mailboxes from (firstmailboxX, firstmailboxY): each block is a
// caption row, an unread row and a total row, then the gap. `keepsize` says what a hidden count
// row leaves behind: "fix" keeps its space, "center" keeps it and centres the block's rows in it,
// "stack" closes it up. Manual positioning reads every row's position from its own keys.
#include <QSize>
#include <QString>

#include <vector>

#include "designer/render/theme_snapshot.h"

namespace kestrine::canvas {

enum class GadgetMode { Docked = 0, Undocked = 1 };

// "_small" for the docked gadget, "_large" for the undocked one.
QString ModeSuffix(GadgetMode mode);

enum class KeepSize { Fix, Stack, Center, Other };
KeepSize ReadKeepSize(const QString& value);

// Row numbers of a mailbox block.
enum MailboxRow { kCaptionRow = 0, kUnreadRow = 1, kTotalRow = 2 };

// Which count rows each sample mailbox shows; never both hidden for one mailbox.
struct MailboxRowsShown {
  std::vector<bool> ShowUnread;
  std::vector<bool> ShowTotal;
  bool Unread(int mailbox) const;
  bool Total(int mailbox) const;
  void Resize(int count);  // new mailboxes show both rows
};

class PreviewLayout {
 public:
  PreviewLayout(const ThemeSnapshot& variables, GadgetMode mode, int mailboxCount, const MailboxRowsShown& shown);

  bool Automatic() const { return m_automatic; }
  int MailboxCount() const { return m_count; }
  KeepSize Keep() const { return m_keep; }

  // The size the background is chosen or generated for.
  QSize GadgetSize() const;
  // Top of mailbox i's block (automatic positioning).
  int BlockTop(int mailbox) const;
  // How far a "center" block moves its rows down to centre them in a hidden row's space.
  int CenterShift(int mailbox) const;
  // The row's reference position before offsets and in-block shifts.
  int MailboxRowX(int mailbox, int row) const;
  int MailboxRowY(int mailbox, int row) const;
  // The row's top and its left edge before alignment.
  int RowTop(int mailbox, int row) const;
  int RowLeft(int mailbox, int row) const;

 private:
  int Pitch(int mailbox) const;
  int ShownRowHeight(int mailbox) const;
  int HiddenRowHeight(int mailbox) const;
  bool OneRowHidden(int mailbox) const;
  bool KeepsHiddenRowSpace() const { return m_keep == KeepSize::Fix || m_keep == KeepSize::Center; }
  int ManualPosition(const char* axis, int mailbox, int row) const;

  const ThemeSnapshot& m_variables;
  QString m_suffix;
  GadgetMode m_mode;
  int m_count;
  const MailboxRowsShown& m_shown;
  bool m_automatic;
  KeepSize m_keep;
  int m_header, m_unread, m_total, m_gap;
  int m_firstX, m_firstY;
  std::vector<int> m_blockTops;  // Y(0) .. Y(n)
};

// Left-edge shift of a mailbox row of width w for its alignment value.
int RowAlignShift(const QString& align, int width);
// Left-edge shift of an additional text of width w and stored font size P pixels.
int AdditionalTextShift(const QString& align, int fontSizePixels, int width);
// The extra left move every additional text gets: Round(P × 0.15).
int AdditionalTextIndent(int fontSizePixels);
// Font sizes are stored in pixels and drawn at Round(size × 0.73) points.
int FontPointSize(int fontSizePixels);

// An item's position after its anchor; any non-empty replicate value disables the anchor.
struct ItemPosition {
  int x;
  int y;
};
ItemPosition ApplyAnchor(ItemPosition stored, const QString& anchor, const QString& replicate, QSize gadget);

// The background candidate nearest to the gadget size (sum of the width and height distances),
// the earliest on a tie; -1 when the mode has no candidate.
int NearestBackground(const ThemeSnapshot& variables, GadgetMode mode, QSize gadget);

}  // namespace kestrine::canvas
