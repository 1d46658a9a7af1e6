/*
 * Turns short command descriptions into registrations in the object model. One table pairs each
 * data interface with the implementation that stores it. RegisterCommandData registers that
 * table's implementations, and RegisterCommands looks interfaces up in it while building each
 * command's class. The lookup reads the table and not the model, so it gives the same answer
 * whichever of the two runs first.
 */
#include "host/doc/CommandRegistry.h"

#include "host/cmd/CommandIDs.h"
#include "host/cmd/ICommand.h"
#include "host/doc/GenericCmdData.h"
#include "host/doc/DocumentImplIDs.h"
#include "host/doc/IBehaviorData.h"
#include "host/doc/ItemCmdData.h"
#include "host/doc/LayerCmdData.h"
#include "host/doc/OpenFileCmdData.h"
#include "host/doc/PageCmdData.h"
#include "host/doc/SectionCmdData.h"


namespace {
struct DataEntry {
    PMIID iid;
    ImplementationID impl;
    const char* name;
    ImplementationFactory factory;
};

// The interface type supplies both the identifier and the storage class, so the two cannot drift
// apart within a line.
template <class I>
DataEntry Data(uint32_t impl, const char* name) {
    return DataEntry{I::kIID, ImplementationID(impl), name, &MakeImplementation<CommandDataImpl<I>>};
}

// Built on the first call and kept for the program's life. The IDs are written out, not derived
// from position, so moving a line changes no ID; a new line needs an ID no other implementation
// uses.
const std::vector<DataEntry>& DataEntries() {
    static const std::vector<DataEntry> entries = {
        Data<IBoolData>(0x1CA0, "kBoolDataImpl"),
        Data<IUIDData>(0x1CA1, "kUIDDataImpl"),
        Data<IRealNumberData>(0x1CA2, "kRealNumberDataImpl"),
        Data<IBehaviorEventData>(0x1CA3, "kBehaviorEventDataImpl"),
        Data<IBindingLocationData>(0x1CA4, "kBindingLocationDataImpl"),
        Data<ICommandList>(0x1CA5, "kCommandListImpl"),
        Data<IPageCmdData>(0x1CA6, "kPageCmdDataImpl"),
        Data<IApplyMasterCmdData>(0x1CA7, "kApplyMasterCmdDataImpl"),
        Data<INewSpreadCmdData>(0x1CA8, "kNewSpreadCmdDataImpl"),
        Data<IDuplicateSpreadCmdData>(0x1CA9, "kDuplicateSpreadCmdDataImpl"),
        Data<IPageSetupCmdData>(0x1CAA, "kPageSetupCmdDataImpl"),
        Data<IPageColumnsCmdData>(0x1CAB, "kPageColumnsCmdDataImpl"),
        Data<IMarginsCmdData>(0x1CAC, "kMarginsCmdDataImpl"),
        Data<IMasterSpreadCmdData>(0x1CAD, "kMasterSpreadCmdDataImpl"),
        Data<ISectionCmdData>(0x1CAE, "kSectionCmdDataImpl"),
        Data<INewLayerCmdData>(0x1CAF, "kNewLayerCmdDataImpl"),
        Data<IDuplicateLayerCmdData>(0x1CB0, "kDuplicateLayerCmdDataImpl"),
        Data<INewPageItemCmdData>(0x1CB1, "kNewPageItemCmdDataImpl"),
        Data<ICopyCmdData>(0x1CB2, "kCopyCmdDataImpl"),
        Data<ITransformCmdData>(0x1CB3, "kTransformCmdDataImpl"),
        Data<IBoundsData>(0x1CB4, "kBoundsDataImpl"),
        Data<IPlacePIData>(0x1CB5, "kPlacePIDataImpl"),
        Data<IImportCmdData>(0x1CB6, "kImportCmdDataImpl"),
        Data<ITextFrameOptionsData>(0x1CB7, "kTextFrameOptionsDataImpl"),
        Data<IStateCmdData>(0x1CB8, "kStateCmdDataImpl"),
        Data<ISwatchCmdData>(0x1CB9, "kSwatchCmdDataImpl"),
        Data<IOpenFileCmdData>(0x1CBA, "kOpenFileCmdDataImpl"),
        Data<IClassIDData>(0x1CBB, "kClassIDDataImpl"),
    };
    return entries;
}

// The two interfaces tested first have implementations outside the table; kBehaviorDataImpl is the
// one RegisterImplementations registers for the behaviour objects. An identifier found nowhere
// gives kInvalidImpl, which RegisterCommands passes on as is, so a new data interface needs its
// line in DataEntries.
ImplementationID DataImplementation(PMIID iid) {
    if (iid == IID_ISTRINGDATA)
        return kStringDataImpl;
    // Behaviour commands carry the behaviours' own data.
    if (iid == IID_IBEHAVIORDATA)
        return kBehaviorDataImpl;
    for (const DataEntry& entry : DataEntries())
        if (entry.iid == iid)
            return entry.impl;
    return kInvalidImpl;
}
}  // namespace

void RegisterCommandData(ObjectModel& model) {
    for (const DataEntry& entry : DataEntries())
        model.RegisterImplementation(entry.impl, entry.name, entry.factory);
}

void RegisterCommands(ObjectModel& model, std::initializer_list<CommandEntry> commands) {
    for (const CommandEntry& command : commands) {
        model.RegisterImplementation(command.impl, command.name, command.factory);
        // A command with the data IID_ISTRINGDATA and IID_IBEHAVIORDATA gets three entries:
        // IID_ICOMMAND with its own implementation, then kStringDataImpl and kBehaviorDataImpl.
        std::vector<InterfaceEntry> interfaces = {{IID_ICOMMAND, command.impl}};
        for (PMIID iid : command.data)
            interfaces.push_back({iid, DataImplementation(iid)});
        // Command classes have no parent, so their list must name every interface they carry.
        model.RegisterClass({command.cls, kInvalidClass, command.name, std::move(interfaces)});
    }
}
