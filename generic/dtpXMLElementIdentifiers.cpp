// The members of dtpXMLElement that store server identifiers as attribute texts.

#include "generic/dtpAttribID.h"
#include "generic/dtpContextID.h"
#include "generic/dtpKARNObjectRef.h"
#include "generic/dtpLogFrontEnds.h"
#include "generic/dtpWorkspaceID.h"
#include "generic/dtpXMLElement.h"

// Maps between server identifiers and the texts of XML attributes, so that callers work with typed
// ids while other overloads of setAttrValue and getAttrValue handle the plain values. An object
// reference takes two attributes, id and type, written and read back with the same pair of keys.
// The getters for contexts, workspaces and object references come in two shapes: one fills an
// object of the caller, the other returns a new one. The last getter puts a whole attribute id
// together from several attributes and treats some empty ones specially.
DTP_LOG_AS_PART_OF("dtpXMLElement.cpp");

void dtpXMLElement::setAttrValue(const std::wstring& key, const dtpDB_ID& value) {
    setAttrValue(key, value.id);
}

void dtpXMLElement::setAttrValue(const std::wstring& idKey, const std::wstring& typeKey,
                                 const dtpKARNObjectRef& value) {
    setAttrValue(idKey, value.objectID);
    setAttrValue(typeKey, value.objectTypeID);
}

void dtpXMLElement::getContextID(const std::wstring& key, dtpContextID& value) const {
    // Assigned without asking whether the attribute exists, so the id the caller had in value does
    // not survive the call; its other members are not touched.
    value.id = getAttrValue(key);
}

dtpContextID dtpXMLElement::getContextID(const std::wstring& key) const {
    return dtpContextID(getAttrValue(key));
}

void dtpXMLElement::getWorkspaceID(const std::wstring& key, dtpWorkspaceID& value) const {
    value.id = getAttrValue(key);
}

dtpWorkspaceID dtpXMLElement::getWorkspaceID(const std::wstring& key) const {
    return dtpWorkspaceID(getAttrValue(key));
}

void dtpXMLElement::getOverrideWorkspaceID(const std::wstring& key, dtpWorkspaceID& value) const {
    getWorkspaceID(key, value);
}

void dtpXMLElement::getKARNObjectRef(const std::wstring& idKey, const std::wstring& typeKey,
                                     dtpKARNObjectRef& value) const {
    value.objectID = getAttrValue(idKey);
    value.objectTypeID = getAttrValue(typeKey);
}

dtpKARNObjectRef dtpXMLElement::getKARNObjectRef(const std::wstring& idKey, const std::wstring& typeKey) const {
    return dtpKARNObjectRef(getAttrValue(idKey), getAttrValue(typeKey));
}

dtpAttribID dtpXMLElement::getAttribID(const std::wstring& key) const {
    return dtpAttribID(getAttrValue(key));
}

dtpAttribID dtpXMLElement::getPageItemDataHolderAttribID(const std::wstring& idKey,
                                                         const std::wstring& priceNumberKey,
                                                         const std::wstring& transformationKey,
                                                         const std::wstring& sourceRefKey,
                                                         const std::wstring& nodeFilterKey) const {
    // Preset, so that the id is built with price number 0 if the read below sets nothing.
    int priceNumber = 0;
    getAttrValue(priceNumberKey, priceNumber);
    dtpAttribID attribID(getAttrValue(idKey), priceNumber, dtpTransformation::ID(getAttrValue(transformationKey)));
    const std::wstring& sourceRefID = getAttrValue(sourceRefKey);
    // An empty source reference leaves the one the constructor gave attribID. The node filter is
    // read after this step because it is written into the same sourceRef member that setSourceRef
    // deals with.
    if (!sourceRefID.empty()) attribID.setSourceRef(sourceRefID, L"");
    // An unnamed key is no node filter, even when an attribute of an empty name exists.
    if (!nodeFilterKey.empty()) getNodeFilterAttrValue(nodeFilterKey, attribID.sourceRef.nodeFilter);
    return attribID;
}
