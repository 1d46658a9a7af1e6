/*
 * Fills a placement record from a place request, from one object of a plan mount reference or from
 * a KARNPLACE element, and turns it back into each of them. Cells from requests and plan mounts
 * are rounded to whole numbers, while an element's values are taken as read. Whatever the source,
 * a record built without a template name gets the mount type NO_TEMPLATE. Text passes through the
 * element form in both directions, so toXMLElement and fromXMLElement must stay in step, key by
 * key.
 */
#include "generic/dtpKARNPlaceDataHolder.h"

#include "generic/dtpPlanMountRef.h"

#include <cmath>

namespace {

const std::wstring KARNPLACE = L"KARNPLACE";

// The keys are part of the stored form: writer and reader share them, so renaming one loses that
// value in texts already stored. An object reference takes two keys, such as "O" with "OT".
const std::wstring OBJ_KEY = L"O";
const std::wstring OBJTYPE_KEY = L"OT";
const std::wstring X_KEY = L"X";
const std::wstring Y_KEY = L"Y";
const std::wstring PLANNEDPAGE_KEY = L"PL";
const std::wstring CELLLEFT_KEY = L"CL";
const std::wstring CELLTOP_KEY = L"CT";
const std::wstring CELLRIGHT_KEY = L"CR";
const std::wstring CELLBOTTOM_KEY = L"CB";
const std::wstring CELLID_KEY = L"CID";
const std::wstring DELTAX_KEY = L"Xd";
const std::wstring DELTAY_KEY = L"Yd";
const std::wstring TEMPLATE_KEY = L"T";
const std::wstring MOUNTTYPE_KEY = L"MT";
const std::wstring SECTION_KEY = L"S";
const std::wstring SECTIONINDEX_KEY = L"NS";
const std::wstring MOUNTOBJ_KEY = L"AMO";
const std::wstring MOUNTOBJTYPE_KEY = L"AMOT";

// Plan cells are kept in whole millimetres: half up, the fraction then cut towards zero.
double wholeNumber(double value) {
    // Adding 0.5 before the cut turns 12.5 into 13 and 12.4 into 12. Rounding lets cells from
    // different sources agree in placeMatch, which compares the numbers exactly.
    return std::trunc(value + 0.5);
}

dtpCell wholeCell(double left, double top, double right, double bottom, const std::wstring& cellID) {
    return dtpCell(wholeNumber(left), wholeNumber(top), wholeNumber(right), wholeNumber(bottom), cellID);
}

}  // namespace

dtpKARNPlaceDataHolder::dtpKARNPlaceDataHolder(const dtpXMLElement& element) {
    fromXMLElement(element);
}

dtpKARNPlaceDataHolder::dtpKARNPlaceDataHolder(const std::wstring& text) {
    dtpXMLElement element;
    element.setString(text);
    fromXMLElement(element);
}

// Of the planned page only the object ID is kept; setPlaceData builds the full reference from it
// again. An empty mountSource overrides the request's mountType, because operator== compares the
// type even when there is no template.
dtpKARNPlaceDataHolder::dtpKARNPlaceDataHolder(const dtpPlaceData& placeData, double dx, double dy)
    : object(placeData.getObjectRef()),
      x(placeData.destLocation.x),
      y(placeData.destLocation.y),
      plannedPageID(placeData.plannedPage.objectID),
      cell(wholeCell(placeData.cellLeft, placeData.cellTop, placeData.cellRight, placeData.cellBottom,
                     placeData.cellID)),
      templateName(placeData.mountSource),
      mountType(placeData.mountSource.empty() ? dtpPlaceData::NO_TEMPLATE : placeData.mountType),
      sectionID(placeData.sectionObjectID),
      sectionIndex(static_cast<std::int64_t>(placeData.sectionIndex)),
      deltaX(dx),
      deltaY(dy),
      mountObject(placeData.autopageMountObject) {}

dtpKARNPlaceDataHolder::dtpKARNPlaceDataHolder(const dtpPlanMountRef& planMount, std::uint64_t index) {
    // With no mounted objects even index 0 ends here. Returning before the first assignment leaves
    // all fields at their defaults instead of half filled. For a valid index, position, section,
    // offsets and mount object still keep their defaults.
    if (index >= planMount.objects.size()) return;
    object = planMount.objects[index];
    plannedPageID = planMount.planID;
    cell = wholeCell(planMount.cell.left, planMount.cell.top, planMount.cell.right, planMount.cell.bottom,
                     planMount.cell.cellID);
    templateName = planMount.templateText;
    mountType = templateName.empty() ? dtpPlaceData::NO_TEMPLATE : planMount.mountType;
}

bool dtpKARNPlaceDataHolder::operator==(const dtpKARNPlaceDataHolder& other) const {
    return object == other.object && x == other.x && y == other.y && plannedPageID == other.plannedPageID &&
           cell == other.cell && templateName == other.templateName && mountType == other.mountType &&
           sectionID == other.sectionID && sectionIndex == other.sectionIndex && deltaX == other.deltaX &&
           deltaY == other.deltaY && mountObject == other.mountObject;
}

// Position, template, offsets, mount object and the cell's right, bottom and ID are left out, so a
// placement is still recognised after its item moved or its cell grew. Cells (10, 20, 50, 60) and
// (10, 20, 80, 90) match if the rest agrees; a left of 11 does not.
bool dtpKARNPlaceDataHolder::placeMatch(const dtpKARNPlaceDataHolder& other) const {
    return object == other.object && plannedPageID == other.plannedPageID && cell.left == other.cell.left &&
           cell.top == other.cell.top && sectionID == other.sectionID && sectionIndex == other.sectionIndex;
}

// Matching records may differ in their offsets, since placeMatch ignores them; this carries them
// over and leaves all other fields alone.
void dtpKARNPlaceDataHolder::copyDeltas(const dtpKARNPlaceDataHolder& other) {
    deltaX = other.deltaX;
    deltaY = other.deltaY;
}

void dtpKARNPlaceDataHolder::setPlaceData(dtpPlaceData& placeData, const std::set<std::wstring>& versionObjectIDs) const {
    // Clearing has to come before appending, otherwise the request would keep its earlier items
    // beside this one.
    placeData.clearItemList();
    placeData.appendItem(object);
    placeData.setDestLocation(dtpLocation{x, y});
    placeData.plannedPage =
        dtpKARNObjectRef::Factory::createAssetObjectRef(plannedPageID, dtpKARNObjectRef::Factory::PlannedPage);
    placeData.cellLeft = cell.left;
    placeData.cellTop = cell.top;
    placeData.cellRight = cell.right;
    placeData.cellBottom = cell.bottom;
    placeData.cellID = cell.cellID;
    placeData.mountSource = templateName;
    placeData.mountType = mountType;
    // The request keeps the index as an unsigned number.
    placeData.setSectionInfo(dtpKARNObjectRef::Factory::createPublicationSection(sectionID),
                             static_cast<unsigned long>(sectionIndex));
    placeData.autopageMountObject = mountObject;
    // The set yields its IDs in ascending order and without duplicates. The record's offsets are
    // not handed to the request.
    for (const std::wstring& versionObjectID : versionObjectIDs) placeData.addVersionObjectID(versionObjectID);
}

// Position, section, offsets and mount object are not passed on, so a record built from this
// reference has them at their defaults.
dtpPlanMountRef dtpKARNPlaceDataHolder::toPlanMountRef() const {
    return dtpPlanMountRef({object}, plannedPageID, cell, templateName, mountType);
}

dtpXMLElement dtpKARNPlaceDataHolder::toXMLElement() const {
    dtpXMLElement element;
    element.setElement(KARNPLACE, true);
    element.setAttrValue(OBJ_KEY, OBJTYPE_KEY, object);
    element.setAttrValue(X_KEY, x);
    element.setAttrValue(Y_KEY, y);
    element.setAttrValue(PLANNEDPAGE_KEY, plannedPageID);
    element.setAttrValue(CELLLEFT_KEY, cell.left);
    element.setAttrValue(CELLTOP_KEY, cell.top);
    element.setAttrValue(CELLRIGHT_KEY, cell.right);
    element.setAttrValue(CELLBOTTOM_KEY, cell.bottom);
    element.setAttrValue(CELLID_KEY, cell.cellID);
    element.setAttrValue(DELTAX_KEY, deltaX);
    element.setAttrValue(DELTAY_KEY, deltaY);
    element.setAttrValue(TEMPLATE_KEY, templateName);
    // The type is left out without a template, because the reader then sets NO_TEMPLATE without
    // looking for it.
    if (!templateName.empty()) element.setAttrValue(MOUNTTYPE_KEY, static_cast<int>(mountType));
    element.setAttrValue(SECTION_KEY, sectionID);
    element.setAttrValue(SECTIONINDEX_KEY, static_cast<long>(sectionIndex));
    element.setAttrValue(MOUNTOBJ_KEY, MOUNTOBJTYPE_KEY, mountObject);
    return element;
}

std::wstring dtpKARNPlaceDataHolder::toString() const {
    return toXMLElement().toString(dtpXMLElement::EmptyElement);
}

// The reference is to a constant of this file, so it must not be used by static initialisers
// elsewhere that may run earlier.
const std::wstring& dtpKARNPlaceDataHolder::getTagName() {
    return KARNPLACE;
}

void dtpKARNPlaceDataHolder::fromXMLElement(const dtpXMLElement& element) {
    element.getKARNObjectRef(OBJ_KEY, OBJTYPE_KEY, object);
    element.getAttrValue(X_KEY, x);
    element.getAttrValue(Y_KEY, y);
    element.getAttrValue(PLANNEDPAGE_KEY, plannedPageID);
    element.getAttrValue(CELLLEFT_KEY, cell.left);
    element.getAttrValue(CELLTOP_KEY, cell.top);
    element.getAttrValue(CELLRIGHT_KEY, cell.right);
    element.getAttrValue(CELLBOTTOM_KEY, cell.bottom);
    element.getAttrValue(CELLID_KEY, cell.cellID);
    element.getAttrValue(DELTAX_KEY, deltaX);
    element.getAttrValue(DELTAY_KEY, deltaY);
    element.getAttrValue(TEMPLATE_KEY, templateName);
    element.getAttrValue(SECTION_KEY, sectionID);
    // The index is read through a local long that starts at 0, so sectionIndex gets a defined
    // value in any case.
    long index = 0;
    element.getAttrValue(SECTIONINDEX_KEY, index);
    sectionIndex = index;
    element.getKARNObjectRef(MOUNTOBJ_KEY, MOUNTOBJTYPE_KEY, mountObject);

    // A template without "MT" is taken as a server document.
    int type = 0;
    // This test needs templateName, so "T" has to be read before it. An "MT" without a template
    // name is ignored.
    if (templateName.empty()) {
        type = dtpPlaceData::NO_TEMPLATE;
    } else if (element.hasAttrKey(MOUNTTYPE_KEY)) {
        element.getAttrValue(MOUNTTYPE_KEY, type);
    } else {
        type = dtpPlaceData::SERVER_DOCUMENT;
    }
    mountType = static_cast<dtpPlaceData::MountType>(type);
}
