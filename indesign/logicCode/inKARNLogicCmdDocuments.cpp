// The facade's operations that open or make documents: server documents and documents from
// page plans. Each leaves its document open in the host and answers its reference.

#include "indesign/logicCode/inKARNLogicCmd.h"

#include "generic/dbInterface/dtpObjectDetail.h"
#include "generic/dtpDocument.h"
#include "generic/dtpKARNObjectRef.h"
#include "generic/placeHandling/dtpFlatPlanHandler.h"
#include "generic/placeHandling/dtpVariantFlatPlanHandler.h"
#include "host/core/PMString.h"
#include "indesign/logicCode/inKARNCommandSequence.h"
#include "indesign/logicCode/inKARNDocumentHelper.h"
#include "indesign/logicCode/inKARNLogicFailureCollection.h"

#include <functional>
#include <memory>
#include <string_view>

namespace {

constexpr std::string_view kCreateDocFromPlanSequenceKey = "0xa7a00kKARNLogicCreateDocFromPlanCmdKey";

UIDRef documentOf(const dtpDocumentHelper* helper) {
    const auto* hostHelper = dynamic_cast<const inKARNDocumentHelper*>(helper);
    return hostHelper != nullptr ? hostHelper->getDocumentUIDRef() : UIDRef();
}

// The document the call makes, inside one abortable sequence that stays only when there is
// one; the helper goes, the host document stays open.
UIDRef createInSequence(const std::function<dtpDocumentHelper*()>& create) {
    inKARNLogicFailureCollection& failures = inKARNLogicFailureCollection::it();
    const inKARNLogicFailureCollection::Mark before = failures.mark();
    inKARNCommandSequence sequence(PMString(kCreateDocFromPlanSequenceKey, true), true);
    std::unique_ptr<dtpDocumentHelper> helper(create());
    const UIDRef document = documentOf(helper.get());
    if (document.IsNull()) return UIDRef();
    // A failed call of the action that stands (its request was not asked again and answered)
    // leaves no document of the plan.
    if (failures.failedSoFar()) {
        dtpDocument(helper.release()).close(true);
        return UIDRef();
    }
    sequence.normalEnd();
    // A document made is the plan's page in full: a cell that had nothing to place for its
    // variant was no failure of it.
    failures.completedSince(before);
    return document;
}

// Opens through a document over a helper that holds no document yet; the helper then
// points at what was opened.
UIDRef openWith(const std::function<void(dtpDocument&)>& open) {
    dtpDocument document(new inKARNDocumentHelper(UIDRef()));
    open(document);
    return documentOf(document.getDocumentHelper());
}

}  // namespace

UIDRef inKARNLogicCmd::createDocFromPlan(const dtpObjectDetail& plan, const dtpContextID& context,
                                         const dtpWorkspaceID& workspace) {
    return createInSequence(
        [&] { return dtpFlatPlanHandler::createDocFromPlan(plan, context, workspace, L".indd"); });
}

UIDRef inKARNLogicCmd::createDocForVariant(const dtpObjectDetail& plan, const std::wstring& variant) {
    return createInSequence([&] { return dtpVariantFlatPlanHandler(plan, variant).createDoc(); });
}

UIDRef inKARNLogicCmd::openDBDocumentForActualPage(const dtpObjectDetail& actualPage) {
    return openWith([&](dtpDocument& document) { document.openDBDocumentForActualPage(actualPage); });
}

UIDRef inKARNLogicCmd::openDBDocument(const dtpKARNObjectRef& object, const dtpContextID& context) {
    return openWith([&](dtpDocument& document) { document.openDBDocument(object, context); });
}
