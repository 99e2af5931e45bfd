#pragma once
// The median time of a piece of work repeated, as the frame benchmarks measure it: the median
// keeps one slow frame (a cache filled, a page faulted in) from standing for them all.
#include <QElapsedTimer>

#include <algorithm>
#include <functional>
#include <vector>

namespace {

inline double MedianMilliseconds(int frames, const std::function<void()>& frame) {
  std::vector<double> times;
  times.reserve(frames);
  for (int i = 0; i < frames; ++i) {
    QElapsedTimer timer;
    timer.start();
    frame();
    times.push_back(timer.nsecsElapsed() / 1e6);
  }
  std::nth_element(times.begin(), times.begin() + frames / 2, times.end());
  return times[frames / 2];
}

}  // namespace
