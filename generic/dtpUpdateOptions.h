#pragma once

// What one document update touches: which attributes, assets and tables are refreshed,
// whether template sections, repeat areas and attribute groups take part, whether values are
// forced or left alone, the one object an update may be limited to and the text range of a
// single-frame update. A plain value, passed by constant reference; text items keep a
// pointer to it only while one pass runs.

#include "generic/dtpAttribID.h"
#include "generic/dtpKARNObjectRef.h"

#include <cstdint>
#include <set>

class dtpXMLElement;

class dtpUpdateOptions {
public:
    // Nothing included, counts displayed, no object filter, no range.
    dtpUpdateOptions() = default;
    // The three all-flags and the range; everything else as by default.
    dtpUpdateOptions(bool allAttr, bool allAsset, bool allTable, std::int64_t rangeStart, std::int64_t rangeEnd);
    // An "updateOptions" element; any other element gives the defaults. The range and the
    // attribute-group flag cannot be given in XML.
    explicit dtpUpdateOptions(const dtpXMLElement& element);
    dtpUpdateOptions(const dtpUpdateOptions&) = default;
    dtpUpdateOptions& operator=(const dtpUpdateOptions&) = default;

    // An identifier with empty text is never included, whatever the all-flags say. Attributes
    // match by identifier text and term property alone; assets and tables also by their
    // attribute reference.
    bool isAttrIncluded(const dtpAttribID& attribID) const;
    bool isAssetIncluded(const dtpAttribID& attribID) const;
    bool isTableIncluded(const dtpAttribID& attribID) const;
    // Every object while the filter is empty (either part empty), else only the filter's.
    bool isObjectIncluded(const dtpKARNObjectRef& object) const;

    // A full update: all attributes, assets and tables, template sections, repeat areas and
    // attribute groups.
    static dtpUpdateOptions everything(bool forced);

    bool fAllAttr = false;
    bool fAllAsset = false;
    bool fAllTable = false;
    std::set<dtpAttribID> fAttributes;
    std::set<dtpAttribID> fAssets;
    std::set<dtpAttribID> fTables;
    bool fForced = false;
    bool fDontUpdateValue = false;
    bool fTemplateSection = false;
    bool fRepeatArea = false;
    bool fAttributeGroup = false;
    bool fTryTableContent = false;
    // Non-zero: frames are brought to their master version.
    std::int32_t fVersionChange = 0;
    bool fDisplayUpdateCount = true;
    dtpKARNObjectRef fObjectFilter;
    // A range is in force only when neither end is -1.
    std::int64_t fRangeStart = -1;
    std::int64_t fRangeEnd = -1;
};
