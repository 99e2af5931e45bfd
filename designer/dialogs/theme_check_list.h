#pragma once
// "Check theme": the problems the theme check found, one row each. Clicking a row (or Enter on
// it) asks the window to show what it is about: its key, and the item that key belongs to; the
// list stays open beside the window while the author mends one problem after another, and
// "Check again" runs the check anew.
#include <QDialog>

#include "designer/model/theme_problems.h"

class QLabel;
class QListWidget;
class QListWidgetItem;

namespace kestrine::document {

inline constexpr char kNoProblemsFound[] = "No problems found.";

class TThemeCheckList : public QDialog {
  Q_OBJECT

 public:
  explicit TThemeCheckList(QWidget* parent = nullptr);

  // Shows these problems (notes marked as such) in place of the last ones.
  void load(const ThemeProblems& problems);

 signals:
  // A problem about a key list row (problem.row >= 0) was chosen.
  void problemChosen(const ThemeProblem& problem);
  void checkAgainRequested();

 private:
  void ShowProblem(QListWidgetItem* item);

  QLabel* m_summary;
  QListWidget* m_problems;
  ThemeProblems m_shown;  // one per row of m_problems
};

}  // namespace kestrine::document
