#include "generic/dbInterface/WebServiceImpl/karnWSContext.h"

// The one definition of the global table that the runtime installs in every new context.
#include "WorkspaceWS.nsmap"

struct soap* karnWSContext::create()
{
    // The server's replies are read as plain element trees: an element that carries an id or an
    // href is read like any other element, and no reference is ever followed. The XML-tree input
    // mode switches the runtime's id and href handling off.
    struct soap* context = soap_new2(SOAP_IO_DEFAULT | SOAP_XML_TREE, SOAP_IO_DEFAULT);
    if (context && !context->namespaces)
        soap_set_namespaces(context, namespaces);
    return context;
}

void karnWSContext::release(struct soap* context)
{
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
