/*
 * Shows a list of theme problems with a summary line and passes the user's choices on as signals;
 * it checks nothing itself. load keeps a copy of the problems in the same order as the list's
 * rows, so a clicked row's number finds its problem again. Asking for another check also leaves as
 * a signal, and the list changes only when load is called with new results.
 */
#include "designer/dialogs/theme_check_list.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace kestrine::document {

TThemeCheckList::TThemeCheckList(QWidget* parent)
    : QDialog(parent), m_summary(new QLabel(this)), m_problems(new QListWidget(this)) {
  setObjectName(QStringLiteral("TThemeCheckList"));
  setWindowTitle(tr("Check theme"));
  m_summary->setObjectName(QStringLiteral("CheckSummary"));
  m_problems->setObjectName(QStringLiteral("ProblemList"));
  m_problems->setMinimumSize(520, 220);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
  // The action role makes the button box emit neither accepted nor rejected, so the dialog stays
  // open for the new results.
  QPushButton* again = buttons->addButton(tr("Check &again"), QDialogButtonBox::ActionRole);
  again->setObjectName(QStringLiteral("CheckAgain"));
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(m_summary);
  layout->addWidget(m_problems, 1);
  layout->addWidget(buttons);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::close);
  connect(again, &QPushButton::clicked, this, &TThemeCheckList::checkAgainRequested);
  connect(m_problems, &QListWidget::itemClicked, this, &TThemeCheckList::ShowProblem);
  // Activation lets the keyboard choose a problem too. One mouse action can raise both signals, so
  // listeners may get the same problem twice.
  connect(m_problems, &QListWidget::itemActivated, this, &TThemeCheckList::ShowProblem);
}

void TThemeCheckList::load(const ThemeProblems& problems) {
  m_problems->clear();
  m_shown = problems;
  for (const ThemeProblem& problem : problems) {
    // Giving the list as parent appends the item at once, which keeps row numbers equal to indexes
    // in m_shown.
    auto* item = new QListWidgetItem(problem.note ? tr("Note: %1").arg(problem.text) : problem.text, m_problems);
    // A negative row marks a problem with no place to jump to. Its item can still be clicked, and
    // ShowProblem then emits nothing.
    if (problem.row < 0) item->setFlags(item->flags() & ~Qt::ItemIsSelectable);
  }
  const int faults = FaultCount(problems);
  m_summary->setText(faults == 0 ? tr(kNoProblemsFound)
                                 : tr("%1 found; click one to show its key and item.").arg(FaultCountText(faults)));
}

void TThemeCheckList::ShowProblem(QListWidgetItem* item) {
  const int shown = item ? m_problems->row(item) : -1;
  // A null item gives -1 and is dropped here, as is a row with no matching entry in m_shown.
  if (shown < 0 || shown >= static_cast<int>(m_shown.size())) return;
  const ThemeProblem& problem = m_shown[static_cast<std::size_t>(shown)];
  if (problem.row >= 0) emit problemChosen(problem);
}

}  // namespace kestrine::document
