// Runs the document tests inside a core application, as the designer runs the document code:
// an engine run that is left running belongs to the application and ends with it.
#include <gtest/gtest.h>

#include <QCoreApplication>

int main(int argc, char** argv) {
  QCoreApplication application(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
