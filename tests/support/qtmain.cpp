// The main of a test program that needs Qt: on the offscreen platform, with
// an application of the kind the code under test needs.
#include <gtest/gtest.h>

#ifdef ORBITPLOT_TEST_WIDGETS
#include <QApplication>
using application = QApplication;
#else
#include <QGuiApplication>
using application = QGuiApplication;
#endif

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    application app(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
