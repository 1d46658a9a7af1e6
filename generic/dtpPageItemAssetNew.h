#pragma once

// A graphic frame still to be made: it forwards where, on which layer and in which document to
// its new-frame adapter and, once the frame exists, works as an ordinary asset frame over the
// adapters of the new frame.

#include "generic/dtpLocation.h"
#include "generic/dtpPageItemAsset.h"
#include "generic/dtpPageItemAssetNewHelper.h"

#include <memory>
#include <string>

class dtpDocument;
class dtpPageItemText;

class dtpPageItemAssetNew : public dtpPageItemAsset {
public:
    // Owns the adapter; null makes an item whose operations all answer false.
    explicit dtpPageItemAssetNew(std::unique_ptr<dtpPageItemAssetNewHelper> newHelper);
    ~dtpPageItemAssetNew() override;

    bool setLocation(const dtpLocation& location, double right, double bottom);
    bool setLocation(const dtpPageItemText* item);
    bool setDocument(dtpDocument& document);
    bool setLayer(const std::wstring& layerName, bool createLayer);
    // Creates the host frame once; true when the item has one.
    bool create();

    // Reads "width" and "height" from the parameters after the "?" of a "karn://" link ('+'
    // read as a space, a key at its parameter's last "=", the last of a key winning); true
    // when either was found. Anything else leaves both and answers false.
    static bool useTransformation(double& width, double& height, const std::wstring& link);

    dtpPageItemAssetNewHelper* getPageItemAssetNewHelper() const { return fNewHelper.get(); }

private:
    bool fCreated = false;
    std::unique_ptr<dtpPageItemAssetNewHelper> fNewHelper;
};
