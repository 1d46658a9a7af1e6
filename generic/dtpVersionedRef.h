#pragma once

// A reference tag with a version dimension: the server context it was placed in, its
// workspace, and the server version (a market or language version) it belongs to with that
// version's context. Kept as four keys of the tag element; also built from a frame's
// page-item data to carry the frame's version dimension without a story tag.

#include "generic/dtpContextID.h"
#include "generic/dtpRef.h"
#include "generic/dtpWorkspaceID.h"
#include "generic/dtpXMLElement.h"

#include <string>

class dtpKARNPageItemDataHolder;
class dtpPlaceData;

class dtpVersionedRef : public dtpRef {
public:
    static const std::wstring TEMPLATECNTEXT_KEY;  // "C"
    static const std::wstring VERSIONOBJ_KEY;      // "VO"

    explicit dtpVersionedRef(dtpRef* parent = nullptr);
    explicit dtpVersionedRef(const dtpXMLElement& element, dtpRef* parent = nullptr);
    // The request's fail text and delete counts, its context as template context, and its
    // version with the version's workspace and context.
    dtpVersionedRef(const dtpPlaceData& place, dtpRef* parent);
    // Without parent, from a frame's page-item data.
    explicit dtpVersionedRef(const dtpKARNPageItemDataHolder& data);
    ~dtpVersionedRef() override = default;
    dtpVersionedRef(const dtpVersionedRef&) = default;
    dtpVersionedRef& operator=(const dtpVersionedRef&) = default;

    // Nothing stands around the content kept in "DELT".
    std::wstring getOpenTagText() override;
    std::wstring getCloseTagText() override;
    // The base request, for the template context and the tag's version.
    dtpPlaceData getAsDtpPlaceData() override;
    // "C" when set, else the version context.
    dtpContextID getContextID() const override;
    // "VC" when present, else "C".
    dtpContextID getVersionContextID() const override;
    // Each writes its key only for a non-empty value that differs from the current one, and
    // says whether it wrote; none erases a key.
    bool setTemplateContextID(const dtpContextID& context) override;
    bool setVersionContextID(const dtpContextID& context) override;
    // "W"; for a tag of a version without one, the main workspace.
    dtpWorkspaceID getWorkspaceID() const override;
    bool setWorkspaceID(const dtpWorkspaceID& workspace) override;
    std::wstring getVersionObjectID() const override;
    bool setVersionObjectID(const std::wstring& versionObject) override;
    // Version object, workspace and context all known.
    bool isValid() const override;
    virtual dtpContextID getTemplateContextID() const;

    using dtpRef::getContextID;
    using dtpRef::getWorkspaceID;

    // Takes over the other element's "C", "W", "VO" and "VC"; a key it lacks is erased here.
    void copyKARNDimension(const dtpXMLElement& other);
    // Both elements carry the same "C", "W", "VO" and "VC" (a key missing counts as empty).
    static bool hasSameKARNDimension(const dtpXMLElement& one, const dtpXMLElement& other);

    const dtpXMLElement& getElement() const { return *this; }
};
