#include "generic/dbInterface/WebServiceImpl/karnWSContext.h"

#include <optional>

// The one definition of the global table that the runtime installs in every new context.
#include "WorkspaceWS.nsmap"

namespace {

std::optional<std::string>& textWithNul()
{
    static std::optional<std::string> noted;
    return noted;
}

}  // namespace

struct soap* karnWSContext::create()
{
    // The server's replies are read as plain element trees: an element that carries an id or an
    // href is read like any other element, and no reference is ever followed. The XML-tree input
    // mode switches the runtime's id and href handling off. A request is written once, into
    // memory, and sent with its length: without the store the runtime writes it twice, once
    // only to count its bytes for the Content-Length.
    struct soap* context = soap_new2(SOAP_IO_DEFAULT | SOAP_XML_TREE, SOAP_IO_STORE);
    if (context && !context->namespaces)
        soap_set_namespaces(context, namespaces);
    return context;
}

void karnWSContext::release(struct soap* context)
{
    // A call that ended without sending leaves no note for the next one.
    forgetTextWithNul();
    if (!context)
        return;
    soap_delete(context, nullptr);
    soap_end(context);
    soap_free(context);
}

const struct Namespace* karnWSContext::namespaceTable()
{
    return namespaces;
}

void karnWSContext::noteTextWithNul(const std::string& shown)
{
    // The first one is named.
    if (!textWithNul())
        textWithNul() = shown;
}

void karnWSContext::forgetTextWithNul()
{
    textWithNul().reset();
}

bool karnWSContext::refusesRequest(struct soap* context)
{
    if (!textWithNul())
        return false;
    const std::string message = "The request was not sent: the text \"" + *textWithNul() +
                                "\" holds a NUL character, which cannot be sent whole";
    textWithNul().reset();
    // The runtime keeps the pointer: the text lives in the context's memory.
    soap_set_sender_error(context, soap_strdup(context, message.c_str()), nullptr, SOAP_CLI_FAULT);
    return true;
}
