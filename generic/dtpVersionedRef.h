#pragma once

// The version dimension of a placed value: the server context it was placed in, its
// workspace, and the server version (a market or language version) it belongs to with that
// version's context. Kept as four keys of a tag element; also built from a frame's
// page-item data to carry the frame's version dimension.

#include "generic/dtpContextID.h"
#include "generic/dtpWorkspaceID.h"
#include "generic/dtpXMLElement.h"

#include <string>

class dtpKARNPageItemDataHolder;

class dtpVersionedRef {
public:
    static const std::wstring TEMPLATECNTEXT_KEY;  // "C"
    static const std::wstring VERSIONOBJ_KEY;      // "VO"

    dtpVersionedRef() = default;
    explicit dtpVersionedRef(const dtpXMLElement& element) : fElement(element) {}
    // Without parent, from a frame's page-item data.
    explicit dtpVersionedRef(const dtpKARNPageItemDataHolder& data);
    virtual ~dtpVersionedRef() = default;
    dtpVersionedRef(const dtpVersionedRef&) = default;
    dtpVersionedRef& operator=(const dtpVersionedRef&) = default;

    // "C" when set, else the version context.
    virtual dtpContextID getContextID() const;
    // "VC" when present, else "C".
    virtual dtpContextID getVersionContextID() const;
    // "W"; for a value of a version without one, the main workspace.
    virtual dtpWorkspaceID getWorkspaceID() const;
    virtual std::wstring getVersionObjectID() const;
    virtual dtpContextID getTemplateContextID() const;

    // Each writes its key only for a non-empty value that differs from the current one, and
    // says whether it wrote; none erases a key.
    virtual bool setTemplateContextID(const dtpContextID& context);
    virtual bool setVersionContextID(const dtpContextID& context);
    virtual bool setWorkspaceID(const dtpWorkspaceID& workspace);
    virtual bool setVersionObjectID(const std::wstring& versionObject);

    const dtpXMLElement& getElement() const { return fElement; }

private:
    dtpXMLElement fElement;
};
