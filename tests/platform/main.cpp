#include <QCoreApplication>
#include <gtest/gtest.h>

// Asynchronous D-Bus calls answer through the application's event loop,
// which the tests run while they wait for an outcome.
int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
