/*
 * Checks the foundation layer: main-thread detection, the fields an error keeps, the one-line
 * fatal-error message and stop, print keeping lines whole across threads and its redirect to a
 * sink, and how a bundle is found for code and resolves resource names inside its folder. Both
 * print tests share one writer of 800 distinct lines from four threads and one checker that every
 * line arrived intact, whether through captured standard output or through the sink.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "foundation/Bundle.h"
#include "foundation/Error.h"
#include "foundation/FatalError.h"
#include "foundation/Print.h"
#include "foundation/Thread.h"
#include "support/StdoutCapture.h"

namespace {

TEST(Thread, OnlyTheThreadThatRunsMainIsTheMainThread) {
    EXPECT_TRUE(Thread::isMainThread());
    bool onOther = true;
    // join() finishes the other thread's write to onOther before the check below reads it.
    std::thread([&] { onOther = Thread::isMainThread(); }).join();
    EXPECT_FALSE(onOther);
}

TEST(Error, KeepsDomainCodeAndDescription) {
    const Error error("AVFoundationErrorDomain", -11814, "Cannot Record");
    EXPECT_EQ(error.domain(), "AVFoundationErrorDomain");
    EXPECT_EQ(error.code(), -11814);
    EXPECT_EQ(error.localizedDescription(), "Cannot Record");
}

TEST(FatalErrorDeathTest, WritesOneLineNamingFileAndLineThenStops) {
    // The pattern is anchored at both ends, so the process must write exactly one line (file,
    // colon, line number, colon, message, newline) before it dies.
    EXPECT_DEATH(fatalError("Fatal error", "Quorel/UIUtilities", 116), "^Quorel/UIUtilities:116: Fatal error\n$");
}

// Prints 200 lines from each of four threads at once.
void printFromFourThreads() {
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([t] {
            for (int i = 0; i < 200; ++i) {
                print("thread " + std::to_string(t) + " line " + std::to_string(i) + " ..........");
            }
        });
    }
    for (auto& thread : threads) {
        thread.join();
    }
}

void expectEveryLineWhole(const std::vector<std::string>& lines) {
    // Four threads of 200 lines give 800; the ASSERT leaves this helper on a wrong count.
    ASSERT_EQ(lines.size(), 800u);
    // Thread and index make each line unique, so 800 distinct entries means no line was split,
    // merged or lost.
    std::set<std::string> distinct(lines.begin(), lines.end());
    EXPECT_EQ(distinct.size(), 800u);
    for (const auto& line : lines) {
        // rfind from position 0 matches only at the start, so this checks the prefix of each line.
        EXPECT_EQ(line.rfind("thread ", 0), 0u) << line;
        EXPECT_EQ(line.substr(line.size() - 10), "..........") << line;
    }
}

TEST(Print, LinesFromManyThreadsStayWhole) {
    StdoutCapture capture;
    printFromFourThreads();
    expectEveryLineWhole(capture.lines());
}

TEST(Print, ASinkTakesEveryWholeLineInsteadOfStandardOutputUntilItIsTakenBack) {
    StdoutCapture capture;
    std::vector<std::string> sunk;  // the sink is called one line at a time
    // The test expects false when no sink was set before, and true below when an empty function
    // takes back the sink set here.
    EXPECT_FALSE(setPrintSink([&](std::string_view line) { sunk.emplace_back(line); }));
    printFromFourThreads();
    EXPECT_TRUE(setPrintSink({}));
    print("standard output again");

    expectEveryLineWhole(sunk);
    // Only the line printed after the sink was taken back reaches standard output.
    EXPECT_EQ(capture.lines(), std::vector<std::string>{"standard output again"});
}

TEST(Bundle, TheBundleOfCodeIsTheFolderOfItsImage) {
    auto bundle = bundleForFunction(&Thread::isMainThread);
    ASSERT_TRUE(bundle);
    // The foundation library lies in the build's library folder, not beside the test.
    EXPECT_TRUE(std::filesystem::exists(std::filesystem::path(bundle->bundlePath()) / "libplatform_foundation.so"));
    EXPECT_EQ(Bundle::forAddress(nullptr), nullptr);
}

TEST(Bundle, FindsResourcesOnlyInsideItsFolder) {
    // The process id keeps this folder apart from that of another test process running at the same
    // time.
    const auto dir = std::filesystem::temp_directory_path() / ("quorel-bundle-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir / "inner");
    std::ofstream(dir / "Storyboard.xml") << "x";
    std::ofstream(dir / "README") << "x";
    Bundle bundle(dir.string());

    EXPECT_EQ(bundle.pathForResource("Storyboard", "xml"), (dir / "Storyboard.xml").string());
    EXPECT_EQ(bundle.pathForResource("README", ""), (dir / "README").string());
    EXPECT_EQ(bundle.pathForResource("Missing", "xml"), std::nullopt);
    EXPECT_EQ(bundle.pathForResource("inner", ""), std::nullopt);  // a folder is no resource
    // A name that climbs out of the bundle's folder is refused even if the file exists.
    EXPECT_EQ(bundle.pathForResource("../etc/passwd", ""), std::nullopt);
    EXPECT_EQ(bundle.pathForResource("..", ""), std::nullopt);
    // Separators hidden in the extension are refused as well.
    EXPECT_EQ(bundle.pathForResource("Storyboard", "/../xml"), std::nullopt);
    std::filesystem::remove_all(dir);
}

}  // namespace
