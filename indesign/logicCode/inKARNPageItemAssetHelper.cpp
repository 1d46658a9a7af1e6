/*
 * Fills a graphic frame with placed images so that it shows a given list of assets. A mount
 * compares the tags on the present contents with the list, relinks or re-uses what it can, imports
 * the rest and deletes what is left over. An import runs through place, move, fit and tile, and
 * the running x, y and extent carry the next free spot from one content to the next. Alignment and
 * sizing of the frame come last, since they measure the finished contents. Document changes go
 * through host commands, and a failed step comes back as false.
 */
#include "indesign/logicCode/inKARNPageItemAssetHelper.h"

#include "generic/dtpAssetDetail.h"
#include "generic/dtpKARNAssetUtils.h"
#include "generic/dtpKARNPageItemDataHolder.h"
#include "generic/dtpKARNStringUtils.h"
#include "generic/dtpLogFrontEnds.h"
#include "generic/dtpUpdateCounts.h"
#include "host/cmd/CmdUtils.h"
#include "host/cmd/ICommand.h"
#include "host/core/FileUtils.h"
#include "host/db/Database.h"
#include "host/doc/DocQuery.h"
#include "host/doc/DocumentIDs.h"
#include "host/doc/IArrangeUtils.h"
#include "host/doc/IDataLink.h"
#include "host/doc/IGeometry.h"
#include "host/doc/IHierarchy.h"
#include "host/doc/IPageItemTypeUtils.h"
#include "host/doc/ITextWrapSettings.h"
#include "host/doc/ITextWrapUtils.h"
#include "host/doc/ITransformFacade.h"
#include "host/doc/ItemCmdData.h"
#include "host/doc/QueryUtils.h"
#include "indesign/common/inKARNCompatUtils.h"
#include "indesign/logicCode/IinKARNPageItemData.h"
#include "indesign/logicCode/inKARNLogicUtils.h"
#include "indesign/logicCode/inKARNPageItemHelper.h"

#include <algorithm>
#include <cmath>

namespace {

// Two positions closer than this are the same; a scale closer than kSameScale to 1 is none.
constexpr double kSamePosition = 1e-8;
constexpr double kSameScale = 1e-4;

// Host coordinates pass through matrix arithmetic, so edges that should coincide can differ in the
// last digits; an exact comparison would then start needless moves and scalings.
bool samePosition(double a, double b) {
    return std::fabs(a - b) < kSamePosition;
}

// A file of zero length counts as missing, and so does one whose size cannot be read.
bool fileHasContent(const std::wstring& path) {
    const IDFile file(dtpKARNStringUtils::toUTF8(path));
    std::uint64_t size = 0;
    return FileUtils::Exists(file) && FileUtils::GetFileSize(file, size) && size > 0;
}

// A content's path bounds in its parent's (the frame's inner) space.
PMRect boundsInParent(const UIDRef& item) {
    // The path bounds are in the item's own space; InnerToParent converts the rectangle in place,
    // which takes the item's scale and offset into account and makes it comparable with
    // frameInnerBounds().
    InterfacePtr<IGeometry> geometry = Query<IGeometry>(item);
    if (!geometry) return PMRect();
    PMRect bounds = geometry->GetPathBoundingBox();
    inKARNCompatUtils::InnerToParent(geometry.get(), &bounds);
    return bounds;
}

// The item itself or its first descendant, depth first, that carries a data link.
UIDRef lowestDataLinkItem(const UIDRef& item) {
    InterfacePtr<IHierarchy> hierarchy = Query<IHierarchy>(item);
    if (hierarchy) {
        // Children are asked before the item itself, so when both a wrapper and something inside
        // it carry a link, the inner one is returned.
        for (UID child : hierarchy->GetChildren()) {
            const UIDRef found = lowestDataLinkItem(UIDRef(item.GetDataBase(), child));
            if (!found.IsNull()) return found;
        }
    }
    if (Query<IDataLink>(item)) return item;
    return UIDRef::gNull;
}

// What the mount fits: options beyond 9 behave as 9.
enum class Fit { width, height, assetScale, proportional };

// Options 2, 5 and 9 reach the default together with unknown values. Several options share a fit
// and differ in whether the frame is resized afterwards: 0 and 3 both fit the width, but only 0 is
// listed in sizesFrameAfterMount().
Fit fitOf(int option) {
    switch (option) {
        case 0: case 3: case 6: return Fit::width;
        case 1: case 7: return Fit::height;
        case 4: case 8: return Fit::proportional;
        default: return Fit::assetScale;
    }
}

bool sizesFrameAfterMount(int option) {
    return option == 0 || option == 1 || option == 5 || option == 8;
}

// The smaller of a content's two scale factors in percent; 100 when the host gives none.
double currentScalePercent(const UIDRef& content) {
    InterfacePtr<ITransformFacade> facade = QueryUtils<ITransformFacade>();
    if (!facade) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "transformFacade");
        return 100;
    }
    PMReal xScale = 0;
    PMReal yScale = 0;
    if (!facade->GetItemScale(content, &xScale, &yScale)) return 100;
    return std::min<double>(xScale, yScale) * 100;
}

// The list must not be empty, because the database is taken from its first item, and the items
// must share that database. One command deletes them together; function names the caller in the
// assertion.
bool deleteItems(const std::vector<UIDRef>& items, const char* function) {
    InterfacePtr<ICommand> deleteCmd(CmdUtils::CreateCommand(kDeleteCmdBoss));
    if (!deleteCmd) {
        dtpAssert::method(__FILE__, __LINE__, function, "deleteCmd");
        return false;
    }
    UIDList list(items.front().GetDataBase());
    for (const UIDRef& item : items) list.Append(item.GetUID());
    deleteCmd->SetItemList(list);
    return inKARNLogicUtils::processCommand(deleteCmd);
}

// The content's holder with the asset it shows.
void tagContent(const UIDRef& content, dtpKARNPageItemDataHolder tagged, const dtpAssetDetail& asset) {
    tagged.referenceObject = asset.object;
    tagged.referenceVersion = asset.objectVersion;
    inKARNPageItemHelper(content).setKARNPageItemData(tagged);
}

}  // namespace

// A frame without a hierarchy gives the same empty list as a frame without contents. The result is
// a snapshot, so it has to be fetched again after contents were added, replaced or deleted.
std::vector<UIDRef> inKARNPageItemAssetHelper::getContents() const {
    std::vector<UIDRef> contents;
    InterfacePtr<IHierarchy> hierarchy = Query<IHierarchy>(fFrame);
    if (!hierarchy) return contents;
    for (UID child : hierarchy->GetChildren()) {
        const UIDRef item(fFrame.GetDataBase(), child);
        if (child != fFrame.GetUID() && Query<IDataLink>(item)) contents.push_back(item);
    }
    return contents;
}

PMRect inKARNPageItemAssetHelper::frameInnerBounds() const {
    InterfacePtr<IGeometry> geometry = Query<IGeometry>(fFrame);
    return geometry ? geometry->GetPathBoundingBox() : PMRect();
}

bool inKARNPageItemAssetHelper::mountAssets(const std::vector<dtpAssetDetail>& assets,
                                            dtpKARNPageItemDataHolder& holder, dtpPageItemHelper*, bool reimport,
                                            bool layout) {
    InterfacePtr<IinKARNPageItemData> frameData(fFrame, IID_IINKARNPAGEITEMDATA);
    if (!frameData) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "itemData");
        return false;
    }
    // The holder is copied and the interface released before any command changes the document. It
    // supplies scale, size option, tiling and gap for the whole mount.
    const dtpKARNPageItemDataHolder frameHolder = frameData->getData();
    frameData.reset();

    // An empty asset list makes the mount return false, yet the passes below still run: no content
    // finds a match, so the present contents are deleted, while aligning and sizing are skipped.
    bool ok = !assets.empty();
    const double scale = frameHolder.getAssetScale();
    const auto count = static_cast<unsigned>(assets.size());
    std::vector<dtpAssetDetail> remaining = assets;
    double x = 0;
    double y = 0;
    double extent = 0;
    const std::vector<UIDRef> contents = getContents();
    std::vector<UIDRef> unmatched;
    bool reimported = false;

    // Matching pass, from the newest content to the oldest.
    for (auto content = contents.rbegin(); content != contents.rend(); ++content) {
        UIDRef item = *content;
        // A content matches by the asset object in its own tag, whatever its version. One whose
        // object is no longer open in the list is kept in unmatched, to be deleted or re-used
        // below.
        const dtpKARNPageItemDataHolder contentHolder = inKARNPageItemHelper(item).getKARNPageItemData();
        const auto asset = std::find_if(remaining.begin(), remaining.end(), [&](const dtpAssetDetail& a) {
            return a.object == contentHolder.referenceObject;
        });
        if (asset == remaining.end()) {
            unmatched.push_back(item);
            continue;
        }
        // A content that already shows the listed version is left alone unless a reimport is asked
        // for. Relinking can replace the content, and item then refers to the new one, which is
        // why the position is read from item afterwards.
        if (reimport || contentHolder.referenceVersion != asset->objectVersion) {
            dtpKARNPageItemDataHolder versioned = contentHolder;
            versioned.setVersionInformation(holder);
            inKARNPageItemHelper(item).setKARNPageItemData(versioned);
            if (!reimportAsset(item, *asset, holder)) ok = false;
            reimported = true;
        }
        adjustPositions(item, x, y, extent, frameHolder.tileAcross);
        // Each asset is used up by one content. If two contents show the same asset and it is
        // listed once, the second stays unmatched; if it is listed twice, both are kept.
        remaining.erase(asset);
    }

    // A reimport does not re-use contents that show other assets: they go now, and the import pass
    // then brings in fresh graphics for the assets still open.
    if (reimport && !unmatched.empty()) {
        InterfacePtr<ICommand> probe(CmdUtils::CreateCommand(kDeleteCmdBoss));
        // Without a delete command the mount stops before importing, so that no new graphics are
        // put beside contents that cannot be removed.
        if (!probe) {
            dtpAssert::method(__FILE__, __LINE__, __func__, "deleteCmd");
            return false;
        }
        if (!deleteItems(unmatched, __func__)) ok = false;
        unmatched.clear();
    }

    // Import pass: a content left over re-used before a new graphic is imported.
    bool newContent = false;
    UIDRef firstReused = UIDRef::gNull;
    for (const dtpAssetDetail& asset : remaining) {
        // Re-use comes first, so new graphics are imported only when there are more open assets
        // than unmatched contents. With 2 unmatched contents and 3 open assets, two are relinked
        // and one is imported.
        if (unmatched.empty()) {
            newContent = true;
            UIDRef imported = UIDRef::gNull;
            if (!importFile(asset, scale, x, y, extent, frameHolder, count, &imported)) {
                ok = false;
            } else if (layout && !firstReused.IsNull() && !imported.IsNull() &&
                       Query<ITextWrapSettings>(firstReused)) {
                // Placed graphics of this host carry no wrap of their own: then there is none to carry.
                if (InterfacePtr<ITextWrapUtils> wrap = QueryUtils<ITextWrapUtils>(); wrap)
                    inKARNLogicUtils::chkSuccess(wrap->CopyWrap(firstReused, UIDList(imported)), "CopyWrap failed %d\n");
            }
            continue;
        }
        // The content is taken off the list before the relink is tried, so it is not deleted as a
        // leftover even when the relink fails.
        UIDRef content = unmatched.front();
        unmatched.erase(unmatched.begin());
        if (!reimportAsset(content, asset, holder)) {
            ok = false;
            continue;
        }
        // Without layout a re-used content keeps its position and size, and x, y and extent do not
        // advance for it.
        if (!layout) continue;
        // The steps form a chain: after a failed move or fit the tiling is not run, so the running
        // position stays where it was. The loop still goes on to the next asset and the mount
        // reports false at the end.
        bool placed = true;
        if (x != 0 || y != 0) placed = inKARNPageItemHelper::move(content, x, y, true);
        placed = placed && fitBySizeOption(frameHolder, count, content, true);
        placed = placed && handleTiling(content, x, y, extent, frameHolder.tileAcross, frameHolder.gap);
        if (!placed) ok = false;
        if (firstReused.IsNull()) firstReused = content;
    }

    bool leftoversDeleted = false;
    // What remains here was neither matched nor re-used, which happens when the frame holds more
    // contents than the list has assets. After a reimport the list is already empty.
    if (!unmatched.empty()) {
        InterfacePtr<ICommand> probe(CmdUtils::CreateCommand(kDeleteCmdBoss));
        if (!probe) {
            dtpAssert::method(__FILE__, __LINE__, __func__, "deleteCmd");
            return false;
        }
        if (!deleteItems(unmatched, __func__)) ok = false;
        leftoversDeleted = true;
    }

    // Aligning must come before sizing: it measures the gap to the frame's present right edge, and
    // that gap would be gone once the frame had shrunk onto its contents. After any failure both
    // are skipped, so a partly filled frame is not resized.
    if (ok && (newContent || layout)) {
        alignContent();
        if (sizesFrameAfterMount(holder.getAssetSizeOption())) sizeFrameToContent();
    }
    // The import pass does not remove entries from remaining, so a list that is not empty means
    // assets were imported or re-used. The mount counts once, however many contents changed, and
    // also when it failed.
    if (reimported || !remaining.empty() || leftoversDeleted) dtpUpdateCounts::it()->incrementCount(dtpUpdateCounts::Assets);
    return ok;
}

bool inKARNPageItemAssetHelper::fitBySizeOption(const dtpKARNPageItemDataHolder& frameHolder, unsigned count,
                                                const UIDRef& content, bool rescaleCurrent) {
    const double scale = frameHolder.getAssetScale();
    const Fit fit = fitOf(frameHolder.getAssetSizeOption());
    if (fit != Fit::assetScale) {
        // The asset scale caps the graphic's own scale; a re-used content may already carry one.
        double maximum = scale;
        // Scaling works on the present size, so the cap has to be converted. With an asset scale
        // of 80 and a content now at 40 percent, maximum becomes 200: doubling it brings it to 80.
        // A scale of 0 or below stays as it is and means no cap.
        if (scale > 0 && rescaleCurrent) {
            const double current = currentScalePercent(content);
            if (current > 0) maximum = 100 * scale / current;
        }
        switch (fit) {
            case Fit::width:
                // The frame is shared among the assets only along the tiling direction. When
                // tiling runs the other way, count is passed as 0 and each content gets the full
                // width, or the full height in the case below.
                return fitContentToFrame(content, frameHolder.tileAcross ? count : 0, frameHolder.gap, true, maximum);
            case Fit::height:
                return fitContentToFrame(content, frameHolder.tileAcross ? 0 : count, frameHolder.gap, false, maximum);
            default: return scaleContentToFrame(content, frameHolder, count, maximum);
        }
    }
    // Without a maximum (0 or below) there is nothing to scale to: the graphic keeps its size.
    if (scale <= 0) return true;
    // A fresh import is scaled straight from its placed size, and 100 needs no command. A re-used
    // content goes on below, where the factor is worked out from its present scale: from 50 to 75
    // takes 150 percent.
    if (!rescaleCurrent) return scale == 100 || scaleItemCmd(content, scale);
    const double current = currentScalePercent(content);
    if (current == scale || current <= 0) return true;
    return scaleItemCmd(content, 100 * scale / current);
}

bool inKARNPageItemAssetHelper::importAssetCmd(const std::wstring& path, UIDRef& item) {
    item = UIDRef::gNull;
    if (!fileHasContent(path)) {
        dtpLogMessage::warning(__FILE__, __LINE__, __func__, "image file not found %ls", path.c_str());
        // The mount goes on without it; the update's report says that an image is not shown.
        dtpUpdateCounts::it()->addMissingAssetFile(path);
        return true;
    }
    Database* db = fFrame.GetDataBase();
    if (db == nullptr) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "db");
        return false;
    }
    InterfacePtr<ICommand> importCmd(CmdUtils::CreateCommand(kImportCmdBoss));
    if (!importCmd) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "importCmd");
        return false;
    }
    InterfacePtr<IImportCmdData> importCmdData = QueryOn<IImportCmdData>(importCmd.get());
    if (!importCmdData) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "importCmdData");
        return false;
    }
    // The import goes to the database root, not into the frame; placeItemCmd() moves the graphic
    // in afterwards.
    importCmdData->Set(ImportCmdData{UIDRef(db, db->GetRootUID()), IDFile(dtpKARNStringUtils::toUTF8(path))});
    if (!inKARNLogicUtils::processCommand(importCmd)) return false;
    const UIDList& created = importCmd->GetItemList();
    // An import that creates nothing is no failure, and of several created items only the first is
    // used. If the type utility is not available, the item is accepted without the graphic check.
    if (created.IsEmpty()) return true;
    const UIDRef first = created.GetRef(0);
    InterfacePtr<IPageItemTypeUtils> types = QueryUtils<IPageItemTypeUtils>();
    if (types && !types->IsGraphic(first)) {
        dtpLogMessage::warning(__FILE__, __LINE__, __func__, "Attempted to import none graphic item %ls, ignored\n",
                               path.c_str());
        return true;
    }
    item = first;
    return true;
}

bool inKARNPageItemAssetHelper::importFile(const dtpAssetDetail& asset, double, double& x, double& y,
                                           double& extent, const dtpKARNPageItemDataHolder& frameHolder,
                                           unsigned count, UIDRef* content) {
    const std::wstring path = dtpKARNAssetUtils::getAssetDetailIncID(frameHolder.getContextID(),
                                                                     frameHolder.getWorkspaceID(), asset, false);
    UIDRef item = UIDRef::gNull;
    if (!importAssetCmd(path, item)) return false;
    // With no usable image the mount goes on: x, y and extent are untouched, so the next asset
    // takes this spot, and the caller's content pointer is not written.
    if (item.IsNull()) return true;
    if (!placeItemCmd(item, 0, 0)) return false;
    if ((x != 0 || y != 0) && !inKARNPageItemHelper::move(item, x, y, true)) return false;
    // Fitting has to come before tiling, because handleTiling() measures the scaled bounds to find
    // the next position. The tag is written last, so a graphic whose placing, fitting or tiling
    // failed carries no asset from here.
    if (!fitBySizeOption(frameHolder, count, item, false)) return false;
    if (!handleTiling(item, x, y, extent, frameHolder.tileAcross, frameHolder.gap)) return false;
    dtpKARNPageItemDataHolder tagged = inKARNPageItemHelper(item).getKARNPageItemData();
    tagged.setVersionInformation(frameHolder);
    tagged.attribID = frameHolder.attribID;
    tagContent(item, tagged, asset);
    if (content != nullptr) *content = item;
    return true;
}

bool inKARNPageItemAssetHelper::placeItemCmd(UIDRef& item, double dx, double dy) {
    const UIDRef graphic = lowestDataLinkItem(item);
    if (graphic.IsNull()) return false;
    // The import can deliver the graphic inside a wrapper item. The graphic is detached first, so
    // that destroying the wrapper does not take it along, and item then refers to the graphic for
    // the caller's next steps.
    if (graphic != item) {
        InterfacePtr<ICommand> removeCmd(CmdUtils::CreateCommand(kRemoveFromHierarchyCmdBoss));
        if (!removeCmd) {
            dtpAssert::method(__FILE__, __LINE__, __func__, "removeFromHierarchyCmd");
            return false;
        }
        removeCmd->SetItemList(UIDList(graphic));
        if (!inKARNLogicUtils::processCommand(removeCmd)) return false;
        inKARNPageItemHelper(item).destroy();
        item = graphic;
    }
    InterfacePtr<ICommand> placeCmd(CmdUtils::CreateCommand(kPlaceItemInGraphicFrameCmdBoss));
    if (!placeCmd) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "placeItemInGrapicFrameCmd");
        return false;
    }
    InterfacePtr<IPlacePIData> placeData = QueryOn<IPlacePIData>(placeCmd.get());
    if (!placeData) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "placePIData");
        return false;
    }
    const PMRect bounds = inKARNPageItemHelper::getLocation(item);
    // The target rectangle is the graphic's present one shifted by dx and dy, so its size is
    // unchanged; importFile() passes zeros and moves the graphic in a separate step.
    placeData->Set(PlacePIData{fFrame, PMPoint(bounds.Left() + dx, bounds.Top() + dy),
                               PMPoint(bounds.Right() + dx, bounds.Bottom() + dy)});
    placeCmd->SetItemList(UIDList(item));
    if (!inKARNLogicUtils::processCommand(placeCmd)) return false;

    UIDList placed(item);
    InterfacePtr<IArrangeUtils> arranger = QueryUtils<IArrangeUtils>();
    // The stacking order is a refinement: if the host offers no arranger, or says the item cannot
    // be sent back, the graphic stays placed and the call succeeds. A send-to-back command that
    // fails does count as a failure.
    if (!arranger) return true;
    arranger->SortByStacking(&placed);
    if (!arranger->CanSendToBack(placed)) return true;
    InterfacePtr<ICommand> sendToBackCmd(CmdUtils::CreateCommand(kSendToBackCmdBoss));
    if (!sendToBackCmd) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "sendToBackCmd");
        return false;
    }
    sendToBackCmd->SetItemList(placed);
    return inKARNLogicUtils::processCommand(sendToBackCmd);
}

// The percentage applies to the present size and not to the original, so two calls with 50 leave a
// quarter of the width. Both axes get the same factor, which keeps the proportions.
bool inKARNPageItemAssetHelper::scaleItemCmd(const UIDRef& item, double percent) {
    InterfacePtr<IGeometry> itemGeom = Query<IGeometry>(item);
    if (!itemGeom) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "itemGeom");
        return false;
    }
    InterfacePtr<ICommand> transformCmd(CmdUtils::CreateCommand(kTransformCmdBoss));
    if (!transformCmd) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "transformCmd");
        return false;
    }
    InterfacePtr<ITransformCmdData> transformData = QueryOn<ITransformCmdData>(transformCmd.get());
    if (!transformData) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "transformData");
        return false;
    }
    // About the top-left corner, so that a scaled content stays where tiling put it.
    PMRect inner = itemGeom->GetPathBoundingBox();
    inKARNCompatUtils::InnerToParent(itemGeom.get(), &inner);
    const double factor = percent / 100;
    TransformCmdData scaling;
    scaling.matrix = PMMatrix(factor, 0, 0, factor, 0, 0);
    // The reference point was converted to parent coordinates above and must be in the same space
    // as named here, or the scaling would also shift the content.
    scaling.space = kParentSpace;
    scaling.reference = inner.LeftTop();
    transformData->Set(scaling);
    transformCmd->SetItemList(UIDList(item));
    return inKARNLogicUtils::processCommand(transformCmd);
}

bool inKARNPageItemAssetHelper::scaleAssetToFrame(const dtpKARNPageItemDataHolder& frameHolder, unsigned count) {
    const std::vector<UIDRef> contents = getContents();
    // An empty frame is an error here, whereas fitAssetToFrameWidth() and fitAssetToFrameHeight()
    // accept it as nothing to do. Only the first content in hierarchy order is scaled.
    if (contents.empty()) {
        dtpLogMessage::error(__FILE__, __LINE__, __func__, "scaleAssetToFrame failed - asset list size %d\n",
                             static_cast<int>(contents.size()));
        return false;
    }
    return scaleContentToFrame(contents.front(), frameHolder, count, frameHolder.getAssetScale());
}

bool inKARNPageItemAssetHelper::scaleContentToFrame(const UIDRef& item, const dtpKARNPageItemDataHolder& frameHolder,
                                                    unsigned count, double maximum) {
    const PMRect frame = frameInnerBounds();
    const PMRect content = boundsInParent(item);
    double width = frame.Width();
    double height = frame.Height();
    // Tiled contents share one side of the frame after the gaps are taken off. A frame of 200 by
    // 100 with two assets across and a gap of 10 leaves 95 by 100 for each; a content of 190 by 50
    // then gets the smaller of 0.5 and 2 and is halved.
    if (count >= 2) {
        const double shared = (frameHolder.tileAcross ? width : height) - (count - 1) * frameHolder.gap;
        (frameHolder.tileAcross ? width : height) = shared / count;
    }
    // A content without area would divide by zero; it is left as it is and counts as fitted.
    if (content.Width() <= 0 || content.Height() <= 0) return true;
    double factor = std::min<double>(width / content.Width(), height / content.Height());
    if (maximum > 0) factor = std::min(factor, maximum / 100);
    if (std::fabs(factor - 1) <= kSameScale) return true;
    return scaleItemCmd(item, factor * 100);
}

bool inKARNPageItemAssetHelper::fitAssetToFrameWidth(const dtpKARNPageItemDataHolder& frameHolder, unsigned count,
                                                     double gap) {
    const std::vector<UIDRef> contents = getContents();
    return contents.empty() || fitContentToFrame(contents.front(), count, gap, true, frameHolder.getAssetScale());
}

bool inKARNPageItemAssetHelper::fitAssetToFrameHeight(const dtpKARNPageItemDataHolder& frameHolder, unsigned count,
                                                      double gap) {
    const std::vector<UIDRef> contents = getContents();
    return contents.empty() || fitContentToFrame(contents.front(), count, gap, false, frameHolder.getAssetScale());
}

bool inKARNPageItemAssetHelper::fitContentToFrame(const UIDRef& item, unsigned count, double gap, bool alongWidth,
                                                  double maximum) {
    InterfacePtr<IGeometry> frameGeom = Query<IGeometry>(fFrame);
    if (!frameGeom) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "frameGeom");
        return false;
    }
    const PMRect frame = frameGeom->GetPathBoundingBox();
    const double available = alongWidth ? frame.Width() : frame.Height();
    // With an available width of 320, three assets and a gap of 10, each gets 100, so a content
    // 250 wide is scaled to 40 percent, or to 30 if maximum is 30. A count of 0 must not reach the
    // division, and as count is unsigned, count - 1 would wrap.
    const double target = count != 0 ? (available - (count - 1) * gap) / count : available;
    const PMRect content = boundsInParent(item);
    const double size = alongWidth ? content.Width() : content.Height();
    if (samePosition(size, target) || size <= 0) return true;
    double percent = target / size * 100;
    if (maximum > 0) percent = std::min(percent, maximum);
    return scaleItemCmd(item, percent);
}

// Called once a content is placed and scaled, it wraps the content if it overflows and sets x and
// y to the offset for the next one. Across, extent is the offset from the frame's top at which the
// next row starts, gap included; otherwise it is the same for the next column, measured from the
// left.
bool inKARNPageItemAssetHelper::handleTiling(const UIDRef& content, double& x, double& y, double& extent, bool across,
                                             double gap) {
    const PMRect frame = frameInnerBounds();
    const PMRect bounds = boundsInParent(content);
    const double before = extent;
    if (across) {
        if (bounds.Right() > frame.Right() + kSamePosition) {
            // A content that overflows although it already starts at the left edge is wider than
            // the frame, and wrapping would not help. It stays, and the next one starts a new row
            // below it.
            if (samePosition(bounds.Left(), frame.Left())) {
                extent = std::max<double>(extent, bounds.Bottom() - frame.Top() + gap);
                y = extent;
                x = 0;
                return true;
            }
            // With a frame 100 wide, a gap of 5 and contents of 40 by 30, the third lands at 90
            // and overflows. It moves by -90 and 35 to the start of the second row; x becomes 45,
            // y 35 and extent 70.
            y = before;
            x = bounds.Width() + gap;
            extent = before + bounds.Height() + gap;
            return inKARNPageItemHelper::move(content, frame.Left() - bounds.Left(),
                                              before - (bounds.Top() - frame.Top()), true);
        }
        extent = std::max<double>(extent, bounds.Bottom() - frame.Top() + gap);
        x += bounds.Width() + gap;
        return true;
    }
    // Tiling downwards mirrors the case above: contents run down the frame, and one that passes
    // the bottom edge moves to the top of the next column.
    if (bounds.Bottom() > frame.Bottom() + kSamePosition) {
        if (samePosition(bounds.Top(), frame.Top())) {
            extent = std::max<double>(extent, bounds.Right() - frame.Left() + gap);
            x = extent;
            y = 0;
            return true;
        }
        x = before;
        y = bounds.Height() + gap;
        extent = before + bounds.Width() + gap;
        return inKARNPageItemHelper::move(content, before - (bounds.Left() - frame.Left()),
                                          frame.Top() - bounds.Top(), true);
    }
    extent = std::max<double>(extent, bounds.Right() - frame.Left() + gap);
    y += bounds.Height() + gap;
    return true;
}

double inKARNPageItemAssetHelper::adjustPositions(const UIDRef& content, double& x, double& y, double& extent,
                                                  bool across) {
    const PMRect frame = frameInnerBounds();
    const PMRect bounds = boundsInParent(content);
    if (across) {
        extent = std::max<double>(extent, bounds.Right() - frame.Left());
        x = bounds.Bottom() - frame.Top();
    } else {
        extent = std::max<double>(extent, bounds.Bottom() - frame.Top());
        y = bounds.Right() - frame.Left();
    }
    return extent;
}

void inKARNPageItemAssetHelper::alignContent() {
    InterfacePtr<IinKARNPageItemData> frameData(fFrame, IID_IINKARNPAGEITEMDATA);
    const int alignment = frameData ? frameData->getData().imageAlignment : 0;
    frameData.reset();
    if (alignment == 0) return;
    const std::vector<UIDRef> contents = getContents();
    if (contents.empty()) return;
    double right = inKARNPageItemHelper::getLocation(contents.front()).Right();
    for (const UIDRef& content : contents) {
        const double edge = inKARNPageItemHelper::getLocation(content).Right();
        if (edge > right + kSamePosition) right = edge;
    }
    // The contents are shifted as one group, so their distances stay. With the frame's right edge
    // at 200 and the outermost content's at 140, alignment 1 moves them by 30 and any other
    // nonzero value by 60. Contents reaching beyond the frame give a negative shift to the left.
    double shift = inKARNPageItemHelper::getLocation(fFrame).Right() - right;
    if (alignment == 1) shift /= 2;
    for (const UIDRef& content : contents) {
        // The first failed move ends the loop; contents moved before it keep their new position.
        if (!inKARNPageItemHelper::move(content, shift, 0, false)) {
            dtpLogMessage::error(__FILE__, __LINE__, __func__, "Align Content Failed");
            return;
        }
    }
}

bool inKARNPageItemAssetHelper::sizeFrameToContent() {
    inKARNPageItemHelper frame(fFrame);
    // A frame that cannot move is no failure: the contents stay mounted in the frame at its
    // present size.
    if (!frame.canMove()) {
        dtpLogMessage::warning(__FILE__, __LINE__, __func__, "sizeFrameToContent ignored - frame cannot move");
        return true;
    }
    const std::vector<UIDRef> contents = getContents();
    if (contents.empty()) return true;
    // The union starts from a real content and not from an empty rectangle, which would pull the
    // origin into the result.
    PMRect united = inKARNPageItemHelper::getLocation(contents.front());
    for (const UIDRef& content : contents) {
        const PMRect bounds = inKARNPageItemHelper::getLocation(content);
        if (bounds.Left() < united.Left() - kSamePosition) united.Left(bounds.Left());
        if (bounds.Top() < united.Top() - kSamePosition) united.Top(bounds.Top());
        if (bounds.Right() > united.Right() + kSamePosition) united.Right(bounds.Right());
        if (bounds.Bottom() > united.Bottom() + kSamePosition) united.Bottom(bounds.Bottom());
    }
    const PMRect current = frame.getLocation();
    // Only width and height are compared, so a frame that already has the size of its contents
    // stays where it is, even if they are offset from it.
    if (samePosition(current.Width(), united.Width()) && samePosition(current.Height(), united.Height())) return true;
    return frame.setLocation(united);
}

void inKARNPageItemAssetHelper::updateKARNPageItemData(const dtpKARNPageItemDataHolder& holder) {
    // The holder is written to the frame itself; the contents keep their own tags.
    inKARNPageItemHelper(fFrame).setKARNPageItemData(holder);
}
