// Decodes a large getObjectList reply (2,000 objects with 20 attribute values each) through the
// generated SOAP readers, as a client call reads it after sending, and parses the same bytes with
// libxml2, so that the two can be compared. A second reply is a classification's children as the
// structure tree asks for them at an expansion (1,000 and 10,000 products, each with only the
// texts a row needs): what the generated readers alone cost of that expansion, before anything
// is converted or shown.

#include "generic/dbInterface/WebServiceImpl/karnWSContext.h"

#include <benchmark/benchmark.h>
#include <libxml/parser.h>

#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr int kObjects = 2000;
constexpr int kValuesPerObject = 20;

// The reply as the server sends it: one object detail per requested object, each with its
// identifiers, a few assets' worth of text and twenty attribute values, some with entities.
const std::string& replyBytes()
{
    static const std::string bytes = [] {
        std::string xml =
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
            "<SOAP-ENV:Envelope xmlns:SOAP-ENV=\"http://schemas.xmlsoap.org/soap/envelope/\" "
            "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
            "xmlns:obj=\"urn:ObjectRetrievalWS\"><SOAP-ENV:Body><obj:getObjectListResponse><result>";
        for (int object = 0; object < kObjects; ++object) {
            std::string id = std::to_string(100000 + object);
            xml += "<value objectType=\"Product\" isModule=\"false\"><status>OK</status>";
            for (int value = 0; value < kValuesPerObject; ++value) {
                xml += "<attributes valueMode=\"0\"><attribID>attr" + std::to_string(value) +
                       "</attribID><attribValue>Value " + std::to_string(object * value) +
                       (value % 5 == 0 ? " &amp; caf\xC3\xA9 &lt;b&gt;" : " text") +
                       "</attribValue></attributes>";
            }
            xml += "<contextID>de_DE</contextID><name>Product " + id +
                   "</name><objectID>" + id + "</objectID><workspaceID>main</workspaceID>"
                   "<defaultTemplate xsi:nil=\"true\"/><versionObjectID>v1</versionObjectID></value>";
        }
        xml += "</result></obj:getObjectListResponse></SOAP-ENV:Body></SOAP-ENV:Envelope>";
        return xml;
    }();
    return bytes;
}

// Reads the reply with the generated receiving half of the client call (envelope, header, body,
// the response element and the ends). Returns what count finds in the reply's objects, or -1
// when the reply did not read.
template <class Count>
long decodeReply(struct soap* context, const std::string& bytes, const Count& count)
{
    std::istringstream in(bytes);
    context->is = &in;
    obj__getObjectListResponse response;
    long found = -1;
    if (soap_recv_obj__getObjectList(context, response) == SOAP_OK && response._result)
        found = count(response._result->value);
    context->is = nullptr;
    // The records die with the context's cleaning, as after every call.
    soap_delete(context, nullptr);
    soap_end(context);
    return found;
}

// The attribute values of all objects.
long attributeValues(const std::vector<obj__ObjectDetail*>& objects)
{
    long values = 0;
    for (const obj__ObjectDetail* detail : objects) values += static_cast<long>(detail->attributes.size());
    return values;
}

// Decodes the reply at every iteration, once it has been seen to read with that count as
// expected; items are what one reply holds.
template <class Count>
void runDecode(benchmark::State& state, const std::string& bytes, const Count& count, long expected, long items)
{
    struct soap* context = karnWSContext::create();
    if (decodeReply(context, bytes, count) != expected) {
        state.SkipWithError("the reply does not decode");
        karnWSContext::release(context);
        return;
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(decodeReply(context, bytes, count));
    karnWSContext::release(context);
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes.size()));
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * items));
}

void BM_SoapReaders_DecodeObjectList(benchmark::State& state)
{
    runDecode(state, replyBytes(), attributeValues, long{kObjects} * kValuesPerObject, kObjects);
}
BENCHMARK(BM_SoapReaders_DecodeObjectList)->Unit(benchmark::kMillisecond);

// A classification's detail with that many product children, in the form karn-sim answers the
// structure tree's expansion: per child its status, context, name, identifier, workspace, an
// empty default template, user type, version and node filter.
std::string childListReply(int children)
{
    std::string xml =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<SOAP-ENV:Envelope xmlns:SOAP-ENV=\"http://schemas.xmlsoap.org/soap/envelope/\" "
        "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
        "xmlns:obj=\"urn:ObjectRetrievalWS\"><SOAP-ENV:Body><obj:getObjectListResponse><result>"
        "<value objectType=\"Classification\"><status>OK</status>";
    for (int child = 0; child < children; ++child) {
        const std::string number = std::to_string(10000 + child);
        xml += "<objectDetail objectType=\"Product\"><status>OK</status><contextID>EN</contextID><name>Product " +
               number + "</name><objectID>P-" + number +
               "</objectID><workspaceID>Main</workspaceID><defaultTemplate xsi:nil=\"true\"/>"
               "<userTypeID>UT-Footwear</userTypeID><versionObjectID>V-BASE</versionObjectID><nodeFilter/>"
               "</objectDetail>";
    }
    xml += "<contextID>EN</contextID><name>Range</name><objectID>CL-RANGE</objectID><workspaceID>Main</workspaceID>"
           "</value></result></obj:getObjectListResponse></SOAP-ENV:Body></SOAP-ENV:Envelope>";
    return xml;
}

// The children of the one object, or -1 when there is not one.
long childrenOfTheOne(const std::vector<obj__ObjectDetail*>& objects)
{
    return objects.size() == 1 && objects.front() != nullptr ? static_cast<long>(objects.front()->objectDetail.size())
                                                             : -1;
}

void BM_SoapReaders_DecodeChildList(benchmark::State& state)
{
    const long children = state.range(0);
    runDecode(state, childListReply(static_cast<int>(children)), childrenOfTheOne, children, children);
}
BENCHMARK(BM_SoapReaders_DecodeChildList)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

void BM_libxml2_ParseObjectList(benchmark::State& state)
{
    const std::string& bytes = replyBytes();
    xmlInitParser();
    for (auto _ : state) {
        xmlDocPtr document = xmlReadMemory(bytes.data(), static_cast<int>(bytes.size()), "reply.xml", "UTF-8",
                                           XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
        if (document == nullptr) {
            state.SkipWithError("libxml2 rejected the reply");
            break;
        }
        xmlFreeDoc(document);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes.size()));
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * kObjects));
}
BENCHMARK(BM_libxml2_ParseObjectList)->Unit(benchmark::kMillisecond);

}  // namespace
