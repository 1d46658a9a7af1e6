#pragma once

// A text frame still to be made: it forwards where, on which layer and in which document to
// its new-frame adapter and, once the frame exists, works as an ordinary text frame over the
// adapters of the new frame.

#include "generic/dtpLocation.h"
#include "generic/dtpPageItemText.h"
#include "generic/dtpPageItemTextNewHelper.h"

#include <memory>
#include <string>

class dtpDocument;

class dtpPageItemTextNew : public dtpPageItemText {
public:
    // Owns the adapter; null makes an item whose operations all answer false.
    explicit dtpPageItemTextNew(std::unique_ptr<dtpPageItemTextNewHelper> newHelper);
    ~dtpPageItemTextNew() override;

    bool setLocation(const dtpLocation& location, double right, double bottom);
    bool setLocation(const dtpPageItemText* item);
    bool setDocument(dtpDocument& document);
    bool setLayer(const std::wstring& layerName, bool createLayer);
    // Creates the host frame once; true when the item has one.
    bool create();

    dtpPageItemTextNewHelper* getPageItemTextNewHelper() const { return fNewHelper.get(); }

private:
    bool fCreated = false;
    std::unique_ptr<dtpPageItemTextNewHelper> fNewHelper;
};
