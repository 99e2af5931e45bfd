/*
 * Collects a theme's problems into one list. CheckTheme joins the model's checks with two made
 * here: one draws the gadget once per mode and compares the recorded object rectangles with the
 * gadget's area, the other walks the key-value pairs and asks the font database about each family
 * named. The problems made here carry a text, a flag that is true only for the font notes, and a
 * key-list row, or -1 where no row applies.
 */
#include "designer/render/theme_check.h"

#include <QFontDatabase>
#include <QObject>
#include <QSet>

#include "designer/model/key_text.h"
#include "designer/render/gadget_picture.h"
#include "designer/render/item_list.h"

namespace kestrine::canvas {
namespace {

using document::ThemeProblem;
using document::ThemeProblems;

QString ModeName(GadgetMode mode) {
  return mode == GadgetMode::Undocked ? QObject::tr("undocked mode") : QObject::tr("docked mode");
}

// Holds a font family: a part "font" of the key, not followed by the "x" / "y" of a flyout
// record's cell ("caption_font_small", "flyouttable_spanning_font_0_1").
bool NamesFont(const QString& key) {
  // Whole parts are compared, so "caption_font_small" gives caption, font, small and matches,
  // while a part such as "fontsize" does not. Only the first "font" part is looked at.
  const QStringList parts = document::AsciiLowerText(key).split(u'_');
  const qsizetype at = parts.indexOf(QStringLiteral("font"));
  return at >= 0 && (at + 1 == parts.size() || (parts[at + 1] != u"x" && parts[at + 1] != u"y"));
}

void AddItemsOutside(ThemeProblems& problems, const PreviewState& state) {
  const QRect gadget(0, 0, state.GadgetWidth, state.GadgetHeight);
  for (const TSelectableObject& object : state.Objects) {
    // Mailbox rows are recorded in the same list under other kinds and are skipped.
    if (object.Kind != okText && object.Kind != okPicture) continue;
    // Right and Bottom lie one past the drawn pixels.
    const QRect drawn(QPoint(object.Left, object.Top), QPoint(object.Right - 1, object.Bottom - 1));
    // An object of no width ends at Left - 1, which makes the rectangle empty, so nothing is
    // reported for it. In a gadget 130 wide the columns are 0..129: a text with Right 130 still
    // fits, one with Right 131 lies partly outside.
    if (drawn.isEmpty() || gadget.contains(drawn)) continue;
    const QString item = (object.Kind == okText ? QObject::tr("text %1") : QObject::tr("picture %1")).arg(object.Index + 1);
    const QString where = gadget.intersects(drawn) ? QObject::tr("lies partly outside the gadget")
                                                   : QObject::tr("lies outside the gadget");
    problems.push_back({QStringLiteral("%1 %2 in %3").arg(item, where, ModeName(state.PreviewMode)), false, object.KeyRow});
  }
}

}  // namespace

ThemeProblems ItemsOutsideTheGadget(const document::ThemeVariables& variables, const QString& themeFolder,
                                    const QString& designerFolder, const EngineRunner& runEngine) {
  ThemeProblems problems;
  for (const GadgetMode mode : {GadgetMode::Docked, GadgetMode::Undocked}) {
    // Both are made afresh in each round, so objects recorded for one mode are not checked against
    // the size of the other.
    ItemList items;
    PreviewRenderer renderer(items);
    const bf::Status drawn =
        RenderAsTheGadget(renderer, variables, GadgetView{mode, 2}, themeFolder, designerFolder, runEngine);
    // A mode that fails to draw becomes a problem itself, and the loop still goes on to the other
    // mode.
    if (!drawn) {
      problems.push_back({QObject::tr("the gadget cannot be drawn in %1: %2")
                              .arg(ModeName(mode), QString::fromStdString(drawn.message())),
                          false, -1});
      continue;
    }
    AddItemsOutside(problems, renderer.State());
  }
  return problems;
}

ThemeProblems FontsNotInstalled(const document::ThemeVariables& variables) {
  ThemeProblems problems;
  QSet<QString> told;
  const std::vector<document::TThemeVariable>& pairs = variables.RowPairs();
  for (std::size_t row = 0; row < pairs.size(); ++row) {
    const QString family = pairs[row].value.trimmed();
    // Families are compared in lower case, so "Arial" and "arial" count as one, and the row
    // reported is that of the first key naming it.
    if (family.isEmpty() || !NamesFont(pairs[row].key) || told.contains(family.toLower())) continue;
    told.insert(family.toLower());
    if (QFontDatabase::hasFamily(family)) continue;
    problems.push_back({QObject::tr("font '%1' is not installed here").arg(family), true, static_cast<int>(row)});
  }
  return problems;
}

bf::Result<ThemeProblems> CheckTheme(const document::ThemeVariables& variables, const CheckPlaces& places) {
  ThemeProblems problems = document::MissingThemeFiles(variables, places.themeFolder);
  bf::Result<ThemeProblems> values = document::ValuesNotReadBack(variables, places.reader);
  // A failed reader ends the whole check here: the missing files already found are dropped and
  // nothing is drawn.
  if (!values) return values.status();
  const auto append = [&problems](const ThemeProblems& more) { problems.insert(problems.end(), more.begin(), more.end()); };
  append(*values);
  append(document::UnknownConditionValues(variables));
  append(ItemsOutsideTheGadget(variables, places.themeFolder, places.designerFolder, places.runEngine));
  append(FontsNotInstalled(variables));
  return problems;
}

}  // namespace kestrine::canvas
