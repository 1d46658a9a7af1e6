#pragma once

// The document actions that scripts and the document facade hand over as XML action strings
// or place requests. Static operations only; the handler keeps no state.

#include <string>

class dtpDocument;
class dtpKARNObjectRef;
class dtpPlaceData;

class dtpXMLActionHandler {
public:
    dtpXMLActionHandler() = delete;

    // Places the request's current item into the document. An object the server marks as a
    // module is mounted by one auto-pagination run at the drop position (the layer name is not
    // used), the cursor moved on and true answered; anything else goes to the place handler,
    // whose answer this is. While message recording is on the placement is recorded first.
    static bool performPlace(dtpDocument& document, dtpPlaceData& placeData, std::wstring layerName);

private:
    // Writes the place action to the record, and makes this placement's server exchanges go
    // to the server and into the record rather than come from the caches.
    static void recordPlace(dtpDocument& document, const dtpPlaceData& placeData);
    static void mountModule(dtpDocument& document, const dtpPlaceData& placeData, const dtpKARNObjectRef& module);
};
