#pragma once

// The host adapter that makes a new text frame: it collects where the frame goes, on which
// layer and in which document, then creates it, and hands out the ordinary adapters of the
// frame it made. The operations keep their order.

#include "generic/dtpBaseClass.h"
#include "generic/dtpLocation.h"

#include <string>

class dtpDocument;
class dtpPageItemHelper;
class dtpPageItemText;
class dtpPageItemTextHelper;

class dtpPageItemTextNewHelper : public dtpBaseClass {
public:
    // The frame spans from the location's left and top to the right and bottom edges, in
    // pasteboard coordinates.
    virtual bool setLocation(const dtpLocation& location, double right, double bottom) = 0;
    // The bounds, layer and document of an existing text item; with null, whether a location
    // is set.
    virtual bool setLocation(const dtpPageItemText* item) = 0;
    // The document layer by name; createLayer lets a missing one be made.
    virtual bool setLayer(const std::wstring& layerName, bool createLayer) = 0;
    virtual bool setDocument(dtpDocument& document) = 0;
    // Creates the frame from the settings once; true when a frame exists.
    virtual bool create() = 0;
    // Creates the frame with the bounds of an existing item on that item's spread layer.
    virtual bool createFrom(const dtpPageItemText* item) = 0;
    // New adapters over the created frame, owned by the caller; null before creation.
    virtual dtpPageItemHelper* getPageItemHelper() = 0;
    virtual dtpPageItemTextHelper* getPageItemTextHelper() = 0;
};
