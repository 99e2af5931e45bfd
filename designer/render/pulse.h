#pragma once
// The grey that pulses in the grid, the hover outline and the guide line.
#include <QColor>

namespace kestrine::canvas {

class Pulse {
 public:
  // One tick of the pulse timer: the level climbs by 10 to 255, then falls by 10 to 0.
  void Step() {
    if (m_rising) {
      if (m_level < 246) m_level += 10;
      else { m_level = 255; m_rising = false; }
    } else {
      if (m_level > 9) m_level -= 10;
      else { m_level = 0; m_rising = true; }
    }
  }
  int Level() const { return m_level; }
  bool Rising() const { return m_rising; }
  QColor Color() const { return QColor(m_level, m_level, m_level); }

 private:
  int m_level = 0;  // starts at black, rising
  bool m_rising = true;
};

}  // namespace kestrine::canvas
