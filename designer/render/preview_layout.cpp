/*
 * Computes preview geometry from theme variables without drawing anything. The PreviewLayout
 * constructor reads the mode's settings and works out the top of each mailbox block in advance;
 * RowTop and RowLeft then build on those tops, or on stored positions when positioning is manual.
 * GadgetSize and Pitch apply the same rule for hidden rows, so blocks and gadget height agree. The
 * free functions cover alignment, font sizes, anchors and the choice of background.
 */
#include "designer/render/preview_layout.h"

#include <cmath>
#include <cstdlib>

#include "designer/model/lenient_number.h"

namespace kestrine::canvas {
namespace {

const char* RowName(int row) {
  switch (row) {
    case kUnreadRow: return "unread";
    case kTotalRow: return "total";
    default: return "caption";
  }
}

}  // namespace

QString ModeSuffix(GadgetMode mode) {
  return mode == GadgetMode::Undocked ? QStringLiteral("_large") : QStringLiteral("_small");
}

KeepSize ReadKeepSize(const QString& value) {
  if (value == u"fix") return KeepSize::Fix;
  if (value == u"stack") return KeepSize::Stack;
  if (value == u"center") return KeepSize::Center;
  return KeepSize::Other;
}

bool MailboxRowsShown::Unread(int mailbox) const {
  // A mailbox outside the list counts as showing the row, so a list shorter than the mailbox count
  // hides nothing.
  return mailbox < 0 || static_cast<std::size_t>(mailbox) >= ShowUnread.size() || ShowUnread[mailbox];
}

bool MailboxRowsShown::Total(int mailbox) const {
  return mailbox < 0 || static_cast<std::size_t>(mailbox) >= ShowTotal.size() || ShowTotal[mailbox];
}

// Flags of mailboxes that remain are kept; shrinking drops the rest, and a negative count empties
// both lists.
void MailboxRowsShown::Resize(int count) {
  const auto size = static_cast<std::size_t>(std::max(count, 0));
  ShowUnread.resize(size, true);
  ShowTotal.resize(size, true);
}

// The snapshot and the shown flags are held by reference and must outlive the layout. Block tops
// are computed once here, so later changes to the flags would not move them: build a new layout
// instead.
PreviewLayout::PreviewLayout(const ThemeSnapshot& variables, GadgetMode mode, int mailboxCount,
                             const MailboxRowsShown& shown)
    : m_variables(variables),
      m_suffix(ModeSuffix(mode)),
      m_mode(mode),
      m_count(std::max(mailboxCount, 0)),
      m_shown(shown),
      m_automatic(variables.Get(u"positionmethod") == u"automatic"),
      m_keep(ReadKeepSize(variables.Get(QString(QLatin1String("keepsize") + m_suffix)))),
      m_header(variables.Number(QString(QLatin1String("mailboxrowadd_header") + m_suffix))),
      m_unread(variables.Number(QString(QLatin1String("mailboxrowadd_unread") + m_suffix))),
      m_total(variables.Number(QString(QLatin1String("mailboxrowadd_total") + m_suffix))),
      m_gap(variables.Number(QString(QLatin1String("mailboxspace") + m_suffix))),
      m_firstX(variables.Number(QString(QLatin1String("firstmailboxX") + m_suffix))),
      m_firstY(variables.Number(QString(QLatin1String("firstmailboxY") + m_suffix))) {
  m_blockTops.reserve(m_count + 1);
  int top = m_firstY;
  // Runs one past the last mailbox, so the final entry is the top a further block would have. With
  // firstmailboxY 10, header 20, both count rows 16 and gap 5, the pitch is 57 and two mailboxes
  // give 10, 67 and 124.
  for (int k = 0; k <= m_count; ++k) {
    m_blockTops.push_back(top);
    top += Pitch(k);
  }
}

bool PreviewLayout::OneRowHidden(int mailbox) const { return !m_shown.Unread(mailbox) || !m_shown.Total(mailbox); }

int PreviewLayout::ShownRowHeight(int mailbox) const {
  return m_shown.Unread(mailbox) ? m_unread : m_total;
}

int PreviewLayout::HiddenRowHeight(int mailbox) const {
  // Meaningful only when exactly one count row is hidden, so CenterShift checks OneRowHidden
  // first.
  return m_shown.Unread(mailbox) ? m_total : m_unread;
}

int PreviewLayout::Pitch(int mailbox) const {
  int rows = m_unread + m_total;
  // A hidden row keeps its space with "fix" and "center"; "stack" (and any value that names no
  // rule) closes it up, which keeps the pitch in step with the gadget height.
  if (OneRowHidden(mailbox) && !KeepsHiddenRowSpace()) rows = ShownRowHeight(mailbox);
  return m_header + m_gap + rows;
}

QSize PreviewLayout::GadgetSize() const {
  const QString width = m_mode == GadgetMode::Undocked ? QStringLiteral("large_width") : QStringLiteral("small_width");
  const QString height =
      m_mode == GadgetMode::Undocked ? QStringLiteral("large_height") : QStringLiteral("small_height");
  // Manual sizes are stored per mailbox count: two docked mailboxes read
  // "gadget_manual_width_2_small".
  if (!m_automatic) {
    const QString count = QString::number(m_count);
    return {m_variables.Number(QString(QLatin1String("gadget_manual_width_") + count + m_suffix)),
            m_variables.Number(QString(QLatin1String("gadget_manual_height_") + count + m_suffix))};
  }
  int rows = 0;
  for (int k = 0; k < m_count; ++k) {
    rows += m_header;
    if (m_shown.Unread(k) || KeepsHiddenRowSpace()) rows += m_unread;
    if (m_shown.Total(k) || KeepsHiddenRowSpace()) rows += m_total;
  }
  // The stored height is the part around the mailboxes. With height 30, header 20, both count rows
  // 16 and gap 5, two full mailboxes give 30 + 104 + 5 = 139; the gap counts only between blocks.
  return {m_variables.Number(width), m_variables.Number(height) + rows + (m_count - 1) * m_gap};
}

int PreviewLayout::BlockTop(int mailbox) const {
  if (mailbox < 0) return m_firstY;
  // Numbers past the end are clamped to the last entry, the top just below the final block.
  return m_blockTops[std::min(static_cast<std::size_t>(mailbox), m_blockTops.size() - 1)];
}

int PreviewLayout::CenterShift(int mailbox) const {
  if (m_keep != KeepSize::Center || !OneRowHidden(mailbox)) return 0;
  return HalfRoundedEven(HiddenRowHeight(mailbox));
}

int PreviewLayout::ManualPosition(const char* axis, int mailbox, int row) const {
  // Builds a key such as "manualmailbox_positionx_unread_small", with the mailbox number as index
  // into its values.
  return m_variables.Number(
      QString(QStringLiteral("manualmailbox_position%1_%2").arg(QLatin1String(axis), QLatin1String(RowName(row))) +
              m_suffix),
      mailbox);
}

int PreviewLayout::MailboxRowX(int mailbox, int row) const {
  return m_automatic ? m_firstX : ManualPosition("x", mailbox, row);
}

int PreviewLayout::MailboxRowY(int mailbox, int row) const {
  return m_automatic ? BlockTop(mailbox) : ManualPosition("y", mailbox, row);
}

int PreviewLayout::RowTop(int mailbox, int row) const {
  const int y = MailboxRowY(mailbox, row);
  // Manual positions are final: no header height or centring is added.
  if (!m_automatic) return y;
  const bool unreadShown = m_shown.Unread(mailbox);
  const bool totalShown = m_shown.Total(mailbox);
  switch (row) {
    case kUnreadRow:
      // The same half-row shift that CenterShift gives the caption, so caption and unread row move
      // down together.
      return y + m_header + (!totalShown && m_keep == KeepSize::Center ? HalfRoundedEven(m_total) : 0);
    case kTotalRow:
      // With header 20 and unread height 16, the total row sits 36 below y when unread is shown.
      // When unread is hidden, "fix" still gives 36, "center" 28, and "stack" or an unknown value
      // 20.
      if (unreadShown) return y + m_header + m_unread;
      if (m_keep == KeepSize::Fix) return y + m_header + m_unread;
      if (m_keep == KeepSize::Center) return y + m_header + HalfRoundedEven(m_unread);
      return y + m_header;
    default:
      return y + CenterShift(mailbox);
  }
}

int PreviewLayout::RowLeft(int mailbox, int row) const {
  const int x = MailboxRowX(mailbox, row);
  // Manual rows share the caption's offset; the count rows' own offsets apply to automatic rows.
  const char* offsetRow = m_automatic ? RowName(row) : "caption";
  return x + m_variables.Number(QString(QLatin1String(offsetRow) + QLatin1String("_offset") + m_suffix));
}

int RowAlignShift(const QString& align, int width) {
  // For "right" the stored x is the text's right edge: x 100 and width 40 put the left edge at 60.
  if (align == u"right") return -width;
  if (align == u"center") return -HalfRoundedEven(width);
  return 0;
}

int AdditionalTextShift(const QString& align, int fontSizePixels, int width) {
  const double size = fontSizePixels;
  if (align == u"right") {
    // Truncation makes the first term grow only at each full 60 pixels and vanish below 60. Size
    // 120 and width 50 give 10 - 50 - 50 = -90.
    return RoundHalfEven(std::trunc(size / 60) * 5) - width - RoundHalfEven(size * 0.42);
  }
  if (align == u"center") {
    return RoundHalfEven(std::trunc(size / 60) * 2.5) - HalfRoundedEven(width) - RoundHalfEven(size * 0.21);
  }
  return 0;
}

int AdditionalTextIndent(int fontSizePixels) { return RoundHalfEven(fontSizePixels * 0.15); }

int FontPointSize(int fontSizePixels) { return RoundHalfEven(fontSizePixels * 0.73); }

ItemPosition ApplyAnchor(ItemPosition stored, const QString& anchor, const QString& replicate, QSize gadget) {
  if (!replicate.isEmpty()) return stored;
  ItemPosition placed = stored;
  // An anchored coordinate is a distance from the far edge: in a gadget 200 high, a stored y of 30
  // becomes 170. "bottom+right" passes both tests and flips both axes.
  if (anchor == u"bottom" || anchor == u"bottom+right") placed.y = gadget.height() - stored.y;
  if (anchor == u"right" || anchor == u"bottom+right") placed.x = gadget.width() - stored.x;
  return placed;
}

int NearestBackground(const ThemeSnapshot& variables, GadgetMode mode, QSize gadget) {
  const QString suffix = ModeSuffix(mode);
  const QString url = QLatin1String("background_url") + suffix;
  const QString width = QLatin1String("background_width") + suffix;
  const QString height = QLatin1String("background_height") + suffix;
  int best = -1;
  long long bestDistance = 0;
  for (int i = 0; i < variables.Count(url); ++i) {
    // Widened before subtracting, so extreme theme values cannot overflow an int.
    const long long distance = std::llabs(static_cast<long long>(gadget.width()) - variables.Number(width, i)) +
                               std::llabs(static_cast<long long>(gadget.height()) - variables.Number(height, i));
    // The strict comparison keeps the earliest on a tie: for a 130 x 200 gadget, 130 x 180 and
    // then 120 x 190 are both 20 away, and index 0 stays.
    if (best < 0 || distance < bestDistance) {
      best = i;
      bestDistance = distance;
    }
  }
  return best;
}

}  // namespace kestrine::canvas
