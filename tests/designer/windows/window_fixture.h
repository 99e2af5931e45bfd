#pragma once
// The main window with the real preview installed, offscreen, over a designer folder whose
// engine is the built engine (it builds the generated backgrounds).
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <memory>

#include "designer/windows/kestrine_unit.h"
#include "designer/windows/preview_wiring.h"
#include "tests/designer/support/engine_folder.h"
#include "tests/support/engine_sandbox.h"

namespace kestrine::canvas {

using document::TKestrine;

class CanvasWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    testing::GiveEngineFiles(m_designer.path(), m_sandbox);
    qputenv("XDG_CONFIG_HOME", QByteArray::fromStdString(m_sandbox.ConfigHome()));
    document::Prompts prompts;
    prompts.inform = [this](QWidget*, const QString& message) { m_told << message; };
    prompts.confirm = [](QWidget*, const QString&) { return true; };
    prompts.saveFile = [this](QWidget*, const QString&, const QString&, const QString&, const QString&) {
      return m_savePath;
    };
    m_window = std::make_unique<TKestrine>(m_designer.path() + "/", prompts);
    auto pane = PreviewPaneFor(*m_window, [this](QWidget*, const QString& error) { m_errors << error; });
    m_pane = pane.get();
    m_window->InstallPreview(std::move(pane));
    m_window->resize(900, 700);
    m_pane->Image1()->resize(400, 400);
  }
  const PreviewState& State() const { return m_pane->Renderer().State(); }
  int ObjectsOfKind(int kind) const {
    int count = 0;
    for (const TSelectableObject& object : State().Objects) count += object.Kind == kind;
    return count;
  }

  bf::testing::EngineSandbox m_sandbox;
  QTemporaryDir m_designer;
  QStringList m_told, m_errors;
  QString m_savePath;  // the answer to "Save as..."
  std::unique_ptr<TKestrine> m_window;
  PreviewPane* m_pane = nullptr;
};

}  // namespace kestrine::canvas
