#pragma once

// A graphic frame still to be made: it forwards where, on which layer and in which document to
// its new-frame adapter and, once the frame exists, works as an ordinary asset frame over the
// adapters of the new frame.

#include "generic/dtpKARNPageItemDataHolder.h"
#include "generic/dtpLocation.h"
#include "generic/dtpPageItemAsset.h"
#include "generic/dtpPageItemAssetNewHelper.h"

#include <memory>
#include <string>

class dtpAssetDetail;
class dtpContextID;
class dtpDocument;
class dtpPageItemText;
class dtpWorkspaceID;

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

    // Makes an inline graphic at the text position, sized by the asset's transformation link
    // (50 x 50 points without one), and places the asset into it, sized as the link says or
    // else by the option and value. True when the item has a frame, even when placing failed.
    bool createInline(dtpPageItemText* frame, long position, const dtpContextID& context,
                      const dtpWorkspaceID& workspace, const std::wstring& versionObjectID, const dtpAssetDetail& asset,
                      dtpKARNPageItemDataHolder::AssetSizeOption sizeOption, double sizeValue);

    // Reads "width" and "height" from the parameters after the "?" of a "karn://" link ('+'
    // read as a space, a key at its parameter's last "=", the last of a key winning); true
    // when either was found. Anything else leaves both and answers false.
    static bool useTransformation(double& width, double& height, const std::wstring& link);

    dtpPageItemAssetNewHelper* getPageItemAssetNewHelper() const { return fNewHelper.get(); }

private:
    // Marks the frame made and takes over the adapters the new-frame adapter hands out.
    void adoptCreatedFrame();

    bool fCreated = false;
    std::unique_ptr<dtpPageItemAssetNewHelper> fNewHelper;
};
