/*
 * Draws a theme's gadget onto an image, records the rectangle of each visible item for selection,
 * and lays hover and guide marks over a copy. RenderPreview drives it: it fits rows and sample
 * counts to the mailbox number, builds the layout, refreshes the background when asked, then runs
 * the four drawing methods on one painter. Those share m_state, the frame clock m_now and
 * m_fontFamily, which carries over from one text to the next, so their order shapes the result.
 * Items are registered with the item list before their visibility is asked. ComposeImage1 starts
 * from the finished PreviewCache and leaves it untouched.
 */
#include "designer/render/preview_renderer.h"

#include <QFile>
#include <QFont>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QPainter>

#include "designer/model/hex_color.h"
#include "designer/model/standard_error.h"

namespace kestrine::canvas {
namespace {

// The engine writes a generated background here, relative to its own parent folder: beside
// itself (GeneratedBackgroundFile).
constexpr char kGeneratedBackground[] = "engine/default.png";

// A picture's alpha is dropped and pure black becomes transparent: that is how a theme's own
// background pictures mark the area outside the gadget.
QImage OpaqueWithBlackTransparent(const QImage& picture) {
  // Plain ARGB32 keeps colours unmultiplied, so the black test below sees the real colour of a
  // half-transparent pixel. Writing through scanLine detaches the copy, which leaves the caller's
  // picture as it was.
  QImage image = picture.convertToFormat(QImage::Format_ARGB32);
  for (int y = 0; y < image.height(); ++y) {
    auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
    for (int x = 0; x < image.width(); ++x) {
      const QRgb rgb = line[x] & 0x00FFFFFF;
      // 0x80FF0000 becomes 0xFFFF0000 and 0xFF000000 becomes 0, while the near-black 0xFF000001
      // stays opaque. The match is exact, so a picture with blurred or lossy edges keeps its dark
      // fringe.
      line[x] = rgb == 0 ? 0 : (rgb | 0xFF000000);
    }
  }
  return image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

// Width 0 makes the pen cosmetic: one pixel wide whatever transform the painter has.
QPen DottedPen(const QColor& color) {
  QPen pen(color);
  pen.setStyle(Qt::DotLine);
  pen.setWidth(0);
  return pen;
}

// An outline covering the pixels left..right-1, top..bottom-1, like the toolkit the themes were
// designed with.
void OutlineRect(QPainter& painter, int left, int top, int right, int bottom) {
  painter.setBrush(Qt::NoBrush);
  // QPainter::drawRect with a one-pixel pen covers one pixel more than the rectangle's width and
  // height, hence the -1. For left 10 and right 20 the width passed is 9 and the outline touches
  // columns 10 to 19. The lower bound of 0 keeps an empty object from giving a negative size.
  painter.drawRect(QRect(left, top, std::max(right - left - 1, 0), std::max(bottom - top - 1, 0)));
}

// Borrows its font from the m_fonts cache. The pointer survives later FontFor calls because a
// std::map does not move its entries when others are inserted.
struct TextStyle {
  const PreviewRenderer::TextFont* font;
  QColor color;
};

void DrawText(QPainter& painter, const TextStyle& style, int left, int top, const QString& text) {
  painter.setFont(style.font->font);
  painter.setPen(style.color);
  // drawText takes the baseline, while callers pass the upper edge of the text. With top 40 and an
  // ascent of 12 the baseline is 52.
  painter.drawText(left, top + style.font->metrics.ascent(), text);
}

// Theme keys differ per gadget mode by a suffix at their end, so a base name and ModeSuffix
// together give the key to read.
QString Key(const char* base, const QString& suffix) { return QLatin1String(base) + suffix; }

// Ties a mailbox row to its theme keys and to the kinds recorded for selection. The row text is
// both the prefix of the keys ("caption" + "_font" + suffix) and the name under which the item
// list knows the row.
struct RowKeys {
  const char* row;  // "caption", "unread", "total"
  int kind0;        // kind for mailbox 0
  int kindOther;    // kind for the other mailboxes
  const char* otherName;
};

// The order must follow kCaptionRow, kUnreadRow and kTotalRow, because DrawMailboxRows uses those
// constants as indexes into the list it builds from this table.
constexpr RowKeys kRows[] = {
    {"caption", okCaption, okOtherCaption, "Mailbox Header"},
    {"unread", okUnread, okOtherUnread, "Mailbox Unread"},
    {"total", okTotal, okOtherTotal, "Mailbox Total"},
};

}  // namespace

// The item list is held by reference and must outlive the renderer. The generator feeds the sample
// counts.
PreviewRenderer::PreviewRenderer(ItemList& items) : m_items(items), m_random(std::random_device{}()) {}

PreviewRenderer::~PreviewRenderer() = default;

// The key holds the size after the fallback, so a request for 0 points shares its entry with one
// for the default size. pointSize() is -1 when the application font is set in pixels; the bound of
// 1 keeps setPointSize valid then. The returned reference stays good, since entries are added here
// and not removed.
const PreviewRenderer::TextFont& PreviewRenderer::FontFor(const QString& family, int points) {
  // A size that reads 0 or less (a missing key) takes the default size rather than vanishing.
  const auto key = std::make_pair(family, points > 0 ? points : std::max(QGuiApplication::font().pointSize(), 1));
  auto found = m_fonts.find(key);
  if (found == m_fonts.end()) {
    QFont font(family);
    font.setPointSize(key.second);
    // Measured on an image, as drawn: the same resolution as the surface.
    static const QImage device(1, 1, QImage::Format_ARGB32_Premultiplied);
    found = m_fonts.emplace(key, TextFont{font, QFontMetrics(font, &device)}).first;
  }
  return found->second;
}

// The new picture replaces PreviewCache at the very end, so an early return on a failed background
// leaves the old one in place. Objects is emptied first, however, so after such a failure there is
// nothing to select until the next successful render.
bf::Status PreviewRenderer::RenderPreview(bool reloadBackground, const ThemeSnapshot& variables) {
  PreviewState& state = m_state;
  state.Objects.clear();
  const int count = std::clamp(state.PreviewMailboxCount, 0, kMaxPreviewMailboxes);
  // Rows and samples are sized before the layout is built, because the layout reads the rows and
  // the drawing methods later ask both for each mailbox below count.
  state.Rows.Resize(count);
  state.Samples.Resize(count, m_random);
  const PreviewLayout layout(variables, state.PreviewMode, count, state.Rows);
  const QSize gadget = layout.GadgetSize();
  // The folder is set before a theme background is resolved or a picture looked up, as both go
  // through m_pictures.
  m_pictures.SetThemeFolder(m_environment.themeFolder);
  if (reloadBackground) m_pictures.Revalidate();
  // One time is taken for the whole frame, so two texts cannot show different seconds.
  m_now = FrameTime(reloadBackground);

  // With no mailboxes the render stops before the background step: BackgroundPicture and the
  // gadget size keep their earlier values, and GadgetDrawn tells ComposeImage1 to show bare
  // canvas.
  if (count == 0) {
    state.PreviewCache = NewSurface(gadget);
    state.GadgetDrawn = false;
    return {};
  }
  if (reloadBackground) {
    if (bf::Status loaded = ReloadBackground(variables, gadget); !loaded) return loaded;
  }

  // From here the gadget's size is that of the picture actually held, not the layout's. Without a
  // picture it is 0 by 0; the surface then takes the layout's size and the clip is skipped, since
  // a 0 by 0 clip would hide everything.
  state.GadgetWidth = state.BackgroundPicture.width();
  state.GadgetHeight = state.BackgroundPicture.height();
  QImage surface = NewSurface(state.BackgroundPicture.isNull() ? gadget : state.BackgroundPicture.size());
  {
    // The inner scope ends the painter before the surface is moved into PreviewCache.
    QPainter painter(&surface);
    // Each frame starts from the application's font, so a theme text with no font name does not
    // inherit the last font of the previous frame.
    m_fontFamily = QGuiApplication::font().family();
    DrawFrame(painter);
    // Nothing is drawn past the gadget's frame: the window shows what a headless picture holds.
    if (state.GadgetWidth > 0 && state.GadgetHeight > 0) painter.setClipRect(0, 0, state.GadgetWidth, state.GadgetHeight);
    // Later calls paint over earlier ones: mailbox rows lie above texts, and texts above pictures.
    // Texts also come before rows because a row without a font name takes the family last used.
    DrawPictures(painter, variables, layout);
    DrawTexts(painter, variables, layout);
    DrawMailboxRows(painter, variables, layout);
  }
  m_items.FinishRegistering(variables, state.PreviewMode, state.PreviewMailboxCount);
  state.PreviewCache = std::move(surface);
  state.GadgetDrawn = true;
  return {};
}

QDateTime PreviewRenderer::FrameTime(bool reloading) {
  // A valid clock in the environment wins, which gives repeatable pictures. Otherwise a stored
  // offset of 7200 seconds turns 10:00 UTC into 12:00; a change to or from summer time shows after
  // the next reloading render.
  if (m_environment.now.isValid()) return m_environment.now;
  // Asking for the local time makes the C library look at the time zone file; the offset is
  // therefore taken on reloading renders only, and the periodic redraw adds it to the UTC clock.
  if (reloading || !m_utcOffsetKnown) {
    m_utcOffsetSeconds = QDateTime::currentDateTime().offsetFromUtc();
    m_utcOffsetKnown = true;
  }
  return QDateTime::currentDateTimeUtc().toOffsetFromUtc(m_utcOffsetSeconds);
}

QImage PreviewRenderer::NewSurface(QSize fallback) const {
  const QSize size = m_environment.surfaceSize.isEmpty() ? fallback : m_environment.surfaceSize;
  // A QImage with a zero side is null and cannot be painted on, so each side is at least 1. The
  // size set in the environment counts only when both its sides are positive.
  QImage surface(std::max(size.width(), 1), std::max(size.height(), 1), QImage::Format_ARGB32_Premultiplied);
  surface.fill(kButtonFace);
  return surface;
}

bf::Status PreviewRenderer::ReloadBackground(const ThemeSnapshot& variables, QSize gadget) {
  // Any style other than "automatic", a missing one included, is treated as a theme with its own
  // picture file.
  if (variables.Get(u"style") == u"automatic") return GenerateBackground(variables, gadget);
  return LoadThemeBackground(variables, gadget);
}

bf::Status PreviewRenderer::LoadThemeBackground(const ThemeSnapshot& variables, QSize gadget) {
  const int nearest = NearestBackground(variables, m_state.PreviewMode, gadget);
  // A theme that names no background for this mode is not an error: the render goes on with the
  // BackgroundPicture already held. The same holds for an empty file name below.
  if (nearest < 0) return {};
  const QString file = variables.Get(Key("background_url", ModeSuffix(m_state.PreviewMode)), nearest);
  if (file.isEmpty()) return {};
  const QString path = m_pictures.ResolvePath(file);
  // An unresolved path and an undecodable file both end as a null image and so share one error.
  // BackgroundPicture is assigned after that check, so a failure keeps the earlier one.
  const QImage picture = path.isEmpty() ? QImage() : QImage(path);
  if (picture.isNull()) return document::Failure(QStringLiteral("Cannot load the background picture \"%1\".").arg(file));
  m_state.BackgroundPicture = OpaqueWithBlackTransparent(picture);
  return {};
}

bf::Status PreviewRenderer::GenerateBackground(const ThemeSnapshot& variables, QSize gadget) {
  const QString output = document::GeneratedBackgroundFile(m_environment.designerFolder);
  // A picture left from an earlier run must not pass for this one.
  if (QFile::exists(output) && !QFile::remove(output))
    return document::Failure(
        QStringLiteral("The engine cannot build the background picture: %1 cannot be replaced.").arg(output));
  const bool docked = m_state.PreviewMode == GadgetMode::Docked;
  // The engine receives top colour, bottom colour, width, height, output path and the mode. The
  // last argument is an empty string when not docked, so the count stays at six.
  const document::EngineCall call{
      document::EngineProgram(m_environment.designerFolder), QStringLiteral("BUILDBACKGROUND"),
      {variables.Get(u"topcolor"), variables.Get(u"bottomcolor"), QString::number(gadget.width()),
       QString::number(gadget.height()), QLatin1String(kGeneratedBackground),
       docked ? QStringLiteral("docked") : QString()}};
  // The runner must not return before the engine has finished, because the output file is read
  // straight afterwards. That file is the sole sign of success here.
  if (m_environment.runEngine) m_environment.runEngine(call);
  else document::RunEngine(call);
  const QImage picture(output);
  if (picture.isNull()) {
    return document::Failure(
        QStringLiteral("The engine did not build the background picture %1.").arg(QLatin1String(kGeneratedBackground)));
  }
  // Unlike a theme's own picture, a generated one keeps its alpha, and its black stays black.
  m_state.BackgroundPicture = picture.convertToFormat(QImage::Format_ARGB32_Premultiplied);
  return {};
}

void PreviewRenderer::DrawFrame(QPainter& painter) {
  const PreviewState& state = m_state;
  // Drawn twice over: semi-transparent pixels of a generated frame weigh twice.
  painter.drawImage(0, 0, state.BackgroundPicture);
  // A pixel of alpha 0.5 covers 1 - 0.5 * 0.5 = 0.75 of what lies beneath after this second pass;
  // opaque and fully transparent pixels are unaffected.
  painter.drawImage(0, 0, state.BackgroundPicture);
  if (!state.DrawGrid) return;
  // A cell of at least 1 keeps the divisions below from dividing by zero.
  const int cellWidth = std::max(state.GridWidth, 1);
  const int cellHeight = std::max(state.GridHeight, 1);
  painter.setPen(DottedPen(state.PulseColor.Color()));
  // The bound is inclusive: a height of 200 with cells of 16 gives 200 / 16 = 12, so 13 lines, the
  // last at 192 plus the offset.
  for (int r = 0; r <= state.GadgetHeight / cellHeight; ++r) {
    const int y = r * cellHeight + state.GridOffsetY;
    painter.drawLine(0, y, state.GadgetWidth, y);
  }
  for (int c = 0; c <= state.GadgetWidth / cellWidth; ++c) {
    const int x = c * cellWidth + state.GridOffsetX;
    painter.drawLine(x, 0, x, state.GadgetHeight);
  }
}

void PreviewRenderer::RegisterItem(const QString& name, const ThemeSnapshot& variables) {
  m_items.RegisterItem(name, variables, m_state.PreviewMode, m_state.PreviewMailboxCount);
}

void PreviewRenderer::DrawPictures(QPainter& painter, const ThemeSnapshot& variables, const PreviewLayout& layout) {
  const QString suffix = ModeSuffix(m_state.PreviewMode);
  const QString keyX = Key("additional_imagex", suffix), keyY = Key("additional_imagey", suffix);
  const QString keyFile = Key("additional_imageurl", suffix), keyAnchor = Key("additional_image_anchor", suffix);
  const QString keyReplicate = Key("additional_image_replicate", suffix);
  const QSize gadget(m_state.GadgetWidth, m_state.GadgetHeight);
  // The number of id keys decides how many pictures there are; the other keys are then read at the
  // same occurrence i.
  const int pictures = variables.Count(Key("additional_image_id", suffix));
  for (int i = 0; i < pictures; ++i) {
    const QString file = variables.Get(keyFile, i);
    const QString replicate = variables.Get(keyReplicate, i);
    const ItemPosition at =
        ApplyAnchor({variables.Number(keyX, i), variables.Number(keyY, i)}, variables.Get(keyAnchor, i), replicate, gadget);
    const QString name = QStringLiteral("additionalimage_") + QString::number(i);
    RegisterItem(name, variables);
    // A hidden picture leaves no entry in Objects, so a position in Objects is not a picture's
    // number. The entry therefore carries i itself.
    if (!IsItemVisible(name)) continue;
    if (replicate == u"yes" && layout.Automatic()) {
      for (int k = 1; k < layout.MailboxCount(); ++k) {
        // Copies move by the distance between mailbox blocks: with tops at 30 and 75 the second
        // copy sits 45 lower. They are not recorded, so the gadget's first picture alone can be
        // selected.
        PaintPicture(at.x, at.y + layout.BlockTop(k) - layout.BlockTop(0), false, &painter, file);
      }
    }
    const QSize size = PaintPicture(at.x, at.y, false, &painter, file);
    m_state.Objects.push_back({at.x, at.y, at.x + size.width(), at.y + size.height(), okPicture, i, file,
                               variables.RowOfOccurrence(keyFile, i)});
  }
}

void PreviewRenderer::DrawTexts(QPainter& painter, const ThemeSnapshot& variables, const PreviewLayout& layout) {
  const QString suffix = ModeSuffix(m_state.PreviewMode);
  const QString keyFont = Key("additional_text_font", suffix), keySize = Key("additional_text_fontsize", suffix);
  const QString keyColor = Key("additional_text_fontcolor", suffix);
  const QString keyX = Key("additional_textx", suffix), keyY = Key("additional_texty", suffix);
  const QString keyAnchor = Key("additional_text_anchor", suffix);
  const QString keyReplicate = Key("additional_text_replicate", suffix);
  const QString keyPattern = Key("additional_text", suffix);
  const QString keyMaxLength = Key("additional_text_max_stringlength", suffix);
  const QString keyMaxWidth = Key("additional_text_max_stringwidth", suffix);
  const QString keyAlign = Key("additional_text_align", suffix);
  const QSize gadget(m_state.GadgetWidth, m_state.GadgetHeight);
  const SampleContext context{&m_state.Samples, m_now, m_state.Mail};
  const int texts = variables.Count(Key("additional_text_id", suffix));
  for (int i = 0; i < texts; ++i) {
    const QString family = variables.Get(keyFont, i);
    // The font takes effect before the visibility check, so a hidden text still passes its family
    // on to later texts without one.
    if (!family.isEmpty()) m_fontFamily = family;
    const int pixels = variables.Number(keySize, i);
    const TextStyle style{&FontFor(m_fontFamily, FontPointSize(pixels)), HexToColor(variables.Get(keyColor, i))};
    const QString replicate = variables.Get(keyReplicate, i);
    ItemPosition at =
        ApplyAnchor({variables.Number(keyX, i), variables.Number(keyY, i)}, variables.Get(keyAnchor, i), replicate, gadget);
    const QString pattern = variables.Get(keyPattern, i);
    const QString maxWidth = variables.Get(keyMaxWidth, i), maxLength = variables.Get(keyMaxLength, i);
    const QString align = variables.Get(keyAlign, i);
    const QFontMetrics& metrics = style.font->metrics;
    const TextWidthMeasure measure = [&metrics](const QString& text) { return metrics.horizontalAdvance(text); };
    const QString name = QStringLiteral("additionaltext_") + QString::number(i);
    // The shift depends on the width of the text as drawn, so it is worked out afresh for each
    // mailbox's copy, whose expanded text may be longer or shorter.
    const auto leftOf = [&](int width) {
      return at.x + AdditionalTextShift(align, pixels, width) + AdditionalTextIndent(pixels);
    };
    RegisterItem(name, variables);
    if (!IsItemVisible(name)) continue;
    if (replicate == u"yes" && layout.Automatic()) {
      // A replicated text's y counts from the top of the first mailbox's caption.
      const int firstCaption = layout.BlockTop(0) + layout.CenterShift(0);
      // Say y is 5, the first caption starts at 30 and the second at 79: y becomes 35 here, and
      // the copy lands at 35 + 79 - 30 = 84, again 5 below its own caption. The first text, drawn
      // after the loop, uses the 35.
      at.y += firstCaption;
      for (int k = 1; k < layout.MailboxCount(); ++k) {
        const QString text = SampleText(pattern, k, context, measure, maxWidth, maxLength);
        DrawText(painter, style, leftOf(metrics.horizontalAdvance(text)),
                 at.y + layout.BlockTop(k) + layout.CenterShift(k) - firstCaption, text);
      }
    }
    const QString text = SampleText(pattern, 0, context, measure, maxWidth, maxLength);
    const int width = metrics.horizontalAdvance(text);
    const int left = leftOf(width);
    DrawText(painter, style, left, at.y, text);
    // The entry holds the pattern with its placeholders, not the expanded text, while its
    // rectangle fits the text as drawn.
    m_state.Objects.push_back({left, at.y, left + width, at.y + metrics.height(), okText, i, pattern,
                               variables.RowOfOccurrence(keyPattern, i)});
  }
}

void PreviewRenderer::DrawMailboxRows(QPainter& painter, const ThemeSnapshot& variables, const PreviewLayout& layout) {
  const QString suffix = ModeSuffix(m_state.PreviewMode);
  struct ResolvedRow {
    const RowKeys* keys;
    QString font, pattern, align, name;
    int pixels;
    QColor color;
    int keyRow;
  };
  // Keys are read once per row kind before the mailbox loop, since they are the same for every
  // mailbox.
  std::vector<ResolvedRow> rows;
  for (const RowKeys& keys : kRows) {
    const QString prefix = QLatin1String(keys.row);
    const auto key = [&](const char* part) { return prefix + QLatin1String(part) + suffix; };
    rows.push_back({&keys, variables.Get(key("_font")), variables.Get(key("_text")), variables.Get(key("_align")),
                    prefix, variables.Number(key("_fontsize")), HexToColor(variables.Get(key("_fontcolor"))),
                    variables.RowOfOccurrence(key("_font"), 0)});
  }
  const SampleContext context{&m_state.Samples, m_now, m_state.Mail};
  for (int i = 0; i < layout.MailboxCount(); ++i) {
    for (int row = kCaptionRow; row <= kTotalRow; ++row) {
      if (row == kUnreadRow && !m_state.Rows.Unread(i)) continue;
      if (row == kTotalRow && !m_state.Rows.Total(i)) continue;
      const ResolvedRow& resolved = rows[row];
      if (!resolved.font.isEmpty()) m_fontFamily = resolved.font;
      // All mailboxes register a row under one name, so hiding "unread" hides it for each of them.
      RegisterItem(resolved.name, variables);
      if (!IsItemVisible(resolved.name)) continue;
      const TextStyle style{&FontFor(m_fontFamily, FontPointSize(resolved.pixels)), resolved.color};
      const QString text = SampleText(resolved.pattern, i, context);
      const QFontMetrics& metrics = style.font->metrics;
      const int width = metrics.horizontalAdvance(text);
      const int left = layout.RowLeft(i, row) + RowAlignShift(resolved.align, width);
      const int top = layout.RowTop(i, row);
      DrawText(painter, style, left, top, text);
      const bool first = i == 0;
      // Here the index is the mailbox number. The first mailbox's rows have their own kinds and
      // show their expanded text; those of later mailboxes carry a general name instead.
      m_state.Objects.push_back({left, top, left + width, top + metrics.height(),
                                 first ? resolved.keys->kind0 : resolved.keys->kindOther, i,
                                 first ? text : QString::fromLatin1(resolved.keys->otherName), resolved.keyRow});
    }
  }
}

// Returns the size of what is, or would be, drawn, including the icon standing in for a missing
// file. A null target also means measuring.
QSize PreviewRenderer::PaintPicture(int x, int y, bool measureOnly, QPainter* target, const QString& fileName) {
  const ThemePicture& picture = m_pictures.Lookup(fileName);
  const QImage* drawn = nullptr;
  if (!picture.exists) {
    drawn = &MissingPictureIcon();
  } else if (picture.extension == u"png" || picture.extension == u"gif") {
    // A file that is there but will not decode shows the same icon, so it can still be found.
    drawn = picture.image.isNull() ? &MissingPictureIcon() : &picture.image;
  } else {
    // An existing file with another extension draws nothing and counts as 0 by 0.
    return {0, 0};
  }
  if (!measureOnly && target) target->drawImage(x, y, *drawn);
  return drawn->size();
}

QImage PreviewRenderer::ComposeImage1() const {
  const PreviewState& state = m_state;
  // The copy shares its pixels with PreviewCache until the first write, so the overlays never
  // reach the cached render.
  QImage image = state.PreviewCache;
  // The stored indexes may be -1 or date from an earlier render with more objects, so they are
  // checked against the current list.
  const auto valid = [&](int index) { return index >= 0 && static_cast<std::size_t>(index) < state.Objects.size(); };
  // Any drag, including a resize (-2), hides the hover outline.
  const bool hover = valid(state.HoverObject) && state.DragObject == -1;
  const bool guide = valid(state.GuideObject);
  if (image.isNull()) return image;
  if (!state.GadgetDrawn) {
    image.fill(state.CanvasColor);
    return image;
  }
  QPainter painter(&image);
  const QColor canvas = QColor::fromRgb(state.CanvasColor);
  painter.fillRect(QRect(state.GadgetWidth, 0, image.width(), image.height()), canvas);
  painter.fillRect(QRect(0, state.GadgetHeight, image.width(), image.height()), canvas);
  // The resize corner: a mark of the window only, never of a saved or headless picture.
  painter.setPen(QPen(Qt::black, 0));
  // The mark is 4 by 4 pixels centred on the gadget's corner. It is drawn before the clip is set,
  // since part of it lies outside the frame.
  OutlineRect(painter, state.GadgetWidth - 2, state.GadgetHeight - 2, state.GadgetWidth + 2, state.GadgetHeight + 2);
  if (!hover && !guide) return image;
  // Like the objects themselves, their outline and the guide stay within the gadget's frame.
  if (state.GadgetWidth > 0 && state.GadgetHeight > 0) painter.setClipRect(0, 0, state.GadgetWidth, state.GadgetHeight);
  painter.setPen(DottedPen(state.PulseColor.Color()));
  if (hover) {
    const TSelectableObject& object = state.Objects[state.HoverObject];
    OutlineRect(painter, object.Left, object.Top, object.Right, object.Bottom);
  }
  if (guide) {
    const TSelectableObject& object = state.Objects[state.GuideObject];
    // A horizontal guide follows the object's top edge, a vertical one its left edge.
    if (state.GuideHorizontal) painter.drawLine(0, object.Top, state.GadgetWidth, object.Top);
    else painter.drawLine(object.Left, 0, object.Left, state.GadgetHeight);
  }
  return image;
}

}  // namespace kestrine::canvas
