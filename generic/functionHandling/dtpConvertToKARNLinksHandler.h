#pragma once

// The "convertToKARNLinks" document action: turns plain content into content linked to the
// server. With "pageItemID" one item is bound (a text range replaced by a reference tag, a
// graphic frame emptied for the next update); without it the whole document becomes a
// product template of one server object, its texts that equal the object's values turned
// into tags and its frames matched to the object's assets. Either way the document is marked
// as a product template first. Made on the stack for one action; keeps no state.

#include "generic/dtpKARNObjectRef.h"
#include "generic/dtpVersionDetail.h"

#include <string>

class dtpDocument;
class dtpXMLElement;

class dtpConvertToKARNLinksHandler {
public:
    static const wchar_t* getElementName() { return L"convertToKARNLinks"; }

    // The reply element in short form with its counters, or an error text, which is also
    // reported.
    std::wstring perform(dtpDocument& document, const std::wstring& xml);

    // Converts every page item against the object's details in the version: empty, with the
    // reply element in `reply` ("numCreatedLinks", "numFramesNoContent" and
    // "numUnreferencedChars", each left out when 0, counting what was made), or why it did not
    // convert, naming the object. Frames left without a link are filled with the colour. Details
    // the server refused, or gave for no object or several, change nothing; a change to an item
    // that failed stops the conversion with the items before it converted, for the caller to
    // take back.
    std::wstring convertToTemplate(dtpDocument& document, const std::wstring& bgColour, const dtpKARNObjectRef& object,
                                   const dtpVersionDetail& version, std::wstring& reply);

private:
    // Why the single item's text range cannot take the tag; empty when it can. Checked before
    // anything of the document changes.
    std::wstring refusedRange(dtpDocument& document, const dtpXMLElement& element);
    // Empty on success, else the error text.
    std::wstring convertItem(dtpDocument& document, const dtpXMLElement& element);
    std::wstring convertDocument(dtpDocument& document, const dtpXMLElement& element, const std::wstring& xml,
                                 std::wstring& reply);
};
