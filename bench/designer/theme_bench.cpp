// Times the document work on a large theme: 300 extra objects, about 9,000 variables.
// Prints each figure and its ratio to copying the variable list once (the baseline of this run).
#include <QElapsedTimer>

#include <cstdio>

#include "designer/model/theme_defaults.h"
#include "designer/model/theme_file_writer.h"
#include "designer/model/theme_variables.h"

namespace {

using kestrine::document::ThemeVariables;

constexpr int kObjects = 300;
constexpr int kKeysPerObjectAndMode = 14;

// Objects in the shuffled order a theme has after editing: modes and families interleaved.
void FillLargeTheme(ThemeVariables& document) {
  kestrine::document::ApplyThemeDefaults(document);
  for (int object = 0; object < kObjects; ++object) {
    const QString family = object % 3 == 0 ? QStringLiteral("additional_text") : QStringLiteral("additional_image");
    for (const char* mode : {"_large", "_small"}) {
      for (int key = kKeysPerObjectAndMode - 1; key > 0; --key)
        document.AddVariable(QStringLiteral("%1_k%2%3").arg(family).arg(key).arg(mode), QStringLiteral("Value %1").arg(object));
      document.AddVariable(family + QStringLiteral("_id") + mode, QString::number(object));
    }
  }
}

double Milliseconds(QElapsedTimer& timer) { return timer.nsecsElapsed() / 1e6; }

}  // namespace

int main() {
  ThemeVariables document;
  FillLargeTheme(document);
  std::printf("variables: %d\n", document.RowCount());

  QElapsedTimer timer;
  timer.start();
  std::vector<kestrine::document::TThemeVariable> copy = document.List();
  const double baseline = std::max(Milliseconds(timer), 0.001);
  std::printf("baseline (copy the list): %.3f ms\n", baseline);

  const auto report = [&](const char* what, double ms) { std::printf("%-34s %9.2f ms  %9.0fx\n", what, ms, ms / baseline); };

  timer.restart();
  document.SortVariables();
  report("SortVariables", Milliseconds(timer));

  timer.restart();
  document.SortVariables();
  report("SortVariables (already sorted)", Milliseconds(timer));

  timer.restart();
  const QByteArray bytes = kestrine::document::ThemeFileBytes(document.RowPairs());
  report("theme file text", Milliseconds(timer));

  // A preview-style scan: one reading of every key of every object.
  timer.restart();
  qsizetype checksum = 0;
  for (int object = 0; object < 30; ++object)
    for (int key = 1; key < kKeysPerObjectAndMode; ++key)
      checksum += document.GetVariable(QStringLiteral("additional_image_k%1_small").arg(key), object).size();
  report("GetVariable x 390 (30 objects)", Milliseconds(timer));

  std::printf("file bytes: %lld, checksum %lld\n", static_cast<long long>(bytes.size()), static_cast<long long>(checksum));
  return copy.empty() ? 1 : 0;
}
