// Entry point of every test executable: Qt's offscreen platform unless the
// caller chose one, then GoogleTest.
#include <cstdio>
#include <cstdlib>
#include <gtest/gtest.h>

int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    ::testing::InitGoogleTest(&argc, argv);
    int result = RUN_ALL_TESTS();
    // The program's start-up task thread may still be at work when a test
    // ends; end the process as the program does, without tearing down the
    // layer's tables under it.
    fflush(stdout);
    fflush(stderr);
    std::quick_exit(result);
}
