#pragma once
// Small themes for the canvas tests: a document filled with the given pairs, and its snapshot.
#include <memory>
#include <utility>
#include <vector>

#include "designer/model/theme_variables.h"
#include "designer/render/theme_snapshot.h"

namespace kestrine::canvas::testing {

using Pairs = std::vector<std::pair<QString, QString>>;

struct Theme {
  explicit Theme(const Pairs& pairs) {
    for (const auto& [key, value] : pairs) document.AppendVariable(key, value);
  }
  ThemeSnapshot Snapshot() const { return ThemeSnapshot(document); }
  document::ThemeVariables document;
};

}  // namespace kestrine::canvas::testing
