// The commands on layers.

#include "host/cmd/IStringData.h"
#include "host/doc/CommandRegistry.h"
#include "host/doc/DocAccess.h"
#include "host/doc/DocCommand.h"
#include "host/doc/DocumentErrors.h"
#include "host/doc/DocumentStructure.h"
#include "host/doc/GenericCmdData.h"
#include "host/doc/IDocumentLayer.h"
#include "host/doc/ILayerList.h"
#include "host/doc/ISpread.h"
#include "host/doc/ItemOps.h"
#include "host/doc/LayerCmdData.h"
#include "host/doc/ObjectTree.h"

#include <set>

namespace {
// May be null; UserLayers and NewLayerCmd test for that, and the other commands call it after
// UserLayers has passed.
InterfacePtr<ILayerList> LayerList(const Database* db) {
    return Query<ILayerList>(DocAccess::GetDocument(db));
}

// The user layers of the item list; false (and the error set) when an item is none.
bool UserLayers(const Database* db, const UIDList& items, const char* command) {
    InterfacePtr<ILayerList> list = LayerList(db);
    // An empty item list is an error too, so a command that gets past this check has at least one
    // layer to work on.
    if (!list || items.IsEmpty())
        return DocCommand::FailWith(kBadItemListError, std::string(command) + ": no layers");
    for (UID uid : items.GetUIDs()) {
        InterfacePtr<IDocumentLayer> layer = Query<IDocumentLayer>(db, uid);
        // The pages layer fails the second test, and a layer object that is not in the document's
        // list fails the third. Callers rely on this check when they query IDocumentLayer again
        // without testing for null.
        if (!layer || !layer->IsUserLayer() || list->GetLayerIndex(uid) < 0)
            return DocCommand::FailWith(kBadItemListError, std::string(command) + ": not a user layer of the document");
    }
    return true;
}

// Layers reach onto master spreads as well, so these are added after the ordinary spreads.
std::vector<UID> AllSpreads(const Database* db) {
    std::vector<UID> spreads = DocAccess::GetSpreads(db);
    const std::vector<UID> masters = DocAccess::GetMasterSpreads(db);
    spreads.insert(spreads.end(), masters.begin(), masters.end());
    return spreads;
}

// Checks the document and the name before it creates anything, so a refused command leaves the
// layer list as it was.
class NewLayerCmd : public DocCommand {
public:
    using DocCommand::DocCommand;
    PMString CreateName() override { return Name("New Layer"); }
    void Do() override {
        const NewLayerCmdData data = GetData<INewLayerCmdData>();
        Database* db = data.layerList.GetDataBase();
        InterfacePtr<ILayerList> list = LayerList(db);
        if (!list)
            return (void)Fail(kBadItemListError, "New Layer: no document");
        if (data.name.IsEmpty())
            return (void)Fail(kInvalidDataError, "New Layer: no name");
        // FindLayer looks at user layers alone, so the name of the pages layer does not count as
        // taken.
        if (list->FindLayer(data.name).IsValid())
            return (void)Fail(kNameInUseError, "New Layer: another layer has that name");
        // Nothing goes below the pages layer.
        const int32_t position = data.position < 1 || data.position >= list->GetCount() ? -1 : data.position;
        // With three layers in the list, positions 1 and 2 are kept, while 0, 3 and -1 become -1,
        // which puts the layer on top.
        const UID layer = DocumentStructure::NewLayer(db, data.name, true, data.visible, data.locked, position);
        // The new layer becomes the command's item list, where the caller finds it after
        // processing.
        SetItemList(UIDList(UIDRef(db, layer)));
    }
};

// Takes all the layers of the item list or none: the checks come before the first removal.
class DeleteLayerCmd : public DocCommand {
public:
    using DocCommand::DocCommand;
    PMString CreateName() override { return Name("Delete Layer"); }
    void Do() override {
        Database* db = GetItemDataBase();
        if (!UserLayers(db, GetItemList(), "Delete Layer"))
            return;
        // The set makes a layer that is listed twice count once and be removed once. With two user
        // layers, the list A, A has size 1 here and is accepted.
        const std::set<UID> layers(GetItemList().GetUIDs().begin(), GetItemList().GetUIDs().end());
        InterfacePtr<ILayerList> list = LayerList(db);
        // The pages layer is not in this count. With three user layers, deleting two is accepted
        // and deleting three is refused.
        if (static_cast<int32_t>(layers.size()) >= list->GetUserLayerCount())
            return (void)Fail(kLastLayerError, "Delete Layer: a document keeps at least one layer");
        // The result can be ignored, since UserLayers has already ruled out what RemoveLayer
        // refuses: a layer outside the list and the pages layer.
        for (UID layer : layers)
            list->RemoveLayer(layer);
    }
};

// Sets a flag of each layer: shown (true) or hidden, locked (true) or not.
template <bool Visibility>
class LayerFlagCmd : public DocCommand {
public:
    using DocCommand::DocCommand;
    PMString CreateName() override { return Name(Visibility ? "Show/Hide Layer" : "Lock Layer"); }
    void Do() override {
        Database* db = GetItemDataBase();
        if (!UserLayers(db, GetItemList(), Visibility ? "Show/Hide Layer" : "Lock Layer"))
            return;
        // One value serves the whole list. The command sets the state and does not toggle it, so
        // layers that already have it stay unchanged.
        const bool flag = GetData<IBoolData>();
        for (UID uid : GetItemList().GetUIDs()) {
            InterfacePtr<IDocumentLayer> layer = Query<IDocumentLayer>(db, uid);
            if (Visibility)
                layer->SetVisible(flag);
            else
                layer->SetLocked(flag);
        }
    }
};

// Takes the new name from the string data on the command itself and the layer from the item list.
class RenameLayerCmd : public DocCommand {
public:
    using DocCommand::DocCommand;
    PMString CreateName() override { return Name("Rename Layer"); }
    void Do() override {
        Database* db = GetItemDataBase();
        if (!UserLayers(db, GetItemList(), "Rename Layer"))
            return;
        // UserLayers has refused an empty list, so this catches two or more entries, even if they
        // are the same layer.
        if (GetItemList().Length() != 1)
            return (void)Fail(kBadItemListError, "Rename Layer: one layer at a time");
        InterfacePtr<IStringData> text = InterfacePtr<IStringData>(this, IID_ISTRINGDATA);
        PMString name = text ? text->GetString() : PMString();
        // A layer name is document text, not a key for the user interface's translations.
        name.SetTranslatable(false);
        if (name.IsEmpty())
            return (void)Fail(kInvalidDataError, "Rename Layer: no name");
        // Finding the layer itself is no clash: renaming it to its present name succeeds, and
        // SetName then returns without a change.
        const UID existing = LayerList(db)->FindLayer(name);
        if (existing.IsValid() && existing != GetItemList().At(0))
            return (void)Fail(kNameInUseError, "Rename Layer: another layer has that name");
        Query<IDocumentLayer>(db, GetItemList().At(0))->SetName(name);
    }
};

// Copies the items of the source layer onto the target layer on every spread.
class DuplicateLayerCmd : public DocCommand {
public:
    using DocCommand::DocCommand;
    PMString CreateName() override { return Name("Duplicate Layer"); }
    void Do() override {
        const DuplicateLayerCmdData data = GetData<IDuplicateLayerCmdData>();
        Database* db = data.source.GetDataBase();
        // Source and target must share one database, because the context below copies from db into
        // db.
        if (!db || data.target.GetDataBase() != db || data.source == data.target)
            return (void)Fail(kBadItemListError, "Duplicate Layer: no source or target layer");
        // Putting both layers into one list lets UserLayers check them in one call.
        UIDList both(db);
        both.Append(data.source.GetUID());
        both.Append(data.target.GetUID());
        if (!UserLayers(db, both, "Duplicate Layer"))
            return;
        // The lock matters for the target alone, as the source is just read; a locked layer can be
        // duplicated.
        if (Query<IDocumentLayer>(data.target)->IsLocked())
            return (void)Fail(kLayerLockedError, "Duplicate Layer: the target layer is locked");
        CopyContext context(db, db);
        for (UID spread : AllSpreads(db)) {
            InterfacePtr<ISpread> s = Query<ISpread>(db, spread);
            const UID from = s ? s->GetSpreadLayerUID(data.source.GetUID()) : kInvalidUID;
            const UID to = s ? s->GetSpreadLayerUID(data.target.GetUID()) : kInvalidUID;
            // A spread that lacks a spread layer for either of the two is passed over, and the
            // rest are still copied.
            if (!from.IsValid() || !to.IsValid())
                continue;
            // The index defaults to -1, so each copy goes in front of the one before and the
            // copies keep the order of the source's children. The default offset leaves them at
            // the place of their originals.
            for (UID item : DocAccess::GetChildren(db, from))
                ItemOps::CopyItem(context, item, to, PMPoint());
        }
    }
};

// Puts top-level items onto another layer of their spread, in front of its items.
class MoveToLayerCmd : public DocCommand {
public:
    using DocCommand::DocCommand;
    PMString CreateName() override { return Name("Move to Layer"); }
    void Do() override {
        Database* db = GetItemDataBase();
        const UIDRef target = GetData<IUIDData>();
        // A target in another database gives a null layer and fails below like a missing one.
        InterfacePtr<IDocumentLayer> layer =
            target.GetDataBase() == db ? Query<IDocumentLayer>(target) : InterfacePtr<IDocumentLayer>();
        if (!db || !layer || !layer->IsUserLayer())
            return (void)Fail(kBadItemListError, "Move to Layer: no target layer");
        if (layer->IsLocked())
            return (void)Fail(kLayerLockedError, "Move to Layer: the target layer is locked");
        // The whole list is checked before the first move, so one nested item makes the command
        // fail with nothing moved.
        for (UID item : GetItemList().GetUIDs())
            if (DocAccess::GetTopLevelItem(db, item) != item)
                return (void)Fail(kBadItemListError, "Move to Layer: not a top-level page item");
        for (UID item : GetItemList().GetUIDs()) {
            // The spread layer is looked up for each item, since the items may lie on different
            // spreads; an item stays on its own spread.
            InterfacePtr<ISpread> spread = Query<ISpread>(db, DocAccess::GetSpreadOf(db, item));
            const UID spreadLayer = spread ? spread->GetSpreadLayerUID(target.GetUID()) : kInvalidUID;
            // An item already on the target layer is skipped and so keeps its place in the
            // stacking order. Of the items moved on one spread, a later one in the list ends in
            // front of an earlier one.
            if (spreadLayer.IsValid() && spreadLayer != DocAccess::GetParent(db, item))
                ItemOps::Reparent(db, item, spreadLayer, -1);
        }
    }
};
}  // namespace

// Ties each command boss to its class and to the data interface that its Do reads. A command that
// starts to read other data needs that interface in its entry; Delete Layer has none because the
// item list is enough. LayerFlagCmd is entered twice, once for visibility and once for locking.
void RegisterLayerCommands(ObjectModel& model) {
    RegisterCommands(
        model,
        {
            {kNewLayerCmdBoss, ImplementationID(0x1CCC), "kNewLayerCmdBoss", &MakeImplementation<NewLayerCmd>,
             {IID_INEWLAYERCMDDATA}},
            {kDeleteLayerCmdBoss, ImplementationID(0x1CCD), "kDeleteLayerCmdBoss", &MakeImplementation<DeleteLayerCmd>, {}},
            {kShowHideLayerCmdBoss, ImplementationID(0x1CCE), "kShowHideLayerCmdBoss",
             &MakeImplementation<LayerFlagCmd<true>>, {IID_IBOOLDATA}},
            {kLockLayerCmdBoss, ImplementationID(0x1CCF), "kLockLayerCmdBoss", &MakeImplementation<LayerFlagCmd<false>>,
             {IID_IBOOLDATA}},
            {kRenameLayerCmdBoss, ImplementationID(0x1CD0), "kRenameLayerCmdBoss", &MakeImplementation<RenameLayerCmd>,
             {IID_ISTRINGDATA}},
            {kDuplicateLayerCmdBoss, ImplementationID(0x1CD1), "kDuplicateLayerCmdBoss",
             &MakeImplementation<DuplicateLayerCmd>, {IID_IDUPLICATELAYERCMDDATA}},
            {kMoveToLayerCmdBoss, ImplementationID(0x1CD2), "kMoveToLayerCmdBoss", &MakeImplementation<MoveToLayerCmd>,
             {IID_IUIDDATA}},
        });
}
