/*
 * Enters the plug-in's implementations, classes and script vocabulary in the host's object model.
 * registerInKARNLogic runs the groups as one chain that stops at the first refusal; entries made
 * before it are not taken back here. Within a group, a factory is registered under its ID before a
 * class or an AddInterfaces call names that ID. What depends on the host, namely documents and a
 * scripting engine, is left out without counting as a failure.
 */
#include "indesign/logicCode/inKARNLogicRegistration.h"

#include "generic/dtpWorkingFiles.h"
#include "host/cmd/CommandIDs.h"
#include "host/cmd/ICommand.h"
#include "host/core/ObjectModel.h"
#include "host/doc/DocumentIDs.h"
#include "host/session/IScriptUtils.h"
#include "host/session/Session.h"
#include "host/session/ServiceProvider.h"
#include "host/session/SessionIDs.h"
#include "host/session/StringTables.h"
#include "host/ui/UIIDs.h"
#include "indesign/logicCode/inKARNLogicAdornment.h"
#include "indesign/logicCode/inKARNLogicAppPersistData.h"
#include "indesign/logicCode/inKARNLogicCmd.h"
#include "indesign/logicCode/inKARNLogicCmdScriptProvider.h"
#include "indesign/logicCode/inKARNLogicDeleteFileCmd.h"
#include "indesign/logicCode/inKARNLogicDocCmd.h"
#include "indesign/logicCode/inKARNLogicDocPersistData.h"
#include "indesign/logicCode/inKARNLogicDocResponder.h"
#include "indesign/logicCode/inKARNLogicDocScriptProvider.h"
#include "indesign/logicCode/inKARNLogicErrorStringService.h"
#include "indesign/logicCode/inKARNLogicIDs.h"
#include "indesign/logicCode/inKARNLogicPageItemDataHolderScriptProvider.h"
#include "indesign/logicCode/inKARNLogicPageItemScriptProvider.h"
#include "indesign/logicCode/inKARNLogicPageScriptProvider.h"
#include "indesign/logicCode/inKARNLogicPlaceDataHolder.h"
#include "indesign/logicCode/inKARNLogicPlaceDataHolderPersist.h"
#include "indesign/logicCode/inKARNLogicResponder.h"
#include "indesign/logicCode/inKARNLogicScriptEventProvider.h"
#include "indesign/logicCode/inKARNLogicServiceProvider.h"
#include "indesign/logicCode/inKARNLogicSetPlaceDataHolderCmd.h"
#include "indesign/logicCode/inKARNLogicStartupShutdown.h"
#include "indesign/logicCode/inKARNLogicStrings.h"
#include "indesign/logicCode/inKARNPageItemData.h"
#include "indesign/logicCode/inKARNPageItemDataPersist.h"
#include "indesign/logicCode/inKARNPlaceData.h"
#include "indesign/logicCode/inKARNSetAppDataCmd.h"
#include "indesign/logicCode/inKARNSetDocDataCmd.h"
#include "indesign/logicCode/inKARNSetPageItemDataCmd.h"
#include "indesign/logicCode/inKARNSetTTExportPrefsCmd.h"
#include "indesign/logicCode/inKARNTextImportCmd.h"
#include "indesign/logicCode/inKARNTextImportData.h"

namespace {

// The scripting objects and, on a host with a scripting engine, their vocabulary.
bool registerScripting(ObjectModel& model) {
    // Both factories go in before the script table is looked for, so a refused registration leaves
    // the table without entries that name a provider the model does not know.
    if (!model.RegisterImplementation(kinKARNLogicScriptEventProviderImpl, "kinKARNLogicScriptEventProviderImpl",
                                      &MakeImplementation<inKARNLogicScriptEventProvider>))
        return false;
    if (!model.RegisterImplementation(kinKARNLogicCmdScriptProviderImpl, "kinKARNLogicCmdScriptProviderImpl",
                                      &MakeImplementation<inKARNLogicCmdScriptProvider>))
        return false;
    // Without a session the pointer is null, and dynamic_cast also gives null when the session has
    // no script utilities. Both cases mean a host without scripting: the vocabulary is skipped and
    // the function still returns true.
    Session* session = Session::Current();
    InterfacePtr<IScriptUtils> scripts(session != nullptr ? dynamic_cast<IScriptUtils*>(session->QueryUtils(IID_ISCRIPTUTILS))
                                                          : nullptr);
    // The table is tested apart from the utilities, because it is dereferenced right below and can
    // be null while they exist.
    if (scripts != nullptr && scripts->GetScriptInfoTable() != nullptr) {
        inKARNLogicScriptEventProvider::registerScriptInfo(*scripts->GetScriptInfoTable());
        inKARNLogicCmdScriptProvider::registerScriptInfo(*scripts->GetScriptInfoTable());
    }
    return true;
}

// The delete-file command, the error-string service and the texts of both.
bool registerWorkingFilesAndErrors(ObjectModel& model) {
    // The texts need a session for its string tables. Without one they are left out, and the
    // result depends only on the registrations that follow.
    if (Session* session = Session::Current()) addInKARNLogicStrings(session->GetStringTables());
    // The chain runs from left to right, so both factories are known before the two classes name
    // them. The delete-file command pairs its own ICommand with the shared string-data
    // implementation and so needs no data class of its own. If its class is refused, the
    // error-string class is not tried, both factories stay registered and the caller starts no
    // further group.
    return model.RegisterImplementation(kinKARNLogicDeleteFileCmdImpl, "kinKARNLogicDeleteFileCmdImpl",
                                        &MakeImplementation<inKARNLogicDeleteFileCmd>) &&
           model.RegisterImplementation(kinKARNLogicErrorStringServiceImpl, "kinKARNLogicErrorStringServiceImpl",
                                        &MakeImplementation<inKARNLogicErrorStringService>) &&
           model.RegisterClass({kinKARNLogicDeleteFileCmdBoss,
                                kInvalidClass,
                                "inKARNLogicDeleteFileCmd",
                                {{IID_ICOMMAND, kinKARNLogicDeleteFileCmdImpl}, {IID_ISTRINGDATA, kStringDataImpl}}}) &&
           model.RegisterClass({kinKARNLogicErrorStringServiceBoss,
                                kInvalidClass,
                                "inKARNLogicErrorStringService",
                                {{IID_ISERVICEPROVIDER, kErrorStringProviderImpl},
                                 {IID_IERRORSTRINGSERVICE, kinKARNLogicErrorStringServiceImpl}}});
}

// The data the plug-in keeps on page items, pages and documents, the place data of drag and
// drop, and the commands that change the kept data. The document model's classes carry the
// data where the host has registered them; a host without documents has nothing to carry.
bool registerPersistentData(ObjectModel& model) {
    // The three command classes pair ICommand with a data interface under the same IID that the
    // changed object carries. A caller fills the command's copy and the command brings it to the
    // object, as writePagePlaceData does for a page. For page-item data and the place data holder
    // the command uses the plain implementation and the object the persistent one; for document
    // data the same implementation serves both. An ID mixed up here would still compile, since the
    // entries are plain ID pairs.
    const bool registered =
        model.RegisterImplementation(kinKARNPageItemDataPersistImpl, "kinKARNPageItemDataPersistImpl",
                                     &MakeImplementation<inKARNPageItemDataPersist>) &&
        model.RegisterImplementation(kinKARNPageItemDataImpl, "kinKARNPageItemDataImpl",
                                     &MakeImplementation<inKARNPageItemData>) &&
        model.RegisterImplementation(kinKARNPlaceDataImpl, "kinKARNPlaceDataImpl",
                                     &MakeImplementation<inKARNPlaceData>) &&
        model.RegisterImplementation(kinKARNLogicDocPersistDataImpl, "kinKARNLogicDocPersistDataImpl",
                                     &MakeImplementation<inKARNLogicDocPersistData>) &&
        model.RegisterImplementation(kinKARNLogicPlaceDataHolderPersistImpl, "kinKARNLogicPlaceDataHolderPersistImpl",
                                     &MakeImplementation<inKARNLogicPlaceDataHolderPersist>) &&
        model.RegisterImplementation(kinKARNLogicPlaceDataHolderImpl, "kinKARNLogicPlaceDataHolderImpl",
                                     &MakeImplementation<inKARNLogicPlaceDataHolder>) &&
        model.RegisterImplementation(kinKARNSetPageItemDataCmdImpl, "kinKARNSetPageItemDataCmdImpl",
                                     &MakeImplementation<inKARNSetPageItemDataCmd>) &&
        model.RegisterImplementation(kinKARNSetDocDataCmdImpl, "kinKARNSetDocDataCmdImpl",
                                     &MakeImplementation<inKARNSetDocDataCmd>) &&
        model.RegisterImplementation(kinKARNLogicSetPlaceDataHolderCmdImpl, "kinKARNLogicSetPlaceDataHolderCmdImpl",
                                     &MakeImplementation<inKARNLogicSetPlaceDataHolderCmd>) &&
        model.RegisterClass({kinKARNSetPageItemDataCmdBoss,
                             kInvalidClass,
                             "inKARNSetPageItemDataCmd",
                             {{IID_ICOMMAND, kinKARNSetPageItemDataCmdImpl},
                              {IID_IINKARNPAGEITEMDATA, kinKARNPageItemDataImpl}}}) &&
        model.RegisterClass({kinKARNSetDocDataCmdBoss,
                             kInvalidClass,
                             "inKARNSetDocDataCmd",
                             {{IID_ICOMMAND, kinKARNSetDocDataCmdImpl},
                              {IID_IINKARNLOGICDOCPERSISTDATA, kinKARNLogicDocPersistDataImpl}}}) &&
        model.RegisterClass({kinKARNLogicSetPlaceDataHolderCmdBoss,
                             kInvalidClass,
                             "inKARNLogicSetPlaceDataHolderCmd",
                             {{IID_ICOMMAND, kinKARNLogicSetPlaceDataHolderCmdImpl},
                              {IID_IINKARNLOGICPLACEDATAHOLDER, kinKARNLogicPlaceDataHolderImpl}}});
    // Kept apart from the next test because the two mean different things: a refused registration
    // is a failure, while a host without documents is not.
    if (!registered) return false;
    // Only the document class is asked for, and it answers for pages and page items too.
    // Implementations and commands have been registered by now in either case; what is skipped is
    // attaching data to the host's classes.
    if (!model.IsClassRegistered(kDocumentClass)) return true;
    // Page items carry both their own data and a place data holder, pages only the holder, and
    // documents only the document data. The holder on kPageClass is the interface that the page's
    // placeData property reads, and without it that read fails.
    return model.AddInterfaces(kPageItemClass, {{IID_IINKARNPAGEITEMDATA, kinKARNPageItemDataPersistImpl},
                                                {IID_IINKARNLOGICPLACEDATAHOLDER, kinKARNLogicPlaceDataHolderPersistImpl}}) &&
           model.AddInterfaces(kPageClass, {{IID_IINKARNLOGICPLACEDATAHOLDER, kinKARNLogicPlaceDataHolderPersistImpl}}) &&
           model.AddInterfaces(kDocumentClass, {{IID_IINKARNLOGICDOCPERSISTDATA, kinKARNLogicDocPersistDataImpl}});
}

// Start-up and shutdown, the responders and the page-item adornment.
bool registerStartupRespondersAndAdornment(ObjectModel& model) {
    // One expression, evaluated from left to right: five factories first, then the four classes
    // that name them. The two responders differ in the service provider beside them:
    // inKARNLogicResponder is paired with the plug-in's own, inKARNLogicDocResponder with
    // kDuringOpenDocProviderImpl. That pairing decides which signals reach a responder, so
    // exchanging the two IDs would send them to the wrong class. The adornment is no service and
    // has only its shape interface.
    return model.RegisterImplementation(kinKARNLogicStartupShutdownImpl, "kinKARNLogicStartupShutdownImpl",
                                        &MakeImplementation<inKARNLogicStartupShutdown>) &&
           model.RegisterImplementation(kinKARNLogicServiceProviderImpl, "kinKARNLogicServiceProviderImpl",
                                        &MakeImplementation<inKARNLogicServiceProvider>) &&
           model.RegisterImplementation(kinKARNLogicResponderImpl, "kinKARNLogicResponderImpl",
                                        &MakeImplementation<inKARNLogicResponder>) &&
           model.RegisterImplementation(kinKARNLogicDocResponderImpl, "kinKARNLogicDocResponderImpl",
                                        &MakeImplementation<inKARNLogicDocResponder>) &&
           model.RegisterImplementation(kinKARNLogicAdornmentImpl, "kinKARNLogicAdornmentImpl",
                                        &MakeImplementation<inKARNLogicAdornment>) &&
           model.RegisterClass({kinKARNLogicStartupShutdownBoss,
                                kInvalidClass,
                                "inKARNLogicStartupShutdown",
                                {{IID_ISERVICEPROVIDER, kStartupShutdownProviderImpl},
                                 {IID_ISTARTUPSHUTDOWN, kinKARNLogicStartupShutdownImpl}}}) &&
           model.RegisterClass({kinKARNLogicResponderBoss,
                                kInvalidClass,
                                "inKARNLogicResponder",
                                {{IID_ISERVICEPROVIDER, kinKARNLogicServiceProviderImpl},
                                 {IID_IRESPONDER, kinKARNLogicResponderImpl}}}) &&
           model.RegisterClass({kinKARNLogicDocResponderBoss,
                                kInvalidClass,
                                "inKARNLogicDocResponder",
                                {{IID_ISERVICEPROVIDER, kDuringOpenDocProviderImpl},
                                 {IID_IRESPONDER, kinKARNLogicDocResponderImpl}}}) &&
           model.RegisterClass({kinKARNLogicAdornmentBoss,
                                kInvalidClass,
                                "inKARNLogicAdornment",
                                {{IID_IADORNMENTSHAPE, kinKARNLogicAdornmentImpl}}});
}

// The command facade on every document, where the host has documents, and the document's
// scripting object with its vocabulary on a host with a scripting engine.
bool registerDocumentFacade(ObjectModel& model) {
    // The || stops at the first refusal, before the script table or the document class is touched.
    // Both factories are registered even on a host without documents; only the facade's place on
    // the document class depends on it.
    if (!model.RegisterImplementation(kinKARNLogicDocCmdImpl, "kinKARNLogicDocCmdImpl",
                                      &MakeImplementation<inKARNLogicDocCmd>) ||
        !model.RegisterImplementation(kinKARNLogicDocScriptProviderImpl, "kinKARNLogicDocScriptProviderImpl",
                                      &MakeImplementation<inKARNLogicDocScriptProvider>))
        return false;
    // As in registerScripting, a missing session, utility or table only means that the document's
    // vocabulary is not added.
    Session* session = Session::Current();
    InterfacePtr<IScriptUtils> scripts(session != nullptr ? dynamic_cast<IScriptUtils*>(session->QueryUtils(IID_ISCRIPTUTILS))
                                                          : nullptr);
    if (scripts != nullptr && scripts->GetScriptInfoTable() != nullptr)
        inKARNLogicDocScriptProvider::registerScriptInfo(*scripts->GetScriptInfoTable());
    // Without a document class the left side is already true and AddInterfaces is not tried. With
    // one, its success is the result. The interface attached here is the one that
    // queryDocumentFacade asks a page's document for, so page placements depend on this line.
    return !model.IsClassRegistered(kDocumentClass) ||
           model.AddInterfaces(kDocumentClass, {{IID_IINKARNLOGICDOCCMD, kinKARNLogicDocCmdImpl}});
}

// The scripting objects of pages and page items and, on a host with a scripting engine, their
// members.
bool registerPageScripting(ObjectModel& model) {
    // Three factories and no class: these providers are reached through the script table, whose
    // entries name them by implementation ID. A refusal returns before the table gets an entry.
    if (!model.RegisterImplementation(kinKARNLogicPageItemDataHolderScriptProviderImpl,
                                      "kinKARNLogicPageItemDataHolderScriptProviderImpl",
                                      &MakeImplementation<inKARNLogicPageItemDataHolderScriptProvider>) ||
        !model.RegisterImplementation(kinKARNLogicPageItemScriptProviderImpl, "kinKARNLogicPageItemScriptProviderImpl",
                                      &MakeImplementation<inKARNLogicPageItemScriptProvider>) ||
        !model.RegisterImplementation(kinKARNLogicPageScriptProviderImpl, "kinKARNLogicPageScriptProviderImpl",
                                      &MakeImplementation<inKARNLogicPageScriptProvider>))
        return false;
    // No scripting engine is again no failure: the factories stay registered and the function
    // returns true without adding members.
    Session* session = Session::Current();
    InterfacePtr<IScriptUtils> scripts(session != nullptr ? dynamic_cast<IScriptUtils*>(session->QueryUtils(IID_ISCRIPTUTILS))
                                                          : nullptr);
    if (scripts != nullptr && scripts->GetScriptInfoTable() != nullptr) {
        // One table takes the members of all three providers, each of which adds its own. A new
        // provider for pages or page items needs its factory in the test above and its call here.
        ScriptInfoManager& table = *scripts->GetScriptInfoTable();
        inKARNLogicPageItemDataHolderScriptProvider::registerScriptInfo(table);
        inKARNLogicPageItemScriptProvider::registerScriptInfo(table);
        inKARNLogicPageScriptProvider::registerScriptInfo(table);
    }
    return true;
}

}  // namespace

// Names the factories in code that is compiled but not run, to keep their MakeImplementation
// instances referenced in the binary. It registers nothing and has no effect when called.
void DontDeadStrip() {
    // Never true, but the compiler cannot know: every factory stays referenced.
    static volatile bool never = false;
    // The flag is volatile, so this test reads it at run time and the code behind it cannot be
    // removed as unreachable. Made const or plain, it would let the compiler drop the rest of the
    // function.
    if (!never) return;
    const ImplementationFactory factories[] = {
        &MakeImplementation<inKARNLogicCmd>,           &MakeImplementation<inKARNTextImportCmd>,
        &MakeImplementation<inKARNTextImportData>,     &MakeImplementation<inKARNLogicErrorStringService>,
        &MakeImplementation<inKARNLogicAppPersistData>, &MakeImplementation<inKARNSetAppDataCmd>,
        &MakeImplementation<inKARNLogicStartupShutdown>, &MakeImplementation<inKARNLogicDocResponder>,
        &MakeImplementation<inKARNLogicDeleteFileCmd>, &MakeImplementation<inKARNLogicServiceProvider>,
        &MakeImplementation<inKARNLogicResponder>,     &MakeImplementation<inKARNPageItemDataPersist>,
        &MakeImplementation<inKARNPageItemData>,       &MakeImplementation<inKARNPlaceData>,
        &MakeImplementation<inKARNLogicDocPersistData>, &MakeImplementation<inKARNLogicPlaceDataHolderPersist>,
        &MakeImplementation<inKARNLogicPlaceDataHolder>, &MakeImplementation<inKARNSetPageItemDataCmd>,
        &MakeImplementation<inKARNSetDocDataCmd>,      &MakeImplementation<inKARNLogicSetPlaceDataHolderCmd>,
        &MakeImplementation<inKARNLogicAdornment>,     &MakeImplementation<inKARNSetTTExportPrefsCmd>,
        &MakeImplementation<inKARNLogicDocCmd>,
    };
    // The only place that writes the flag lies behind the return above, so it stays false and the
    // loop does not run, however often the function is called.
    for (ImplementationFactory factory : factories) never = factory != nullptr;
}

// The entry point for the whole plug-in, true only when each registration and each group
// succeeded. A false does not say which step was refused, and what was registered before that step
// remains in the model.
bool registerInKARNLogic(ObjectModel& model) {
    // This call keeps DontDeadStrip itself referenced; without a caller it could be dropped
    // together with the factories it names.
    DontDeadStrip();
    // Comes before the first registration, so unusable working folders are told even when a later
    // step is refused. Its outcome does not enter the result.
    dtpWorkingFiles::tellUnusableFolders();
    // The application data implementation is used twice: on the set command, where it carries the
    // new value, and on the session workspace, where the value is kept. kinKARNLogicUICmdImpl is
    // the ID of inKARNLogicCmd, which is attached to the utilities class and so gets no class of
    // its own. The groups at the end run only when everything before them succeeded: a refused
    // text-import class, for example, also leaves out persistent data, responders and scripting. A
    // new group belongs in this chain, joined with && so that its failure reaches the caller.
    return model.RegisterImplementation(kinKARNLogicAppPersistDataImpl, "kinKARNLogicAppPersistDataImpl",
                                        &MakeImplementation<inKARNLogicAppPersistData>) &&
           model.RegisterImplementation(kinKARNSetAppDataCmdImpl, "kinKARNSetAppDataCmdImpl",
                                        &MakeImplementation<inKARNSetAppDataCmd>) &&
           model.RegisterImplementation(kinKARNLogicUICmdImpl, "kinKARNLogicUICmdImpl",
                                        &MakeImplementation<inKARNLogicCmd>) &&
           model.RegisterClass({kinKARNSetAppDataCmdBoss,
                                kInvalidClass,
                                "inKARNSetAppDataCmd",
                                {{IID_ICOMMAND, kinKARNSetAppDataCmdImpl},
                                 {IID_IINKARNLOGICAPPPERSISTDATA, kinKARNLogicAppPersistDataImpl}}}) &&
           model.AddInterfaces(kSessionWorkspaceClass,
                               {{IID_IINKARNLOGICAPPPERSISTDATA, kinKARNLogicAppPersistDataImpl}}) &&
           model.AddInterfaces(kUtilsClass, {{IID_IINKARNLOGICCMD, kinKARNLogicUICmdImpl}}) &&
           // The tagged-text import command.
           model.RegisterImplementation(kinKARNTextImportCmdImpl, "kinKARNTextImportCmdImpl",
                                        &MakeImplementation<inKARNTextImportCmd>) &&
           model.RegisterImplementation(kinKARNTextImportDataImpl, "kinKARNTextImportDataImpl",
                                        &MakeImplementation<inKARNTextImportData>) &&
           model.RegisterClass({kinKARNTextImportCmdBoss,
                                kInvalidClass,
                                "inKARNTextImportCmd",
                                {{IID_ICOMMAND, kinKARNTextImportCmdImpl},
                                 {IID_IINKARNTEXTIMPORTDATA, kinKARNTextImportDataImpl}}}) &&
           // The command that brackets tagged-text exports with the export preferences.
           model.RegisterImplementation(kinKARNSetTTExportPrefsCmdImpl, "kinKARNSetTTExportPrefsCmdImpl",
                                        &MakeImplementation<inKARNSetTTExportPrefsCmd>) &&
           model.RegisterClass({kinKARNSetTTExportPrefsCmdBoss,
                                kInvalidClass,
                                "inKARNSetTTExportPrefsCmd",
                                {{IID_ICOMMAND, kinKARNSetTTExportPrefsCmdImpl}}}) &&
           registerWorkingFilesAndErrors(model) && registerPersistentData(model) &&
           registerStartupRespondersAndAdornment(model) && registerScripting(model) &&
           registerDocumentFacade(model) && registerPageScripting(model);
}
