/*
 * Checks the framework as the test process has loaded it, and as a host app reaches its entry
 * point. It reads the exported version data both through dlsym and through the header, checks
 * where the library file and storyboard sit on disk, checks how the shared instance stores its
 * properties, and checks how start() presents the camera screen. The library is looked up with
 * RTLD_NOLOAD, so the tests find the copy the binary already holds instead of loading one of their
 * own.
 */
#include <dlfcn.h>
#include <elf.h>
#include <link.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "HostApp.h"
#include "Quorel/Quorel.h"
#include "dispatch/RunLoop.h"
#include "support/StderrCapture.h"
#include "support/StdoutCapture.h"

namespace {

namespace fs = std::filesystem;

// The loaded framework library (found by its soname) and its file.
void* frameworkLibrary() { return dlopen("libQuorel.so.1", RTLD_NOW | RTLD_NOLOAD); }

fs::path frameworkFile() {
    void* library = frameworkLibrary();
    link_map* map = nullptr;
    if (library == nullptr || dlinfo(library, RTLD_DI_LINKMAP, &map) != 0 || map == nullptr) {
        return {};
    }
    // fs::canonical follows the soname link to the file it names, so the check below sees the
    // versioned file name and not libQuorel.so.1; it throws if the link map's path does not exist.
    fs::path file = fs::canonical(map->l_name);
    dlclose(library);
    return file;
}

// The size the library's symbol table gives the data at `address`.
std::size_t symbolSize(const void* address) {
    Dl_info info{};
    void* entry = nullptr;
    // RTLD_DL_SYMENT also hands back the ELF symbol entry that covers `address`; returning 0 when
    // there is none makes a missing symbol fail the size checks instead of crashing.
    if (dladdr1(address, &info, &entry, RTLD_DL_SYMENT) == 0 || entry == nullptr) {
        return 0;
    }
    return static_cast<const ElfW(Sym)*>(entry)->st_size;
}

TEST(VersionSymbolsTest, AreReadableByNameFromTheLoadedLibrary) {
    void* library = frameworkLibrary();
    ASSERT_NE(library, nullptr);
    const auto* number = static_cast<const double*>(dlsym(library, "QuorelVersionNumber"));
    const auto* text = static_cast<const unsigned char*>(dlsym(library, "QuorelVersionString"));
    ASSERT_NE(number, nullptr);
    ASSERT_NE(text, nullptr);

    EXPECT_EQ(*number, 1.0);
    // The symbol table must size the exported object as exactly one double, not merely hold a
    // double at its start.
    EXPECT_EQ(symbolSize(number), sizeof(double));
    // The length 38 is passed so the trailing newline and NUL stay in the string; the plain const
    // char* constructor would stop at the NUL and keep 37 characters.
    const std::string expected("@(#)PROGRAM:Quorel  PROJECT:Quorel-1\n\0", 38);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(text), 38), expected);
    EXPECT_EQ(symbolSize(text), 38u);
    // The header declares the same data.
    EXPECT_EQ(QuorelVersionNumber, 1.0);
    // sizeof on the header's array shows that the declaration carries the same 38-byte length as
    // the symbol table.
    EXPECT_EQ(sizeof(QuorelVersionString), 38u);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(QuorelVersionString), 38), expected);
    dlclose(library);
}

TEST(FrameworkBundleTest, HoldsTheLibraryOfVersion100AndTheStoryboard) {
    const fs::path file = frameworkFile();
    EXPECT_EQ(file.filename(), "libQuorel.so.1.0.0");
    EXPECT_EQ(file.parent_path().filename(), "Quorel.framework");
    EXPECT_TRUE(fs::is_regular_file(file.parent_path() / "Storyboard.storyboard"));
}

TEST(SharedInstanceTest, IsOneInstanceWhosePropertiesArePlainStores) {
    const auto shared = QuorelInit::shared();
    ASSERT_NE(shared, nullptr);
    EXPECT_EQ(QuorelInit::shared(), shared);

    const auto delegate = std::make_shared<PhotoRecorder>();
    const auto controller = std::make_shared<UIViewController>();
    shared->setDelegate(delegate);
    shared->setPresentingViewController(controller);
    // Writing back the instance just read changes nothing.
    QuorelInit::setShared(QuorelInit::shared());
    EXPECT_EQ(QuorelInit::shared(), shared);
    EXPECT_EQ(shared->delegate(), delegate);
    EXPECT_EQ(shared->presentingViewController(), controller);

    shared->setDelegate(nullptr);
    shared->setPresentingViewController(nullptr);
    EXPECT_EQ(shared->delegate(), nullptr);
    EXPECT_EQ(shared->presentingViewController(), nullptr);
}

// start() as a host calls it: with or without a controller to present from, once or twice.
struct StartCase {
    const char* name;
    bool presenting;
    int calls;
    bool shown;
    const char* warnings;  // what UIKit writes to standard error, as a pattern
};

void PrintTo(const StartCase& start, std::ostream* os) { *os << start.name; }

class StartTest : public testing::TestWithParam<StartCase> {};

TEST_P(StartTest, PresentsOneCameraScreenFromThePresentingController) {
    HostApp host;
    if (!GetParam().presenting) {
        QuorelInit::shared()->setPresentingViewController(nullptr);
    }
    // Both streams are captured before the first start(), so anything written during presentation
    // lands in `out` or `err`.
    StdoutCapture out;
    StderrCapture err;
    for (int call = 0; call < GetParam().calls; ++call) {
        QuorelInit::shared()->start();
    }
    if (GetParam().shown) {
        // Presentation happens later on the main run loop; pumping until the camera has started
        // and something covers the root keeps the checks below from running too early.
        ASSERT_TRUE(HostApp::pumpUntil([&] { return host.camera->starts() > 0 && HostApp::top() != host.root; }));
    }
    // Draining runs whatever start() left queued, including a second call's presentation attempt,
    // so its warning is written before `err` is read.
    RunLoop::main().drain();
    // MatchesRegex must match the whole text, so an empty pattern demands that nothing at all
    // reached standard error.
    EXPECT_THAT(err.text(), testing::MatchesRegex(GetParam().warnings));
    EXPECT_EQ(out.text(), "");

    const auto shown = HostApp::top();
    if (GetParam().shown) {
        EXPECT_EQ(HostApp::classNameOf(shown), "CameraViewController");
        EXPECT_EQ(shown->presentingViewController(), host.root);
        EXPECT_EQ(shown->modalPresentationStyle(), UIModalPresentationStyle::fullScreen);
        // Even after two start() calls the camera starts once: the second presentation is refused
        // with the warning, so no second session begins.
        EXPECT_EQ(host.camera->starts(), 1);
    } else {
        EXPECT_EQ(shown, host.root);
        EXPECT_EQ(host.camera->starts(), 0);
    }
    EXPECT_TRUE(host.delegate->photos.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Table, StartTest,
    testing::Values(StartCase{"WithoutAPresentingController", false, 1, false, ""},
                    StartCase{"WithAPresentingController", true, 1, true, ""},
                    StartCase{"TwiceInARow", true, 2, true,
                              "Warning: Attempt to present CameraViewController on .* which is already presenting "
                              "CameraViewController\n"}),
    [](const testing::TestParamInfo<StartCase>& info) { return info.param.name; });

}  // namespace
