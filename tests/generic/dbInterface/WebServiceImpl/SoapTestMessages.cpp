/*
 * Builds SOAP envelopes by joining strings and takes XML texts apart again by plain searching,
 * with no XML parser. On the building side reply() wraps a response element and passes it to
 * envelope(), which like envelope12() ends in envelopeIn(). On the reading side the functions look
 * for literal tags, quotes and prefixes, so they suit text written in the exact form the tests
 * produce. Nothing is shared but constant text, so calls may come in any order.
 */
#include "tests/generic/dbInterface/WebServiceImpl/SoapTestMessages.h"

namespace SoapTestMessages {

namespace {
// The leading space lets this text follow directly after the closing quote of the envelope
// namespace. Body content may use these prefixes without declaring them itself.
const char* const kServiceDeclarations =
    " xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\""
    " xmlns:attrib=\"urn:AttributeGroupWS\" xmlns:auth=\"urn:AuthenticationWS\""
    " xmlns:context=\"urn:ContextWS\" xmlns:conv=\"urn:ConvWS\""
    " xmlns:obj=\"urn:ObjectRetrievalWS\" xmlns:objt=\"urn:ObjectTypeWS\""
    " xmlns:objw=\"urn:ObjectWriteWS\" xmlns:refType=\"urn:ReferenceTypeWS\""
    " xmlns:tableType=\"urn:TableTypeWS\" xmlns:version=\"urn:VersionWS\""
    " xmlns:wfm=\"urn:WfmWS\" xmlns:workspace=\"urn:WorkspaceWS\"";

// Both SOAP versions get the same SOAP-ENV prefix and differ only in the namespace bound to it, so
// bodyContent() can read either. The content goes in unescaped and must already be well-formed
// XML.
std::string envelopeIn(const char* envelopeNamespace, const std::string& content)
{
    return std::string("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n") +
           "<SOAP-ENV:Envelope xmlns:SOAP-ENV=\"" + envelopeNamespace + "\"" +
           kServiceDeclarations + "><SOAP-ENV:Body>" + content +
           "</SOAP-ENV:Body></SOAP-ENV:Envelope>";
}
}  // namespace

std::string envelope(const std::string& content)
{
    return envelopeIn("http://schemas.xmlsoap.org/soap/envelope/", content);
}

std::string envelope12(const std::string& content)
{
    return envelopeIn("http://www.w3.org/2003/05/soap-envelope", content);
}

// The name is used for the opening and the closing tag alike, so requestElement must be a bare
// name without attributes; a prefix in it has to be one the envelope declares.
std::string reply(const std::string& requestElement, const std::string& responseContent)
{
    std::string response = requestElement + "Response";
    return envelope("<" + response + ">" + responseContent + "</" + response + ">");
}

std::vector<std::pair<std::string, std::string>> namespaceDeclarations(const std::string& xml)
{
    std::vector<std::pair<std::string, std::string>> declarations;
    size_t start = xml.find('<');
    // An XML declaration also starts with '<', so it is stepped over to reach the first real
    // element.
    if (start != std::string::npos && xml.compare(start, 2, "<?") == 0)
        start = xml.find('<', start + 2);
    if (start == std::string::npos)
        return declarations;
    // The tag is cut before its '>', which keeps declarations on inner elements out of the result.
    // Without a '>' the count is huge and substr stops at the end of the text.
    std::string tag = xml.substr(start, xml.find('>', start) - start);
    const std::string marker = " xmlns:";
    for (size_t at = tag.find(marker); at != std::string::npos; at = tag.find(marker, at + 1)) {
        size_t nameStart = at + marker.size();
        size_t equals = tag.find("=\"", nameStart);
        // If equals is npos, adding 2 wraps round to 1 and this search is harmless; the test below
        // then ends the loop before either position is used.
        size_t valueEnd = tag.find('"', equals + 2);
        if (equals == std::string::npos || valueEnd == std::string::npos)
            break;
        // For a tag part reading ` xmlns:a="urn:x"` at position 0, nameStart is 7, equals 8 and
        // valueEnd 15, giving "a" and the 15 - 8 - 2 = 5 characters "urn:x".
        declarations.emplace_back(tag.substr(nameStart, equals - nameStart),
                                  tag.substr(equals + 2, valueEnd - equals - 2));
    }
    return declarations;
}

std::string withoutNamespaceDeclarations(std::string xml)
{
    // The search resumes at the same position, because erasing moves the following text, perhaps
    // the next declaration, to exactly there.
    for (size_t at = xml.find(" xmlns:"); at != std::string::npos; at = xml.find(" xmlns:", at)) {
        size_t valueStart = xml.find('"', at);
        size_t valueEnd = valueStart == std::string::npos ? valueStart : xml.find('"', valueStart + 1);
        if (valueEnd == std::string::npos)
            break;
        // The leading space goes along with the closing quote, so `<a xmlns:b="c" d="e">` becomes
        // `<a d="e">` with single spacing kept.
        xml.erase(at, valueEnd + 1 - at);
    }
    return xml;
}

std::string bodyContent(const std::string& xml)
{
    const std::string open = "<SOAP-ENV:Body>";
    size_t start = xml.find(open);
    size_t end = xml.find("</SOAP-ENV:Body>");
    // An absent or misplaced tag gives the same "" as an empty body, so a caller can't tell these
    // apart.
    if (start == std::string::npos || end == std::string::npos || end < start)
        return "";
    return xml.substr(start + open.size(), end - start - open.size());
}

std::string element(const std::string& xml, const std::string& tag)
{
    size_t start = std::string::npos;
    for (size_t at = xml.find("<" + tag); at != std::string::npos; at = xml.find("<" + tag, at + 1)) {
        // "<tag" also matches the start of a longer name, so the next character decides: looking
        // for "item", "<items>" is passed over. At the very end of the text the index equals
        // size(), where std::string yields a null character.
        char next = xml[at + 1 + tag.size()];
        if (next == '>' || next == ' ' || next == '/') {
            start = at;
            break;
        }
    }
    if (start == std::string::npos)
        return "";
    size_t openEnd = xml.find('>', start);
    // A self-closing element has no closing tag to look for and is returned as it stands,
    // attributes included.
    if (openEnd != std::string::npos && xml[openEnd - 1] == '/')
        return xml.substr(start, openEnd + 1 - start);
    const std::string close = "</" + tag + ">";
    size_t end = xml.find(close, start);
    return end == std::string::npos ? "" : xml.substr(start, end + close.size() - start);
}

}  // namespace SoapTestMessages
