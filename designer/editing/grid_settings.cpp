#include "designer/editing/grid_settings.h"

#include <algorithm>
#include <climits>

#include "designer/model/lenient_number.h"

namespace kestrine::canvas {

int GridFieldMinimum(GridField field) { return field == GridField::Width || field == GridField::Height ? 1 : 0; }

int ReadGridField(GridField field, const QString& text) {
  return std::max(ReadLenientNumber(text), GridFieldMinimum(field));
}

GridSettings ReadGridFields(const QString& width, const QString& height, const QString& offsetX,
                            const QString& offsetY) {
  return {ReadGridField(GridField::Width, width), ReadGridField(GridField::Height, height),
          ReadGridField(GridField::OffsetX, offsetX), ReadGridField(GridField::OffsetY, offsetY)};
}

int StepGridField(GridField field, const QString& text, int step) {
  // The lenient reading clamps to the 32-bit range; "+" at its top stays there. Only "-" is
  // held at the minimum: "+" shows the field plus one, which the grid then reads clamped.
  const long long stepped = static_cast<long long>(ReadLenientNumber(text)) + step;
  const long long lowest = step < 0 ? GridFieldMinimum(field) : INT_MIN;
  return static_cast<int>(std::clamp<long long>(stepped, lowest, INT_MAX));
}

}  // namespace kestrine::canvas
