#pragma once

#include "karnWSH.h"

// Making and releasing the SOAP context of one server call. The binding classes use these, and so
// can a service client that builds its context inline.
class karnWSContext {
public:
    // A new context with the runtime's default modes plus the XML-tree input mode, and the
    // services' namespace table. Null when the runtime cannot make one.
    static struct soap* create();

    // Deletes every object the context made (the reply records and everything below them), frees
    // its temporary memory, then the context itself. Does nothing for null.
    static void release(struct soap* context);

    // The sixteen-row namespace table that every context of the services uses.
    static const struct Namespace* namespaceTable();
};
