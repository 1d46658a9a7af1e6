#pragma once

#include "karnWSH.h"

#include <string>

// Making and releasing the SOAP context of one server call. The binding classes use these, and so
// can a service client that builds its context inline.
class karnWSContext {
public:
    // A new context with the runtime's default modes plus the XML-tree input mode, and the
    // services' namespace table. Null when the runtime cannot make one.
    static struct soap* create();

    // Deletes every object the context made (the reply records and everything below them), frees
    // its temporary memory, then the context itself; forgets a noted text with a NUL (below).
    // Does nothing more for null.
    static void release(struct soap* context);

    // The sixteen-row namespace table that every context of the services uses.
    static const struct Namespace* namespaceTable();

    // The runtime writes a text only up to its first NUL: a request whose identifier or path
    // holds one would name something else than it was given. The request's records note such a
    // text while they are made; the call then refuses to send anything. One call at a time, on
    // the host's main thread.
    static void noteTextWithNul(const std::string& shown);
    static void forgetTextWithNul();
    // True, with the context's error set to a sender fault naming the text, when a text of the
    // request was noted; the note is then forgotten.
    static bool refusesRequest(struct soap* context);
};
