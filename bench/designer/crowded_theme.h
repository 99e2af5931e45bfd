#pragma once
// The crowded theme the canvas benchmarks share: the default theme with 100 texts and 100
// pictures (automatic positioning), and a background the renderer can draw from memory.
#include <QImage>
#include <QString>

#include "designer/model/standard_error.h"
#include "designer/model/theme_document.h"
#include "designer/model/theme_variables.h"
#include "designer/render/preview_layout.h"
#include "designer/render/preview_renderer.h"
#include "designer/render/theme_snapshot.h"

namespace {

using namespace kestrine;
using canvas::PreviewRenderer;

inline void WritePicture(const QString& path, QSize size, QRgb color) {
  QImage image(size, QImage::Format_ARGB32);
  image.fill(color);
  image.save(path);
}

// The default theme, and the same with 100 texts, 100 pictures and automatic positioning.
inline void FillCrowdedTheme(document::ThemeVariables& theme, const QString& folder) {
  document::NewThemeDocument(theme);
  for (int p = 0; p < 10; ++p) WritePicture(folder + QStringLiteral("pic%1.png").arg(p), {12 + p, 12 + p}, 0xFF2060A0 + p);
  for (int i = 0; i < 100; ++i) {
    const QString n = QString::number(i);
    theme.AddVariable(QStringLiteral("additional_text_id_small"), n);
    theme.AddVariable(QStringLiteral("additional_text_small"), QStringLiteral("Item %1: %u% of %t% at %h%:%mi%").arg(i));
    theme.AddVariable(QStringLiteral("additional_text_font_small"), i % 2 ? QStringLiteral("DejaVu Sans") : QString());
    theme.AddVariable(QStringLiteral("additional_text_fontsize_small"), QString::number(10 + i % 8));
    theme.AddVariable(QStringLiteral("additional_text_fontcolor_small"), QStringLiteral("ffcc%1").arg(i % 90 + 10));
    theme.AddVariable(QStringLiteral("additional_textx_small"), QString::number(5 + i % 7 * 20));
    theme.AddVariable(QStringLiteral("additional_texty_small"), QString::number(5 + i * 4));
    theme.AddVariable(QStringLiteral("additional_text_anchor_small"), i % 5 == 0 ? QStringLiteral("right") : QString());
    theme.AddVariable(QStringLiteral("additional_text_replicate_small"), QString());
    theme.AddVariable(QStringLiteral("additional_text_align_small"), i % 3 == 0 ? QStringLiteral("center") : QString());
    theme.AddVariable(QStringLiteral("additional_text_max_stringlength_small"), i % 4 == 0 ? QStringLiteral("12") : QString());
    theme.AddVariable(QStringLiteral("additional_text_max_stringwidth_small"), i % 6 == 0 ? QStringLiteral("60") : QString());
    theme.AddVariable(QStringLiteral("additional_text_mailboxref_small"), QStringLiteral("-1"));

    theme.AddVariable(QStringLiteral("additional_image_id_small"), n);
    theme.AddVariable(QStringLiteral("additional_imagex_small"), QString::number(3 + i % 9 * 12));
    theme.AddVariable(QStringLiteral("additional_imagey_small"), QString::number(3 + i * 4));
    theme.AddVariable(QStringLiteral("additional_imageurl_small"),
                      i % 10 == 9 ? QStringLiteral("missing.png") : QStringLiteral("Pic%1.PNG").arg(i % 10));
    theme.AddVariable(QStringLiteral("additional_image_anchor_small"), i % 7 == 0 ? QStringLiteral("bottom") : QString());
    theme.AddVariable(QStringLiteral("additional_image_replicate_small"), QString());
    theme.AddVariable(QStringLiteral("additional_image_mailboxref_small"), QStringLiteral("-1"));
  }
  theme.SortVariables();
}

// A renderer drawing a theme of the given folder as the canvas benchmarks measure it: the staged
// designer's engine, a 640 × 720 surface, and as many mailboxes as asked.
inline void AimRenderer(PreviewRenderer& renderer, const QString& themeFolder, int mailboxes) {
  renderer.State().PreviewMailboxCount = mailboxes;
  renderer.Environment().themeFolder = themeFolder;
  renderer.Environment().designerFolder = QStringLiteral(BF_STAGE_DIR);
  renderer.Environment().surfaceSize = QSize(640, 720);
}

// Uses the engine's generated background when the engine can build one; otherwise a theme
// picture of the same size, so the frames measure the same drawing either way.
inline QString PrepareBackground(PreviewRenderer& renderer, document::ThemeVariables& theme, const QString& folder) {
  const bf::Status drawn = renderer.RenderPreview(true, canvas::ThemeSnapshot(theme));
  if (drawn.ok() && !renderer.State().BackgroundPicture.isNull()) return QStringLiteral("engine background");
  const canvas::PreviewLayout layout(canvas::ThemeSnapshot(theme), renderer.State().PreviewMode,
                                     renderer.State().PreviewMailboxCount, renderer.State().Rows);
  const QSize size = layout.GadgetSize() + QSize(7, 7);
  WritePicture(folder + QStringLiteral("background.png"), size, 0xFF132C3A);
  theme.SetVariable(QStringLiteral("style"), QStringLiteral("manual"));
  theme.AddVariable(QStringLiteral("background_url_small"), QStringLiteral("background.png"));
  theme.AddVariable(QStringLiteral("background_width_small"), QString::number(size.width()));
  theme.AddVariable(QStringLiteral("background_height_small"), QString::number(size.height()));
  const bf::Status fallback = renderer.RenderPreview(true, canvas::ThemeSnapshot(theme));
  return fallback.ok() ? QStringLiteral("theme picture background") : document::ReasonOf(fallback);
}

}  // namespace
