/*
 * Checks that Quillanstrove and Quorel can be loaded and linked without each other, in three ways.
 * In-process tests read Quillanstrove's version symbols and its runtime class directly. Other
 * tests start the helper programs QUOREL_HOST and COMPANION_PROBE through runProgram, parse their
 * "key: value" output into a Report, and inspect the loaded object names. The rest read the
 * library files from disk with ElfDynamic::read and check their exported symbols, needed libraries
 * and dynamic-section names. The EachFramework suite runs one set of checks for each library,
 * taking the expected values from a Framework entry.
 */
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <map>
#include <ostream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "ElfDynamic.h"
#include "Quillanstrove/Quillanstrove.h"
#include "foundation/ClassRegistry.h"

// posix_spawn is handed this process's own environment, so each helper runs with the same
// variables as the test.
extern char** environ;

namespace {

// The "key: value" lines a helper program wrote, and how it ended.
struct Report {
    // Stays -1 when the pipe or the spawn fails, or when the child does not exit normally (for
    // example, killed by a signal). ASSERT_EQ(exitCode, 0) then fails and prints the captured
    // text.
    int exitCode = -1;
    // Each line overwrites its key, so a repeated key keeps its last value.
    std::map<std::string, std::string> values;
    std::string text;

    // Splits the "objects" value on whitespace. A missing key gives an empty list instead of
    // letting at() throw, so a failed helper shows as "no names".
    std::vector<std::string> objects() const {
        std::istringstream words(values.count("objects") != 0 ? values.at("objects") : "");
        return {std::istream_iterator<std::string>(words), {}};
    }
};

// Arguments are taken by value because argv needs the non-const char* that data() returns. The
// child's stdout is redirected into the pipe, and the child closes its copy of the read end.
Report runProgram(std::vector<std::string> arguments) {
    Report report;
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0) {
        return report;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, pipeEnds[0]);
    std::vector<char*> argv;
    for (auto& argument : arguments) {
        argv.push_back(argument.data());
    }
    argv.push_back(nullptr);
    pid_t child = -1;
    // argv[0] is used as a path: posix_spawn does not search PATH, so the caller passes a full or
    // relative path.
    const int spawned = posix_spawn(&child, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // The parent's write end must be closed before reading; otherwise read would never see end of
    // file and the loop would block forever after the child exits.
    close(pipeEnds[1]);
    char buffer[4096];
    // All output is read before waitpid, so a child that fills the pipe is not left blocked while
    // the parent waits for it.
    for (ssize_t count; (count = read(pipeEnds[0], buffer, sizeof buffer)) > 0;) {
        report.text.append(buffer, static_cast<std::size_t>(count));
    }
    close(pipeEnds[0]);
    int status = 0;
    // After a failed spawn, child is still -1, and the short-circuit skips waitpid.
    if (spawned == 0 && waitpid(child, &status, 0) == child && WIFEXITED(status)) {
        report.exitCode = WEXITSTATUS(status);
    }
    std::istringstream lines(report.text);
    for (std::string line; std::getline(lines, line);) {
        // Splits at the first ": " only, so values may contain ": ". Lines without one are
        // dropped. "loaded: yes" gives key "loaded" and value "yes".
        if (const auto colon = line.find(": "); colon != std::string::npos) {
            report.values[line.substr(0, colon)] = line.substr(colon + 2);
        }
    }
    return report;
}

// The lambda takes unsigned char because std::tolower is undefined for negative char values.
std::string lowercase(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return std::tolower(c); });
    return text;
}

// Only the names are lowered, so `word` must already be lower case to match.
bool anyNames(const std::vector<std::string>& names, const std::string& word) {
    return std::any_of(names.begin(), names.end(), [&](const std::string& name) {
        return lowercase(name).find(word) != std::string::npos;
    });
}

// This test program links Quillanstrove as a host would, and not Quorel.
TEST(Quillanstrove, AHostThatLinksItReadsItsVersion) {
    // An exact comparison works because 1.0 is exactly representable as a double.
    EXPECT_EQ(QuillanstroveVersionNumber, 1.0);
    const std::string text(reinterpret_cast<const char*>(QuillanstroveVersionString));
    // The whole string is compared, including the trailing line feed.
    EXPECT_EQ(text, "@(#)PROGRAM:Quillanstrove  PROJECT:QUILLANSTROVE-1\n");
}

TEST(Quillanstrove, ItsClassIsARootClassKnownToTheRuntime) {
    const RuntimeClass* start = ClassRegistry::shared().classNamed("Quillanstrove.Start");
    ASSERT_NE(start, nullptr);
    EXPECT_EQ(start->name(), "Quillanstrove.Start");
    // An empty superclass name is what marks a root class.
    EXPECT_EQ(start->superclassName(), "");
}

TEST(Quorel, WorksInAHostThatDoesNotEmbedQuillanstrove) {
    const Report report = runProgram({QUOREL_HOST});
    ASSERT_EQ(report.exitCode, 0) << report.text;
    // at() throws when the host printed no "subviews" line, and gtest reports that as a failure of
    // this test.
    EXPECT_EQ(report.values.at("subviews"), "1");
    const auto objects = report.objects();
    EXPECT_TRUE(anyNames(objects, "libquorel")) << report.text;
    EXPECT_FALSE(anyNames(objects, "quillanstrove")) << report.text;
}

TEST(Quillanstrove, ExportsItsTwoVersionSymbolsAndNothingElse) {
    // Reads the library file on disk, not the copy linked into this test.
    const auto library = ElfDynamic::read(QUILLANSTROVE_LIBRARY);
    ASSERT_TRUE(library);
    const std::set<std::string> exported(library->exportedSymbols.begin(),
                                         library->exportedSymbols.end());
    // Compared as sets, so neither order nor a repeated symbol name changes the result.
    EXPECT_EQ(exported,
              (std::set<std::string>{"QuillanstroveVersionNumber", "QuillanstroveVersionString"}));
}

TEST(Quillanstrove, NeedsNoLibraryOfTheProjectButFoundation) {
    const auto library = ElfDynamic::read(QUILLANSTROVE_LIBRARY);
    ASSERT_TRUE(library);
    std::vector<std::string> ours;
    // Only project libraries (libplatform_ or libquorel prefixes) are kept, so system libraries in
    // DT_NEEDED do not matter; exactly the foundation library must remain.
    std::copy_if(library->needed.begin(), library->needed.end(), std::back_inserter(ours),
                 [](const std::string& name) {
                     return lowercase(name).starts_with("libplatform_") ||
                            lowercase(name).starts_with("libquorel");
                 });
    EXPECT_EQ(ours, std::vector<std::string>{"libplatform_foundation.so"});
}

// One framework, and what loading it alone shows.
struct Framework {
    const char* name;
    const char* library;
    const char* own;    // in lower case: its file name starts so
    const char* other;  // in lower case: the other framework's name
    // What the probe reads by name after loading it.
    const char* versionNumber;
    const char* versionString;
    const char* startKnown;
};
void PrintTo(const Framework& c, std::ostream* os) {
    *os << c.name;
}

class EachFramework : public testing::TestWithParam<Framework> {};

TEST_P(EachFramework, LoadsByNameInAProcessWithoutTheOther) {
    const auto& c = GetParam();
    // The probe is started with the library path as its only argument.
    const Report report = runProgram({COMPANION_PROBE, c.library});
    ASSERT_EQ(report.exitCode, 0) << report.text;
    EXPECT_EQ(report.values.at("loaded"), "yes");
    EXPECT_EQ(report.values.at("QuillanstroveVersionNumber"), c.versionNumber);
    EXPECT_EQ(report.values.at("QuillanstroveVersionString"), c.versionString);
    // The probe links only foundation, so before dlopen the runtime must not know Quillanstrove's
    // class for either library.
    EXPECT_EQ(report.values.at("start-before"), "no");
    EXPECT_EQ(report.values.at("start-after"), c.startKnown);
    const auto objects = report.objects();
    // For example, "lib" + "quorel" matches a loaded file named libquorel.so.
    EXPECT_TRUE(anyNames(objects, std::string("lib") + c.own)) << report.text;
    EXPECT_FALSE(anyNames(objects, c.other)) << report.text;
}

TEST_P(EachFramework, NamesNotTheOtherInItsDynamicSectionOrItsExportedSymbols) {
    const auto library = ElfDynamic::read(GetParam().library);
    ASSERT_TRUE(library);
    // The reader sees the library's own name and its links, so an absent name means something.
    EXPECT_TRUE(lowercase(library->soname).starts_with(std::string("lib") + GetParam().own))
        << library->soname;
    // A library with no needed entries at all would suggest the reader found nothing, which would
    // make the checks below empty.
    EXPECT_FALSE(library->needed.empty());
    // names() covers DT_NEEDED, DT_SONAME and both run-path tags.
    for (const auto& name : library->names()) {
        EXPECT_EQ(lowercase(name).find(GetParam().other), std::string::npos) << name;
    }
    for (const auto& symbol : library->exportedSymbols) {
        EXPECT_EQ(lowercase(symbol).find(GetParam().other), std::string::npos) << symbol;
    }
}

// The name generator uses Framework::name, so the instances are called Quillanstrove and Quorel.
INSTANTIATE_TEST_SUITE_P(
    Frameworks, EachFramework,
    testing::Values(Framework{"Quillanstrove", QUILLANSTROVE_LIBRARY, "quillanstrove", "quorel",
                              "1", "@(#)PROGRAM:Quillanstrove  PROJECT:QUILLANSTROVE-1\\n", "yes"},
                    Framework{"Quorel", QUOREL_LIBRARY, "quorel", "quillanstrove", "absent",
                              "absent", "no"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ElfDynamic, RefusesWhatIsNoElfFile) {
    EXPECT_FALSE(ElfDynamic::read("/nonexistent/library.so"));
    // A header file can be opened but is not ELF, so read must fail on the header check instead of
    // returning a result.
    EXPECT_FALSE(ElfDynamic::read(COMPANION_SOURCE_DIR "/ElfDynamic.h"));
}

}  // namespace
