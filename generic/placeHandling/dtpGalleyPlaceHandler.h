#pragma once

// Places an object through a galley: a template document whose one text frame holds the tags
// of the object's attributes. The frame's tags are filled for the object and the result is
// appended to the text frame of the destination that lies at the place position. With several
// versions on separate layers, each version has its own galley frame on one of its template
// layers and fills the destination frame on each document layer it owns.

#include "generic/placeHandling/dtpPlaceHandler.h"

#include <memory>
#include <string>

class dtpVersionDetail;
struct dtpPageItemFilter;

class dtpGalleyPlaceHandler : public dtpPlaceHandler {
public:
    // What placeIntoDestination found.
    enum DestinationResult : int {
        kNoDestination = 0,
        kAppendFailed = 1,
        kAppended = 2,
    };

    using dtpPlaceHandler::dtpPlaceHandler;

    // Places the request's current object through the galley, one version after the other.
    // False when some version was not placed; true otherwise, also when the layer check
    // stopped the placement before anything was placed.
    bool place() override;
    // The galley frame of the version; none when the galley has no text frame on the version's
    // layers. Every item matches the one version without mapping. A galley that is not one
    // text frame per version is reported; its first text frame is used.
    std::unique_ptr<dtpPageItem> locateSrcItem(const dtpVersionDetail& version, bool singleVersion) const;
    // Appends the source frame's content, filled for the request, to the first destination
    // text frame on the layer whose box holds the place position.
    int placeIntoDestination(const dtpPageItemFilter& filter, const std::wstring& layerName,
                             dtpPageItem* source);
    // Whether the galley frame of any version holds a keyletter tag.
    bool wantsKeyletter() const;
};
