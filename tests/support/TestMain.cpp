// The tests' main(): runs on the process's main thread, which is the thread that pumps the
// main RunLoop in tests.
#include <gtest/gtest.h>

int main(int argc, char** argv) {
    // Worker threads exist during most tests: fork-based death tests must re-execute.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
