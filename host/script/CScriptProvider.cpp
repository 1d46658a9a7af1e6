/*
 * Answers reads of the host's built-in script members for a single target object. AccessProperty
 * checks the request and hands the property, the script class and the object to memberValue, which
 * fills a ScriptData that goes back through AppendReturnData. The helpers build lists of script
 * objects by walking the document model, or look up a name. Nothing is cached here, so each read
 * walks the model again.
 */
#include "host/script/CScriptProvider.h"

#include "host/core/InterfacePtr.h"
#include "host/db/Database.h"
#include "host/doc/DocAccess.h"
#include "host/doc/IDocument.h"
#include "host/doc/IPageList.h"
#include "host/doc/SpreadLayout.h"
#include "host/session/Application.h"
#include "host/session/Session.h"
#include "host/script/IScript.h"
#include "host/script/IScriptRequestData.h"
#include "host/script/ScriptObject.h"

#include <functional>

namespace {

// Adds nothing when the object yields no script, so a list may be shorter than the run of objects
// it was built from.
void appendScriptObject(ScriptListData& list, const UIDRef& object) {
    InterfacePtr<IScript> script(ScriptObjects::Query(object));
    if (script == nullptr) return;
    ScriptData data;
    data.SetObject(script);
    list.push_back(data);
}

// Every page item under the object, depth first in the model's order; on a page only those
// the page owns.
void collectPageItems(Database* db, UID parent, UID page, ScriptListData& list) {
    for (UID child : DocAccess::GetChildren(db, parent)) {
        if (DocAccess::IsPageItem(db, child)) {
            if (!page.IsValid() || SpreadLayout::GetOwnerPage(db, child) == page) appendScriptObject(list, UIDRef(db, child));
        }
        // The descent doesn't depend on the tests above: children of a node that isn't a page
        // item, or that belongs to another page, are still visited and judged on their own.
        collectPageItems(db, child, page, list);
    }
}

ScriptListData allPageItems(const UIDRef& object, ScriptID scriptClass) {
    ScriptListData list;
    Database* db = object.GetDataBase();
    if (scriptClass == kDocumentScriptClass) {
        // The default UID is what switches the page filter off, so items that no page owns are
        // listed too.
        for (UID spread : DocAccess::GetSpreads(db)) collectPageItems(db, spread, UID(), list);
    } else if (scriptClass == kPageScriptClass) {
        // The walk starts at the page's spread, not at the page, and the filter narrows it. With
        // pages A and B on a spread and one item owned by each, asking for A visits both items and
        // lists one.
        collectPageItems(db, DocAccess::GetSpreadOf(db, object.GetUID()), object.GetUID(), list);
    }
    return list;
}

PMString nameOf(const UIDRef& object, ScriptID scriptClass) {
    if (scriptClass == kDocumentScriptClass) {
        InterfacePtr<IDocument> document(object, IID_IDOCUMENT);
        if (document != nullptr) return document->GetName();
    } else if (scriptClass == kPageScriptClass) {
        InterfacePtr<IPageList> pages(DocAccess::GetDocument(object.GetDataBase()), IID_IPAGELIST);
        if (pages != nullptr) return pages->GetPageString(object.GetUID(), true);
    }
    // Reached for other classes and when the interface is missing; the read of the name still
    // succeeds, with empty text.
    return PMString(std::string_view(), false);
}

// The value of a host member for the one object, or false when the class has no such member.
bool memberValue(ScriptID property, ScriptID scriptClass, const UIDRef& object, ScriptData& value) {
    Session* session = Session::Current();
    if (property == kActiveDocumentProperty && scriptClass == kApplicationScriptClass) {
        Database* front = session != nullptr ? session->GetApplication().GetFrontDocument() : nullptr;
        // Without a session or front document the script is null, yet the member exists, so the
        // read succeeds with a null object instead of failing.
        InterfacePtr<IScript> script(front != nullptr ? ScriptObjects::Query(DocAccess::GetDocument(front)) : nullptr);
        value.SetObject(script);
        return true;
    }
    if (property == kDocumentsProperty && scriptClass == kApplicationScriptClass) {
        ScriptListData list;
        if (session != nullptr)
            for (Database* db : session->GetApplication().GetDocuments()) appendScriptObject(list, DocAccess::GetDocument(db));
        value.SetList(list);
        return true;
    }
    if (property == kPagesProperty && scriptClass == kDocumentScriptClass) {
        ScriptListData list;
        for (UID page : DocAccess::GetPages(object.GetDataBase())) appendScriptObject(list, UIDRef(object.GetDataBase(), page));
        value.SetList(list);
        return true;
    }
    if (property == kAllPageItemsProperty && (scriptClass == kDocumentScriptClass || scriptClass == kPageScriptClass)) {
        value.SetList(allPageItems(object, scriptClass));
        return true;
    }
    if (property == kIDProperty && scriptClass != kApplicationScriptClass) {
        value.SetReal(static_cast<double>(object.GetUID().Get()));
        return true;
    }
    if (property == kNameProperty && scriptClass != kApplicationScriptClass) {
        value.SetPMString(nameOf(object, scriptClass));
        return true;
    }
    return false;
}

}  // namespace

ErrorCode CScriptProvider::HandleMethod(ScriptID, IScriptRequestData*, IScript*) {
    return kFailure;
}

ErrorCode CScriptProvider::AccessProperty(ScriptID property, IScriptRequestData* data, IScript* target) {
    if (data == nullptr || target == nullptr) return kFailure;
    const std::vector<UIDRef> objects = target->GetObjectList();
    // A target that stands for no object or for several fails here, since the members are worked
    // out for one object.
    if (objects.size() != 1) return kFailure;
    ScriptData value;
    if (!memberValue(property, target->GetScriptClass(), objects.front(), value)) return kFailure;
    if (!data->IsPropertyGet()) return kFailure;
    return data->AppendReturnData(target, property, value);
}
