/*
 * Opens a theme and saves it to a second path, sharing its parsing and opening with the other
 * windowless commands. A failure in one step ends the run before the next.
 */
#include "designer/app/resave_command.h"

#include "designer/app/headless_command.h"
#include "designer/model/standard_error.h"
#include "designer/model/theme_document.h"

namespace kestrine::document {
namespace {

constexpr char kUsage[] = "usage: kestrine --resave THEME_XML OUT_XML";

}  // namespace

bf::Status RunResave(int argc, char** argv, const QString& designerFolder) {
  // The option table is empty, so an argument starting with "--" after the command word is
  // refused.
  const bf::Result<HeadlessPlaces> places = ParseHeadlessCommand(argc, argv, "--resave", {}, kUsage);
  if (!places) return places.status();
  ThemeVariables document;
  const bf::Result<OpenedTheme> opened = OpenThemeWithoutWindow(document, places->themePath, designerFolder);
  if (!opened) return opened.status();
  if (opened->defaultsMissing) SayOnStandardError(QString::fromLatin1(kMandatoryFieldsMissing));
  const bf::Status saved = SaveThemeDocument(document, places->outputPath);
  if (!saved) return Failure(QStringLiteral("%1: %2").arg(places->outputPath, ReasonOf(saved)));
  return saved;
}

}  // namespace kestrine::document
