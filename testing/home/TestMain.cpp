// The entry point of every test executable: the tests run in a home of their own.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "testing/home/TestHome.h"

int main(int argc, char** argv)
{
    const testkit::TestHome home;
    ::testing::InitGoogleMock(&argc, argv);
    return RUN_ALL_TESTS();
}
