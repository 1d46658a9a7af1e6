// "uploadLogFile" hands out the files of the logs folder only: a name that holds a path
// separator of either kind is refused, so neither a sub-folder of the logs folder nor any
// other folder can be read through it.

#include "tests/generic/functionHandling/XMLActionAppFixture.h"

#include <gtest/gtest.h>

#include <string>

namespace dtpxmlactionhandlerapploguploadtest {

namespace {

using logictest::writeFile;

class LogUploadTest : public xmlactiontest::XMLActionAppFixture {
protected:
    static xmlactiontest::fs::path logs() { return folder(dtpKARNAssetUtils::LogFolder); }
    static std::string upload(const std::string& name) {
        return act("<uploadLogFile logFileName=\"" + name + "\"/>");
    }
};

TEST_F(LogUploadTest, ANameWithAPathSeparatorIsRefused) {
    writeFile(logs() / "run.log", "the run");
    writeFile(logs() / "sub" / "secret.log", "kept in a sub-folder");
    // Where the backslash is no separator it is part of a name, and such a file is there too.
    writeFile(logs() / "sub\\secret.log", "named with a backslash");
    ASSERT_EQ(upload("run.log"), base64("the run")) << "a file of the logs folder itself is handed out";

    for (const char* name : {"sub/secret.log", "/sub/secret.log", "sub\\secret.log", "\\sub\\secret.log", "./run.log"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(upload(name), "Error #22");
    }
}

}  // namespace

}  // namespace dtpxmlactionhandlerapploguploadtest
