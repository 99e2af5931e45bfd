// The thumbnail a save in the window writes is the one the headless render makes of the same
// theme: the gadget's own area, not the canvas around it.
#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QTest>

#include "designer/model/designer_settings.h"
#include "designer/model/theme_document.h"
#include "designer/render/sample_text.h"
#include "designer/windows/preview_canvas.h"
#include "tests/designer/windows/window_fixture.h"

namespace kestrine::canvas {
namespace {

using ThumbnailPathTest = CanvasWindowTest;

QImage HeadlessThumbnail(const QString& designerFolder, const QString& theme) {
  const QString program = designerFolder + "/kestrine";
  if (!QFile::exists(program)) QFile::copy(QStringLiteral(KESTRINE_PROGRAM), program);
  QProcess render;
  render.start(program, {"--render", theme, designerFolder + "/headless.png", "--thumbnail"});
  EXPECT_TRUE(render.waitForFinished(60000));
  EXPECT_EQ(render.exitCode(), 0) << render.readAllStandardError().toStdString();
  return QImage(designerFolder + "/headless.png").convertToFormat(QImage::Format_RGB32);
}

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
  const QImage headless = HeadlessThumbnail(m_designer.path(), theme);
  ASSERT_EQ(saved.size(), headless.size());
  EXPECT_EQ(saved.convertToFormat(QImage::Format_RGB32), headless);
}

// Saved as into a new folder with the grid shown: the thumbnail shows the theme's picture, copied
// there first, and no grid.
TEST_F(ThumbnailPathTest, SaveAsIntoANewFolderDrawsItsPicturesFromThereWithoutTheGrid) {
  const QString theme = m_designer.path() + "/Themes/Blue/theme.xml";
  ASSERT_TRUE(QDir().mkpath(QFileInfo(theme).path()));
  QImage picture(24, 12, QImage::Format_RGB32);
  picture.fill(qRgb(200, 30, 30));
  ASSERT_TRUE(picture.save(m_designer.path() + "/Themes/Blue/pic.png"));
  {
    document::ThemeVariables document;
    document::NewThemeDocument(document);
    for (const auto& [key, value] : std::vector<std::pair<const char*, const char*>>{
             {"additional_image_id_small", "0"}, {"additional_imageurl_small", "pic.png"},
             {"additional_imagex_small", "10"}, {"additional_imagey_small", "4"}})
      document.AddVariable(key, value);
    ASSERT_TRUE(document::SaveThemeDocument(document, theme));
  }
  ASSERT_TRUE(document::WriteSetting("UpdateThumbnails", 1, "Settings", "").ok());
  m_window->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(m_window.get()));
  m_window->OpenThemeFile(theme);
  QTest::mouseClick(m_pane->DrawGrid(), Qt::LeftButton, {}, QPoint(8, m_pane->DrawGrid()->height() / 2));
  ASSERT_TRUE(m_pane->DrawGrid()->isChecked());

  const QString copy = m_designer.path() + "/Copy/theme.xml";
  ASSERT_TRUE(QDir().mkpath(QFileInfo(copy).path()));
  m_savePath = copy;
  QTest::keySequence(m_window.get(), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S));
  ASSERT_EQ(m_window->ThemePath(), copy) << m_told.join(u'\n').toStdString();
  ASSERT_TRUE(QFile::exists(m_designer.path() + "/Copy/pic.png"));
  const QImage saved = QImage(m_designer.path() + "/Copy/thumbnail.png").convertToFormat(QImage::Format_RGB32);
  EXPECT_EQ(saved, HeadlessThumbnail(m_designer.path(), copy));
  EXPECT_EQ(saved, HeadlessThumbnail(m_designer.path(), theme)) << "the same theme wherever it lies";
}

}  // namespace
}  // namespace kestrine::canvas
