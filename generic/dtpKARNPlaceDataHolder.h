#pragma once

// Where and how something was placed: which server object, at which position, into which
// cell of which planned page, from which template, in which section, with which mount
// object and offsets. Kept with placed page items and pages, so that a later placement can
// be recognised as the same one (placeMatch), repeated (setPlaceData) or turned into a plan
// mount reference. A plain value type; its text is one self-closing element KARNPLACE, which
// also serves as the place tag in the document's XML structure.

#include "generic/dtpCell.h"
#include "generic/dtpKARNObjectRef.h"
#include "generic/dtpPlaceData.h"
#include "generic/dtpXMLElement.h"

#include <cstdint>
#include <set>
#include <string>

class dtpPlanMountRef;

class dtpKARNPlaceDataHolder {
public:
    dtpKARNPlaceDataHolder() = default;
    // Whatever the element's name.
    explicit dtpKARNPlaceDataHolder(const dtpXMLElement& element);
    explicit dtpKARNPlaceDataHolder(const std::wstring& text);
    // The place request's current object, destination, planned page, cell (its four numbers
    // rounded half up to whole numbers), template, section and mount object, with the offsets.
    dtpKARNPlaceDataHolder(const dtpPlaceData& placeData, double deltaX, double deltaY);
    // The mounted object of that index, with the plan, rounded cell and template of the
    // reference; an empty record when the index is out of range.
    dtpKARNPlaceDataHolder(const dtpPlanMountRef& planMount, std::uint64_t index);

    // All fields; numbers by value (a NaN equals nothing), texts exactly.
    bool operator==(const dtpKARNPlaceDataHolder& other) const;
    bool operator!=(const dtpKARNPlaceDataHolder& other) const { return !(*this == other); }
    // The same placement: object, planned page, the cell's left and top, section and index.
    bool placeMatch(const dtpKARNPlaceDataHolder& other) const;
    bool objectMatch(const dtpKARNObjectRef& ref) const { return object == ref; }
    void copyDeltas(const dtpKARNPlaceDataHolder& other);

    // Makes the request place this record again: its one item the object, and the record's
    // destination, planned page, cell, template, section and mount object, with the given
    // version object IDs in order.
    void setPlaceData(dtpPlaceData& placeData, const std::set<std::wstring>& versionObjectIDs) const;
    // The record's object as the only mounted object of its plan cell.
    dtpPlanMountRef toPlanMountRef() const;

    dtpXMLElement toXMLElement() const;
    std::wstring toString() const;
    static const std::wstring& getTagName();

    dtpKARNObjectRef object;
    double x = 0;
    double y = 0;
    std::wstring plannedPageID;
    dtpCell cell;
    std::wstring templateName;
    // Meaningful only with a template.
    dtpPlaceData::MountType mountType = dtpPlaceData::NO_TEMPLATE;
    std::wstring sectionID;
    std::int64_t sectionIndex = 0;
    double deltaX = 0;
    double deltaY = 0;
    dtpKARNObjectRef mountObject;

private:
    void fromXMLElement(const dtpXMLElement& element);
};
