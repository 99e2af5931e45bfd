// The grid fields as the grid dialog reads and steps them.
#include <gtest/gtest.h>

#include "designer/editing/grid_settings.h"

namespace kestrine::canvas {
namespace {

TEST(GridSettings, FieldsAreReadLenientlyAndKeptInRange) {
  // The first two fields bottom out at 1 and the last two at 0. Text without a leading number
  // falls to that floor, "12px" reads as 12, and a dollar sign marks hex, so "$10" is 16.
  EXPECT_EQ(ReadGridFields("abc", "", "-3", "12px"), (GridSettings{1, 1, 0, 12}));
  EXPECT_EQ(ReadGridFields("0", "-5", "0", "7"), (GridSettings{1, 1, 0, 7}));
  EXPECT_EQ(ReadGridFields("8", "24", "3", "$10"), (GridSettings{8, 24, 3, 16}));
}

TEST(GridSettings, StepsStopAtTheFieldsMinimum) {
  struct Case {
    GridField field;
    const char* text;
    int step;
    int result;
  };
  // Stepping up does not lift a value to the floor (-9 becomes -8), and the largest int stays put
  // instead of overflowing.
  const Case cases[] = {
      {GridField::OffsetX, "0", -1, 0},  {GridField::OffsetY, "5", -1, 4}, {GridField::Width, "1", -1, 1},
      {GridField::Height, "abc", -1, 1}, {GridField::Width, "16", 1, 17},  {GridField::OffsetX, "-9", 1, -8},
      {GridField::Width, "2147483647", 1, 2147483647},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(StepGridField(c.field, c.text, c.step), c.result);
  }
}

}  // namespace
}  // namespace kestrine::canvas
