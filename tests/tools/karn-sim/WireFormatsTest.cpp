// The small wire formats the server relies on: base64, Basic credentials, url-encoded forms,
// safe paths, and what is read of a SOAP request.

#include "tools/karn-sim/Base64.h"
#include "tools/karn-sim/Credentials.h"
#include "tools/karn-sim/FileStore.h"
#include "tools/karn-sim/HttpExchange.h"
#include "tools/karn-sim/SafePath.h"
#include "tools/karn-sim/SoapEnvelope.h"
#include "tools/karn-sim/SoapFault.h"

#include <gtest/gtest.h>

namespace karnsim::wireformatstest {
namespace {

TEST(KarnSimBase64, RoundTripsEveryLengthAndRefusesBadText)
{
    // The string grows by one byte after each check, so lengths 0 to 9 are covered. That takes in
    // the empty input and all three remainders modulo 3, hence no padding, two '=' and one '='.
    // Bytes from 0xf0 up have the high bit set and are negative where char is signed, which would
    // expose a sign-extension slip in the encoder.
    std::string bytes;
    for (int length = 0; length < 10; ++length) {
        EXPECT_EQ(decodeBase64(encodeBase64(bytes)), bytes);
        bytes.push_back(static_cast<char>(0xf0 + length));
    }
    EXPECT_EQ(encodeBase64(std::string_view("karn-demo")), "a2Fybi1kZW1v");
    // Line breaks and spaces inside the encoded text are skipped, so wrapped base64 decodes like
    // the unbroken form above.
    EXPECT_EQ(decodeBase64("a2Fy\nbi1k ZW1v"), "karn-demo");
    // The refusals cover a length that is no multiple of four, padding before data, a character
    // outside the alphabet, and padding without data.
    for (const char* bad : {"abc", "ab=c", "a2Fy!i1k", "====", "karn-demo"}) {
        EXPECT_FALSE(decodeBase64(bad).has_value()) << bad;
    }
}

TEST(KarnSimCredentials, BasicHeadersAndPasswordForms)
{
    Catalogue catalogue;
    // The password holds a colon on purpose: the header must be split at the first colon only,
    // giving "editor" and "pass:word".
    catalogue.users.push_back({"editor", "pass:word"});
    const auto parsed = parseBasicAuthorization("Basic " + encodeBase64(std::string_view("editor:pass:word")));
    ASSERT_TRUE(parsed);
    EXPECT_EQ(parsed->user, "editor");
    EXPECT_EQ(parsed->password, "pass:word");
    EXPECT_FALSE(parseBasicAuthorization("Bearer abc"));
    // Valid base64 is not enough; the decoded text must also contain the colon that separates user
    // from password.
    EXPECT_FALSE(parseBasicAuthorization("Basic " + encodeBase64(std::string_view("no-colon"))));
    EXPECT_FALSE(parseBasicAuthorization("Basic !!"));

    EXPECT_TRUE(acceptsPlainPassword(catalogue, "editor", "pass:word"));
    EXPECT_FALSE(acceptsPlainPassword(catalogue, "editor", "pass"));
    EXPECT_TRUE(acceptsBase64Password(catalogue, "editor", encodeBase64(std::string_view("pass:word"))));
    // The base64 form takes no plain text as a fallback, even when that text is the right
    // password. The next check shows that user names are case-sensitive.
    EXPECT_FALSE(acceptsBase64Password(catalogue, "editor", "pass:word"));
    EXPECT_FALSE(acceptsBase64Password(catalogue, "Editor", encodeBase64(std::string_view("pass:word"))));
    EXPECT_TRUE(pathTakesPlainPassword("/restapi/bgpinstance/1/status"));
    EXPECT_FALSE(pathTakesPlainPassword("/IntegrationAPI/fileupload"));
}

TEST(KarnSimUrlEncoded, DecodesPairsInOrder)
{
    // Here '+' becomes a space and %4E becomes 'N', so "E%4EN" reads "ENN". A name without '='
    // gets an empty value, the malformed escape "%zz" stays as written, and the empty piece
    // between the two '&' yields no pair.
    const HeaderList pairs = parseUrlEncoded("assetID=P+1&context=E%4EN&empty=&flag&bad=%zz&&workspace=Main");
    const HeaderList expected = {{"assetID", "P 1"}, {"context", "ENN"}, {"empty", ""}, {"flag", ""},
                                 {"bad", "%zz"},     {"workspace", "Main"}};
    EXPECT_EQ(pairs, expected);
}

TEST(KarnSimSafePath, KeepsPathsInsideTheirFolder)
{
    EXPECT_EQ(safeRelativePath("assets/a.png"), "assets/a.png");
    // With the second argument true one leading slash is dropped; without it, "/abs" below is
    // refused.
    EXPECT_EQ(safeRelativePath("/12/a.zip", true), "12/a.zip");
    // Dot segments are refused rather than resolved: "a/../b" fails although it would end up
    // inside the folder. Empty segments, a trailing slash, backslashes and control characters fail
    // as well.
    for (const char* bad : {"", "/abs", "../a", "a/../b", "a//b", "a/./b", "a\\b", "a/", "a\tb"}) {
        EXPECT_FALSE(safeRelativePath(bad).has_value()) << bad;
    }
    // The store's own form has a leading slash, added when it is absent; a lone "/" names no file
    // and gives no value.
    EXPECT_EQ(FileStore::normalise("12/a.zip"), "/12/a.zip");
    EXPECT_FALSE(FileStore::normalise("/").has_value());
}

TEST(KarnSimSoapEnvelope, ReadsOperationAndBothCredentialForms)
{
    SoapRequestInfo elements = readSoapRequest(
        "<s:Envelope xmlns:s='http://schemas.xmlsoap.org/soap/envelope/'><s:Header/><s:Body>"
        "<o:getObjectList xmlns:o='urn:ObjectRetrievalWS'><UserDetail_1><userName>ed</userName>"
        "<password>cHc=</password></UserDetail_1></o:getObjectList></s:Body></s:Envelope>");
    ASSERT_TRUE(elements.ok) << elements.error;
    EXPECT_EQ(elements.version, SoapVersion::Soap11);
    EXPECT_EQ(elements.operation, "getObjectList");
    EXPECT_EQ(elements.operationNamespace, "urn:ObjectRetrievalWS");
    EXPECT_TRUE(elements.hasCredentials);
    EXPECT_EQ(elements.userName, "ed");
    // The password is handed on as it was sent, still in base64; decoding is left to the
    // credential check.
    EXPECT_EQ(elements.password, "cHc=");

    // The same two fields given as attributes, in the opposite order. The version follows from the
    // envelope's namespace, not from its prefix, which is "s" in both requests.
    SoapRequestInfo attributes = readSoapRequest(
        "<s:Envelope xmlns:s='http://www.w3.org/2003/05/soap-envelope'><s:Body>"
        "<v:getMapping xmlns:v='urn:VersionWS'><userDetail password='cHc=' userName='ed'/></v:getMapping>"
        "</s:Body></s:Envelope>");
    ASSERT_TRUE(attributes.ok);
    EXPECT_EQ(attributes.version, SoapVersion::Soap12);
    EXPECT_TRUE(attributes.hasCredentials);
    EXPECT_EQ(attributes.userName, "ed");

    // A user name without a password does not count as credentials, yet the request itself still
    // reads as ok.
    SoapRequestInfo none = readSoapRequest(
        "<s:Envelope xmlns:s='http://schemas.xmlsoap.org/soap/envelope/'><s:Body><x:op xmlns:x='urn:X'>"
        "<userDetail><userName>ed</userName></userDetail></x:op></s:Body></s:Envelope>");
    ASSERT_TRUE(none.ok);
    EXPECT_FALSE(none.hasCredentials);

    EXPECT_FALSE(readSoapRequest("<!DOCTYPE x [<!ENTITY e SYSTEM 'file:///etc/passwd'>]><x>&e;</x>").ok);
}

TEST(KarnSimSoapFault, EscapesTextAndKeepsDetailLiteral)
{
    // The empty second argument falls back to the fault code "Server". The message is escaped, but
    // the detail goes in as it is, so a caller must pass well-formed XML there.
    const std::string fault = soapFaultEnvelope(SoapVersion::Soap11, "", "a < b & c", "<d>1</d>");
    EXPECT_NE(fault.find("<faultcode>SOAP-ENV:Server</faultcode><faultstring>a &lt; b &amp; c</faultstring>"
                         "<detail><d>1</d></detail>"),
              std::string::npos);
    const SoapReply reply = soapFault(SoapVersion::Soap12, "", "x");
    EXPECT_EQ(reply.status, 500);
    EXPECT_EQ(reply.contentType, "application/soap+xml; charset=utf-8");
}

}  // namespace
}  // namespace karnsim::wireformatstest
