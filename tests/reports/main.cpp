// The report tests paint text and open the preview and the designer: they
// need a QApplication from the first test to the last, made here in the
// place of GoogleTest's own main.

#include <QApplication>
#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
