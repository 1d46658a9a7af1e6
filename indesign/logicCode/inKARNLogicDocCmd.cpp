/*
 * Answers questions about the host document that carries this interface, and makes small repairs
 * to it, by passing each call to a short-lived dtpDocument. documentOf finds the host document,
 * createDocument wraps it, and withDocument runs one call on the wrapper and returns its result by
 * value. Without a document the operations fall back to an empty value, except that
 * removeTransformations reports success. No command sequence is opened here.
 */
#include "indesign/logicCode/inKARNLogicDocCmd.h"

#include "generic/AttributeTransformation.h"
#include "generic/dbInterface/dtpObjectDetailRequest.h"
#include "generic/dtpFrameUpdateData.h"
#include "generic/dtpKARNPageItemDataHolder.h"
#include "generic/dtpLayerMap.h"
#include "generic/dtpLogFrontEnds.h"
#include "host/db/HostObjectUtils.h"
#include "host/doc/IDocument.h"
#include "indesign/logicCode/inKARNDocumentHelper.h"

namespace {

// Both createDocument overloads come through here, which is why the assertion carries their name.
// A carrier without IDocument gives a null UIDRef, which they turn into a null pointer.
UIDRef documentOf(const IPMUnknown& carrier) {
    InterfacePtr<IDocument> document(&carrier, IID_IDOCUMENT);
    if (!document) {
        dtpAssert::method(__FILE__, __LINE__, "createDocument", "doc");
        return UIDRef();
    }
    return GetUIDRef(document.get());
}

// Builds the document, calls, lets it go; the empty value without a document.
template <class Result, class Facade, class Call>
Result withDocument(Facade& facade, Call&& call) {
    // The wrapper dies on return, so Result must be a value that holds no reference into it.
    const auto document = facade.createDocument();
    // Result{} is false for bool and an empty container for the maps and vectors.
    if (document == nullptr) return Result{};
    return std::forward<Call>(call)(*document);
}

}  // namespace

// Each call gives a new wrapper with its own helper, so two calls share no wrapper state.
std::unique_ptr<dtpDocument> inKARNLogicDocCmd::createDocument() {
    const UIDRef document = documentOf(*this);
    if (document.IsNull()) return nullptr;
    return std::make_unique<dtpDocument>(new inKARNDocumentHelper(document));
}

// Lets const operations reach the document; the result allows only const calls on dtpDocument.
std::unique_ptr<const dtpDocument> inKARNLogicDocCmd::createDocument() const {
    const UIDRef document = documentOf(*this);
    if (document.IsNull()) return nullptr;
    return std::make_unique<const dtpDocument>(new inKARNDocumentHelper(document));
}

dtpLayerMap inKARNLogicDocCmd::getMountedLayerVersionData() {
    return withDocument<dtpLayerMap>(*this, [](dtpDocument& document) { return document.getMountedLayerVersionData(); });
}

// False means either that the layer refuses content or that there is no document; the caller
// cannot tell which.
bool inKARNLogicDocCmd::canUpdateLayer(const std::wstring& layerName) {
    return withDocument<bool>(*this,
                              [&](dtpDocument& document) { return document.canCreateOnLayer(layerName, false); });
}

IinKARNLogicDocCmd::FrameUpdateMap inKARNLogicDocCmd::getUpdateData(bool final) {
    return withDocument<FrameUpdateMap>(*this, [&](dtpDocument& document) { return document.getUpdateData(final); });
}

std::vector<dtpObjectDetailRequest> inKARNLogicDocCmd::getPlacedObjects() {
    return withDocument<std::vector<dtpObjectDetailRequest>>(
        *this, [](dtpDocument& document) { return document.getPlacedObjects(); });
}

std::map<std::wstring, std::set<std::wstring>> inKARNLogicDocCmd::getLayerVersionUsage() {
    // -1: every page.
    return withDocument<std::map<std::wstring, std::set<std::wstring>>>(
        *this, [](dtpDocument& document) { return document.getLayerVersionUsage(-1); });
}

std::map<dtpPageItemIDData, dtpKARNPageItemDataHolder> inKARNLogicDocCmd::getPageItemDataHolders() {
    return withDocument<std::map<dtpPageItemIDData, dtpKARNPageItemDataHolder>>(
        *this, [](dtpDocument& document) { return document.getPageItemDataHolders(); });
}

// False without a document, although no frame ID was then found to be wrong.
bool inKARNLogicDocCmd::ensureFrameIDs() {
    return withDocument<bool>(*this, [](dtpDocument& document) { return document.ensureUniqueFrameIDs(); });
}

// Without a document the holder keeps whatever the caller put in it.
void inKARNLogicDocCmd::getTemplateSizes(dtpKARNDocDataHolder& holder) const {
    if (const auto document = createDocument()) document->getTemplateSizes(holder);
}

// The set is handed on as given and is not cleared here, so pass an empty one to get only this
// document's findings.
void inKARNLogicDocCmd::findInvalidTransformations(std::set<AttributeTransformation>& transformations) const {
    if (const auto document = createDocument()) document->findInvalidTransformations(transformations);
}

bool inKARNLogicDocCmd::removeTransformations(const std::set<AttributeTransformation>& transformations) {
    // Nothing to remove from is nothing that failed.
    const auto document = createDocument();
    return document == nullptr || document->removeTransformations(transformations);
}
