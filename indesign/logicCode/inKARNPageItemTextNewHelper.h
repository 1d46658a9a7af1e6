#pragma once

// The host's maker of new text frames: it keeps the settings it is given and creates the
// frame with the host's layout helper. Once created it keeps only the frame's reference;
// the frame stays in the document when the adapter goes.

#include "generic/dtpPageItemTextNewHelper.h"
#include "host/db/UIDRef.h"
#include "indesign/logicCode/inKARNNewFrameSettings.h"

#include <string>

class inKARNPageItemTextNewHelper : public dtpPageItemTextNewHelper {
public:
    inKARNPageItemTextNewHelper() = default;

    bool setLocation(const dtpLocation& location, double right, double bottom) override;
    bool setLocation(const dtpPageItemText* item) override;
    bool setLayer(const std::wstring& layerName, bool createLayer) override;
    bool setDocument(dtpDocument& document) override;
    bool create() override;
    bool createFrom(const dtpPageItemText* item) override;
    dtpPageItemHelper* getPageItemHelper() override;
    dtpPageItemTextHelper* getPageItemTextHelper() override;

    // The created frame (its spline item); the null reference before creation.
    const UIDRef& getFrame() const { return fFrame; }

private:
    inKARNNewFrameSettings fSettings{"inKARNPageItemTextNewHelper"};
    UIDRef fFrame = UIDRef::gNull;
    bool fCreated = false;
};
