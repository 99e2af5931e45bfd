#include "designer/dialogs/theme_check_list.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace kestrine::document {
namespace {

constexpr int kRowRole = Qt::UserRole;

}  // namespace

TThemeCheckList::TThemeCheckList(QWidget* parent)
    : QDialog(parent), m_summary(new QLabel(this)), m_problems(new QListWidget(this)) {
  setObjectName(QStringLiteral("TThemeCheckList"));
  setWindowTitle(tr("Check theme"));
  m_summary->setObjectName(QStringLiteral("CheckSummary"));
  m_problems->setObjectName(QStringLiteral("ProblemList"));
  m_problems->setMinimumSize(520, 220);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
  QPushButton* again = buttons->addButton(tr("Check &again"), QDialogButtonBox::ActionRole);
  again->setObjectName(QStringLiteral("CheckAgain"));
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(m_summary);
  layout->addWidget(m_problems, 1);
  layout->addWidget(buttons);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::close);
  connect(again, &QPushButton::clicked, this, &TThemeCheckList::checkAgainRequested);
  connect(m_problems, &QListWidget::itemClicked, this, &TThemeCheckList::ShowProblem);
  connect(m_problems, &QListWidget::itemActivated, this, &TThemeCheckList::ShowProblem);
}

void TThemeCheckList::load(const ThemeProblems& problems) {
  m_problems->clear();
  for (const ThemeProblem& problem : problems) {
    auto* item = new QListWidgetItem(problem.note ? tr("Note: %1").arg(problem.text) : problem.text, m_problems);
    item->setData(kRowRole, problem.row);
    if (problem.row < 0) item->setFlags(item->flags() & ~Qt::ItemIsSelectable);
  }
  const int faults = FaultCount(problems);
  m_summary->setText(faults == 0 ? tr(kNoProblemsFound)
                                 : tr("%1 found; click one to show its key.").arg(FaultCountText(faults)));
}

void TThemeCheckList::ShowProblem(QListWidgetItem* item) {
  const int row = item ? item->data(kRowRole).toInt() : -1;
  if (row >= 0) emit problemChosen(row);
}

}  // namespace kestrine::document
