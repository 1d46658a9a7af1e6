#pragma once

// Where a new frame goes, on which layer and in which document, as the new-frame adapters
// collect it before they make the frame, and the parent and rectangle the frame is made with.

#include "generic/dtpLocation.h"
#include "host/db/UIDRef.h"

#include <string>

class PMRect;
class dtpDocument;
class dtpPageItemText;

class inKARNNewFrameSettings {
public:
    // The owner names the adapter in reports ("<owner>::setLocation size is 0") and
    // assertions (source "indesign/logicCode/<owner>").
    explicit inKARNNewFrameSettings(std::string owner) : fOwner(std::move(owner)) {}

    // A rectangle of no width or height is reported and grown to 18 points; always true.
    bool setLocation(const dtpLocation& location, double right, double bottom);
    // The bounds, layer and document of the text item; with null, whether a location is set.
    bool setLocation(const dtpPageItemText* item);
    bool setDocument(dtpDocument& document);
    void setLayer(const std::wstring& layerName, bool createLayer);
    bool isLocated() const { return fLocated; }
    const UIDRef& getDocument() const { return fDocument; }

    // The spread layer to make the frame under and the rectangle in its coordinates: false
    // without a document or layer name, for a layer that is missing (and may not be made) or
    // locked, or a rectangle over no spread.
    bool getCreateData(UIDRef& parent, PMRect& rect) const;
    // Whether the document layer is locked; one that cannot be read counts as locked.
    bool isLayerLocked(Database* database, UID layer, const char* function, const char* what) const;
    // Asserts that the host piece is missing, under the owner's source.
    void missing(const char* function, const char* what) const;

private:
    std::string fOwner;
    UIDRef fDocument = UIDRef::gNull;
    double fLeft = 0;
    double fRight = 0;
    double fTop = 0;
    double fBottom = 0;
    std::wstring fLayerName;
    bool fCreateLayer = false;
    bool fLocated = false;
};
