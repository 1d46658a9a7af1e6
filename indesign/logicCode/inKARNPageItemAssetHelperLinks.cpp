/*
 * Relinks the graphics placed in a frame to their asset files, deletes them, and answers what they
 * are, where they lie and whether the frame may be changed. resetAssetPath pairs each graphic with
 * an asset by its stored object reference and hands it to reimportAsset, which goes from graphic
 * to link to file and then writes the item data back. The graphics come from getContents, which is
 * asked again after a relink because the graphic can be a different object by then. Problems are
 * asserted, logged or reported by a false, empty or partial result.
 */
#include "indesign/logicCode/inKARNPageItemAssetHelper.h"

#include "generic/dtpAssetDetail.h"
#include "generic/dtpKARNAssetUtils.h"
#include "generic/dtpKARNPageItemDataHolder.h"
#include "generic/dtpKARNStringUtils.h"
#include "generic/dtpLogFrontEnds.h"
#include "generic/dtpUpdateCounts.h"
#include "generic/functionHandling/dtpRelinkAssetHandler.h"
#include "host/cmd/CmdUtils.h"
#include "host/cmd/ErrorUtils.h"
#include "host/cmd/ICommand.h"
#include "host/core/FileUtils.h"
#include "host/db/Database.h"
#include "host/doc/DocQuery.h"
#include "host/doc/DocumentIDs.h"
#include "host/doc/IGeometry.h"
#include "host/doc/IItemLockData.h"
#include "host/doc/ILink.h"
#include "host/doc/ILinkManager.h"
#include "host/doc/IRelinkUtils.h"
#include "host/doc/ITransform.h"
#include "host/doc/QueryUtils.h"
#include "indesign/common/inKARNCompatUtils.h"
#include "indesign/common/inKARNStringUtils.h"
#include "indesign/logicCode/IinKARNPageItemData.h"
#include "indesign/logicCode/inKARNLogicUtils.h"
#include "indesign/logicCode/inKARNPageItemHelper.h"

#include <algorithm>
#include <filesystem>

DTP_LOG_AS_PART_OF("inKARNPageItemAssetHelper.cpp");

namespace {

// The manager is found on the root object of the item's database, so a reference without a
// database gives null and callers must check. The function name is passed in so that the assert
// names the caller.
InterfacePtr<ILinkManager> queryLinkManager(const UIDRef& item, const char* function) {
    Database* db = item.GetDataBase();
    InterfacePtr<ILinkManager> links =
        db != nullptr ? Query<ILinkManager>(UIDRef(db, db->GetRootUID())) : InterfacePtr<ILinkManager>();
    if (!links) dtpAssert::method(__FILE__, __LINE__, function, "linkManager");
    return links;
}

// The one link the document keeps for the item; the null reference when it keeps none or
// several.
UIDRef findLink(const ILinkManager& links, const UIDRef& item) {
    UIDList found(item.GetDataBase());
    // Both the returned count and the list length must be one, so GetRef(0) below is reached only
    // with an unambiguous link.
    if (links.QueryLinksByObjectUID(item.GetUID(), &found) != 1 || found.Length() != 1) {
        dtpLogMessage::error(__FILE__, __LINE__, __func__, "Unable to find linked object for link");
        return UIDRef::gNull;
    }
    return found.GetRef(0);
}

// A file of zero bytes, or one whose size cannot be read, is treated like an absent one, so
// reimportAsset turns it down before it touches the document.
bool fileHasContent(const IDFile& file) {
    std::uint64_t size = 0;
    return FileUtils::Exists(file) && FileUtils::GetFileSize(file, size) && size > 0;
}

}  // namespace

// On success content refers to the graphic now in the frame, which may differ from the one passed
// in; on failure it keeps its old value. The holder supplies the frame's version information, the
// asset its object and object version.
bool inKARNPageItemAssetHelper::reimportAsset(UIDRef& content, const dtpAssetDetail& asset,
                                              const dtpKARNPageItemDataHolder& holder) {
    // Read before the relink, because the old graphic may be replaced along with its data. The
    // same record supplies the context and workspace the file path is built from.
    dtpKARNPageItemDataHolder tagged = inKARNPageItemHelper(content).getKARNPageItemData();
    const std::wstring path =
        dtpKARNAssetUtils::getAssetDetailIncID(tagged.getContextID(), tagged.getWorkspaceID(), asset, false);
    const IDFile file(dtpKARNStringUtils::toUTF8(path));
    if (!fileHasContent(file)) {
        dtpLogMessage::error(__FILE__, __LINE__, __func__, "image file not found %ls\n", path.c_str());
        dtpUpdateCounts::it()->addMissingAssetFile(path);
        return false;
    }
    InterfacePtr<ILinkManager> links = queryLinkManager(content, __func__);
    if (!links) return false;
    const UIDRef link = findLink(*links, content);
    if (link.IsNull()) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "link");
        return false;
    }
    InterfacePtr<ILink> linkResource = Query<ILink>(link);
    if (!linkResource) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "linkResource");
        return false;
    }
    // Equal paths skip only the relink. Control still reaches the loop at the end, so a new object
    // version stored under the same path updates the item data.
    if (inKARNStringUtils::toStdWstring(linkResource->GetLocation(), false) == path) {
        dtpLogMessage::info(__FILE__, __LINE__, __func__, "Asset Path has not changed.  No need to relink asset %ls\n",
                            path.c_str());
    } else {
        InterfacePtr<IRelinkUtils> relink = QueryUtils<IRelinkUtils>();
        if (!relink) {
            dtpAssert::method(__FILE__, __LINE__, __func__, "relinkUtils");
            return false;
        }
        const ErrorCode code = relink->RelinkLink(link, file);
        if (code != kSuccess) {
            // The text has to be fetched before the reset clears the global error. Without the
            // reset this failure would stay set for whatever runs next.
            const std::string text = ErrorUtils::GetGlobalErrorString().GetUTF8String();
            ErrorUtils::ResetGlobalErrorCode();
            dtpLogMessage::error(__FILE__, __LINE__, __func__, "RelinkLink failed (%d : %s)\n", static_cast<int>(code),
                                 text.c_str());
            return false;
        }
    }
    // A relink to another format puts a new graphic in the old one's place.
    const UID linkedObject = linkResource->GetObjectUID();
    for (const UIDRef& candidate : getContents()) {
        // Picks the graphic by the UID the link reports now, not by the old content reference.
        // When no graphic of the frame matches, no data is written and the result is false.
        if (candidate.GetUID() != linkedObject) continue;
        // The remaining fields of the record are carried over from the old graphic; only the
        // version information and the reference to the asset are replaced.
        tagged.setVersionInformation(holder);
        tagged.referenceObject = asset.object;
        tagged.referenceVersion = asset.objectVersion;
        inKARNPageItemHelper(candidate).setKARNPageItemData(tagged);
        content = candidate;
        return true;
    }
    return false;
}

// Each graphic's object is registered with the handler first and reported as processed only when
// its reimport succeeded. With three graphics of different objects, of which two have an asset in
// the list and one of those has no file, three are registered and one is reported.
void inKARNPageItemAssetHelper::resetAssetPath(const std::vector<dtpAssetDetail>& assets) {
    InterfacePtr<IinKARNPageItemData> frameData(fFrame, IID_IINKARNPAGEITEMDATA);
    if (!frameData) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "itemData");
        return;
    }
    const dtpKARNPageItemDataHolder frameHolder = frameData->getData();
    // The data was copied into frameHolder, so the frame's interface can be released before the
    // relinks below change the document.
    frameData.reset();
    const std::vector<UIDRef> contents = getContents();
    for (auto it = contents.rbegin(); it != contents.rend(); ++it) {
        // A local copy, because reimportAsset may redirect it to a new graphic while the list
        // being walked stays as it was.
        UIDRef content = *it;
        const dtpKARNObjectRef object = inKARNPageItemHelper(content).getKARNPageItemData().referenceObject;
        dtpRelinkAssetHandler::it()->addImageToProcess(object);
        const auto asset =
            std::find_if(assets.begin(), assets.end(), [&](const dtpAssetDetail& a) { return a.object == object; });
        if (asset == assets.end()) continue;
        if (reimportAsset(content, *asset, frameHolder)) dtpRelinkAssetHandler::it()->imageProcessed(asset->object);
    }
}

// The set keeps bare file names, so /a/logo.tif and /b/logo.tif give the single entry logo.tif.
// The first graphic without a usable link ends the walk, and the names gathered up to then are
// returned.
std::set<std::wstring> inKARNPageItemAssetHelper::getAssetFilenames() const {
    std::set<std::wstring> names;
    const std::vector<UIDRef> contents = getContents();
    for (auto it = contents.rbegin(); it != contents.rend(); ++it) {
        InterfacePtr<ILinkManager> links = queryLinkManager(*it, __func__);
        if (!links) break;
        const UIDRef link = findLink(*links, *it);
        if (link.IsNull()) {
            dtpAssert::method(__FILE__, __LINE__, __func__, "link");
            break;
        }
        InterfacePtr<ILink> linkResource = Query<ILink>(link);
        if (!linkResource) {
            dtpAssert::method(__FILE__, __LINE__, __func__, "linkResource");
            break;
        }
        names.insert(dtpKARNStringUtils::fromUTF8(std::filesystem::path(linkResource->GetFile().GetPath()).filename().string()));
    }
    return names;
}

// The flag is false only when link information was asked for, one link was found and its file does
// not exist. A true flag alone therefore does not prove that the file is there.
std::set<dtpAssetDetail> inKARNPageItemAssetHelper::getBasicAssetDetails(bool withLinkInformation) const {
    std::set<dtpAssetDetail> details;
    for (const UIDRef& content : getContents()) {
        InterfacePtr<IinKARNPageItemData> data(content, IID_IINKARNPAGEITEMDATA);
        if (!data) {
            dtpAssert::method(__FILE__, __LINE__, __func__, "itemData");
            break;
        }
        dtpAssetDetail detail;
        detail.object = data->getData().referenceObject;
        detail.objectVersion = data->getData().referenceVersion;
        detail.flag = true;
        if (withLinkInformation) {
            Database* db = content.GetDataBase();
            InterfacePtr<ILinkManager> links = Query<ILinkManager>(UIDRef(db, db->GetRootUID()));
            UIDList found(db);
            // Unlike in findLink, a missing or ambiguous link is not logged here; the detail is
            // still added, with the flag true and no location text.
            if (links && links->QueryLinksByObjectUID(content.GetUID(), &found) == 1) {
                if (InterfacePtr<ILink> link = Query<ILink>(found.GetRef(0)); link) {
                    detail.flag = link->FileExists();
                    detail.text = inKARNStringUtils::toStdWstring(link->GetLocation(), false);
                }
            }
        }
        details.insert(detail);
    }
    return details;
}

// Runs one delete command for each graphic, last to first, and stops at the first failure.
// Graphics deleted before that stay deleted, so false can mean a partly emptied frame; a frame
// without graphics gives true.
bool inKARNPageItemAssetHelper::clear() {
    const std::vector<UIDRef> contents = getContents();
    for (auto it = contents.rbegin(); it != contents.rend(); ++it) {
        InterfacePtr<ICommand> deleteCmd(CmdUtils::CreateCommand(kDeleteCmdBoss));
        if (!deleteCmd) {
            dtpAssert::method(__FILE__, __LINE__, __func__, "deleteCmd");
            return false;
        }
        deleteCmd->SetItemList(UIDList(*it));
        if (!inKARNLogicUtils::processCommand(deleteCmd)) return false;
    }
    return true;
}

// Only a frame with exactly one graphic has a location. No graphic, several graphics or a missing
// interface give the default rectangle, which getSpaceUsage passes on as its one entry.
PMRect inKARNPageItemAssetHelper::getLocation() const {
    const std::vector<UIDRef> contents = getContents();
    if (contents.size() != 1) return PMRect();
    InterfacePtr<IGeometry> itemGeom = Query<IGeometry>(contents.front());
    if (!itemGeom) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "itemGeom");
        return PMRect();
    }
    InterfacePtr<ITransform> transform = Query<ITransform>(contents.front());
    if (!transform) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "transform");
        return PMRect();
    }
    // The box starts in the graphic's own inner coordinates and is converted in place, so bounds
    // is a pasteboard position only after the next line.
    PMRect bounds = itemGeom->GetPathBoundingBox();
    inKARNCompatUtils::InnerToPasteboard(itemGeom.get(), &bounds);
    return bounds;
}

std::vector<dtpSpaceUsageModel::Rectangle> inKARNPageItemAssetHelper::getSpaceUsage() const {
    const PMRect bounds = getLocation();
    return {dtpSpaceUsageModel::Rectangle{bounds.Left(), bounds.Top(), bounds.Right(), bounds.Bottom()}};
}

// The insert lock of the frame decides, not the state of its graphics. A frame whose lock data
// cannot be read counts as locked.
bool inKARNPageItemAssetHelper::canModify() const {
    InterfacePtr<IItemLockData> itemLockData = Query<IItemLockData>(fFrame);
    if (!itemLockData) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "itemLockData");
        return false;
    }
    return !itemLockData->GetInsertLock();
}
