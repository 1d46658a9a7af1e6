// Passwords in the requests the log traces: neither a password nor its last character reaches
// the log, however short the password and however it is quoted, also when its closing quote
// is missing. Held against the mask itself and against the traces of the two requests that
// carry passwords.

#include "generic/dtpKARNStringUtils.h"
#include "generic/dtpPasswordMask.h"
#include "generic/functionHandling/dtpXMLActionHandler.h"
#include "generic/placeHandling/dtpAutoPlaceHandler2.h"
#include "tests/generic/LoggedOutput.h"

#include <gtest/gtest.h>

#include <string>

namespace dtppasswordmasktest {

namespace {

// A request holding the password, whose last character occurs nowhere else in the request.
struct Secret {
    const char* name;
    const char* request;
    const char* password;
};

void PrintTo(const Secret& secret, std::ostream* out) { *out << secret.name; }

std::string lastCharacter(const std::string& utf8) {
    const std::wstring wide = dtpKARNStringUtils::fromUTF8(utf8);
    return dtpKARNStringUtils::toUTF8(wide.substr(wide.size() - 1));
}

class PasswordMask : public ::testing::TestWithParam<Secret> {
protected:
    ~PasswordMask() override { dtpLog::resetInstance(); }

    static void expectHidden(const std::string& text) {
        const Secret& secret = GetParam();
        EXPECT_EQ(text.find(secret.password), std::string::npos) << text;
        EXPECT_EQ(text.find(lastCharacter(secret.password)), std::string::npos) << "its last character\n" << text;
    }
    // The request as the trace after the marker shows it, up to the end of its line: the
    // rest of the log names levels, sources and places.
    static std::string traced(const std::string& logged, const std::string& marker) {
        const std::size_t at = logged.find(marker);
        const std::size_t start = at == std::string::npos ? at : logged.find('<', at);
        EXPECT_NE(start, std::string::npos) << "the request is traced\n" << logged;
        return start == std::string::npos ? std::string() : logged.substr(start, logged.find('\n', start) - start);
    }
};

// The attributes the readers take passwords from: "encPass" and "encPrPW" of a login, "pass",
// "encPass" and "prPW" of a pagination's setup; and the password forms the XML reader parses.
INSTANTIATE_TEST_SUITE_P(
    Secrets, PasswordMask,
    ::testing::Values(
        Secret{"OneCharacter", "<connectToDatabase user=\"editor\" encPass=\"Q\"/>", "Q"},
        Secret{"LastCharacter", "<connectToDatabase user=\"editor\" encPass=\"c2VjcmV0J\"/>", "c2VjcmV0J"},
        Secret{"ProxyPassword", "<autopage2><setup user=\"editor\" prPW=\"proxyK\"/></autopage2>", "proxyK"},
        Secret{"Guillemets", "<connectToDatabase user=\"editor\" encPrPW=\xC2\xAB" "cHJveHkZ\xC2\xBB/>", "cHJveHkZ"},
        Secret{"GuillemetsOneCharacter", "<autopage2><setup user=\"editor\" pass=\xC2\xAB" "Y\xC2\xBB/></autopage2>",
               "Y"},
        Secret{"Unterminated", "<connectToDatabase user=\"editor\" encPass=\"c2VjcmV0W", "c2VjcmV0W"},
        Secret{"UnterminatedGuillemet", "<autopage2><setup user=\"editor\" encPass=\xC2\xAB" "c2VjcmV0G", "c2VjcmV0G"},
        Secret{"UnterminatedOneCharacter", "<autopage2><setup user=\"editor\" pass=\"V", "V"},
        // Written escaped, taken decoded, and standing so elsewhere in the text.
        Secret{"EscapedAndDecodedElsewhere",
               "<autopage2><setup user=\"editor\" pass=\"se&amp;creJ\"/><!-- se&creJ --></autopage2>", "se&creJ"},
        // The same where libxml2 cannot read the text (the decoded form stands as an element's
        // text, its "&" unescaped) but the request readers take the value.
        Secret{"EscapedAndDecodedElsewhereUnparsed",
               "<autopage2><setup user=\"editor\" pass=\"se&amp;creJ\"/><note>se&creJ</note></autopage2>", "se&creJ"},
        // What the XML reader parses beyond a start tag: a CDATA section holding a password
        // attribute, a prefixed attribute, password elements in any case and prefix, and a text
        // it cannot parse, whose element texts go too.
        Secret{"CDataAttribute",
               "<connectToDatabase user=\"editor\"><![CDATA[<login encPass=\"c2VjcmV0Qw\"/>]]></connectToDatabase>",
               "c2VjcmV0Qw"},
        Secret{"CDataAttributeFirst", "<connectToDatabase user=\"editor\"><![CDATA[encPass=\"c2VjcmV0Qz\"]]></connectToDatabase>",
               "c2VjcmV0Qz"},
        Secret{"PrefixedAttribute", "<connectToDatabase xmlns:x=\"urn:x\" user=\"editor\" x:encPass=\"c2VjcmV0Qj\"/>",
               "c2VjcmV0Qj"},
        Secret{"ChildElement", "<connectToDatabase user=\"editor\"><encPass>c2VjcmV0Qk</encPass></connectToDatabase>",
               "c2VjcmV0Qk"},
        Secret{"NestedElement", "<autopage2><setup><pass>hunterZ</pass></setup></autopage2>", "hunterZ"},
        Secret{"PrefixedElement",
               "<autopage2 xmlns:p=\"urn:p\"><setup><p:PASSWORD>hunterQ</p:PASSWORD></setup></autopage2>", "hunterQ"},
        Secret{"UnparsedElement", "<autopage2><setup><pass>hunterX</pass></setup>", "hunterX"},
        Secret{"UnreadableElementText", "<autopage2><setup><pass>hunterW</pass></setup", "hunterW"},
        // The name and password an address carries, the server's and the proxy's, in any spelling.
        Secret{"AddressCredentials", "<connectToDatabase dbIP=\"http://nimda:hunterM@127.0.0.1:8800\" user=\"editor\"/>",
               "hunterM"},
        Secret{"AddressCredentialsEncoded",
               "<autopage2><setup dbIP=\"https://nimda:hunter%2F%3F%23%40%25U@karn.example/\" user=\"editor\"/></autopage2>",
               "hunter%2F%3F%23%40%25U"},
        Secret{"ProxyAddressCredentials",
               "<connectToDatabase user=\"editor\" prIP=\"http://puser:proxyV@proxy.example\" prPN=\"3128\"/>", "proxyV"}),
    [](const ::testing::TestParamInfo<Secret>& info) { return std::string(info.param.name); });

TEST_P(PasswordMask, TheMaskedTextHoldsNeitherThePasswordNorItsLastCharacter) {
    const std::wstring masked = dtpPasswordMask::masked(dtpKARNStringUtils::fromUTF8(GetParam().request));
    expectHidden(dtpKARNStringUtils::toUTF8(masked));
}

TEST_P(PasswordMask, TheTracesOfTheRequestHoldNeitherThePasswordNorItsLastCharacter) {
    const std::wstring request = dtpKARNStringUtils::fromUTF8(GetParam().request);
    // Only the trace matters here: a login without a server fails at once.
    const std::string performed = loggedWhile([&] { dtpXMLActionHandler::perform(request); });
    expectHidden(traced(performed, "global perform action"));
    const std::string read = loggedWhile([&] { dtpAutoPlaceHandler2::Params params(request); });
    expectHidden(traced(read, "params XML value"));
}

// What holds no password stays as it is, also in a text libxml2 cannot read (here its root is
// never closed), where the password elements are found by their tags alone: an empty one
// opens nothing, so the element texts after it stay.
TEST(PasswordMaskKeeps, AnEmptyPasswordElementMasksNothingAfterIt) {
    for (const char* request : {
             "<autopage2><setup><pass/><user>editor</user></setup>",
             "<autopage2><setup><pass /><user>editor</user></setup>",
             "<autopage2><setup><p:PASSWORD/><user>editor</user></setup>",
         }) {
        SCOPED_TRACE(request);
        const std::wstring text = dtpKARNStringUtils::fromUTF8(request);
        EXPECT_EQ(dtpKARNStringUtils::toUTF8(dtpPasswordMask::masked(text)), request);
    }
}

}  // namespace

}  // namespace dtppasswordmasktest
