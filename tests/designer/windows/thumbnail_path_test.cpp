// The thumbnail a save in the window writes is the one the headless render makes of the same
// theme: the gadget's own area, not the canvas around it.
#include <gtest/gtest.h>

#include <QAction>
#include <QFile>
#include <QImage>
#include <QProcess>

#include "designer/model/designer_settings.h"
#include "designer/model/theme_document.h"
#include "designer/render/sample_text.h"
#include "designer/windows/preview_canvas.h"
#include "tests/designer/windows/window_fixture.h"

namespace kestrine::canvas {
namespace {

using ThumbnailPathTest = CanvasWindowTest;

TEST_F(ThumbnailPathTest, WindowSaveWritesTheHeadlessThumbnail) {
  const QString theme = m_designer.path() + "/Themes/Blue/theme.xml";
  ASSERT_TRUE(QDir().mkpath(QFileInfo(theme).path()));
  {
    document::ThemeVariables document;
    document::NewThemeDocument(document);
    document.SetVariable("topcolor", "804020");
    ASSERT_TRUE(document::SaveThemeDocument(document, theme));
  }
  ASSERT_TRUE(document::WriteSetting("UpdateThumbnails", 1, "Settings", "").ok());
  m_window->OpenThemeFile(theme);
  // The headless render's repeatable counts, so that both draw the same texts.
  m_pane->Renderer().State().Samples = SampleCounts::Fixed(2);
  m_window->RenderPreview(true);
  ASSERT_TRUE(m_errors.isEmpty()) << m_errors.join(u'\n').toStdString();
  m_window->findChild<QAction*>("ActionSave")->trigger();
  const QImage saved(m_designer.path() + "/Themes/Blue/thumbnail.png");
  ASSERT_FALSE(saved.isNull()) << m_told.join(u'\n').toStdString();

  // The same theme through kestrine --render --thumbnail, run from this designer folder.
  ASSERT_TRUE(QFile::copy(QStringLiteral(KESTRINE_PROGRAM), m_designer.path() + "/kestrine"));
  QProcess render;
  render.start(m_designer.path() + "/kestrine",
               {"--render", theme, m_designer.path() + "/headless.png", "--thumbnail"});
  ASSERT_TRUE(render.waitForFinished(60000));
  ASSERT_EQ(render.exitCode(), 0) << render.readAllStandardError().toStdString();
  const QImage headless(m_designer.path() + "/headless.png");
  ASSERT_EQ(saved.size(), headless.size());
  EXPECT_EQ(saved.convertToFormat(QImage::Format_RGB32), headless.convertToFormat(QImage::Format_RGB32));
}

}  // namespace
}  // namespace kestrine::canvas
