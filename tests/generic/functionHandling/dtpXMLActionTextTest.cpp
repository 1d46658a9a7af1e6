// The XML actions' texts are read by libxml2 before anything acts on them: a text it cannot
// read gives its reason with line and column, and a text beyond the size an action may have
// is refused at once instead of being worked through.

#include "generic/functionHandling/dtpXMLActionText.h"

#include <gtest/gtest.h>

#include <string>

namespace dtpxmlactiontexttest {

namespace {

TEST(dtpXMLActionText, ATextTheReaderCannotReadGivesItsReason) {
    const struct {
        const char* what;
        std::wstring text;
        std::string reason;  // a part of the reason; empty when the text reads
    } cases[] = {
        {"one element", L"<placedata x=\"20\" y=\"30\"/>", ""},
        {"a tree with entities", L"<a v=\"&lt;&amp;\"><b/>\n<c/></a>", ""},
        {"an element left open", L"<placedata x=\"20\"><objectplace></placedata>", "line 1"},
        {"an unquoted value", L"<placedata x=20/>", "line 1"},
        {"an error on the second line", L"<a>\n<b x=\"1\" x=\"2\"/></a>", "line 2"},
        {"no XML at all", L"place P-1002 please", "line 1"},
        {"an empty text", L"", "empty"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string reason = dtpXMLActionText::malformedReason(c.text);
        if (c.reason.empty()) {
            EXPECT_EQ(reason, "");
        } else {
            EXPECT_NE(reason.find(c.reason), std::string::npos) << reason;
        }
    }
}

TEST(dtpXMLActionText, ATextBeyondTheLimitIsRefusedWithItsSize) {
    const std::wstring fourMiB(std::size_t{4} << 20, L'x');
    EXPECT_EQ(dtpXMLActionText::malformedReason(L"<placedata versionid=\"" + fourMiB + L"\"/>"), "");
    const std::wstring atTheLimit(dtpXMLActionText::kMaxBytes - 25, L'x');
    EXPECT_EQ(dtpXMLActionText::malformedReason(L"<placedata versionid=\"" + atTheLimit + L"\"/>"), "");
    // Two bytes in UTF-8 each: within the limit in characters, beyond it in bytes.
    const std::wstring accented(dtpXMLActionText::kMaxBytes / 2 + 1, L'\u00e9');
    for (const std::wstring& value : {atTheLimit + L"xx", accented}) {
        const std::string reason = dtpXMLActionText::malformedReason(L"<placedata versionid=\"" + value + L"\"/>");
        EXPECT_NE(reason.find("is larger than the 8388608 bytes"), std::string::npos) << reason.substr(0, 200);
    }
}

}  // namespace

}  // namespace dtpxmlactiontexttest
