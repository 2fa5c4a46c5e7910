// The widget and report tests need a QApplication before the first widget
// exists and for as long as the last one lives: it is made here, around the
// whole run, in the place of GoogleTest's own main.

#include <gtest/gtest.h>
#include <QApplication>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
