#include "designer/app/check_command.h"

#include <QGuiApplication>

#include <cstdio>

#include "designer/app/headless_command.h"
#include "designer/model/standard_error.h"
#include "designer/model/theme_document.h"
#include "designer/render/theme_check.h"

namespace kestrine::document {
namespace {

constexpr char kUsage[] = "usage: kestrine --check THEME_XML";

void PrintProblem(const ThemeProblem& problem) {
  const QByteArray line = (problem.note ? QStringLiteral("note: ") + problem.text : problem.text).toLocal8Bit();
  std::fprintf(stdout, "%s\n", line.constData());
}

}  // namespace

bf::Status RunThemeCheck(int argc, char** argv) {
  if (argc != 3) return Refusal(QString::fromLatin1(kUsage));
  PrepareOffscreenPlatform();
  QGuiApplication application(argc, argv);
  const QString designerFolder = QCoreApplication::applicationDirPath() + u'/';
  const QString path = QString::fromLocal8Bit(argv[2]);
  ThemeVariables document;
  const bf::Result<OpenedTheme> opened = OpenThemeWithoutWindow(document, path, designerFolder);
  if (!opened) return opened.status();
  const canvas::CheckPlaces places{ThemeFolderOf(opened->path), designerFolder, EngineThemeReader(designerFolder), {}};
  const bf::Result<ThemeProblems> problems = canvas::CheckTheme(document, places);
  if (!problems) return problems.status();
  for (const ThemeProblem& problem : *problems) PrintProblem(problem);
  std::fflush(stdout);
  const int faults = FaultCount(*problems);
  if (faults == 0) return {};
  return Failure(QObject::tr("%1: %2 found").arg(path, FaultCountText(faults)));
}

}  // namespace kestrine::document
