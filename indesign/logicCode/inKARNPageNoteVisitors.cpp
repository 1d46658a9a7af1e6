/*
 * Finds the frames of plan-note placements among a given set of frames, and either deletes those
 * on one layer or collects the settings of those with a marked status. The walk comes from
 * AbstractPlaceTagVisitor::visitItems: processPlaceTag picks the place elements by object type,
 * and processContent turns an item they tag into spline items and drops those outside fFrames.
 * What remains goes to processNotePageItem, the step in which the two visitors differ.
 */
#include "indesign/logicCode/inKARNPageNoteVisitors.h"

#include "generic/dtpKARNPageItemDataHolder.h"
#include "generic/dtpKARNPlaceDataHolder.h"
#include "generic/dtpLogFrontEnds.h"
#include "host/db/Database.h"
#include "host/db/HostObjectUtils.h"
#include "host/text/IIDXMLElement.h"
#include "host/text/TextIDs.h"
#include "indesign/logicCode/inKARNLogicUtils.h"
#include "indesign/logicCode/inKARNPageItemHelper.h"

AbstractPageNotePlaceTagVisitor::AbstractPageNotePlaceTagVisitor(const UIDRef& document, const std::set<UID>& frames)
    : AbstractPlaceTagVisitor(document), fNoteObject(dtpKARNObjectRef::Factory::createPlanNoteObjectRef(L"")),
      fFrames(frames) {}

bool AbstractPageNotePlaceTagVisitor::processPlaceTag(InterfacePtr<IIDXMLElement>& placeElement) const {
    const dtpKARNPlaceDataHolder record(inKARNLogicUtils::makeElement(placeElement));
    return record.object.objectTypeID == fNoteObject.objectTypeID;
}

void AbstractPageNotePlaceTagVisitor::processContent(InterfacePtr<IPMUnknown>& item,
                                                     InterfacePtr<IIDXMLElement>& placeElement) {
    Database* database = GetDataBase(item);
    if (database == nullptr) return;
    // A note frame whose story holds no element is tagged itself, as the plan's notes are.
    if (database->GetClass(GetUID(item)) != kTextStoryBoss) {
        const UIDRef spline = inKARNLogicUtils::getSplineItem(UIDRef(database, GetUID(item)));
        if (!spline.IsNull() && fFrames.contains(spline.GetUID())) processNotePageItem(spline, placeElement);
        return;
    }
    std::vector<UID> frames;
    if (!getStoryFrames(item, frames)) return;
    // Read before any frame goes: deleting the story's last frame takes the story along.
    std::vector<UIDRef> splines;
    // Backwards over the story's frame list: frames 1, 2, 3 give the splines of 3, 2, 1. A frame
    // without a spline item or outside fFrames is left out without ending the loop.
    for (auto frame = frames.rbegin(); frame != frames.rend(); ++frame) {
        const UIDRef spline = inKARNLogicUtils::getSplineItem(UIDRef(database, *frame));
        if (!spline.IsNull() && fFrames.contains(spline.GetUID())) splines.push_back(spline);
    }
    for (const UIDRef& spline : splines) processNotePageItem(spline, placeElement);
}

NoteDeleteVisitor::NoteDeleteVisitor(const UIDRef& document, const std::set<UID>& frames, const std::wstring& layer)
    : AbstractPageNotePlaceTagVisitor(document, frames), fLayer(layer) {}

void NoteDeleteVisitor::processNotePageItem(UIDRef frame, InterfacePtr<IIDXMLElement>&) {
    if (inKARNPageItemHelper::getLayerName(frame) != fLayer) return;
    inKARNPageItemHelper(frame).destroy();
}

NoteChangesVisitor::NoteChangesVisitor(const UIDRef& document, const std::set<UID>& frames)
    : AbstractPageNotePlaceTagVisitor(document, frames) {}

void NoteChangesVisitor::processNotePageItem(UIDRef frame, InterfacePtr<IIDXMLElement>& placeElement) {
    const dtpKARNPageItemDataHolder& data = inKARNPageItemHelper(frame).getKARNPageItemData();
    // Status record 4 gives a setting with status true, 3 one with status false; other values give
    // no setting.
    if (data.statusRecord != 3 && data.statusRecord != 4) return;
    const dtpKARNPlaceDataHolder record(inKARNLogicUtils::makeElement(placeElement));
    dtpObjectWriteDetail::NoteSetting setting;
    // The cell comes from the place element, the note ID from the frame, so two frames tagged by
    // one place element yield two settings with the same cell.
    setting.left = record.cell.left;
    setting.top = record.cell.top;
    setting.right = record.cell.right;
    setting.bottom = record.cell.bottom;
    setting.noteID = data.noteID;
    setting.status = data.statusRecord == 4;
    fChanges.push_back(setting);
}

std::vector<dtpObjectWriteDetail::NoteSetting> NoteChangesVisitor::getChanges() {
    // Without this a second call would return the first call's settings again. The result of the
    // walk is not looked at: if it stops early, the settings gathered up to then are returned.
    fChanges.clear();
    visitItems();
    return fChanges;
}
