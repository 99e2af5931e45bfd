// Runs the dialog and window tests with a widget application on the offscreen platform, with
// private settings, data, state (recovery copies) and gadget folders. The settings store is opened
// once here, before tests point XDG_CONFIG_HOME at their engine sandboxes.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTemporaryDir>

#include "platform/store/registry.h"

int main(int argc, char** argv) {
  QTemporaryDir runtime;
  qputenv("QT_QPA_PLATFORM", "offscreen");
  qputenv("XDG_RUNTIME_DIR", runtime.path().toUtf8());
  qputenv("XDG_CONFIG_HOME", runtime.path().toUtf8() + "/config");
  qputenv("XDG_DATA_HOME", runtime.path().toUtf8() + "/data");
  qputenv("XDG_STATE_HOME", runtime.path().toUtf8() + "/state");
  qputenv("TARNWICK_SYSTEM_GADGETS", runtime.path().toUtf8() + "/system-gadgets/");
  bf::store::Registry::User().Open().Ignore();
  QApplication application(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
