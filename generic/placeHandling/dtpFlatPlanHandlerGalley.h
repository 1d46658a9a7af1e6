#pragma once

// What mounts one object of a galley cell: the galley cell handler makes one per mount
// object, lets the cell's first one copy the page template's galley frames, hands it the
// next keyletter frame when it wants one, and deletes it after its mount.

#include "generic/placeHandling/dtpFlatPlanHandler.h"

class dtpPageTemplateFrameData;

class dtpFlatPlanHandler::Galley {
public:
    virtual ~Galley() = default;
    // Copies the frames the cell's objects are filled into; run for the cell's first object only.
    virtual bool prepareToMount() = 0;
    virtual bool wantsKeyletter() const = 0;
    // Mounts the object; keyletter is the page template's keyletter node it gets, or null.
    virtual bool performMount(const dtpPageTemplateFrameData* keyletter) = 0;
};
