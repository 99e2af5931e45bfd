/*
 * Draws a sample mail flyout, a stack of tables over a background, into one square image and
 * records the rectangle of each drawn cell for hit tests. DrawFlyout paints the background and
 * walks down the tables, repeating a mail table once per sample mail; DrawTable works out the
 * grid, paints the cells and returns the height that places the next table. DrawCellContent then
 * draws buttons, a hatched sample area or aligned text. Fonts, text widths, text images and parsed
 * button values are cached in the renderer across drawings, while the hit areas and sample texts
 * start empty each time. TableHeight and PlaceTables follow the same stacking rules without
 * painting, so a change to those rules has to be made in each of them.
 */
#include "designer/render/flyout_renderer.h"

#include <QPainter>
#include <QPolygon>

#include <algorithm>

#include "designer/model/color_text.h"
#include "designer/model/hex_color.h"
#include "designer/model/lenient_number.h"

namespace kestrine::flyout {
namespace {

using canvas::HexToColor;
using canvas::ReadLenientNumber;
using document::IsHexColor;

const QColor kDottedBorderGrey(136, 136, 136);
const QColor kButtonGrey(170, 170, 170);
const QColor kPreviewHatch(68, 68, 68);
const QColor kAttachmentHatch(102, 102, 102);
constexpr char16_t kPreviewSample[] = u"My mail example.";
constexpr char16_t kAttachmentSample[] = u"Attachment1 (Save)";
constexpr int kMissingButtonImage = 8;  // the size of an image button whose picture is unreadable
// Sizes read from a theme file are drawn at most this large: beyond the surface nothing shows,
// and sums of larger values could overflow.
constexpr int kMaxDrawnSize = 4 * kFlyoutSurfaceSize;
constexpr int kMaxDrawnPointSize = 400;

// A negative size becomes 0, so column edges summed from these values never run backwards.
int DrawnSize(int size) { return std::clamp(size, 0, kMaxDrawnSize); }

// Cells inside another cell's merged area: neither drawn nor hit.
std::vector<std::vector<bool>> CoveredByOthers(const TTable& table) {
  // Indexed [column][row], the same order as table.Cell.
  std::vector<std::vector<bool>> covered(table.ColumnCount(), std::vector<bool>(table.RowCount(), false));
  for (int column = 0; column < table.ColumnCount(); ++column) {
    for (int row = 0; row < table.RowCount(); ++row) {
      const TAdditionalParameters& cell = table.Cell(column, row);
      if (!cell.IsMergeOrigin()) continue;
      // Spans count the extra cells: an origin in column 2 with ColSpan 1 takes columns 2 and 3.
      // Both ends stop at the table's last column and row, so a span that is too large cannot
      // index past the grid. The origin itself stays uncovered and is drawn for the whole area.
      for (int c = column; c <= std::min(column + cell.ColSpan, table.ColumnCount() - 1); ++c)
        for (int r = row; r <= std::min(row + cell.RowSpan, table.RowCount() - 1); ++r)
          if (c != column || r != row) covered[c][r] = true;
    }
  }
  return covered;
}

// The height a row holding a preview area is drawn with: that cell's value; -1 for other rows.
int PreviewRowHeight(const TTable& table, int row) {
  // The leftmost preview cell decides if a row has several. DrawnSize never returns less than 0,
  // so -1 cannot be confused with a preview of height 0.
  for (int column = 0; column < table.ColumnCount(); ++column) {
    const TContentInfo& content = table.Cell(column, row).Content;
    if (content.ContentType == kPreviewArea) return DrawnSize(ReadLenientNumber(content.Value));
  }
  return -1;
}

// A width below 1 stands for the dotted border: the Dense4Pattern brush set here is what
// DrawOutline later paints its bands with. A border colour that is not valid hex falls back to
// black.
QPen CellPen(const TTable& table) {
  if (table.BorderWidth < 1) return QPen(QBrush(kDottedBorderGrey, Qt::Dense4Pattern), 1, Qt::DotLine);
  const QColor color = IsHexColor(table.BorderColorLight) ? HexToColor(table.BorderColorLight) : QColor(Qt::black);
  return QPen(color, table.BorderWidth, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin);
}

// An outline whose pen lies wholly inside the rectangle, as the cells are drawn edge to edge;
// the painter's brush fills what is inside it. The outline is four filled bands, which the
// raster engine draws far faster than a stroke; a dotted border is a band of every other pixel.
void DrawOutline(QPainter& painter, const QRect& rect) {
  const QPen& pen = painter.pen();
  // The band is at least one pixel and at most half the shorter side, rounded up, so opposite
  // bands meet but never leave the rectangle: a pen of 4 in a 10 by 3 cell gives min(4, 5, 2) = 2.
  // Callers pass only rectangles that are not empty.
  const int width = std::min({std::max(pen.width(), 1), (rect.width() + 1) / 2, (rect.height() + 1) / 2});
  const QBrush band = pen.style() == Qt::SolidLine ? QBrush(pen.color()) : pen.brush();
  if (painter.brush().style() != Qt::NoBrush)
    painter.fillRect(rect.adjusted(width, width, -width, -width), painter.brush());
  painter.fillRect(QRect(rect.x(), rect.y(), rect.width(), width), band);
  painter.fillRect(QRect(rect.x(), rect.bottom() - width + 1, rect.width(), width), band);
  painter.fillRect(QRect(rect.x(), rect.y(), width, rect.height()), band);
  painter.fillRect(QRect(rect.right() - width + 1, rect.y(), width, rect.height()), band);
}

// The one-pixel outline of the pixels from (left, top) up to but not including (right, bottom).
void DrawFrame(QPainter& painter, int left, int top, int right, int bottom, const QColor& color) {
  // With left 2 and right 6 the frame covers pixels 2 to 5. It fills with the given colour
  // directly and leaves the painter's pen and brush as they were.
  if (right <= left || bottom <= top) return;
  painter.fillRect(QRect(left, top, right - left, 1), color);
  painter.fillRect(QRect(left, bottom - 1, right - left, 1), color);
  painter.fillRect(QRect(left, top, 1, bottom - top), color);
  painter.fillRect(QRect(right - 1, top, 1, bottom - top), color);
}

// Enough for every distinct text of a crowded flyout; beyond it the texts are shaped afresh.
constexpr qsizetype kMaxShapedTexts = 4096;

QImage Marker(bool pointsDown) {
  QImage image(16, 16, QImage::Format_ARGB32_Premultiplied);
  // A new QImage holds undefined pixels, so it has to be cleared before the arrow is drawn. The
  // side of 16 is also the reason for the 8 subtracted in DrawTable to centre a marker.
  image.fill(Qt::transparent);
  QPainter painter(&image);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(QPen(QColor(120, 0, 0), 1));
  painter.setBrush(QColor(230, 40, 40));
  const QPolygon arrow = pointsDown ? QPolygon({QPoint(2, 3), QPoint(14, 3), QPoint(8, 13)})
                                    : QPolygon({QPoint(3, 2), QPoint(13, 8), QPoint(3, 14)});
  painter.drawPolygon(arrow);
  return image;
}

}  // namespace

const QImage& ColumnMarker() {
  static const QImage marker = Marker(true);
  return marker;
}

const QImage& RowMarker() {
  static const QImage marker = Marker(false);
  return marker;
}

// The font name alone decides: a cell without one takes name, size and colour from the table, even
// if it has a size or colour of its own.
CellFont CellFontOf(const TTable& table, const TAdditionalParameters& cell) {
  if (!cell.Font.Name.isEmpty()) return {cell.Font.Name, cell.Font.Size, cell.Font.Color};
  return {table.FontName, table.FontSize, table.FontColor};
}

int DrawnPointSize(int enteredSize) { return canvas::RoundHalfEven(enteredSize * kFontScale); }

// Needs one height per table. A mail table gets one placement per mail, and none when mails is 0.
// With heights 30 and 50, the second being the mail table, and two mails, the tops are kFlyoutTop,
// then 30 further down, then another 50 + kMailTableGap below that.
std::vector<TablePlacement> PlaceTables(const FlyoutTableList& tables, const std::vector<int>& heights, int mails) {
  std::vector<TablePlacement> placements;
  int y = kFlyoutTop;
  for (std::size_t i = 0; i < tables.size(); ++i) {
    const int index = static_cast<int>(i);
    if (tables[i].TableType != kMailTable) {
      placements.push_back({index, y});
      y += heights[i];
      continue;
    }
    for (int mail = 0; mail < mails; ++mail) {
      placements.push_back({index, y});
      y += heights[i] + kMailTableGap;
    }
  }
  return placements;
}

FlyoutRenderer::FlyoutRenderer() : m_surface(kFlyoutSurfaceSize, kFlyoutSurfaceSize, QImage::Format_RGB32) {}

void FlyoutRenderer::SetThemeFolder(const QString& folder) { m_pictures.SetThemeFolder(folder); }

const FlyoutRenderer::FontEntry& FlyoutRenderer::FontFor(const QString& family, int enteredSize) {
  // The line break keeps the parts of the key apart: without it, family "A1" in size 2 and family
  // "A" in size 12 would share an entry. The key is stored in the entry too, where TextWidth and
  // Sprite use it as the start of their own keys.
  const QString key = family + u'\n' + QString::number(enteredSize);
  if (FontEntry* found = m_fonts.value(key)) return *found;
  QFont font(family);
  // QFont accepts only point sizes above 0, hence the lower limit of 1.
  font.setPointSize(std::clamp(DrawnPointSize(enteredSize), 1, kMaxDrawnPointSize));
  // Measured on an image, as drawn: the same resolution as the surface.
  static const QImage device(1, 1, QImage::Format_RGB32);
  // Each entry has its own heap allocation, so references handed out earlier and the raw pointers
  // in m_fonts stay valid when m_fontStore grows.
  m_fontStore.push_back(std::make_unique<FontEntry>(FontEntry{font, QFontMetrics(font, &device), key}));
  m_fonts.insert(key, m_fontStore.back().get());
  return *m_fontStore.back();
}

int FlyoutRenderer::TextWidth(const FontEntry& font, const QString& text) {
  const QString key = font.key + u'\n' + text;
  const auto found = m_widths.constFind(key);
  if (found != m_widths.cend()) return found.value();
  // The whole cache is dropped at the limit rather than single entries. The width is returned by
  // value, so no caller is left holding something that was cleared.
  if (m_widths.size() >= kMaxShapedTexts) m_widths.clear();
  const int width = font.metrics.horizontalAdvance(text);
  m_widths.insert(key, width);
  return width;
}

// Renders a text once as a transparent image, to be copied for later drawings. The reference
// points into m_sprites and a later call may clear that, so use it before asking for another
// sprite.
const FlyoutRenderer::TextSprite& FlyoutRenderer::Sprite(const FontEntry& font, const QColor& color,
                                                          const QString& text) {
  const QString key = font.key + u'\n' + QString::number(color.rgb(), 16) + u'\n' + text;
  auto found = m_sprites.find(key);
  if (found != m_sprites.end()) return found.value();
  if (m_sprites.size() >= kMaxShapedTexts) m_sprites.clear();
  TextSprite sprite;
  sprite.width = TextWidth(font, text);
  // A little room on the right for glyphs that reach past their advance (italics, overhangs).
  const int slack = font.metrics.maxWidth() / 2 + 1;
  const int width = std::min(sprite.width + slack, kFlyoutSurfaceSize * 2);
  // Both sides are kept at 1 or more because a QImage without pixels is null and cannot be painted
  // on.
  sprite.image = QImage(std::max(width, 1), std::clamp(font.metrics.height(), 1, kFlyoutSurfaceSize),
                        QImage::Format_ARGB32_Premultiplied);
  sprite.image.fill(Qt::transparent);
  QPainter painter(&sprite.image);
  painter.setFont(font.font);
  painter.setPen(color);
  // drawText takes the baseline, so starting at the ascent puts the top of the line at row 0 of
  // the image. DrawText can then treat y as the top of the text.
  painter.drawText(0, font.metrics.ascent(), text);
  // The painter must let go of the image before the sprite is moved into the cache.
  painter.end();
  return m_sprites.insert(key, std::move(sprite)).value();
}

void FlyoutRenderer::DrawText(QPainter& painter, const FontEntry& font, const QColor& color, int x, int y,
                              const QString& text, const QRect& clip) {
  if (text.isEmpty()) return;
  // Clipping is done by cutting the copied part, not with a painter clip. A sprite 50 wide at x 10
  // with a clip over pixels 20 to 49 is copied to 20, from its own columns 10 to 39. Without a
  // valid clip the whole sprite is drawn.
  const QImage& image = Sprite(font, color, text).image;
  QRect target(x, y, image.width(), image.height());
  if (clip.isValid()) target &= clip;
  if (target.isEmpty()) return;
  painter.drawImage(target.topLeft(), image, target.translated(-x, -y));
}

void FlyoutRenderer::DrawTextOnWhite(QPainter& painter, QPoint at, const QString& text, const FontEntry& font,
                                     const QColor& color) {
  // The white box is as wide as the text's advance and hides the hatching behind the sample.
  painter.fillRect(QRect(at, QSize(TextWidth(font, text), font.metrics.height())), Qt::white);
  DrawText(painter, font, color, at.x(), at.y(), text);
}

// The reference lasts until a call with a new value changes m_buttons. GrownRowHeights and
// DrawButtons keep it while they loop, which works because nothing they call in the loop parses
// another value.
const ButtonValue& FlyoutRenderer::Buttons(const QString& value) {
  auto found = m_buttons.find(value);
  if (found != m_buttons.end()) return found.value();
  if (m_buttons.size() >= kMaxShapedTexts) m_buttons.clear();
  return m_buttons.insert(value, ParseButtonValue(value)).value();
}

QString FlyoutRenderer::SampleOf(const QString& pattern) {
  // With real mail each drawing of the mail table shows another message.
  const QString key = m_samples.mail ? QString::number(m_samples.message) + u'\n' + pattern : pattern;
  const auto found = m_sampleTexts.constFind(key);
  if (found != m_sampleTexts.cend()) return found.value();
  const QString text = canvas::FlyoutSampleText(pattern, 0, m_samples);
  m_sampleTexts.insert(key, text);
  return text;
}

const QImage* FlyoutRenderer::Picture(const QString& fileName) {
  const QString extension = fileName.section(u'.', -1).toLower();
  // The dot is checked separately because section returns the whole string when there is none: a
  // name that is just "png" would otherwise pass as a picture. An empty name fails here too and
  // yields nullptr.
  if (!fileName.contains(u'.') || (extension != u"png" && extension != u"bmp")) return nullptr;
  const canvas::ThemePicture& picture = m_pictures.Lookup(fileName);
  if (!picture.exists || picture.image.isNull()) return nullptr;
  return &picture.image;
}

void FlyoutRenderer::TileImage(QPainter& painter, const QString& fileName, const QRect& area) {
  const QImage* image = Picture(fileName);
  if (!image || area.isEmpty()) return;
  // Tiles from the area's top-left corner, each cut at the area's right and bottom edges.
  painter.save();
  // A texture brush normally starts at the painter's origin, which would shift the pattern from
  // cell to cell. The surrounding save and restore keep the moved origin from affecting the
  // hatched and dotted brushes used later.
  painter.setBrushOrigin(area.topLeft());
  painter.fillRect(area, QBrush(*image));
  painter.restore();
}

// Starts from the entered heights and only ever raises them, for rows with buttons. A row of 20
// with a picture button 24 high becomes max(20, 24 + 6) = 30. RowHeights must hold an entry for
// each row.
std::vector<int> FlyoutRenderer::GrownRowHeights(const TTable& table) {
  std::vector<int> heights(table.RowHeights.size());
  std::transform(table.RowHeights.begin(), table.RowHeights.end(), heights.begin(), DrawnSize);
  for (int row = 0; row < table.RowCount(); ++row) {
    for (int column = 0; column < table.ColumnCount(); ++column) {
      const TAdditionalParameters& cell = table.Cell(column, row);
      if (cell.Content.ContentType != kButtons) continue;
      const int fontSize = CellFontOf(table, cell).size;
      for (const ButtonSegment& segment : Buttons(cell.Content.Value).buttons) {
        int needed = 0;
        if (segment.button.isText) {
          needed = DrawnPointSize(fontSize) + 4;
        } else {
          const QImage* image = Picture(segment.button.caption);
          needed = (image ? image->height() : 0) + 6;
        }
        heights[row] = std::max(heights[row], needed);
      }
    }
  }
  return heights;
}

// Must give the same sum as the one DrawTable returns, since DrawFlyout uses either of them to
// find the top of the next table.
int FlyoutRenderer::TableHeight(const TTable& table) {
  const std::vector<int> heights = GrownRowHeights(table);
  int height = 0;
  for (int row = 0; row < table.RowCount(); ++row) {
    const int preview = PreviewRowHeight(table, row);
    height += preview >= 0 ? preview : heights[row];
  }
  return height;
}

void FlyoutRenderer::DrawFlyout(const FlyoutScene& scene) {
  m_areas.clear();
  // The key does not cover the sample data as a whole, so texts from an earlier drawing could be
  // out of date.
  m_sampleTexts.clear();
  QPainter painter(&m_surface);
  const QRect whole(0, 0, kFlyoutSurfaceSize, kFlyoutSurfaceSize);
  // The value is either a hex colour or a picture name. White goes under the picture, so it shows
  // where the picture is transparent or cannot be loaded.
  if (IsHexColor(scene.flyoutColor)) {
    painter.fillRect(whole, HexToColor(scene.flyoutColor));
  } else {
    painter.fillRect(whole, Qt::white);
    TileImage(painter, scene.flyoutColor, whole);
  }
  if (!scene.tables) return;
  const int mails = std::clamp(scene.mails, 0, kMaxSampleMails);
  int y = kFlyoutTop;
  for (std::size_t i = 0; i < scene.tables->size(); ++i) {
    const TTable& table = (*scene.tables)[i];
    const int drawings = table.TableType == kMailTable ? mails : 1;
    for (int drawing = 0; drawing < drawings; ++drawing) {
      // SampleOf reads this number for its key and its text, so it has to be set before the table
      // is drawn.
      m_samples.message = table.TableType == kMailTable ? drawing : 0;
      // Below the surface nothing shows and nothing can be hit: only the height counts.
      const int height = y < kFlyoutSurfaceSize ? DrawTable(painter, table, y, static_cast<int>(i), scene)
                                                : TableHeight(table);
      y += height + (table.TableType == kMailTable ? kMailTableGap : 0);
    }
  }
}

int FlyoutRenderer::DrawTable(QPainter& painter, const TTable& table, int top, int tableIndex,
                              const FlyoutScene& scene) {
  const std::vector<int> heights = GrownRowHeights(table);
  const std::vector<std::vector<bool>> covered = CoveredByOthers(table);
  const QPen pen = CellPen(table);
  const bool markers = scene.adjust.visible && scene.adjust.table == tableIndex;
  // One entry more than there are columns, so that entry column + 1 is a column's right edge:
  // widths 40 and 60 give 0, 40, 100. rowTops is built the same way, its last entry being set
  // after the row loop.
  std::vector<int> columnLefts(table.ColumnCount() + 1, 0);
  for (int column = 0; column < table.ColumnCount(); ++column)
    columnLefts[column + 1] = columnLefts[column] + DrawnSize(table.ColumnWidths[column]);
  std::vector<int> rowTops(table.RowCount() + 1, top);

  int y = top;
  int tableHeight = 0;
  for (int row = 0; row < table.RowCount(); ++row) {
    rowTops[row] = y;
    const int previewHeight = PreviewRowHeight(table, row);
    const int rowHeight = previewHeight >= 0 ? previewHeight : heights[row];
    for (int column = 0; column < table.ColumnCount(); ++column) {
      const int x = columnLefts[column];
      const TAdditionalParameters& cell = table.Cell(column, row);
      // Rows that start below the surface are skipped for drawing and hit tests, but the loop goes
      // on because the height of the whole table is still needed.
      if (!covered[column][row] && y < kFlyoutSurfaceSize) {
        int width = columnLefts[column + 1] - x;
        int height = rowHeight;
        if (cell.IsMergeOrigin()) {
          // The right edge of the last spanned column minus this cell's left: with edges 0, 40,
          // 100, 150, an origin in column 1 with ColSpan 1 is 150 - 40 = 110 wide. The height adds
          // up the grown heights of the spanned rows.
          width = columnLefts[std::min(column + cell.ColSpan, table.ColumnCount() - 1) + 1] - x;
          height = 0;
          for (int r = row; r <= std::min(row + cell.RowSpan, table.RowCount() - 1); ++r) height += heights[r];
        }
        const QRect rect(x, y, std::max(width, 0), std::max(height, 0));
        const QString& fill = cell.Background.Color.isEmpty() ? table.TableColor : cell.Background.Color;
        if (IsHexColor(fill)) {
          painter.fillRect(rect, HexToColor(fill));
        } else {
          // Here the fill is taken as a picture name. The picture is inset by two pixels on each
          // side, so a white margin stays around it.
          painter.fillRect(rect, Qt::white);
          TileImage(painter, fill, rect.adjusted(2, 2, -2, -2));
        }
        // The pen stays set after the cell's own border: DrawCellContent outlines preview areas
        // and attachment lists with it. The brush is cleared so that DrawOutline does not paint
        // over the background just drawn.
        painter.setPen(pen);
        painter.setBrush(Qt::NoBrush);
        if (!rect.isEmpty()) DrawOutline(painter, rect);
        const CellFont cellFont = CellFontOf(table, cell);
        DrawCellContent(painter, cell, rect, FontFor(cellFont.name, cellFont.size), HexToColor(cellFont.color));
        // The right and bottom values are exclusive. A merged area is recorded once, under its
        // origin's column and row, and each repetition of a mail table adds its own areas with the
        // same table index.
        m_areas.push_back({x, y, x + rect.width(), y + rect.height(), column, row, tableIndex});
      }
      if (markers && scene.adjust.column == column && row == 0)
        painter.drawImage(x + (columnLefts[column + 1] - x) / 2 - 8, top, ColumnMarker());
    }
    // Drawn after the row's cells so that their backgrounds do not hide it.
    if (markers && scene.adjust.row == row) painter.drawImage(0, y + rowHeight / 2 - 8, RowMarker());
    // Two separate sums: y moves by the grown height and sets the next row's top, while
    // tableHeight adds the height the row is drawn with. They differ only for a row with a preview
    // area: with a grown height of 30 and a preview of 100, the next row starts 30 lower and the
    // table counts 100.
    y += heights[row];
    tableHeight += rowHeight;
  }
  rowTops[table.RowCount()] = y;

  const MergeSelection& selection = scene.selection;
  // Both corners are checked against the table first, because they index columnLefts and rowTops
  // directly. Only the table index is compared, so a selection in a mail table shows in each of
  // its repetitions.
  if (selection.active && selection.table == tableIndex && table.Contains(selection.startColumn, selection.startRow) &&
      table.Contains(selection.currentColumn, selection.currentRow)) {
    const int left = columnLefts[selection.startColumn];
    const int right = columnLefts[selection.currentColumn + 1];
    const int upper = rowTops[selection.startRow];
    const int lower = rowTops[selection.currentRow + 1];
    painter.setPen(QPen(Qt::yellow, 2));
    painter.setBrush(Qt::NoBrush);
    // The pen is two pixels wide and centred on the line, so the inset of 1 keeps it inside the
    // cells: for edges 40 and 100 the lines run at 41 and 99 and cover 40 to 42 and 98 to 100.
    painter.drawRect(QRect(left + 1, upper + 1, std::max(right - left - 2, 0), std::max(lower - upper - 2, 0)));
  }
  return tableHeight;
}

void FlyoutRenderer::DrawCellContent(QPainter& painter, const TAdditionalParameters& cell, const QRect& rect,
                                     const FontEntry& font, const QColor& color) {
  const QFontMetrics& metrics = font.metrics;
  const TContentInfo& content = cell.Content;
  switch (content.ContentType) {
    case kButtons:
      DrawButtons(painter, content, rect.topLeft(), font, color);
      return;
    case kPreviewArea: {
      // The size comes from the content, Key for the width and Value for the height, and not from
      // the cell, so the area may be smaller or larger than its cell.
      const QRect area(rect.topLeft(),
                       QSize(DrawnSize(ReadLenientNumber(content.Key)), DrawnSize(ReadLenientNumber(content.Value))));
      painter.setBrush(QBrush(kPreviewHatch, Qt::CrossPattern));
      if (!area.isEmpty()) DrawOutline(painter, area);
      painter.setBrush(Qt::NoBrush);
      DrawTextOnWhite(painter, rect.topLeft(), QString::fromUtf16(kPreviewSample), font, color);
      return;
    }
    case kAttachmentList:
      painter.setBrush(QBrush(kAttachmentHatch, Qt::DiagCrossPattern));
      if (!rect.isEmpty()) DrawOutline(painter, rect);
      painter.setBrush(Qt::NoBrush);
      DrawTextOnWhite(painter, rect.topLeft(), QString::fromUtf16(kAttachmentSample), font, color);
      return;
    default: {
      if (content.Value.isEmpty()) return;
      const QString text = SampleOf(content.Value);
      const int textWidth = TextWidth(font, text);
      const int textHeight = metrics.height();
      const QString align = cell.Font.Align.toLower();
      const QString valign = cell.Font.VAlign.toLower();
      int x = rect.x();
      // Any other alignment leaves the text at the left, and likewise at the top below. A centred
      // text of 80 in a cell of 50 starts at 25 - 40 = -15 from the cell's left and loses 15
      // pixels on each side to the clip.
      if (align == u"center") x = rect.x() + rect.width() / 2 - textWidth / 2;
      else if (align == u"right") x = rect.x() + rect.width() - textWidth;
      int y = rect.y();
      if (valign == u"middle") y = rect.y() + rect.height() / 2 - textHeight / 2;
      else if (valign == u"bottom") y = rect.y() + rect.height() - textHeight;
      // A text longer than its cell stops at the cell's edge instead of running under its
      // neighbours, which are drawn later.
      DrawText(painter, font, color, x, y, text, rect);
      return;
    }
  }
}

void FlyoutRenderer::DrawButtons(QPainter& painter, const TContentInfo& content, QPoint origin,
                                 const FontEntry& font, const QColor& color) {
  const ButtonValue& value = Buttons(content.Value);
  const QFontMetrics& metrics = font.metrics;
  int x = origin.x();
  const int y = origin.y();
  // Plain text is drawn only if the value starts with text. The lambda moves the shared x along,
  // so the next button follows directly after it.
  const auto drawPlain = [&](const QString& text) {
    if (!value.startsWithText || text.isEmpty()) return;
    DrawText(painter, font, color, x, y, text);
    x += TextWidth(font, text);
  };
  for (const ButtonSegment& segment : value.buttons) {
    drawPlain(segment.textBefore);
    const QImage* image = segment.button.isText ? nullptr : Picture(segment.button.caption);
    QSize size;
    if (segment.button.isText) size = QSize(TextWidth(font, segment.button.caption), metrics.height());
    else size = image ? image->size() : QSize(kMissingButtonImage, kMissingButtonImage);
    const int w = size.width();
    const int h = size.height();
    // Frames and filling are nested one pixel apart. For x = 0 and w = 20 the white frame covers 2
    // to 23, the black one 3 to 22 and the grey 4 to 21; the next item starts at 28. The grey
    // rectangle is built from two corner points, which QRect counts as inclusive.
    DrawFrame(painter, x + 2, y + 2, x + w + 4, y + h + 4, Qt::white);
    DrawFrame(painter, x + 3, y + 3, x + w + 3, y + h + 3, Qt::black);
    painter.fillRect(QRect(QPoint(x + 4, y + 4), QPoint(x + w + 1, y + h + 1)), kButtonGrey);
    if (segment.button.isText) {
      DrawText(painter, font, color, x + 2, y, segment.button.caption);
    } else if (image) {
      // Drawn last and from the white frame's corner, so the picture covers the frames' left and
      // top lines wherever it is opaque.
      painter.drawImage(x + 2, y + 2, *image);
    }
    x += w + 8;
  }
  drawPlain(value.textAfter);
}

}  // namespace kestrine::flyout
