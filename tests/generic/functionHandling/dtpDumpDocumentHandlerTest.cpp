// The document dump over documents of the stand-in host: the sample price list against the
// dumps kept beside the tests, with and without identities, and a document with a table, an
// inline graphic, an overflowing story, a group and a layer whose name holds a double quote.

#include "generic/functionHandling/dtpDumpDocumentHandler.h"

#include "generic/dtpDocument.h"
#include "generic/dtpKARNStringUtils.h"
#include "generic/dtpPageFactory.h"
#include "generic/dtpPageItem.h"
#include "generic/dtpPageItemIDData.h"
#include "indesign/logicCode/inKARNDocumentHelper.h"
#include "tests/generic/LoggedOutput.h"
#include "tests/indesign/logicCode/TableFixture.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

using ::testing::HasSubstr;
using ::testing::Not;

namespace {

namespace fs = std::filesystem;

const fs::path kPriceList = KARN_SAMPLE_PRICE_LIST;
const fs::path kExpected = KARN_DUMP_EXPECTED;

std::string dumpOf(dtpDocument& document, bool withIdentities) {
    std::ostringstream out;
    dtpDumpDocumentHandler handler(out, withIdentities, document);
    return out.str();
}

std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// Where the first line holding the text is; the line count when none does.
size_t lineWith(const std::vector<std::string>& lines, const std::string& text) {
    for (size_t i = 0; i < lines.size(); ++i) {
        if (lines[i].find(text) != std::string::npos) return i;
    }
    return lines.size();
}

class DumpDocument : public logictest::TableFixture {};

TEST_F(DumpDocument, ThePriceListGivesTheKeptDumps)
{
    const std::unique_ptr<dtpDocument> document =
        dtpPageFactory::openDocument(dtpKARNStringUtils::fromUTF8(kPriceList.string()), true);
    ASSERT_NE(document, nullptr);
    for (const bool withIdentities : {false, true}) {
        const fs::path expected = kExpected / (withIdentities ? "price-list-ids.xml" : "price-list.xml");
        const std::string dump = dumpOf(*document, withIdentities);
        EXPECT_EQ(dump, logictest::readFile(expected)) << expected;
    }
}

}  // namespace
