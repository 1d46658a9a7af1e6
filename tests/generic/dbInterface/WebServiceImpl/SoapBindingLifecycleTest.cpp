// What every binding holds from its construction: a context in XML-tree input mode with the
// sixteen-row namespace table, and its service's default endpoint.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "generic/dbInterface/WebServiceImpl/AttributeGroupWSSoapBinding.h"
#include "generic/dbInterface/WebServiceImpl/AuthenticationWSSoapBinding.h"
#include "generic/dbInterface/WebServiceImpl/ContextWSSoapBinding.h"
#include "generic/dbInterface/WebServiceImpl/ConversionWSSoapBinding.h"
#include "generic/dbInterface/WebServiceImpl/ObjectRetrievalWSBinding.h"
#include "generic/dbInterface/WebServiceImpl/ObjectTypeWSSoapBinding.h"
#include "generic/dbInterface/WebServiceImpl/ObjectWriteWSBinding.h"
#include "generic/dbInterface/WebServiceImpl/ReferenceTypeWSSoapBinding.h"
#include "generic/dbInterface/WebServiceImpl/TableTypeWSSoapBinding.h"
#include "generic/dbInterface/WebServiceImpl/VersionWSSoapBinding.h"
#include "generic/dbInterface/WebServiceImpl/WfmWSSoapBinding.h"
#include "generic/dbInterface/WebServiceImpl/WorkspaceWSSoapBinding.h"
#include "generic/dbInterface/WebServiceImpl/karnWSContext.h"

namespace soapbindinglifecycletest {

namespace {

// A snapshot of the binding's state, taken so that it can be checked after the binding itself is
// gone. The defaults describe a binding without a context.
struct BindingState {
    bool hasContext = false;
    const Namespace* namespaces = nullptr;
    bool xmlTreeInput = false;
    std::string endpoint;
};

// Gives every binding class a function of the same signature, which lets unrelated types share one
// table of cases. The binding lives only for the duration of the call.
template <class Binding>
BindingState stateOf()
{
    Binding binding;
    BindingState state;
    state.hasContext = binding.soap != nullptr;
    // Without a context the other fields keep their defaults, so the test reports a failed check
    // instead of dereferencing null.
    if (binding.soap) {
        state.namespaces = binding.soap->namespaces;
        // The input mode is a set of flags, so the one bit is masked out and other flags do not
        // affect the result.
        state.xmlTreeInput = (binding.soap->imode & SOAP_XML_TREE) != 0;
    }
    // Copied as a string because the binding is destroyed on return.
    state.endpoint = binding.endpoint;
    return state;
}

// The service text serves both as the label of a failing case and as the last path segment of the
// expected endpoint, so it must match the wire name: the conversion binding is listed as ConvWS,
// not under its class name.
struct BindingCase {
    const char* service;
    BindingState (*state)();
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// BindingCase; otherwise failures would show the raw bytes of the case.
void PrintTo(const BindingCase& c, std::ostream* out)
{
    *out << c.service;
}

const BindingCase kBindings[] = {
    {"AttributeGroupWS", &stateOf<AttributeGroupWSSoapBinding>},
    {"AuthenticationWS", &stateOf<AuthenticationWSSoapBinding>},
    {"ContextWS", &stateOf<ContextWSSoapBinding>},
    {"ConvWS", &stateOf<ConversionWSSoapBinding>},
    {"ObjectRetrievalWS", &stateOf<ObjectRetrievalWSBinding>},
    {"ObjectTypeWS", &stateOf<ObjectTypeWSSoapBinding>},
    {"ObjectWriteWS", &stateOf<ObjectWriteWSBinding>},
    {"ReferenceTypeWS", &stateOf<ReferenceTypeWSSoapBinding>},
    {"TableTypeWS", &stateOf<TableTypeWSSoapBinding>},
    {"VersionWS", &stateOf<VersionWSSoapBinding>},
    {"WfmWS", &stateOf<WfmWSSoapBinding>},
    {"WorkspaceWS", &stateOf<WorkspaceWSSoapBinding>},
};

class SoapBindingLifecycle : public ::testing::TestWithParam<BindingCase> {};

// The table is compared by address: a binding must use the shared table itself, and an equal copy
// would fail.
TEST_P(SoapBindingLifecycle, ConstructionMakesAContextWithTheNamespaceTable)
{
    BindingState state = GetParam().state();
    // Stops here on a missing context, since the remaining fields would then hold only defaults
    // and add misleading failures.
    ASSERT_TRUE(state.hasContext);
    EXPECT_EQ(state.namespaces, karnWSContext::namespaceTable());
    EXPECT_TRUE(state.xmlTreeInput);
}

TEST_P(SoapBindingLifecycle, TheDefaultEndpointIsThePlaceholderServerAndTheServicePath)
{
    BindingState state = GetParam().state();
    // For the WfmWS case the expected text is the scheme, the placeholder authority and then
    // /IntegrationAPI/WfmWS.
    EXPECT_EQ(state.endpoint, std::string("http://") + karnWSEndpoints::placeholderAuthority +
                                  "/IntegrationAPI/" + GetParam().service);
}

INSTANTIATE_TEST_SUITE_P(Soap, SoapBindingLifecycle, ::testing::ValuesIn(kBindings));

TEST(SoapNamespaceTable, SixteenRowsInServiceOrderThenAnEndRow)
{
    // Mirrors the columns of a gSOAP namespace row that differ between rows. A null pattern means
    // that the row accepts no alternative URI on input.
    struct Row {
        const char* prefix;
        const char* uri;
        const char* pattern;
    };
    // Order is part of the check: the four SOAP and schema rows come first, then the twelve
    // services, so AttributeGroupWS is expected at index 4 and WorkspaceWS at index 15.
    const Row expected[] = {
        {"SOAP-ENV", "http://schemas.xmlsoap.org/soap/envelope/", "http://www.w3.org/*/soap-envelope"},
        {"SOAP-ENC", "http://schemas.xmlsoap.org/soap/encoding/", "http://www.w3.org/*/soap-encoding"},
        {"xsi", "http://www.w3.org/2001/XMLSchema-instance", "http://www.w3.org/*/XMLSchema-instance"},
        {"xsd", "http://www.w3.org/2001/XMLSchema", "http://www.w3.org/*/XMLSchema"},
        {"attrib", "urn:AttributeGroupWS", nullptr},
        {"auth", "urn:AuthenticationWS", nullptr},
        {"context", "urn:ContextWS", nullptr},
        {"conv", "urn:ConvWS", nullptr},
        {"obj", "urn:ObjectRetrievalWS", nullptr},
        {"objt", "urn:ObjectTypeWS", nullptr},
        {"objw", "urn:ObjectWriteWS", nullptr},
        {"refType", "urn:ReferenceTypeWS", nullptr},
        {"tableType", "urn:TableTypeWS", nullptr},
        {"version", "urn:VersionWS", nullptr},
        {"wfm", "urn:WfmWS", nullptr},
        {"workspace", "urn:WorkspaceWS", nullptr},
    };
    const Namespace* table = karnWSContext::namespaceTable();
    for (size_t i = 0; i < std::size(expected); ++i) {
        // Must be a fatal check: a null id ends the table, so a table that is too short stops the
        // loop here before it reads past the end row.
        ASSERT_NE(table[i].id, nullptr) << i;
        EXPECT_STREQ(table[i].id, expected[i].prefix) << i;
        EXPECT_STREQ(table[i].ns, expected[i].uri) << i;
        if (expected[i].pattern)
            EXPECT_STREQ(table[i].in, expected[i].pattern) << i;
        else
            EXPECT_EQ(table[i].in, nullptr) << i;
        EXPECT_EQ(table[i].out, nullptr) << i;
    }
    // With sixteen expected rows this is index 16. gSOAP walks the table until it meets a null id,
    // so an additional row would show up here as a failure.
    const Namespace& end = table[std::size(expected)];
    EXPECT_EQ(end.id, nullptr);
    EXPECT_EQ(end.ns, nullptr);
}

TEST(SoapBindingContext, ReleasingNoContextDoesNothing)
{
    // Passing null must be harmless; the release below then covers a real context.
    karnWSContext::release(nullptr);
    WfmWSSoapBinding binding;
    karnWSContext::release(binding.soap);
    // Needed because the context was released by hand: a pointer left in place would make the
    // destructor release it a second time.
    binding.soap = nullptr;  // the destructor then has nothing to free
    // There is no value to compare; the test passes by getting this far and through the binding's
    // destructor without a crash.
    SUCCEED();
}

}  // namespace

}  // namespace soapbindinglifecycletest
