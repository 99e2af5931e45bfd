#pragma once
// The gadget preview: one renderer for the canvas, the headless render and the tests.
//
// A render reads the theme through a snapshot, lays the gadget out (PreviewLayout), draws the
// background, the resize corner, the grid, the additional pictures and texts and the mailbox
// rows onto a surface, keeps that surface as PreviewCache and rebuilds SelectableObjects in the
// same order (pictures, texts, mailbox rows). The background is loaded or generated only when a
// render is asked to reload; every other render works from memory alone: pictures come from the
// PictureCache, and the engine is never started.
#include <QDateTime>
#include <QFont>
#include <QFontMetrics>
#include <QImage>
#include <QSize>
#include <QString>

#include <functional>
#include <map>
#include <random>
#include <utility>

#include "designer/model/engine_bridge.h"
#include "designer/render/item_list.h"
#include "designer/render/picture_cache.h"
#include "designer/render/preview_layout.h"
#include "designer/render/pulse.h"
#include "designer/render/sample_text.h"
#include "designer/render/selectable_object.h"
#include "designer/render/theme_snapshot.h"
#include "platform/base/status.h"

class QPainter;

namespace kestrine::canvas {

// The most sample mailboxes the preview draws (the "Show Accounts" choices 0 to 21).
inline constexpr int kMaxPreviewMailboxes = 21;

// The colour of an empty canvas (the system's button face).
inline constexpr QRgb kButtonFace = 0xFFF0F0F0;

// Runs the engine and waits for it (the window keeps its events turning meanwhile); the reply
// is not used here. Unset: the engine bridge without an event loop.
using EngineRunner = std::function<void(const document::EngineCall& call)>;

// What the main window holds for the preview.
struct PreviewState {
  GadgetMode PreviewMode = GadgetMode::Docked;
  int PreviewMailboxCount = 2;
  MailboxRowsShown Rows;  // ShowUnread, ShowTotal
  SampleCounts Samples;   // SampleUnread, SampleTotal
  // The author's stored accounts while "My mail" is shown; null for sample mail.
  const std::vector<document::RealMailbox>* Mail = nullptr;
  QImage BackgroundPicture;
  int GadgetWidth = 0;
  int GadgetHeight = 0;
  QImage PreviewCache;  // the last finished render, without overlays
  bool GadgetDrawn = false;  // the last render drew a gadget (not an empty canvas)
  // What the window shows around the gadget: the palette's window colour, so that a dark
  // desktop gets a dark canvas. Only Image1 uses it; the renders and thumbnails of the theme
  // keep the button face behind the gadget's transparent pixels, whatever the desktop.
  QRgb CanvasColor = kButtonFace;
  SelectableObjects Objects;
  int HoverObject = -1;
  int DragObject = -1;  // -2: the gadget is being resized
  int GuideObject = -1;
  bool GuideHorizontal = false;
  int MenuObject = -1;
  Pulse PulseColor;
  bool DrawGrid = false;
  int GridWidth = 16;
  int GridHeight = 16;
  int GridOffsetX = 0;
  int GridOffsetY = 0;
};

// Where the render finds its files and how large it draws.
struct PreviewEnvironment {
  QString themeFolder;     // folder of the open theme file; empty for a theme never saved
  QString designerFolder;  // the designer's own folder, with a trailing "/"
  QSize surfaceSize;       // the size of Image1; empty: the gadget's own size
  EngineRunner runEngine;  // builds generated backgrounds
  QDateTime now;           // the clock for the sample texts; invalid: the current time
};

class PreviewRenderer {
 public:
  explicit PreviewRenderer(ItemList& items);
  ~PreviewRenderer();
  PreviewRenderer(const PreviewRenderer&) = delete;
  PreviewRenderer& operator=(const PreviewRenderer&) = delete;

  PreviewState& State() { return m_state; }
  const PreviewState& State() const { return m_state; }
  PictureCache& Pictures() { return m_pictures; }
  PreviewEnvironment& Environment() { return m_environment; }

  // Redraws the preview. Fails with the error to show when the background could not be loaded;
  // such a render is abandoned and the previous picture stays.
  bf::Status RenderPreview(bool reloadBackground, const ThemeSnapshot& variables);

  // What Image1 shows: PreviewCache on the canvas colour (past the gadget's frame), with the
  // resize corner, the hover outline and the guide line drawn over it.
  QImage ComposeImage1() const;

  // Draws a theme picture at (x, y), or only measures it; returns its size.
  QSize PaintPicture(int x, int y, bool measureOnly, QPainter* target, const QString& fileName);

  struct TextFont {
    QFont font;
    QFontMetrics metrics;
  };

 private:
  // Fonts and their metrics are resolved once per family and size: the preview sets a font for
  // every row of every frame.
  const TextFont& FontFor(const QString& family, int points);

  bf::Status ReloadBackground(const ThemeSnapshot& variables, QSize gadget);
  bf::Status LoadThemeBackground(const ThemeSnapshot& variables, QSize gadget);
  bf::Status GenerateBackground(const ThemeSnapshot& variables, QSize gadget);
  QImage NewSurface(QSize fallback) const;
  QDateTime FrameTime(bool reloading);
  void DrawFrame(QPainter& painter);
  void DrawPictures(QPainter& painter, const ThemeSnapshot& variables, const PreviewLayout& layout);
  void DrawTexts(QPainter& painter, const ThemeSnapshot& variables, const PreviewLayout& layout);
  void DrawMailboxRows(QPainter& painter, const ThemeSnapshot& variables, const PreviewLayout& layout);
  void RegisterItem(const QString& name, const ThemeSnapshot& variables);
  bool IsItemVisible(const QString& name) const { return m_items.IsItemVisible(name); }

  ItemList& m_items;
  PreviewState m_state;
  PreviewEnvironment m_environment;
  PictureCache m_pictures;
  std::mt19937 m_random;
  QString m_fontFamily;  // the font name in effect; an empty theme font name keeps it
  std::map<std::pair<QString, int>, TextFont> m_fonts;
  QDateTime m_now;  // the clock of the frame being drawn
  int m_utcOffsetSeconds = 0;
  bool m_utcOffsetKnown = false;
};

}  // namespace kestrine::canvas
