/*
 * Checks how a refused request's status and answer body become one short line for the user. Each
 * row passes both to inWords and compares the whole result, which begins with "HTTP" and the
 * status and adds words only when some remain. Markup, repeated blanks and a repeated status are
 * gone from the expected line.
 */
#include "generic/dtpHttpRefusal.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(dtpHttpRefusalTest, TheServersWordsAreShownOnOneBoundedLineWithoutMarkup) {
    // In the first row the body wins over the title, and its heading "400" goes because it repeats
    // the status. "4040 items" keeps its number, since only the whole number 404 is a repeat. The
    // long text works only while 300 is above kLongestWords; the dots come on top of that limit.
    // The lone byte C3 begins a two-byte character that never ends, so it becomes U+FFFD. Some
    // literals are split because a hex escape takes in every hex digit after it: "\xAE" directly
    // followed by "f" would be read as one longer escape.
    const struct {
        const char* name;
        long status;
        std::string answer;
        std::wstring words;
    } cases[] = {
        {"a page's body", 400,
         "<html><head><title>Error 400</title><style>p{}</style></head><body><h1>400</h1>\n<p>Not a valid server "
         "path: /a/&lt;b&gt;</p></body></html>",
         L"HTTP 400: Not a valid server path: /a/<b>"},
        {"a page with no body text", 502, "<!DOCTYPE html><html><head><title>Bad  Gateway</title></head><body> </body></html>",
         L"HTTP 502: Bad Gateway"},
        {"plain text with line breaks and tabs", 500, "Unknown parent\r\n\tobject  NO-SUCH-OBJECT\n",
         L"HTTP 500: Unknown parent object NO-SUCH-OBJECT"},
        {"no answer text", 503, "", L"HTTP 503"},
        {"a script in a page is no word of it", 403,
         "<html><body><script src=\"http://elsewhere/x.js\"></script>Forbidden</body></html>", L"HTTP 403: Forbidden"},
        {"a long text", 500, std::string(300, 'x'), L"HTTP 500: " + std::wstring(dtpHttpRefusal::kLongestWords, L'x') + L"..."},
        {"ill-formed UTF-8", 500, "caf\xC3", L"HTTP 500: caf\uFFFD"},
        {"the status the words begin with is shown once", 404, "404 Not Found", L"HTTP 404: Not Found"},
        {"words of the status alone", 404, "404", L"HTTP 404"},
        {"a longer number than the status is the server's word", 404, "4040 items", L"HTTP 404: 4040 items"},
        // U+202E would show "pdf.exe" to a reader as "exe.pdf"; U+0085 and U+009B are C1 controls.
        {"direction marks and C1 controls are blanks", 500,
         "evil\xE2\x80\xAE" "fdp.exe\xE2\x80\x8F" "a\xC2\x85" "b\xC2\x9B" "c\xE2\x81\xA6" "d\xE2\x81\xA9" "e\xE2\x80\xAA" "f\xE2\x80\x8E",
         L"HTTP 500: evil fdp.exe a b c d e f"},
        {"a SOAP fault's own words, not its envelope", 500,
         "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<SOAP-ENV:Envelope xmlns:SOAP-ENV=\"http://schemas.xmlsoap.org/soap/"
         "envelope/\"><SOAP-ENV:Body><SOAP-ENV:Fault><faultcode>SOAP-ENV:Server</faultcode><faultstring>Disk\n full"
         "</faultstring></SOAP-ENV:Fault></SOAP-ENV:Body></SOAP-ENV:Envelope>",
         L"HTTP 500: Disk full"},
        {"a SOAP 1.2 fault's reason", 500,
         "<env:Envelope xmlns:env=\"http://www.w3.org/2003/05/soap-envelope\"><env:Body><env:Fault><env:Code><env:Value>"
         "env:Receiver</env:Value></env:Code><env:Reason><env:Text xml:lang=\"en\">Not stored</env:Text></env:Reason>"
         "</env:Fault></env:Body></env:Envelope>",
         L"HTTP 500: Not stored"},
    };
    for (const auto& c : cases) {
        // Names the row in a failure message, since all rows share one assertion.
        SCOPED_TRACE(c.name);
        EXPECT_EQ(dtpHttpRefusal::inWords(c.status, c.answer), c.words);
    }
}

}  // namespace
