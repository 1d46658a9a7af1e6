#pragma once

// The host adapter for the graphics of a graphic frame, owned by its page item: it puts the
// server's asset files into the frame, keeps or replaces what the frame already shows, fits,
// tiles and aligns them, relinks them to new files and reports what the frame holds.

#include "generic/dtpBaseClass.h"
#include "generic/dtpSpaceUsageModel.h"

#include <set>
#include <string>
#include <vector>

class dtpAssetDetail;
class dtpKARNPageItemDataHolder;
class dtpPageItemHelper;
class dtpPageItemIDData;
class dtpReference;

class dtpPageItemAssetHelper : public dtpBaseClass {
public:
    virtual void setPageItemIDData(const dtpPageItemIDData& identity) = 0;
    // Deletes every graphic of the frame.
    virtual bool clear() = 0;
    // Makes the frame show exactly the assets; the page-item adapter is not used. False when
    // the list is empty or a host step failed (the remaining assets are still processed).
    virtual bool mountAssets(const std::vector<dtpAssetDetail>& assets, dtpKARNPageItemDataHolder& holder,
                             dtpPageItemHelper* itemHelper, bool reimport, bool layout) = 0;
    // One rectangle: the bounds of the frame's single graphic, all zero for none or several.
    virtual std::vector<dtpSpaceUsageModel::Rectangle> getSpaceUsage() const = 0;
    virtual bool canModify() const = 0;
    // One detail per graphic: its object and version, with the link's state when asked.
    virtual std::set<dtpAssetDetail> getBasicAssetDetails(bool withLinkInformation) const = 0;
    virtual void updateKARNPageItemData(const dtpKARNPageItemDataHolder& holder) = 0;
    virtual std::vector<dtpReference> getTableCellOrigins() const;
    virtual void setLockState(bool locked) = 0;
    virtual bool isLocked() const = 0;
    // Relinks each graphic to its asset's current local file.
    virtual void resetAssetPath(const std::vector<dtpAssetDetail>& assets) = 0;
    // The file names of the graphics' links.
    virtual std::set<std::wstring> getAssetFilenames() const = 0;
    // Resizes the frame to the union of its graphics.
    virtual bool sizeFrameToContent() = 0;
};
