// The main of every test executable. Many test cases run in one process (ctest runs each
// executable as a few shards), so the plug-in code's process-wide state is put back to its
// state at start after every case, whatever the case left behind.
#include "generic/dtpProcessReset.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace {

class ProcessResetListener : public ::testing::EmptyTestEventListener {
    // After the fixture is gone: nothing of the case still uses the state.
    void OnTestEnd(const ::testing::TestInfo&) override { dtpProcessReset::runAll(); }
};

}  // namespace

int main(int argc, char** argv) {
    ::testing::InitGoogleMock(&argc, argv);
    ::testing::UnitTest::GetInstance()->listeners().Append(new ProcessResetListener);
    return RUN_ALL_TESTS();
}
