/*
 * Translates between host objects and the program's own page items, XML elements and strings,
 * through static functions that keep no data between calls. Placing a new frame takes two of them
 * in order: getLayerUID finds or makes the document layer, then getPageItemCreateData turns that
 * layer and a rectangle into a parent and local coordinates. Host changes run either as a command
 * through processCommand or as a direct call whose code goes to chkSuccess. Both clear the host's
 * global error code on failure, so that it does not linger into the next operation.
 */
#include "indesign/logicCode/inKARNLogicUtils.h"

#include "generic/dtpLogFrontEnds.h"
#include "generic/dtpPageItemAsset.h"
#include "generic/dtpPageItemButton.h"
#include "generic/dtpPageItemIDData.h"
#include "generic/dtpPageItemMultiState.h"
#include "generic/dtpPageItemTable.h"
#include "generic/dtpPageItemText.h"
#include "generic/dtpXMLElement.h"
#include "host/cmd/CmdUtils.h"
#include "host/cmd/ErrorUtils.h"
#include "host/db/Database.h"
#include "host/db/HostObjectUtils.h"
#include "host/doc/IDocument.h"
#include "host/doc/IGeometry.h"
#include "host/doc/IHierarchy.h"
#include "host/doc/ILayerList.h"
#include "host/doc/ISpread.h"
#include "host/doc/ISpreadList.h"
#include "host/doc/ITransform.h"
#include "host/doc/LayerCmdData.h"
#include "host/doc/QueryUtils.h"
#include "host/text/IIDXMLElement.h"
#include "host/text/IXMLUtils.h"
#include "indesign/common/inKARNStringUtils.h"
#include "indesign/logicCode/inKARNPageItemAssetHelper.h"
#include "indesign/logicCode/inKARNPageItemButtonHelper.h"
#include "indesign/logicCode/inKARNPageItemGroupHelper.h"
#include "indesign/logicCode/inKARNPageItemMultiStateHelper.h"
#include "indesign/logicCode/inKARNPageItemHelper.h"
#include "indesign/logicCode/inKARNPageItemTableHelper.h"
#include "indesign/logicCode/inKARNPageItemTextHelper.h"
#include "indesign/logicCode/inKARNTablePageItemHelper.h"

#include <algorithm>
#include <map>
#include <utility>
#include <vector>

std::unique_ptr<dtpPageItem> inKARNLogicUtils::createPageItem(const UIDRef& item) {
    if (item.IsNull()) return nullptr;
    // This helper answers the questions about the kind and is then moved into the item of the
    // first kind that matches, so no test may use it after a move.
    auto helper = std::make_unique<inKARNPageItemHelper>(item);
    // The order decides: a text frame is always text, and buttons and multi-state objects
    // never become plain groups or graphic frames.
    if (helper->isTextItem())
        return std::make_unique<dtpPageItemText>(std::move(helper), std::make_unique<inKARNPageItemTextHelper>(item));
    if (helper->isMultiStateObject())
        return std::make_unique<dtpPageItemMultiState>(std::move(helper),
                                                       std::make_unique<inKARNPageItemGroupHelper>(item),
                                                       std::make_unique<inKARNPageItemMultiStateHelper>(item));
    if (helper->isButton())
        return std::make_unique<dtpPageItemButton>(std::move(helper), std::make_unique<inKARNPageItemGroupHelper>(item),
                                                   std::make_unique<inKARNPageItemButtonHelper>(item));
    if (helper->isAssetItem())
        return std::make_unique<dtpPageItemAsset>(std::move(helper), std::make_unique<inKARNPageItemAssetHelper>(item));
    if (helper->isGroupItem(0))
        return std::make_unique<dtpPageItemGroup>(std::move(helper), std::make_unique<inKARNPageItemGroupHelper>(item));
    // The table item takes two adapters of its own, so the helper used for the tests is not handed
    // on and ends with this call.
    if (helper->isTableItem())
        return std::make_unique<dtpPageItemTable>(std::make_unique<inKARNTablePageItemHelper>(item),
                                                  std::make_unique<inKARNPageItemTableHelper>(item));
    dtpLogMessage::error(__FILE__, __LINE__, __func__, "Don't know how to handle that item\n");
    return nullptr;
}

UIDRef inKARNLogicUtils::getUIDRef(const dtpPageItemIDData& identity) {
    // The reference is copied out, so the result does not depend on the identity staying alive.
    return identity.fReference != nullptr ? *identity.fReference : UIDRef::gNull;
}

void inKARNLogicUtils::assignElement(dtpXMLElement& target, const IIDXMLElement* element) {
    // Null leaves the target as it was, which is why makeElement gives a default element for null.
    if (element == nullptr) return;
    target.setElement(inKARNStringUtils::toStdWstring(element->GetTagString()), true);
    for (int32_t index = 0; index < element->GetAttributeCount(); ++index) {
        const WideString name = element->GetAttributeNameAt(index);
        target.setAttrValue(inKARNStringUtils::toStdWstring(name), inKARNStringUtils::toStdWstring(element->GetAttributeValue(name)));
    }
}

dtpXMLElement inKARNLogicUtils::makeElement(const IIDXMLElement* element) {
    dtpXMLElement result;
    assignElement(result, element);
    return result;
}

void inKARNLogicUtils::setElementAttributes(IIDXMLElement* element, const dtpXMLElement& source) {
    if (element == nullptr) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "pElem");
        return;
    }
    InterfacePtr<IXMLAttributeCommands> commands = QueryUtils<IXMLAttributeCommands>();
    if (!commands) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "xmlAttrUtils");
        return;
    }
    using Attribute = std::pair<std::wstring, std::wstring>;
    // A snapshot in the host's order, taken before any change. The map of kept values points into
    // its strings, so this vector must not change once that map is filled.
    std::vector<Attribute> present;
    // A negative count would become a huge size_t, so it is raised to 0 before the cast.
    present.reserve(static_cast<size_t>(std::max(element->GetAttributeCount(), 0)));
    for (int32_t index = 0; index < element->GetAttributeCount(); ++index) {
        const WideString name = element->GetAttributeNameAt(index);
        present.emplace_back(inKARNStringUtils::toStdWstring(name),
                             inKARNStringUtils::toStdWstring(element->GetAttributeValue(name)));
    }
    // The attributes end as the walk of deletes, sets and creates leaves them: those the source
    // keeps stay in place with its values, an attribute the source holds empty is deleted and
    // made again at the end, new ones follow in the source's order. Every change goes into one
    // command, and an element that already looks like that costs none.
    std::vector<XMLAttributeEdit> edits;
    // Names missing from this map but present in the source are those to create, including the
    // ones deleted first because their source value is empty.
    std::map<std::wstring, const std::wstring*> kept;  // by name, the value the element holds
    // Example: the host holds a=1, b=2, c=3 and the source a=1, b empty, d=4. Walking backwards
    // queues the deletion of c, then of b, and keeps a. The source loop then skips a and queues b
    // as empty and d=4, so the element ends as a, b, d.
    for (auto at = present.rbegin(); at != present.rend(); ++at) {
        const auto held = source.attributes.find(at->first);
        if (held == source.attributes.end() || held->second.empty())
            edits.push_back({inKARNStringUtils::toWideString(at->first), std::nullopt});
        else
            kept.emplace(at->first, &at->second);
    }
    // The attribute list as it will stand after the edits, built alongside them: first the kept
    // names in the host's order with the source's values, then the added ones.
    std::vector<Attribute> wanted;
    for (const Attribute& attribute : present) {
        if (kept.count(attribute.first) > 0) wanted.emplace_back(attribute.first, source.attributes.at(attribute.first));
    }
    for (const auto& [key, value] : source.attributes) {
        const auto stays = kept.find(key);
        if (stays == kept.end()) {
            wanted.emplace_back(key, value);
        } else if (*stays->second == value) {
            // Neither an edit nor an entry is needed here, because the loop over the snapshot has
            // already put this attribute into the wanted list.
            continue;
        }
        edits.push_back({inKARNStringUtils::toWideString(key), inKARNStringUtils::toWideString(value)});
    }
    // The end state is compared, not the edit list. With a=1 and an empty b last on both sides,
    // the edits would delete b and make it again, yet the result equals what is there, so no
    // command is run. Past this point at least one edit exists, because an empty edit list means
    // every attribute was kept with its value.
    if (wanted == present) return;

    const XMLReference reference = element->GetXMLReference();
    // An attribute that is deleted and made again counts as two edits and therefore goes this way,
    // in the order queued: deletions come before sets and creations.
    if (edits.size() > 1) {
        chkSuccess(commands->ChangeAttributes(reference, edits), "ChangeAttributes %d\n");
        return;
    }
    // A single change keeps the host's own command for it, and its report.
    const XMLAttributeEdit& edit = edits.front();
    // An edit without a value means deletion; an empty string is a value and sets or creates the
    // attribute.
    if (!edit.value) {
        chkSuccess(commands->DeleteAttribute(reference, edit.name), "DeleteAttribute %d\n");
    } else if (element->HasAttribute(edit.name)) {
        chkSuccess(commands->SetAttributeValue(reference, edit.name, *edit.value), "SetAttributeValue %d\n");
    } else {
        chkSuccess(commands->CreateAttribute(reference, edit.name, *edit.value), "CreateAttribute %d\n");
    }
}

UIDRef inKARNLogicUtils::getDocumentUIDRef(const UIDRef& item) {
    Database* database = item.GetDataBase();
    if (database == nullptr) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "database");
        return UIDRef::gNull;
    }
    // The document is the root object of its database, so any item in the database leads to it
    // without a climb through its parents.
    const UID root = database->GetRootUID();
    return root.IsValid() ? UIDRef(database, root) : UIDRef::gNull;
}

UIDRef inKARNLogicUtils::getDocumentUIDRef(const IPMUnknown* object) {
    return getDocumentUIDRef(UIDRef(GetDataBase(object), GetUID(object)));
}

InterfacePtr<IDocument> inKARNLogicUtils::queryDocument(const UIDRef& item) {
    const UIDRef document = getDocumentUIDRef(item);
    if (document.IsNull()) return InterfacePtr<IDocument>();
    return Query<IDocument>(document);
}

InterfacePtr<IDocument> inKARNLogicUtils::queryDocument(const IPMUnknown* object) {
    return queryDocument(UIDRef(GetDataBase(object), GetUID(object)));
}

UID inKARNLogicUtils::getLayerUID(const UIDRef& document, const std::wstring& name, bool create) {
    InterfacePtr<ILayerList> layers = Query<ILayerList>(document);
    if (!layers) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "layerList");
        return kInvalidUID;
    }
    const PMString hostName = inKARNStringUtils::toPMString(name);
    const UID found = layers->FindLayer(hostName);
    // An existing layer is returned as it is, even when hidden or locked; only a new one gets the
    // settings below.
    if (found.IsValid() || !create) return found;
    InterfacePtr<ICommand> command(CmdUtils::CreateCommand(kNewLayerCmdBoss));
    if (!command) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "newLayerCmd");
        return kInvalidUID;
    }
    InterfacePtr<INewLayerCmdData> data = QueryOn<INewLayerCmdData>(command);
    if (!data) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "newLayerData");
        return kInvalidUID;
    }
    NewLayerCmdData settings;
    settings.layerList = document;
    settings.name = hostName;
    settings.visible = true;
    settings.locked = false;
    data->Set(settings);
    if (!processCommand(command)) return kInvalidUID;
    // The command hands back no UID here, so the new layer is looked up by the same name.
    return layers->FindLayer(hostName);
}

bool inKARNLogicUtils::getPageItemCreateData(UIDRef& parent, PMRect& rect, UID documentLayer,
                                             const UIDRef& document) {
    InterfacePtr<ISpreadList> spreads = Query<ISpreadList>(document);
    if (!spreads) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "spreadList");
        return false;
    }
    constexpr double kTolerance = 1e-8;
    Database* database = document.GetDataBase();
    // The first spread in list order that holds the corner wins. A missing host object on an
    // earlier spread ends the whole search instead of moving on to the next one.
    for (int32_t index = 0; index < spreads->GetSpreadCount(); ++index) {
        const UIDRef spreadRef(database, spreads->GetNthSpreadUID(index));
        InterfacePtr<IGeometry> geometry = Query<IGeometry>(spreadRef);
        InterfacePtr<ITransform> transform = Query<ITransform>(spreadRef);
        if (!geometry || !transform) {
            dtpAssert::method(__FILE__, __LINE__, __func__, "nthSpreadGeom");
            return false;
        }
        // The corner is given in pasteboard coordinates, so the spread's own box is brought there
        // before the two are compared.
        const PMMatrix toPasteboard = transform->GetInnerToPasteboardMatrix();
        const PMRect bounds = toPasteboard.TransformBounds(geometry->GetPathBoundingBox());
        // Only the top-left corner decides.
        if (rect.Left() < bounds.Left() - kTolerance || rect.Left() > bounds.Right() + kTolerance ||
            rect.Top() < bounds.Top() - kTolerance || rect.Top() > bounds.Bottom() + kTolerance)
            continue;
        InterfacePtr<ISpread> spread = Query<ISpread>(spreadRef);
        if (!spread) {
            dtpAssert::method(__FILE__, __LINE__, __func__, "spread");
            return false;
        }
        // A page item hangs below the spread's own layer, not the document layer, so the document
        // layer is mapped to its counterpart on this spread.
        const UID spreadLayer = spread->GetSpreadLayerUID(documentLayer);
        if (!spreadLayer.IsValid()) {
            dtpAssert::method(__FILE__, __LINE__, __func__, "spreadLayer");
            return false;
        }
        PMMatrix toInner;
        toPasteboard.Invert(&toInner);
        // The outputs are written only after every check has passed, which keeps both unchanged on
        // each false return.
        parent = UIDRef(database, spreadLayer);
        rect = toInner.TransformBounds(rect);
        return true;
    }
    return false;
}

UIDRef inKARNLogicUtils::getSplineItem(const UIDRef& item) {
    Database* database = item.GetDataBase();
    if (database == nullptr) return UIDRef::gNull;
    UID current = item.GetUID();
    // The climb starts at the item itself, so a spline item yields itself. It ends without a
    // result at an invalid parent or at an object without a hierarchy.
    while (current.IsValid()) {
        if (database->GetClass(current) == kSplineItemClass) return UIDRef(database, current);
        InterfacePtr<IHierarchy> hierarchy = Query<IHierarchy>(database, current);
        if (!hierarchy) break;
        current = hierarchy->GetParentUID();
    }
    return UIDRef::gNull;
}

bool inKARNLogicUtils::processCommand(InterfacePtr<ICommand> command) {
    const ErrorCode result = CmdUtils::ProcessCommand(command);
    if (result == kSuccess) return true;
    const ErrorCode global = ErrorUtils::GetGlobalErrorCode();
    // The global code is preferred when set; otherwise the command's own result is reported, so
    // the report never shows success.
    const ErrorCode code = global != kSuccess ? global : result;
    // The text has to be read before the reset below, which clears the error it belongs to.
    const std::string text = ErrorUtils::GetGlobalErrorString().GetPlatformString();
    ErrorUtils::ResetGlobalErrorCode();
    dtpReportError::method(__FILE__, __LINE__, __func__, "Process Command failed (%d : %s)\n", static_cast<int>(code),
                           text.c_str());
    return false;
}

bool inKARNLogicUtils::chkSuccess(int32_t code, const char* format) {
    if (code == kSuccess) return true;
    ErrorUtils::ResetGlobalErrorCode();
    // The format receives the code as its single int argument, so it needs exactly one matching
    // placeholder such as %d.
    dtpReportError::method(__FILE__, __LINE__, __func__, format, static_cast<int>(code));
    return false;
}
