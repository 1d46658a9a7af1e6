/*
 * Builds sample data holders and moves them in and out of the document through the plug-in's own
 * interfaces. Writing goes through a command: the holder is set on the command's data interface,
 * the target items on its list, and the command is processed. Reading skips commands and queries
 * the interface on the item or document itself. A test can therefore set a holder on an item and
 * compare it with what the matching getter returns.
 */
#pragma once

// A front document with the plug-in's data interfaces, sample holders of each kind, and the
// set-data commands run as their creators run them.

#include "generic/dtpKARNDocDataHolder.h"
#include "generic/dtpKARNPageItemDataHolder.h"
#include "generic/dtpKARNPlaceDataHolder.h"
#include "generic/dtpPlaceData.h"
#include "host/core/InterfacePtr.h"
#include "indesign/logicCode/IinKARNLogicDocPersistData.h"
#include "indesign/logicCode/IinKARNLogicPlaceDataHolder.h"
#include "indesign/logicCode/IinKARNPageItemData.h"
#include "tests/indesign/logicCode/LogicDocumentFixture.h"

namespace logictest {

// Fills fields of several kinds, a reference, text, a flag and a number, with fixed values.
// Holders made with different ids differ only in their object.
inline dtpKARNPageItemDataHolder samplePageItemData(const std::wstring& id) {
    dtpKARNPageItemDataHolder holder;
    holder.object = dtpKARNObjectRef(id, L"PRD");
    holder.referenceVersion = L"v2";
    holder.keepWithNext = true;
    holder.gap = 3.5;
    return holder;
}

// Only the section varies; the level and the two drop versions are fixed.
inline dtpKARNDocDataHolder sampleDocData(int32_t section) {
    dtpKARNDocDataHolder holder;
    holder.dataLevel = dtpKARNDocDataHolder::PAGE_TEMPLATE;
    holder.sectionID = section;
    holder.dropVersions = {L"1", L"2"};
    return holder;
}

// The dx argument is the only part that varies between samples.
inline dtpKARNPlaceDataHolder samplePlaceData(double dx) { return dtpKARNPlaceDataHolder(dtpPlaceData(), dx, 7); }

// Helpers shared by tests of the data commands. They are static and keep no state, so what they
// set lives only in the document.
class LogicDataFixture : public LogicDocumentFixture {
protected:
    // Puts the holder into the command's data interface, the items into its list, and
    // processes it; the host's error code, which is then cleared.
    template <class Interface, class Holder>
    static ErrorCode setThrough(ClassID cls, PMIID iid, const Holder& holder, const UIDList& items) {
        InterfacePtr<ICommand> cmd(CmdUtils::CreateCommand(cls));
        // A class that yields no command, or a command without the requested interface, gives
        // kFailure before anything is processed.
        if (!cmd) return kFailure;
        InterfacePtr<Interface> data(cmd, iid);
        if (!data) return kFailure;
        data->setData(holder);
        cmd->SetItemList(items);
        const ErrorCode code = CmdUtils::ProcessCommand(cmd);
        // The code is copied before this reset, so the caller still sees a failure while the next
        // command starts without a leftover global error.
        ErrorUtils::ResetGlobalErrorCode();
        return code;
    }
    static ErrorCode setPageItemData(const dtpKARNPageItemDataHolder& holder, const UIDList& items) {
        return setThrough<IinKARNPageItemData>(kinKARNSetPageItemDataCmdBoss, IID_IINKARNPAGEITEMDATA, holder, items);
    }
    static ErrorCode setPlaceData(const dtpKARNPlaceDataHolder& holder, const UIDList& items) {
        return setThrough<IinKARNLogicPlaceDataHolder>(kinKARNLogicSetPlaceDataHolderCmdBoss,
                                                       IID_IINKARNLOGICPLACEDATAHOLDER, holder, items);
    }
    static ErrorCode setDocData(const dtpKARNDocDataHolder& holder, const UIDList& items) {
        return setThrough<IinKARNLogicDocPersistData>(kinKARNSetDocDataCmdBoss, IID_IINKARNLOGICDOCPERSISTDATA,
                                                      holder, items);
    }

    // Binds the item to the object's attribute in the sample server's "EN" context of its
    // "Main" workspace.
    static ErrorCode bindToServerAttribute(const UIDRef& item, const dtpKARNObjectRef& object,
                                           const dtpAttribID& attribute) {
        dtpKARNPageItemDataHolder data;
        data.object = object;
        data.attribID = attribute;
        data.masterVersionContext = dtpContextID(L"EN");
        data.workspace = dtpWorkspaceID(L"Main");
        return setPageItemData(data, listOf({item}));
    }

    static dtpKARNPageItemDataHolder pageItemData(const UIDRef& item) {
        InterfacePtr<IinKARNPageItemData> data(item, IID_IINKARNPAGEITEMDATA);
        // An item without the interface gives a default holder, which a test cannot tell apart
        // from stored default data. The place and document getters do the same.
        return data ? data->getData() : dtpKARNPageItemDataHolder();
    }
    static dtpKARNPlaceDataHolder placeData(const UIDRef& item) {
        InterfacePtr<IinKARNLogicPlaceDataHolder> data(item, IID_IINKARNLOGICPLACEDATAHOLDER);
        return data ? data->getData() : dtpKARNPlaceDataHolder();
    }
    static dtpKARNDocDataHolder docData(const UIDRef& document) {
        InterfacePtr<IinKARNLogicDocPersistData> data(document, IID_IINKARNLOGICDOCPERSISTDATA);
        return data ? data->getData() : dtpKARNDocDataHolder();
    }

    static UIDList listOf(const std::vector<UIDRef>& refs) {
        // The list takes its database from the first reference and adds only UIDs, so all
        // references must come from one database. An empty vector gives an empty list without a
        // database.
        UIDList list(refs.empty() ? nullptr : refs.front().GetDataBase());
        for (const UIDRef& ref : refs) list.Append(ref.GetUID());
        return list;
    }
};

}  // namespace logictest
