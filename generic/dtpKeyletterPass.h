#pragma once

// The key letters of one document pass (an update, a comparison, the application of its
// records). While a pass is open, the first key-letter tag that asks collects every key-letter
// frame of its frame's document once: object, context, versions, page and text; every later tag
// of the pass is answered from that collection instead of walking the document again. Passes
// nest: only the outermost one collects and lets go. Without an open pass nothing is kept.

#include "generic/dbInterface/dtpAttributeValue.h"

#include <string>

class dtpAttribID;
class dtpContextID;
class dtpKARNObjectRef;
class dtpPageItemText;

class dtpKeyletterPass {
public:
    dtpKeyletterPass();
    ~dtpKeyletterPass();
    dtpKeyletterPass(const dtpKeyletterPass&) = delete;
    dtpKeyletterPass& operator=(const dtpKeyletterPass&) = delete;

    // The text of the key-letter frame of the object in the version or, without one, in the
    // context, as a value of the attribute: the one on the frame's page first, else the last one
    // found elsewhere; an empty value when none matches. Collects the key letters of the
    // frame's document first when the pass has none yet. Without a frame an empty value.
    static dtpAttributeValue find(dtpPageItemText* frame, const dtpAttribID& attribID, const dtpKARNObjectRef& object,
                                  const dtpContextID& context, const std::wstring& version);

    // The same, walking the frame's document for this one tag: what a tag outside a pass does.
    static dtpAttributeValue walk(dtpPageItemText* frame, const dtpAttribID& attribID, const dtpKARNObjectRef& object,
                                  const dtpContextID& context, const std::wstring& version);

};
