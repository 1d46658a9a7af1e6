#pragma once

// The host adapter that makes a new graphic frame: it collects where the frame goes, on which
// layer and in which document, then creates it, or it makes a graphic anchored in text; and it
// hands out the ordinary adapters of what it made. The operations keep their order.

#include "generic/dtpBaseClass.h"
#include "generic/dtpLocation.h"

#include <string>

class dtpDocument;
class dtpPageItemAssetHelper;
class dtpPageItemHelper;
class dtpPageItemIDData;
class dtpPageItemText;

class dtpPageItemAssetNewHelper : public dtpBaseClass {
public:
    // The frame spans from the location's left and top to the right and bottom edges, in
    // pasteboard coordinates; always true.
    virtual bool setLocation(const dtpLocation& location, double right, double bottom) = 0;
    // The bounds, layer and document of an existing text item; with null, whether a location
    // is set.
    virtual bool setLocation(const dtpPageItemText* item) = 0;
    virtual bool setDocument(dtpDocument& document) = 0;
    // Creates the frame from the settings once; true when a frame exists.
    virtual bool create() = 0;
    // An empty graphic frame of the size (points) anchored at the position of the text item's
    // story; only before a location is given and before anything was made.
    virtual bool createInline(const dtpPageItemText* item, long position, double width, double height) = 0;
    // A copy of the source item anchored at the position, with the paragraph style of the
    // place the source is anchored at; the same conditions as createInline.
    virtual bool makeInline(const dtpPageItemText* item, long position, const dtpPageItemIDData& source) = 0;
    // The document layer by name; createLayer lets a missing one be made. Always true.
    virtual bool setLayer(const std::wstring& layerName, bool createLayer) = 0;
    // New adapters over what was made, owned by the caller; null before.
    virtual dtpPageItemHelper* getPageItemHelper() = 0;
    virtual dtpPageItemAssetHelper* getPageItemAssetHelper() = 0;
};
