// Test programs run with a QCoreApplication alive, as the program does: it
// sets the C library's locale from the environment, which the number-format
// tests rely on to prove they do not depend on it.

#include <QCoreApplication>

#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
