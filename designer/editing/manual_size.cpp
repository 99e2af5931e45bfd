#include "designer/editing/manual_size.h"

#include <algorithm>

#include "designer/model/edit_step.h"
#include "designer/model/lenient_number.h"
#include "designer/model/theme_variables.h"

namespace kestrine::canvas {

bool AddManualSizeKeys(document::ThemeVariables& variables, GadgetMode mode, int count) {
  if (variables.GetVariable(QStringLiteral("positionmethod")) == u"automatic") return false;
  AddGadgetSizeKeys(variables, mode, count);
  return true;
}

void AddGadgetSizeKeys(document::ThemeVariables& variables, GadgetMode mode, int count) {
  const QString base = mode == GadgetMode::Undocked ? QStringLiteral("large") : QStringLiteral("small");
  const QString suffix = ModeSuffix(mode);
  const int width = std::max(ReadLenientNumber(variables.GetVariable(base + QStringLiteral("_width"))), kMinimumManualWidth);
  const int height =
      std::max(ReadLenientNumber(variables.GetVariable(base + QStringLiteral("_height"))), kMinimumManualHeight);
  const QString number = QString::number(count);
  // AddVariable refuses a second occurrence, so existing size keys stay as they are. The pair is
  // one undo step: the author made one choice.
  document::EditStep step(variables, QObject::tr("Gadget size"));
  variables.AddVariable(QStringLiteral("gadget_manual_width_") + number + suffix, QString::number(width));
  variables.AddVariable(QStringLiteral("gadget_manual_height_") + number + suffix, QString::number(height));
}

}  // namespace kestrine::canvas
