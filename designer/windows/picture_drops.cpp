/*
 * Turns picture files dropped on the preview into picture items of the open theme. The canvas
 * signal reaches Drop through a queued connection. Drop first checks that the theme has a folder,
 * lets BringIn settle which files can be used and under what names, and only then opens one undo
 * step to place the items. Files that fail are collected along the way and reported together at
 * the end.
 */
#include "designer/windows/picture_drops.h"

#include <QDir>
#include <QFileInfo>

#include "designer/editing/new_items.h"
#include "designer/model/edit_step.h"
#include "designer/model/picture_import.h"
#include "designer/windows/item_clipboard_commands.h"
#include "designer/windows/kestrine_unit.h"
#include "designer/windows/preview_canvas.h"
#include "designer/windows/preview_pane.h"
#include "platform/os/paths.h"

namespace kestrine::canvas {

PictureDrops::PictureDrops(document::TKestrine& window, PreviewPane& pane) : QObject(&pane), m_window(window), m_pane(pane) {
  // The program the files were dragged from waits until the drop returns: the questions and the
  // copies come after.
  connect(pane.Image1(), &TPreviewCanvas::picturesDropped, this, &PictureDrops::Drop, Qt::QueuedConnection);
}

void PictureDrops::Drop(const QStringList& files, QPoint gadget) {
  if (!m_window.ThemeOpen()) {
    m_window.Inform(tr("Open or create a theme first: a dropped picture becomes an item of it."));
    return;
  }
  const QString folder = m_window.ThemeFolder();
  if (folder.isEmpty()) {
    m_window.Inform(tr("Save the theme first: a dropped picture is copied into the theme's folder."));
    return;
  }
  QStringList problems;
  // Questions and copying finish before the step opens, so the step covers only the placing of
  // items. With no usable name, no step is opened at all.
  const QStringList names = BringIn(files, folder, problems);
  if (!names.isEmpty()) {
    const GadgetMode mode = m_pane.Renderer().State().PreviewMode;
    // The drop point is snapped once and the offsets are added to the result: the first picture
    // lands on it, the third 2 * kPasteOffset further right and down.
    const QPoint at = m_pane.Editor().SnapPoint(gadget.x(), gadget.y());
    std::vector<ObjectRef> placed;
    {
      document::EditStep step(m_window.Document(), names.size() == 1 ? tr("Drop picture") : tr("Drop pictures"));
      // Several files land one beside the other, as pastes do.
      for (qsizetype i = 0; i < names.size(); ++i) {
        const int offset = static_cast<int>(i) * kPasteOffset;
        placed.push_back({okPicture, PlaceNewItem(m_window.Document(), ItemFamily::Picture, ModeSuffix(mode),
                                                  at.x() + offset, at.y() + offset, names[i])});
      }
    }
    // Drawn before selecting, so that the preview already shows the new items when they become the
    // selection.
    m_pane.RenderPreview(true);
    m_pane.Selection().Select(placed);
  }
  if (!problems.isEmpty()) m_window.Inform(tr("These files were not placed:\n%1").arg(problems.join(u'\n')));
}

QStringList PictureDrops::BringIn(const QStringList& files, const QString& folder, QStringList& problems) {
  QStringList names;
  const document::PictureClashQuestion ask = ClashQuestion(m_window);
  for (const QString& file : files) {
    const QString shown = QDir::toNativeSeparators(file);
    if (!QFileInfo(file).isFile() || !document::IsPngFile(file)) {
      problems << tr("%1: no PNG picture").arg(shown);
      continue;
    }
    const QString inside = document::RelativeInsideFolder(file, folder);
    // A file already in the theme's folder needs no copy or question; its relative path is the
    // name.
    if (!inside.isEmpty()) {
      names << inside;
      continue;
    }
    const QString name = QString::fromStdString(bf::os::PlainFileName(QFileInfo(file).fileName().toStdString()));
    // Each file is copied before the next is planned, so two files of one name ask about each
    // other instead of the second overwriting the first.
    bf::Result<document::PicturePlan> plan = document::PlanPictureCopy(file, folder, name, ask);
    if (!plan.ok()) {
      problems << tr("%1: %2").arg(shown, QString::fromStdString(plan.message()));
      continue;
    }
    // Cancelling skips this file and the rest, but names gathered so far are still returned, and
    // Drop places them.
    if (plan->cancelled) break;
    // A plan without a copy goes straight to its name. A failed copy is noted and skipped, so no
    // item is placed for it.
    if (plan->copy) {
      const bf::Status copied = document::CopyPicture(*plan->copy, folder);
      if (!copied.ok()) {
        problems << tr("%1: %2").arg(shown, QString::fromStdString(copied.message()));
        continue;
      }
    }
    names << plan->relative;
  }
  return names;
}

}  // namespace kestrine::canvas
