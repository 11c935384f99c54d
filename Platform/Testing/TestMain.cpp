// Test main for every test executable that touches windows: runs an offscreen application, speaking
// the program's language, so that the tests need no display.
#include <QApplication>

#include <gtest/gtest.h>

#include <cstdlib>

#include "ToolkitTexts.h"

int main(int argc, char** argv)
{
    if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    testing::InitGoogleTest(&argc, argv);
    QApplication app(argc, argv);
    LoadToolkitTranslations();
    return RUN_ALL_TESTS();
}
