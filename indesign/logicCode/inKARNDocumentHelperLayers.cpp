/*
 * Reads and changes a document's layers through host commands. Listing, showing and keeping share
 * one walk over the layer list, in which a callback sees each user layer and steers the index.
 * Changes go through small wrappers that build a command, fill its data and item list, and process
 * it. Their return value says whether the command could be built, and a separate flag says whether
 * it succeeded. The template mapping first takes a snapshot of layers by name, then renames,
 * copies or empties template layers while updating that snapshot, and deletes unwanted layers
 * last.
 */
#include "indesign/logicCode/inKARNDocumentHelper.h"
// The document's user layers: listing, showing and hiding, keeping, creating, and turning a
// template's layers into the layers of one version.

#include "generic/dtpLogFrontEnds.h"
#include "host/cmd/CmdUtils.h"
#include "host/cmd/CommandIDs.h"
#include "host/cmd/ICommand.h"
#include "host/cmd/IStringData.h"
#include "host/doc/DocQuery.h"
#include "host/doc/GenericCmdData.h"
#include "host/doc/IDocumentLayer.h"
#include "host/doc/IHierarchy.h"
#include "host/doc/ILayerList.h"
#include "host/doc/IMasterSpreadList.h"
#include "host/doc/ISpread.h"
#include "host/doc/ISpreadList.h"
#include "host/doc/LayerCmdData.h"
#include "host/session/LocaleSetting.h"
#include "indesign/common/inKARNStringUtils.h"
#include "indesign/logicCode/inKARNLogicUtils.h"

DTP_LOG_AS_PART_OF("inKARNDocumentHelper.cpp");

namespace {

std::wstring layerName(const IDocumentLayer* layer) {
    return inKARNStringUtils::toStdWstring(layer->GetName(), false);
}

// Visits the user layers in list order; the visitor answers how many list entries to step
// on (0 when the layer it was given has left the list). False when a host object was
// missing, after reporting it.
template <class Visit>
bool walkUserLayers(const UIDRef& document, const char* function, Visit&& visit) {
    // The count is read again on every pass because the visitor may delete layers. With layers A,
    // B, C and a visitor that deletes B at index 1 and answers 0, C is then read at index 1 and
    // the loop ends at the new count of 2.
    InterfacePtr<ILayerList> layers = Query<ILayerList>(document);
    if (!layers) {
        dtpAssert::method(__FILE__, __LINE__, function, "layerList");
        return false;
    }
    for (int32_t index = 0; index < layers->GetCount();) {
        const UIDRef layerRef(document.GetDataBase(), layers->GetNthLayerUID(index));
        InterfacePtr<IDocumentLayer> layer = Query<IDocumentLayer>(layerRef);
        if (!layer) {
            dtpAssert::method(__FILE__, __LINE__, function, "docLayer");
            return false;
        }
        // Layers that are not user layers are stepped over without calling the visitor, so no
        // caller lists, hides or deletes them.
        if (!layer->IsUserLayer()) {
            ++index;
            continue;
        }
        const int step = visit(layerRef, layer.get());
        // A negative answer stops the walk at once and also yields false; visitors use it when a
        // command could not be built.
        if (step < 0) return false;
        index += step;
    }
    return true;
}

// Returns a null pointer after reporting, so callers only need to test the result and leave. The
// function name is passed in to make the report name the caller instead of this helper.
InterfacePtr<ICommand> createCommand(ClassID cls, const char* function, const char* missing) {
    InterfacePtr<ICommand> command(CmdUtils::CreateCommand(cls));
    if (!command) dtpAssert::method(__FILE__, __LINE__, function, missing);
    return command;
}

// The show-hide-layer command on one layer; false when the command or its data is missing.
bool showLayer(const UIDRef& layer, bool visible, const char* function, bool& processed) {
    // The return value covers only building the command; whether the host carried it out is in
    // processed, which stays untouched when false is returned.
    InterfacePtr<ICommand> command = createCommand(kShowHideLayerCmdBoss, function, "showHideLayerCmd");
    if (!command) return false;
    InterfacePtr<IBoolData> data = QueryOn<IBoolData>(command.get());
    if (!data) {
        dtpAssert::method(__FILE__, __LINE__, function, "showHideData");
        return false;
    }
    data->Set(visible);
    command->SetItemList(UIDList(layer));
    processed = inKARNLogicUtils::processCommand(command);
    return true;
}

// The delete-layer command on one layer; false when the command is missing.
bool deleteLayer(const UIDRef& layer, const char* function, bool& deleted) {
    // A failed deletion is reported here but still returns true with deleted set to false, so a
    // caller can carry on with the next layer. False means no command was available.
    InterfacePtr<ICommand> command = createCommand(kDeleteLayerCmdBoss, function, "layerCmd");
    if (!command) return false;
    command->SetItemList(UIDList(layer));
    deleted = inKARNLogicUtils::processCommand(command);
    if (!deleted) dtpReportError::method(__FILE__, __LINE__, function, "Failed to delete layers\n");
    return true;
}

// A new user layer of that name on the document whose layer list is given.
UID createLayer(const UIDRef& layerList, const std::wstring& name) {
    // Returns kInvalidUID on every failure, so callers test the UID alone. The new layer starts
    // visible and unlocked.
    InterfacePtr<ICommand> command = createCommand(kNewLayerCmdBoss, __func__, "layerCmd");
    if (!command) return kInvalidUID;
    InterfacePtr<INewLayerCmdData> data = QueryOn<INewLayerCmdData>(command.get());
    if (!data) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "layerData");
        return kInvalidUID;
    }
    NewLayerCmdData settings;
    settings.layerList = layerList;
    settings.name = inKARNStringUtils::toPMString(name);
    settings.visible = true;
    settings.locked = false;
    data->Set(settings);
    // The new layer's UID is read from the command's item list after processing; anything other
    // than exactly one item counts as failure.
    if (inKARNLogicUtils::processCommand(command) && command->GetItemList().Length() == 1)
        return command->GetItemList().At(0);
    dtpReportError::method(__FILE__, __LINE__, __func__, "Failed to create layer\n");
    return kInvalidUID;
}

// The top-level items of the layer on every spread and master spread.
UIDList itemsOfLayer(const UIDRef& document, UID layer) {
    // Items hang below a separate spread layer on each spread, so the document layer's UID is
    // translated spread by spread. Only direct children are collected; nested items stay inside
    // their parents. A missing spread list, spread or hierarchy adds nothing, so the result may be
    // empty.
    UIDList items(document.GetDataBase());
    std::vector<UID> spreads;
    if (InterfacePtr<ISpreadList> list = Query<ISpreadList>(document)) spreads = list->GetSpreads();
    if (InterfacePtr<IMasterSpreadList> masters = Query<IMasterSpreadList>(document)) {
        const std::vector<UID> more = masters->GetMasterSpreads();
        spreads.insert(spreads.end(), more.begin(), more.end());
    }
    for (UID spreadUID : spreads) {
        InterfacePtr<ISpread> spread = Query<ISpread>(document.GetDataBase(), spreadUID);
        const UID spreadLayer = spread ? spread->GetSpreadLayerUID(layer) : kInvalidUID;
        InterfacePtr<IHierarchy> hierarchy =
            spreadLayer.IsValid() ? Query<IHierarchy>(document.GetDataBase(), spreadLayer) : InterfacePtr<IHierarchy>();
        if (!hierarchy) continue;
        for (UID item : hierarchy->GetChildren()) items.Append(item);
    }
    return items;
}

}  // namespace

void inKARNDocumentHelper::setVisibleLayers(const std::set<std::wstring>& names) {
    walkUserLayers(fDocument, __func__, [&](const UIDRef& layerRef, IDocumentLayer* layer) {
        const bool in = names.count(layerName(layer)) != 0;
        // Layers already in the wanted state get no command. Names in the set that match no layer
        // have no effect.
        if (in == layer->IsVisible()) return 1;
        bool processed = false;
        // The name is spelled out because __func__ inside a lambda names its call operator, not
        // this method.
        return showLayer(layerRef, in, "setVisibleLayers", processed) ? 1 : -1;
    });
}

void inKARNDocumentHelper::setLayers(const std::set<std::wstring>& names) {
    walkUserLayers(fDocument, __func__, [&](const UIDRef& layerRef, IDocumentLayer* layer) {
        if (names.count(layerName(layer)) == 0) {
            bool deleted = false;
            if (!deleteLayer(layerRef, "setLayers", deleted)) return -1;
            // the next layer has moved into this index
            return deleted ? 0 : 1;
        }
        // A kept layer is also made visible, so after a successful run the remaining user layers
        // are exactly the visible ones.
        if (layer->IsVisible()) return 1;
        bool shown = false;
        if (!showLayer(layerRef, true, "setLayers", shown)) return -1;
        if (!shown) dtpReportError::method(__FILE__, __LINE__, "setLayers", "Failed to show layer\n");
        return 1;
    });
}

std::set<std::wstring> inKARNDocumentHelper::getLayers(bool visibleOnly) const {
    std::set<std::wstring> names;
    // The result is a set, so layers sharing a name appear once and list order is lost. If the
    // walk breaks off, the names gathered so far are returned.
    walkUserLayers(fDocument, __func__, [&](const UIDRef&, IDocumentLayer* layer) {
        if (!visibleOnly || layer->IsVisible()) names.insert(layerName(layer));
        return 1;
    });
    return names;
}

bool inKARNDocumentHelper::canCreateOnLayer(const std::wstring& name, bool answerForMissing) const {
    // Product setups of these language families never create items on layers.
    const int32_t family = (MLocaleSetting::GetLocale().GetFeatureSetId() >> 8) & 0xFF;
    if (family == 0x02 || family == 0xFF) return false;
    InterfacePtr<ILayerList> layers = Query<ILayerList>(fDocument);
    if (!layers) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "layerList");
        return false;
    }
    const UID found = layers->FindLayer(inKARNStringUtils::toPMString(name));
    // The caller decides what a missing layer means, for example true if it would create the layer
    // itself. An existing layer qualifies only when unlocked.
    if (!found.IsValid()) return answerForMissing;
    InterfacePtr<IDocumentLayer> layer = Query<IDocumentLayer>(fDocument.GetDataBase(), found);
    if (!layer) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "docLayer");
        return false;
    }
    return !layer->IsLocked();
}

bool inKARNDocumentHelper::createLayer(const std::wstring& name) {
    InterfacePtr<ILayerList> layers = Query<ILayerList>(fDocument);
    if (!layers) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "layerList");
        return false;
    }
    // The leading :: selects the file's own helper, since the member of the same name hides it
    // here.
    return ::createLayer(fDocument, name).IsValid();
}

void inKARNDocumentHelper::applyLayerMapping(const std::map<std::wstring, std::set<std::wstring>>& mapping) {
    std::map<std::wstring, UIDRef> present;
    const bool complete = walkUserLayers(fDocument, __func__, [&](const UIDRef& layerRef, IDocumentLayer* layer) {
        present[layerName(layer)] = layerRef;
        return 1;
    });
    // An incomplete snapshot would make existing layers look missing, so nothing is changed in
    // that case.
    if (!complete) return;

    // Collects the targets of all templates, because a layer named by any one of them must survive
    // the final deletion, even if it is itself a template name.
    std::set<std::wstring> targets;
    for (const auto& [templateName, names] : mapping) targets.insert(names.begin(), names.end());
    // Template layers whose items could not be handed on: deleting them would lose the items.
    std::set<std::wstring> kept;

    for (const auto& [templateName, names] : mapping) {
        const auto templateLayer = present.find(templateName);
        if (templateLayer == present.end()) continue;
        // Copied out of the map because a rename below erases the entry the iterator points to,
        // while later copies still need the source layer.
        const UIDRef source = templateLayer->second;
        // The existing layer that stands for a template layer which is going to go.
        UIDRef heir;
        for (const std::wstring& name : names) {
            // The set is sorted, so the first target is the smallest name. With Text mapped to DE
            // and FR and neither present, Text is renamed to DE, then FR is created and filled
            // from that same layer. If DE already exists, it becomes the heir, FR is still copied
            // from Text, and Text's items move to DE afterwards.
            const bool first = name == *names.begin();
            if (name == templateName) continue;
            const auto existing = present.find(name);
            if (existing != present.end()) {
                if (first) heir = existing->second;
                continue;
            }
            if (first) {
                InterfacePtr<ICommand> command = createCommand(kRenameLayerCmdBoss, __func__, "layerCmd");
                // Without a command object the whole mapping ends here, before the deletion stage,
                // leaving earlier changes in place.
                if (!command) return;
                InterfacePtr<IStringData> data(command.get(), IID_ISTRINGDATA);
                if (!data) {
                    dtpAssert::method(__FILE__, __LINE__, __func__, "layerData");
                    return;
                }
                data->Set(inKARNStringUtils::toPMString(name));
                command->SetItemList(UIDList(source));
                if (!inKARNLogicUtils::processCommand(command))
                    dtpReportError::method(__FILE__, __LINE__, __func__, "Failed to rename layer\n");
                // The snapshot must follow the rename: the final loop deletes by these names, and
                // later templates look up their targets here.
                present[name] = source;
                present.erase(templateName);
                continue;
            }
            const UID created = ::createLayer(fDocument, name);
            if (!created.IsValid()) continue;
            InterfacePtr<ICommand> command = createCommand(kDuplicateLayerCmdBoss, __func__, "layerCmd");
            if (!command) return;
            InterfacePtr<IDuplicateLayerCmdData> data = QueryOn<IDuplicateLayerCmdData>(command.get());
            if (!data) {
                dtpAssert::method(__FILE__, __LINE__, __func__, "layerData");
                return;
            }
            const UIDRef copy(fDocument.GetDataBase(), created);
            data->Set(DuplicateLayerCmdData{source, copy});
            // The copy is entered only once it is filled, so a later template with the same target
            // finds it as an existing layer.
            if (inKARNLogicUtils::processCommand(command))
                present[name] = copy;
            else
                dtpReportError::method(__FILE__, __LINE__, __func__, "Failed to duplicate layer\n");
        }
        // The template layer keeps its name and is deleted below: its items go first, once
        // its copies are made, onto the layer of its first target.
        if (!heir.IsNull() && targets.count(templateName) == 0) {
            const UIDList items = itemsOfLayer(fDocument, source.GetUID());
            if (items.Length() > 0) {
                InterfacePtr<ICommand> command = createCommand(kMoveToLayerCmdBoss, __func__, "moveToLayerCmd");
                if (!command) return;
                InterfacePtr<IUIDData> data = QueryOn<IUIDData>(command.get());
                if (!data) {
                    dtpAssert::method(__FILE__, __LINE__, __func__, "uidData");
                    return;
                }
                data->Set(heir);
                command->SetItemList(items);
                // A failed move leaves items on the template layer, so its name is recorded to
                // exempt it from deletion.
                if (!inKARNLogicUtils::processCommand(command)) kept.insert(templateName);
            }
        }
    }

    std::size_t deleted = 0;
    for (const auto& [name, layer] : present) {
        if (targets.count(name) != 0 || kept.count(name) != 0) continue;
        // The map keeps its size during this loop, so the count of deletions tells how many
        // entries remain. With three entries and two deleted, 2 + 1 equals 3 and the last one
        // stays. Failed deletions are not counted, since those layers still exist.
        if (deleted + 1 == present.size()) {
            dtpLogMessage::warning(__FILE__, __LINE__, __func__, "Last layer cannot be deleted");
            continue;
        }
        bool done = false;
        if (!deleteLayer(layer, __func__, done)) return;
        if (done) ++deleted;
    }
}
