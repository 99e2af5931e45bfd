#pragma once
// The grid the preview draws and the mouse snaps to, as the grid dialog reads it from its
// fields: cells at least 1 pixel wide and high, offsets not below 0.
#include <QString>

namespace kestrine::canvas {

struct GridSettings {
  int width = 16;
  int height = 16;
  int offsetX = 0;
  int offsetY = 0;
  friend bool operator==(const GridSettings&, const GridSettings&) = default;
};

enum class GridField { Width, Height, OffsetX, OffsetY };

// The smallest value a field may hold: 1 for the cell sizes, 0 for the offsets.
int GridFieldMinimum(GridField field);

// A field's text read leniently ("abc" and "" read 0) and raised to its minimum.
int ReadGridField(GridField field, const QString& text);

// The four fields as the grid they describe.
GridSettings ReadGridFields(const QString& width, const QString& height, const QString& offsetX,
                            const QString& offsetY);

// The value "+" (step 1) or "-" (step -1) leaves in a field; "-" stops at the field's minimum.
int StepGridField(GridField field, const QString& text, int step);

}  // namespace kestrine::canvas
