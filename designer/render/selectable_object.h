#pragma once
// The hit-test list the preview leaves behind: one record per drawn object, so that the mouse
// and the context menu can find what is under the pointer.
#include <QString>

#include <cstdint>
#include <vector>

namespace kestrine::canvas {

enum ObjectKind : std::int32_t {
  okText = 0,
  okPicture = 1,
  okCaption = 2,
  okUnread = 3,
  okTotal = 4,
  okOtherCaption = 5,
  okOtherUnread = 6,
  okOtherTotal = 7,
};

struct TSelectableObject {
  std::int32_t Left = 0;
  std::int32_t Top = 0;
  std::int32_t Right = 0;   // Left + drawn width
  std::int32_t Bottom = 0;  // Top + drawn height
  std::int32_t Kind = okText;
  std::int32_t Index = 0;   // item index, or mailbox index for mailbox rows
  QString Name;             // pattern, picture file or row label
  std::int32_t KeyRow = 0;  // key-list row of a key of this object
};

using SelectableObjects = std::vector<TSelectableObject>;

}  // namespace kestrine::canvas
