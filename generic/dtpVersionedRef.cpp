/*
 * Stores a tag's version dimension as attributes of its own element and reads it back with
 * fallbacks: the two contexts stand in for each other, and a missing workspace becomes the main
 * one once a version object is set. The setters compare against current values before writing, and
 * for the workspace that value includes the fallback, so the order of calls affects which keys get
 * written. Copying and comparing dimensions use the raw attributes instead, without fallbacks.
 */
#include "generic/dtpVersionedRef.h"

#include "generic/dbInterface/dtpDBInterface.h"
#include "generic/dbInterface/dtpVersionInterface.h"
#include "generic/dtpKARNPageItemDataHolder.h"
#include "generic/dtpPlaceData.h"

#include <array>

const std::wstring dtpVersionedRef::TEMPLATECNTEXT_KEY = L"C";
const std::wstring dtpVersionedRef::VERSIONOBJ_KEY = L"VO";

namespace {
const std::wstring WORKSPACE_KEY = L"W";
const std::wstring VERSIONCNTEXT_KEY = L"VC";

// Holds addresses, so building the table does not read the strings themselves. Copying and
// comparing both loop over it, which keeps them on the same set of keys.
const std::array<const std::wstring*, 4>& dimensionKeys() {
    static const std::array<const std::wstring*, 4> keys = {&dtpVersionedRef::TEMPLATECNTEXT_KEY, &WORKSPACE_KEY,
                                                            &dtpVersionedRef::VERSIONOBJ_KEY, &VERSIONCNTEXT_KEY};
    return keys;
}
}  // namespace

dtpVersionedRef::dtpVersionedRef(dtpRef* parent) : dtpRef(parent) {}

dtpVersionedRef::dtpVersionedRef(const dtpXMLElement& element, dtpRef* parent) : dtpRef(element, parent) {}

dtpVersionedRef::dtpVersionedRef(const dtpPlaceData& place, dtpRef* parent) : dtpRef(place, parent) {
    if (!place.context.empty()) setTemplateContextID(place.context);
    const dtpVersionDetail& version = place.versionDetail;
    if (!version.versionID.empty()) {
        // The version object goes first because setWorkspaceID compares with getWorkspaceID, which
        // answers the main workspace once "VO" is set. With "W" absent, a main workspace is then
        // left unwritten; in the reverse order it would be written out.
        setVersionObjectID(version.versionID);
        setWorkspaceID(version.workspace);
        setVersionContextID(version.context);
    }
}

dtpVersionedRef::dtpVersionedRef(const dtpKARNPageItemDataHolder& data) : dtpRef(nullptr) {
    const std::wstring master = data.getMasterVersionObjectID();
    if (!master.empty() && master != getVersionObjectID()) setAttrValue(VERSIONOBJ_KEY, master);
    setWorkspaceID(data.getWorkspaceID());
    setTemplateContextID(data.templateContext);
    setVersionContextID(data.masterVersionContext);
}

std::wstring dtpVersionedRef::getOpenTagText() {
    return std::wstring();
}

std::wstring dtpVersionedRef::getCloseTagText() {
    return std::wstring();
}

dtpPlaceData dtpVersionedRef::getAsDtpPlaceData() {
    dtpPlaceData place = dtpRef::getAsDtpPlaceData();
    // Passes "C" alone, without the fallback to the version context that getContextID makes.
    place.init(getTemplateContextID());
    place.init(dtpVersionInterface::it()->getVersionDetail(getVersionObjectID()));
    return place;
}

// With only "VC" set, both context getters answer it; with only "C" set, both answer that. They
// cannot call each other endlessly, since getVersionContextID reads the keys directly.
dtpContextID dtpVersionedRef::getContextID() const {
    const dtpContextID templateContext = getTemplateContextID();
    return templateContext.empty() ? getVersionContextID() : templateContext;
}

dtpContextID dtpVersionedRef::getVersionContextID() const {
    // Tests for presence, not content: a "VC" that is there but empty hides "C".
    if (hasAttrKey(VERSIONCNTEXT_KEY)) return getContextID(VERSIONCNTEXT_KEY);
    return getContextID(TEMPLATECNTEXT_KEY);
}

dtpWorkspaceID dtpVersionedRef::getWorkspaceID() const {
    const dtpWorkspaceID workspace = getWorkspaceID(WORKSPACE_KEY);
    if (workspace.empty() && !getVersionObjectID().empty()) return dtpDBInterface::getMainWorkspaceID();
    return workspace;
}

std::wstring dtpVersionedRef::getVersionObjectID() const {
    return getAttrValue(VERSIONOBJ_KEY);
}

// Since getWorkspaceID falls back to the main workspace when a version object is set, a missing
// "W" alone does not make the tag invalid.
bool dtpVersionedRef::isValid() const {
    return !getVersionObjectID().empty() && !getWorkspaceID().empty() && !getContextID().empty();
}

dtpContextID dtpVersionedRef::getTemplateContextID() const {
    return getContextID(TEMPLATECNTEXT_KEY);
}

bool dtpVersionedRef::setTemplateContextID(const dtpContextID& context) {
    if (context.empty() || context.id == getTemplateContextID().id) return false;
    setAttrValue(TEMPLATECNTEXT_KEY, context);
    return true;
}

bool dtpVersionedRef::setVersionContextID(const dtpContextID& context) {
    // Compares with "VC" itself rather than getVersionContextID, so a context equal to "C" is
    // still written when "VC" is absent and stays put if "C" changes later.
    if (context.empty() || context.id == getContextID(VERSIONCNTEXT_KEY).id) return false;
    setAttrValue(VERSIONCNTEXT_KEY, context);
    return true;
}

bool dtpVersionedRef::setWorkspaceID(const dtpWorkspaceID& workspace) {
    if (workspace.empty() || workspace.id == getWorkspaceID().id) return false;
    setAttrValue(WORKSPACE_KEY, workspace);
    return true;
}

bool dtpVersionedRef::setVersionObjectID(const std::wstring& versionObject) {
    if (versionObject.empty() || versionObject == getVersionObjectID()) return false;
    setAttrValue(VERSIONOBJ_KEY, versionObject);
    return true;
}

void dtpVersionedRef::copyKARNDimension(const dtpXMLElement& other) {
    for (const std::wstring* key : dimensionKeys()) setAttrValue(*key, other.getAttrValue(*key));
}

// Raw values decide: a tag without "W" differs from one that names the main workspace, even where
// getWorkspaceID answers the same for both.
bool dtpVersionedRef::hasSameKARNDimension(const dtpXMLElement& one, const dtpXMLElement& other) {
    for (const std::wstring* key : dimensionKeys()) {
        if (one.getAttrValue(*key) != other.getAttrValue(*key)) return false;
    }
    return true;
}
