// The preview in the main window, offscreen: the timers, the mode and count handlers, the item
// list window and render failures, with the real engine building the backgrounds.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QMouseEvent>
#include <QPainter>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>

#include <unistd.h>

#include <algorithm>
#include <cmath>

#include "designer/windows/hide_show_items.h"
#include "designer/windows/kestrine_unit.h"
#include "designer/windows/preview_canvas.h"
#include "designer/windows/preview_pane.h"
#include "tests/designer/windows/window_fixture.h"

namespace kestrine::canvas {
namespace {

using document::TKestrine;

using PreviewPaneTest = CanvasWindowTest;

TEST_F(PreviewPaneTest, NewThemeShowsTheGeneratedGadgetAndPeriodicTicksRedraw) {
  m_window->NewTheme();
  ASSERT_TRUE(m_errors.isEmpty()) << m_errors.join(u'\n').toStdString();
  // The docked frame adds 7 to each side of the background: 120 + 7 = 127 wide and, for two
  // mailboxes, 92 + 7 = 99 high.
  EXPECT_EQ(State().GadgetWidth, 127);
  EXPECT_EQ(State().GadgetHeight, 99);
  EXPECT_EQ(ObjectsOfKind(okCaption), 1);
  EXPECT_EQ(ObjectsOfKind(okOtherTotal), 1);
  EXPECT_EQ(m_pane->Image1()->Shown().size(), QSize(400, 400));
  EXPECT_FALSE(m_window->Preview().LastRenderedPreview().isNull());
  // The periodic redraw neither runs the engine nor reloads: the generated file may go.
  ASSERT_TRUE(QFile::remove(m_designer.path() + "/engine/default.png"));
  // The count is read after the generated file is gone, so the one further render must come from
  // the picture already in memory. Calling the timer's handler directly keeps the test independent
  // of real time.
  const int renders = m_pane->RenderCount();
  m_pane->Timer1Timer();
  EXPECT_EQ(m_pane->RenderCount(), renders + 1);
  EXPECT_TRUE(m_errors.isEmpty());
  EXPECT_EQ(State().GadgetWidth, 127);
  EXPECT_TRUE(m_pane->Timer1().isActive());
  EXPECT_EQ(m_pane->Timer1().interval(), 100);
  EXPECT_EQ(m_pane->Timer2().interval(), 10);
}

// Stands in for the engine with a hook that fires a tick in the middle of the render, then passes
// the call on so that the background is really built. A tick that rendered there would show in the
// count seen inside the hook or in the total afterwards.
TEST_F(PreviewPaneTest, TickDuringAReloadingRenderDoesNothing) {
  m_window->NewTheme();
  int ticksDuringEngine = 0;
  // No render count can be -1, so a hook that never ran cannot pass for one that saw the right
  // number.
  int rendersSeenInside = -1;
  m_pane->Renderer().Environment().runEngine = [&](const document::EngineCall& call) {
    m_pane->Timer1Timer();  // a tick arriving while the engine runs
    ++ticksDuringEngine;
    rendersSeenInside = m_pane->RenderCount();
    m_window->RunEngine(call.command, call.operands);
  };
  // NewTheme has rendered already, so only the difference from this count matters. The outer
  // render is counted after the engine returns, which is why the hook still sees this value.
  const int before = m_pane->RenderCount();
  m_pane->RenderPreview(true);
  EXPECT_EQ(ticksDuringEngine, 1);
  EXPECT_EQ(rendersSeenInside, before);
  EXPECT_EQ(m_pane->RenderCount(), before + 1);
  EXPECT_TRUE(m_errors.isEmpty());
}

TEST_F(PreviewPaneTest, GeneratedBackgroundAsksTheEngineForTheLaidOutSize) {
  m_window->NewTheme();
  std::vector<document::EngineCall> calls;
  // Records each call before running it, so the operands can be compared although the real engine
  // still does the work.
  m_pane->Renderer().Environment().runEngine = [&](const document::EngineCall& call) {
    calls.push_back(call);
    m_window->RunEngine(call.command, call.operands);
  };
  const document::ThemeVariables& theme = m_window->Document();
  const QString top = theme.GetVariable(QStringLiteral("topcolor"));
  const QString bottom = theme.GetVariable(QStringLiteral("bottomcolor"));
  m_pane->RenderPreview(true);
  // Changing the mode is enough to run the engine again; no explicit render is asked for, and the
  // second recorded call comes from here.
  m_window->ModeCombo()->setCurrentIndex(1);
  // Stops the test here if a call is missing, since the lines below index both entries.
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_EQ(calls[0].program, m_designer.path() + "/engine/ostrel");
  EXPECT_EQ(calls[0].command, QStringLiteral("BUILDBACKGROUND"));
  // 120 × (16 + 2 × 36 + 4) docked; 250 × (39 + 2 × 54 + 4) undocked.
  EXPECT_EQ(calls[0].operands, QStringList({top, bottom, "120", "92", "engine/default.png", "docked"}));
  EXPECT_EQ(calls[1].operands, QStringList({top, bottom, "250", "151", "engine/default.png", ""}));
  EXPECT_TRUE(m_errors.isEmpty());
}

TEST_F(PreviewPaneTest, ModeChangeRendersSuspendedThenTheNextTickDrawsEverything) {
  m_window->NewTheme();
  m_window->ModeCombo()->setCurrentIndex(1);
  EXPECT_EQ(State().PreviewMode, GadgetMode::Undocked);
  // Undocked, the frame adds 23 to the width and, as the height further down shows, 19 to the
  // height.
  EXPECT_EQ(State().GadgetWidth, 250 + 23);
  EXPECT_TRUE(State().Objects.empty());  // drawn while the periodic redraw was suspended
  EXPECT_TRUE(m_pane->Timer1().isActive());
  m_pane->Timer1Timer();
  EXPECT_EQ(ObjectsOfKind(okCaption), 1);
  m_window->DrawAccountsCombo()->setCurrentIndex(5);
  EXPECT_EQ(State().PreviewMailboxCount, 5);
  // Base, five mailboxes, the four gaps of 4 between them, then the frame: 39 + 270 + 16 + 19 =
  // 344.
  EXPECT_EQ(State().GadgetHeight, 39 + 5 * 54 + 4 * 4 + 19);
  m_pane->Timer1Timer();
  // The first mailbox has the plain caption and each further one an "other" caption, so five
  // mailboxes give four.
  EXPECT_EQ(ObjectsOfKind(okOtherCaption), 4);
}

// The keys carry the mailbox count and the mode, as in gadget_manual_width_4_small. A count change
// fills in whichever of the pair is absent and leaves one that exists alone; the gadget then takes
// its size from them.
TEST_F(PreviewPaneTest, CountChangeWithManualPositioningAddsMissingSizeKeys) {
  m_window->NewTheme();
  document::ThemeVariables& theme = m_window->Document();
  theme.SetVariable(QStringLiteral("positionmethod"), QStringLiteral("manual"));
  theme.SetVariable(QStringLiteral("small_width"), QStringLiteral("150"));
  // Only the height is given beforehand, so the same count change must create the width from
  // small_width and keep 77 as it is.
  theme.AddVariable(QStringLiteral("gadget_manual_height_4_small"), QStringLiteral("77"));
  m_window->DrawAccountsCombo()->setCurrentIndex(4);
  EXPECT_EQ(theme.GetVariable(QStringLiteral("gadget_manual_width_4_small")), QStringLiteral("150"));
  EXPECT_EQ(theme.GetVariable(QStringLiteral("gadget_manual_height_4_small")), QStringLiteral("77"));
  // A lookup alone would not reveal a second entry under the same key; the count does.
  EXPECT_EQ(theme.CountVariable(QStringLiteral("gadget_manual_height_4_small")), 1);
  EXPECT_EQ(State().GadgetWidth, 150 + 7);
  EXPECT_EQ(State().GadgetHeight, 77 + 7);
  m_window->DrawAccountsCombo()->setCurrentIndex(3);
  // The height filled in is not the automatic one, which for three docked mailboxes would be 16 +
  // 3 × 36 + 2 × 4 = 132.
  EXPECT_EQ(theme.GetVariable(QStringLiteral("gadget_manual_height_3_small")), QStringLiteral("100"));
  // Undocked, the keys of that mode grow from the undocked base size (250 × 39).
  m_window->ModeCombo()->setCurrentIndex(1);
  m_window->DrawAccountsCombo()->setCurrentIndex(1);
  EXPECT_EQ(theme.GetVariable(QStringLiteral("gadget_manual_width_1_large")), QStringLiteral("250"));
  EXPECT_EQ(theme.GetVariable(QStringLiteral("gadget_manual_height_1_large")), QStringLiteral("100"));
  // Only the keys of the mode being shown are added; the docked pair for this count stays absent.
  EXPECT_EQ(theme.CountVariable(QStringLiteral("gadget_manual_width_1_small")), 0);
  // Automatic positioning adds nothing.
  theme.SetVariable(QStringLiteral("positionmethod"), QStringLiteral("automatic"));
  m_window->DrawAccountsCombo()->setCurrentIndex(6);
  EXPECT_EQ(theme.CountVariable(QStringLiteral("gadget_manual_width_6_small")), 0);
}

TEST_F(PreviewPaneTest, ItemListWindowTogglesFromTheLinkAndHidesItems) {
  m_window->NewTheme();
  m_pane->Timer1Timer();
  THideShowItems* items = m_pane->ItemListWindow();
  QLabel* link = m_window->LinkLabel(QStringLiteral("Label11"));
  ASSERT_NE(link, nullptr);
  // The link reacts to the release, so one event sent straight to the label serves as a click; it
  // is sent again below to close the window.
  QMouseEvent release(QEvent::MouseButtonRelease, QPointF(2, 2), QPointF(2, 2), Qt::LeftButton, Qt::NoButton,
                      Qt::NoModifier);
  QApplication::sendEvent(link, &release);
  EXPECT_TRUE(items->isVisible());
  EXPECT_EQ(items->windowTitle(), QStringLiteral("Hide or show items"));
  EXPECT_EQ(items->pos(), QPoint(m_window->x() + m_window->width() - 380, m_window->y() + 20));
  items->Refill();
  ASSERT_EQ(items->ListView1()->topLevelItemCount(), 3);
  EXPECT_EQ(items->ListView1()->topLevelItem(0)->text(0), QStringLiteral("caption"));
  items->ListView1()->setCurrentItem(items->ListView1()->topLevelItem(0));
  items->ToggleSelected();
  // Hiding an item changes the drawn objects at the next redraw, so a tick has to come before they
  // are counted.
  m_pane->Timer1Timer();
  // One entry in the list governs the caption of the first mailbox and those of the others
  // together. The unread object checked next shows that the rest is still drawn.
  EXPECT_EQ(ObjectsOfKind(okCaption) + ObjectsOfKind(okOtherCaption), 0);
  EXPECT_EQ(ObjectsOfKind(okUnread), 1);
  QApplication::sendEvent(link, &release);
  EXPECT_FALSE(items->isVisible());
}

TEST_F(PreviewPaneTest, BackgroundThatCannotBeLoadedIsReportedAndTheOldPictureStays) {
  m_window->NewTheme();
  // A QImage shares its pixels until one side changes, so this copy keeps the old picture even if
  // the pane paints a new one.
  const QImage before = m_window->Preview().LastRenderedPreview();
  document::ThemeVariables& theme = m_window->Document();
  // With the manual style the background is loaded from the theme's own file, so the missing name
  // leads to a load error.
  theme.SetVariable(QStringLiteral("style"), QStringLiteral("manual"));
  theme.AddVariable(QStringLiteral("background_url_small"), QStringLiteral("gone.png"));
  m_pane->RenderPreview(true);
  ASSERT_EQ(m_errors.size(), 1);
  EXPECT_TRUE(m_errors[0].contains(QStringLiteral("gone.png")));
  EXPECT_EQ(m_window->Preview().LastRenderedPreview(), before);
  m_pane->Timer1Timer();  // draws with the background loaded before
  // Still one error: the tick does not try the missing file again, which would otherwise be
  // reported at every redraw.
  EXPECT_EQ(m_errors.size(), 1);
  EXPECT_EQ(State().GadgetWidth, 127);
}

// The contrast ratio of the readability guidelines for text: 1 for a colour on itself, 21 for
// black on white; 4.5 is what small text needs.
double Contrast(QColor a, QColor b) {
  const auto luminance = [](QColor c) {
    // Undoes the sRGB encoding of a channel in the range 0 to 1, linear near black and a power
    // curve above, because luminance is a weighted sum of linear light.
    const auto channel = [](double v) { return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
    return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
  };
  const double la = luminance(a), lb = luminance(b);
  // Taking the lighter over the darker makes the order of the arguments irrelevant. White and
  // black give (1 + 0.05) / (0 + 0.05) = 21.
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// The strongest contrast between the icon, laid on background as the list lays it, and that
// background: a line of ink that reads makes it high, a drawing that melts in leaves it near 1.
double IconContrast(const QIcon& icon, QIcon::Mode mode, QSize size, QColor background) {
  QImage shown(size, QImage::Format_ARGB32_Premultiplied);
  // Transparent parts of the icon keep this colour and so count as contrast 1; without the fill
  // they would be measured against uninitialised pixels.
  shown.fill(background);
  QPainter painter(&shown);
  painter.drawPixmap(0, 0, icon.pixmap(size, mode));
  painter.end();
  double strongest = 1;
  for (int y = 0; y < shown.height(); ++y)
    for (int x = 0; x < shown.width(); ++x) strongest = std::max(strongest, Contrast(shown.pixelColor(x, y), background));
  return strongest;
}

TEST_F(PreviewPaneTest, ToolIconsStayReadableOnAPaletteThatChangesWhileTheWindowIsOpen) {
  m_window->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(m_window.get()));
  QListWidget* tools = m_pane->ListView2();
  ASSERT_EQ(tools->count(), 3);
  const QPalette light = QApplication::palette();
  // The other tests of this program run under the palette they started with.
  struct Restore {
    QPalette palette;
    ~Restore() {
      QApplication::setPalette(palette);
      QApplication::processEvents();
    }
  } restore{light};
  QPalette dark = light;
  // The window may count as active or inactive, so both groups get the same colours.
  for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
    dark.setColor(group, QPalette::Window, QColor(0x20, 0x20, 0x22));
    dark.setColor(group, QPalette::WindowText, QColor(0xDD, 0xDD, 0xDD));
    dark.setColor(group, QPalette::Base, QColor(0x1A, 0x1A, 0x1C));
    dark.setColor(group, QPalette::Text, QColor(0xDD, 0xDD, 0xDD));
    dark.setColor(group, QPalette::Highlight, QColor(0x2A, 0x5A, 0x9A));
    dark.setColor(group, QPalette::HighlightedText, QColor(0xFF, 0xFF, 0xFF));
  }
  QApplication::setPalette(dark);
  QApplication::processEvents();  // the widgets hear of the palette through posted events
  // An icon reads as small text must, or as well as the palette's own text where the palette
  // itself offers less (a light highlight under white text).
  const auto readable = [tools](const char* palette) {
    const QPalette shown = tools->palette();
    const QColor base = shown.color(QPalette::Active, QPalette::Base);
    const QColor highlight = shown.color(QPalette::Active, QPalette::Highlight);
    // The requirement is capped at 4.5. The dark text on its base reaches about 12.8, so 4.5
    // applies; a palette offering only 3 would ask 3 of the icons.
    const double onBase = std::min(4.5, Contrast(shown.color(QPalette::Active, QPalette::Text), base));
    const double onHighlight =
        std::min(4.5, Contrast(shown.color(QPalette::Active, QPalette::HighlightedText), highlight));
    for (int row = 0; row < tools->count(); ++row) {
      const QIcon icon = tools->item(row)->icon();
      EXPECT_GE(IconContrast(icon, QIcon::Normal, tools->iconSize(), base), onBase) << palette << " row " << row;
      EXPECT_GE(IconContrast(icon, QIcon::Selected, tools->iconSize(), highlight), onHighlight)
          << palette << " row " << row;
    }
  };
  // Makes sure the list has taken the new palette before anything is measured, as the checks read
  // their colours from the list itself.
  ASSERT_EQ(tools->palette().color(QPalette::Active, QPalette::Base), QColor(0x1A, 0x1A, 0x1C));
  readable("dark");
  // The text tool's letter was navy: on the dark list it is the ink now, as light as its text.
  const QImage letter = tools->item(kNewTextTool)->icon().pixmap(tools->iconSize()).toImage();
  // The pixel at (12, 12) must lie on a solid stroke of the letter; on a smoothed edge the colour
  // would be a mixture and the exact comparison would fail.
  EXPECT_EQ(letter.pixelColor(12, 12).rgb(), QColor(0xDD, 0xDD, 0xDD).rgb());
  // Switched back here, not left to the guard, so that the icons are also measured after the
  // return to the first palette.
  QApplication::setPalette(light);
  QApplication::processEvents();
  ASSERT_EQ(tools->palette().color(QPalette::Active, QPalette::Base), light.color(QPalette::Active, QPalette::Base));
  readable("light");
}

}  // namespace
}  // namespace kestrine::canvas

int main(int argc, char** argv) {
  // Must precede the QApplication, which chooses its platform plugin when constructed.
  qputenv("QT_QPA_PLATFORM", "offscreen");
  // A runtime folder already set is left alone; otherwise one is made under the temporary folder,
  // open to its owner only, as Qt expects of it.
  if (qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR")) {
    const QString runtime = QDir::tempPath() + "/kestrine-canvas-tests-runtime";
    QDir().mkpath(runtime);
    QFile::setPermissions(runtime, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    qputenv("XDG_RUNTIME_DIR", runtime.toLocal8Bit());
  }
  // Qt and GoogleTest each take their own options out of argc and argv. The application object has
  // to outlive the test run, because widgets cannot exist without it.
  QApplication application(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
