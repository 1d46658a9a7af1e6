#pragma once

// The host's graphic-frame adapter. A content is a child of the frame that carries a data
// link: one placed graphic, tagged with the asset it shows. Only the frame's reference is
// kept; everything else is asked of the host at each call.

#include "generic/dtpPageItemAssetHelper.h"
#include "host/db/UIDRef.h"
#include "host/doc/PMRect.h"

class UIDList;

class inKARNPageItemAssetHelper : public dtpPageItemAssetHelper {
public:
    explicit inKARNPageItemAssetHelper(const UIDRef& frame) : fFrame(frame) {}

    const UIDRef& getFrameUIDRef() const { return fFrame; }

    // Mounting and fitting (inKARNPageItemAssetHelper.cpp).
    void setPageItemIDData(const dtpPageItemIDData&) override {}
    bool mountAssets(const std::vector<dtpAssetDetail>& assets, dtpKARNPageItemDataHolder& holder,
                     dtpPageItemHelper* itemHelper, bool reimport, bool layout) override;
    bool sizeFrameToContent() override;
    void updateKARNPageItemData(const dtpKARNPageItemDataHolder& holder) override;
    void setLockState(bool) override {}
    bool isLocked() const override { return false; }

    // True also when nothing usable was imported (no file, not a graphic): item stays null.
    bool importAssetCmd(const std::wstring& path, UIDRef& item);
    // Imports, places, positions, fits, tiles and tags one new content.
    bool importFile(const dtpAssetDetail& asset, double scale, double& x, double& y, double& extent,
                    const dtpKARNPageItemDataHolder& frameHolder, unsigned count, UIDRef* content = nullptr);
    // Puts an imported graphic into the frame, behind what it holds; item becomes the graphic.
    bool placeItemCmd(UIDRef& item, double dx, double dy);
    static bool scaleItemCmd(const UIDRef& item, double percent);
    bool scaleAssetToFrame(const dtpKARNPageItemDataHolder& frameHolder, unsigned count);
    bool fitAssetToFrameWidth(const dtpKARNPageItemDataHolder& frameHolder, unsigned count, double gap);
    bool fitAssetToFrameHeight(const dtpKARNPageItemDataHolder& frameHolder, unsigned count, double gap);
    bool handleTiling(const UIDRef& content, double& x, double& y, double& extent, bool across, double gap);
    double adjustPositions(const UIDRef& content, double& x, double& y, double& extent, bool across);
    void alignContent();

    // Links and reports (inKARNPageItemAssetHelperLinks.cpp).
    bool clear() override;
    std::vector<dtpSpaceUsageModel::Rectangle> getSpaceUsage() const override;
    bool canModify() const override;
    std::set<dtpAssetDetail> getBasicAssetDetails(bool withLinkInformation) const override;
    void resetAssetPath(const std::vector<dtpAssetDetail>& assets) override;
    std::set<std::wstring> getAssetFilenames() const override;
    // Relinks the content to its asset's local file and tags it; content becomes the frame's
    // content of the resulting link.
    bool reimportAsset(UIDRef& content, const dtpAssetDetail& asset, const dtpKARNPageItemDataHolder& holder);
    // Pasteboard bounds of the single content; all zero for none or several.
    PMRect getLocation() const;

    // The frame's children that carry a data link, in hierarchy order.
    std::vector<UIDRef> getContents() const;

private:
    // Fits the content by the frame holder's asset size option; count is the number of assets of
    // the mount. rescaleCurrent brings a re-used content from its present scale.
    bool fitBySizeOption(const dtpKARNPageItemDataHolder& frameHolder, unsigned count, const UIDRef& content,
                         bool rescaleCurrent);
    // Fits one content to its share of the frame, scaled by at most maximum percent (none when 0).
    bool fitContentToFrame(const UIDRef& item, unsigned count, double gap, bool alongWidth, double maximum);
    bool scaleContentToFrame(const UIDRef& item, const dtpKARNPageItemDataHolder& frameHolder, unsigned count,
                             double maximum);
    // The frame's inner path bounds and a content's path bounds in the frame's inner space.
    PMRect frameInnerBounds() const;

    UIDRef fFrame;
};
