#pragma once
// The flyout drawn from its tables, without a window: the design view, the headless render and
// the tests all draw through this one class.
//
// A frame is one fixed 1024 × 1024 surface: the flyout background, then the tables stacked from
// y = 8, a mail table repeated once per sample message. Every drawn cell leaves a cell area, the
// hit-test record the design view's mouse handling and context menu work on.
#include <QFont>
#include <QFontMetrics>
#include <QHash>
#include <QImage>
#include <QString>

#include <memory>
#include <vector>

#include "designer/model/button_tokens.h"
#include "designer/model/flyout_tables.h"
#include "designer/render/picture_cache.h"
#include "designer/render/sample_text.h"

class QPainter;

namespace kestrine::flyout {

inline constexpr int kFlyoutSurfaceSize = 1024;
inline constexpr int kFlyoutTop = 8;     // the first table's top
inline constexpr int kMailTableGap = 8;  // space after each drawing of the mail table
inline constexpr double kFontScale = 0.73;  // entered sizes are drawn at this many points
// More sample messages than this would only draw below the surface.
inline constexpr int kMaxSampleMails = 200;

struct TCellArea {
  int Left = 0, Top = 0, Right = 0, Bottom = 0;  // pixels on the surface, both ends inclusive
  int Column = 0, Row = 0, TableIndex = 0;
  bool Contains(int x, int y) const { return Left <= x && x <= Right && Top <= y && y <= Bottom; }
};

// The merge selection drawn as a yellow frame while the author drags over cells.
struct MergeSelection {
  bool active = false;
  int table = 0, startColumn = 0, startRow = 0, currentColumn = 0, currentRow = 0;
};

// The column and row the size dialog works on, marked while it is open.
struct AdjustTarget {
  bool visible = false;
  int table = 0, column = 0, row = 0;
};

struct FlyoutScene {
  const FlyoutTableList* tables = nullptr;
  QString flyoutColor;  // a colour, or a picture tiled over the surface
  int mails = 1;        // drawings of the mail table
  MergeSelection selection;
  AdjustTarget adjust;
};

// The effective font of a cell: its own when it names one, else the table's.
struct CellFont {
  QString name;
  int size = 0;  // as entered
  QString color;
};
CellFont CellFontOf(const TTable& table, const TAdditionalParameters& cell);

// The point size an entered size is drawn at: × 0.73, halves to even.
int DrawnPointSize(int enteredSize);

// Where the tables of a frame start: one entry per drawing (a mail table gives `mails` entries),
// with the table index and the top. heights holds each table's drawn height.
struct TablePlacement {
  int tableIndex;
  int top;
};
std::vector<TablePlacement> PlaceTables(const FlyoutTableList& tables, const std::vector<int>& heights, int mails);

class FlyoutRenderer {
 public:
  FlyoutRenderer();

  void SetThemeFolder(const QString& folder);
  // Pictures are checked against their files again on their next use.
  void Revalidate() { m_pictures.Revalidate(); }
  void SetSampleContext(const canvas::SampleContext& context) {
    m_samples = context;
    m_sampleTexts.clear();
  }
  const canvas::SampleContext& Samples() const { return m_samples; }

  // Draws the whole flyout and rebuilds the cell areas.
  void DrawFlyout(const FlyoutScene& scene);
  const QImage& Surface() const { return m_surface; }
  const std::vector<TCellArea>& CellAreas() const { return m_areas; }

  // The row heights a table is drawn with: a row of buttons grows to fit its tallest button.
  std::vector<int> GrownRowHeights(const TTable& table);
  // The height a table takes when drawn.
  int TableHeight(const TTable& table);

 private:
  struct FontEntry {
    QFont font;
    QFontMetrics metrics;
    QString key;
  };
  // A text drawn once in one font and colour: shaping and glyph drawing are the costly part of
  // a frame, and the design view redraws the same texts on every mouse move.
  struct TextSprite {
    QImage image;
    int width = 0;  // the text's advance
  };
  const TextSprite& Sprite(const FontEntry& font, const QColor& color, const QString& text);
  int TextWidth(const FontEntry& font, const QString& text);
  // Draws the text with its top-left corner at (x, y), cut to clip when one is given.
  void DrawText(QPainter& painter, const FontEntry& font, const QColor& color, int x, int y, const QString& text,
                const QRect& clip = QRect());
  const FontEntry& FontFor(const QString& family, int enteredSize);
  QString SampleOf(const QString& pattern);
  const ButtonValue& Buttons(const QString& value);
  int DrawTable(QPainter& painter, const TTable& table, int top, int tableIndex, const FlyoutScene& scene);
  void DrawCellContent(QPainter& painter, const TAdditionalParameters& cell, const QRect& rect, const FontEntry& font,
                       const QColor& color);
  void DrawTextOnWhite(QPainter& painter, QPoint at, const QString& text, const FontEntry& font, const QColor& color);
  void DrawButtons(QPainter& painter, const TContentInfo& content, QPoint origin, const FontEntry& font,
                   const QColor& color);
  void TileImage(QPainter& painter, const QString& fileName, const QRect& area);
  const QImage* Picture(const QString& fileName);

  QImage m_surface;
  std::vector<TCellArea> m_areas;
  canvas::PictureCache m_pictures;
  canvas::SampleContext m_samples;
  QHash<QString, FontEntry*> m_fonts;
  std::vector<std::unique_ptr<FontEntry>> m_fontStore;
  QHash<QString, QString> m_sampleTexts;  // per frame
  QHash<QString, TextSprite> m_sprites;
  QHash<QString, int> m_widths;
  QHash<QString, ButtonValue> m_buttons;
};

// The adjust markers: our own small arrow pictures, drawn once.
const QImage& ColumnMarker();
const QImage& RowMarker();

}  // namespace kestrine::flyout
