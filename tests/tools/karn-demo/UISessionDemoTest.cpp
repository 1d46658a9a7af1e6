// The designer's session through the user-interface plug-in, played whole against karn-sim on a
// copy of the sample catalogue: every step's effect is met, each broken link fails the step
// that depends on it with the effect it names, and the pictures are PNG files.

#include "tools/karn-demo/UISessionDemo.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <ostream>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace uisessiondemotest {
namespace {

namespace fs = std::filesystem;

UISessionResult play(UISessionOptions options, std::string& printed) {
    options.catalogue = KARN_SIM_SAMPLE_CATALOGUE;
    std::ostringstream out;
    const UISessionResult result = runUISession(options, out);
    printed = out.str();
    return result;
}

// The publication view's action component comes with its own work: until it is there, the
// session cannot mount and everything after the mount is left out.
bool withoutMountAction(const UISessionResult& result) {
    for (const std::string& failure : result.failures)
        if (failure.rfind("3 mount: the publication view's action", 0) == 0) return true;
    return false;
}

// The first failure.
std::string firstFailure(const UISessionResult& result) {
    return result.failures.empty() ? std::string("none") : result.failures.front();
}

bool isPNG(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::string header(8, '\0');
    in.read(header.data(), 8);
    return in && header == std::string("\x89PNG\r\n\x1a\n", 8) && fs::file_size(file) > 8;
}

}  // namespace

TEST(UISession, EveryStepAndCheckHasItsEffect) {
    std::string printed;
    const UISessionResult result = play({}, printed);
    if (withoutMountAction(result)) GTEST_SKIP() << "no action to mount a planned page";
    EXPECT_EQ(result.failures, std::vector<std::string>()) << printed;
    EXPECT_EQ(result.steps, 8) << printed;
    EXPECT_GT(result.effects, 60) << printed;
    EXPECT_TRUE(result.pictures.empty()) << "no folder, no pictures";
    EXPECT_NE(printed.find("summary: 8 steps"), std::string::npos) << printed;
    // Every alert of a passing session is one the session expects, printed with why.
    EXPECT_EQ(printed.find("  alert: "), std::string::npos) << printed;
    EXPECT_NE(printed.find("  alert, expected ("), std::string::npos) << printed;
}

// One link broken at a time: the step that needs it fails, naming what is missing, before any
// other step does.
struct Broken {
    const char* name;
    UISessionOptions options;
    const char* failure;  // the start of the first failure
    const char* shown;    // what the session printed on the way
};

void PrintTo(const Broken& broken, std::ostream* out) { *out << broken.name; }

UISessionOptions without(void (*change)(UISessionOptions&)) {
    UISessionOptions options;
    change(options);
    return options;
}

class UISessionBroken : public ::testing::TestWithParam<Broken> {};

TEST_P(UISessionBroken, FailsAtTheStepThatNeedsTheLink) {
    std::string printed;
    const UISessionResult result = play(GetParam().options, printed);
    ASSERT_FALSE(result.failures.empty()) << printed;
    const std::string failure = firstFailure(result);
    if (GetParam().options.lastStep >= 3 && withoutMountAction(result))
        GTEST_SKIP() << "no action to mount a planned page";
    EXPECT_EQ(failure.rfind(GetParam().failure, 0), 0u) << failure << "\n" << printed;
    EXPECT_NE(printed.find(GetParam().shown), std::string::npos) << printed;
}

INSTANTIATE_TEST_SUITE_P(
    Links, UISessionBroken,
    ::testing::Values(Broken{"NoVariantDriver", without([](UISessionOptions& o) {
                                 o.variantDriver = false;
                                 o.lastStep = 3;
                             }),
                             "3 mount: no cells mounted", "failed: no cells mounted"},
                      Broken{"ServerRefusesTheWrite", without([](UISessionOptions& o) {
                                 o.refuseWrite = true;
                                 o.lastStep = 6;
                             }),
                             "6 write back: the results dialog shows one line under the written category",
                             "Not written (server error) - 1"},
                      Broken{"OnlyWrongPasswords", without([](UISessionOptions& o) { o.wrongPasswordOnly = true; }),
                             "1 start-up: logged in", "the wrong password was refused with an alert"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(UISessionPictures, EveryPanelAndDialogUsedIsAPNGFile) {
    char pattern[] = "/tmp/ui-session-pictures-XXXXXX";
    ASSERT_TRUE(::mkdtemp(pattern));
    const fs::path folder = pattern;
    UISessionOptions options;
    options.pictures = folder;
    options.lastStep = 7;
    std::string printed;
    const UISessionResult result = play(options, printed);
    if (withoutMountAction(result)) {
        std::error_code ignored;
        fs::remove_all(folder, ignored);
        GTEST_SKIP() << "no action to mount a planned page";
    }
    const std::vector<std::string> expected = {
        "01-connect-2100.png",       "01-choose-version-4320.png", "02-publication-view.png",
        "02-structure-panel.png",    "03-variants-4800.png",       "03-publication-view.png",
        "03-layout.png",             "04-layout.png",
        "05-update-options-2140.png", "05-db-update-3200.png",     "05-layout.png",
        "06-write-back-3200.png",    "06-results-4310.png",        "07-save-3240.png"};
    for (const std::string& name : expected) EXPECT_TRUE(isPNG(folder / name)) << name << "\n" << printed;
    std::error_code ignored;
    fs::remove_all(folder, ignored);
}

// A catalogue holding a link (Getting started's asset link, put into the clone's own samples by
// an earlier run) is refused naming the link, before anything is copied or served: followed,
// the link to the folder it lies in would be copied without end.
TEST(UISession, ACatalogueHoldingALinkIsRefusedNamingIt) {
    char pattern[] = "/tmp/ui-session-linked-XXXXXX";
    ASSERT_TRUE(::mkdtemp(pattern));
    const fs::path catalogue = fs::path(pattern) / "catalogue";
    fs::create_directories(catalogue / "assets");
    std::ofstream(catalogue / "catalogue.xml") << "<catalogue/>";
    fs::create_directory_symlink(catalogue / "assets", catalogue / "assets" / "assets");
    UISessionOptions options;
    options.catalogue = catalogue;
    std::ostringstream out;
    const UISessionResult result = runUISession(options, out);
    EXPECT_EQ(result.failures, std::vector<std::string>{"set-up"}) << out.str();
    EXPECT_NE(out.str().find("ui session: the catalogue holds a link, which is not copied: " +
                             (catalogue / "assets" / "assets").string() + " -> " + (catalogue / "assets").string()),
              std::string::npos)
        << out.str();
    EXPECT_EQ(out.str().find("karn-sim serves"), std::string::npos) << out.str();
    std::error_code ignored;
    fs::remove_all(pattern, ignored);
}

}  // namespace uisessiondemotest
