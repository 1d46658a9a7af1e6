/*
 * Tells the object model which implementations the text model has and which classes are built from
 * them. Implementations are registered under an ID with a factory; classes then map interface IDs
 * to those implementation IDs, so an ID is the only link between the two tables.
 * RegisterTextClasses runs the steps in order: implementations, commands and utilities, and last
 * the classes that refer to them.
 */
#include "host/text/TextClasses.h"

#include "host/core/ObjectModel.h"
#include "host/doc/DocumentIDs.h"
#include "host/doc/DocumentImplIDs.h"
#include "host/session/SessionIDs.h"
#include "host/text/StyleImpls.h"
#include "host/text/TableImpls.h"
#include "host/text/TextCommand.h"
#include "host/text/TextImplIDs.h"
#include "host/text/TextImpls.h"
#include "host/text/XMLImpls.h"

namespace {
void RegisterImplementations(ObjectModel& model) {
    // One row ties an implementation's ID to its name and to the factory that makes it. The type
    // in the factory's template argument has to be the one the ID stands for, since the compiler
    // cannot check that the two agree.
    struct Entry {
        ImplementationID id;
        const char* name;
        ImplementationFactory factory;
    };
    const Entry entries[] = {
        {kXMLReferenceDataImpl, "kXMLReferenceDataImpl", &MakeImplementation<XMLReferenceDataImpl>},
        {kStoryImpl, "kStoryImpl", &MakeImplementation<StoryImpl>},
        {kStoryListImpl, "kStoryListImpl", &MakeImplementation<StoryListImpl>},
        {kTextFrameLinkImpl, "kTextFrameLinkImpl", &MakeImplementation<TextFrameLinkImpl>},
        {kInlineDataImpl, "kInlineDataImpl", &MakeImplementation<InlineDataImpl>},
        {kComposeScannerImpl, "kComposeScannerImpl", &MakeImplementation<ComposeScannerImpl>},
        {kStoryThreadDictImpl, "kStoryThreadDictImpl", &MakeImplementation<StoryThreadDictImpl>},
        {kStoryLockDataImpl, "kStoryLockDataImpl", &MakeImplementation<StoryLockDataImpl>},
        {kItemStrandImpl, "kItemStrandImpl", &MakeImplementation<ItemStrandImpl>},
        {kOwnedItemAnchorsImpl, "kOwnedItemAnchorsImpl", &MakeImplementation<OwnedItemAnchorsImpl>},
        {kTableThreadDictImpl, "kTableThreadDictImpl", &MakeImplementation<TableThreadDictImpl>},
        {kXMLElementImpl, "kXMLElementImpl", &MakeImplementation<XMLElementImpl>},
        {kRootXMLElementImpl, "kRootXMLElementImpl", &MakeImplementation<RootXMLElementImpl>},
        {kXMLTagImpl, "kXMLTagImpl", &MakeImplementation<XMLTagImpl>},
        {kXMLTagListImpl, "kXMLTagListImpl", &MakeImplementation<XMLTagListImpl>},
        {kStyleInfoImpl, "kStyleInfoImpl", &MakeImplementation<StyleInfoImpl>},
        {kParaStyleGroupManagerImpl, "kParaStyleGroupManagerImpl", &MakeImplementation<ParaStyleGroupManagerImpl>},
        {kCharStyleGroupManagerImpl, "kCharStyleGroupManagerImpl", &MakeImplementation<CharStyleGroupManagerImpl>},
        {kStyleGroupImpl, "kStyleGroupImpl", &MakeImplementation<StyleGroupImpl>},
        {kTableModelImpl, "kTableModelImpl", &MakeImplementation<TableModelImpl>},
        {kTableTextContainerImpl, "kTableTextContainerImpl", &MakeImplementation<TableTextContainerImpl>},
        {kCellAttrAccessorImpl, "kCellAttrAccessorImpl", &MakeImplementation<CellAttrAccessorImpl>},
        {kTableFrameDataImpl, "kTableFrameDataImpl", &MakeImplementation<TableFrameDataImpl>},
        {kTableAttrIntImpl, "kTableAttrIntImpl", &MakeImplementation<TableAttrIntImpl>},
        {kTableAttrRealImpl, "kTableAttrRealImpl", &MakeImplementation<TableAttrRealImpl>},
        {kTableAttrUIDImpl, "kTableAttrUIDImpl", &MakeImplementation<TableAttrUIDImpl>},
    };
    for (const Entry& e : entries)
        model.RegisterImplementation(e.id, e.name, e.factory);
}

void RegisterObjectClasses(ObjectModel& model) {
    // A class is a set of pairs, interface and implementation. Querying a story for IID_ITEXTMODEL
    // thus leads to StoryImpl, which TextAccess::GetStory relies on when it casts the result. The
    // XML reference data has one implementation that stories, tables and page items share.
    const ClassDefinition classes[] = {
        {kTextStoryBoss,
         kInvalidClass,
         "kTextStoryBoss",
         {{IID_ITEXTMODEL, kStoryImpl},
          {IID_IXMLREFERENCEDATA, kXMLReferenceDataImpl},
          {IID_ITEXTMODELCMDS, kTextModelCmdsImpl},
          {IID_ICOMPOSESCANNER, kComposeScannerImpl},
          {IID_ITEXTSTORYTHREADDICTHIER, kStoryThreadDictImpl},
          {IID_IITEMSTRAND, kItemStrandImpl},
          {IID_IOWNEDITEMANCHORS, kOwnedItemAnchorsImpl},
          {IID_IITEMLOCKDATA, kStoryLockDataImpl}}},
        {kXMLElementBoss, kInvalidClass, "kXMLElementBoss", {{IID_IIDXMLELEMENT, kXMLElementImpl}}},
        {kXMLTagBoss, kInvalidClass, "kXMLTagBoss", {{IID_IXMLTAG, kXMLTagImpl}}},
        {kStyleBoss, kInvalidClass, "kStyleBoss", {{IID_ISTYLEINFO, kStyleInfoImpl}}},
        {kStyleGroupBoss, kInvalidClass, "kStyleGroupBoss", {{IID_ISTYLEGROUP, kStyleGroupImpl}}},
        {kTableModelBoss,
         kInvalidClass,
         "kTableModelBoss",
         {{IID_ITABLEMODEL, kTableModelImpl},
          {IID_ITABLECOMMANDS, kTableCommandsImpl},
          {IID_ITABLETEXTCONTAINER, kTableTextContainerImpl},
          {IID_ICELLATTRACCESSOR, kCellAttrAccessorImpl},
          {IID_ITEXTSTORYTHREADDICT, kTableThreadDictImpl},
          {IID_IXMLREFERENCEDATA, kXMLReferenceDataImpl}}},
        {kTableFrameBoss,
         kInvalidClass,
         "kTableFrameBoss",
         {{IID_ITABLEFRAMEDATA, kTableFrameDataImpl}, {IID_IOWNEDITEM, kOwnedItemImpl}}},
    };
    for (const ClassDefinition& definition : classes)
        model.RegisterClass(definition);

    // Table attributes: each class carries its value.
    const std::pair<ClassID, PMIID> attributes[] = {
        {kRowAttrHeightBoss, IID_ITABLEATTRREAL},           {kCellAttrInsetLeftBoss, IID_ITABLEATTRREAL},
        {kCellAttrInsetTopBoss, IID_ITABLEATTRREAL},        {kCellAttrInsetRightBoss, IID_ITABLEATTRREAL},
        {kCellAttrInsetBottomBoss, IID_ITABLEATTRREAL},     {kCellAttrRotationBoss, IID_ITABLEATTRREAL},
        {kCellAttrFillColorBoss, IID_ITABLEATTRUID},        {kCellAttrVertJustificationBoss, IID_ITABLEATTRINT},
        {kCellAttrWritingDirectionBoss, IID_ITABLEATTRINT}, {kRowAttrAutoGrowBoss, IID_ITABLEATTRINT},
        {kRowAttrKeepWithNextBoss, IID_ITABLEATTRINT},      {kTableAttrStrokeOrderBoss, IID_ITABLEATTRINT},
    };
    for (const auto& [cls, iid] : attributes) {
        // The interface decides the implementation: kRowAttrHeightBoss carries IID_ITABLEATTRREAL
        // and gets kTableAttrRealImpl, kCellAttrFillColorBoss carries IID_ITABLEATTRUID and gets
        // kTableAttrUIDImpl. Whatever is neither real nor UID falls through to the integer one, so
        // a fourth kind of value needs a branch of its own here.
        const ImplementationID impl = iid == IID_ITABLEATTRREAL  ? kTableAttrRealImpl
                                      : iid == IID_ITABLEATTRUID ? kTableAttrUIDImpl
                                                                 : kTableAttrIntImpl;
        // The attribute classes share one name; only the class ID tells them apart.
        model.RegisterClass({cls, kInvalidClass, "kTableAttribute", {{iid, impl}}});
    }

    // The document object itself carries the root XML element and the story list. That is why
    // TextAccess::GetRootElement can return the document, and why ListStory and UnlistStory query
    // the document for IStoryList.
    model.AddInterfaces(kDocumentClass, {{IID_IIDXMLELEMENT, kRootXMLElementImpl}, {IID_ISTORYLIST, kStoryListImpl}});
    // Tags and the two style managers sit on the document's workspace rather than on the document
    // object.
    model.AddInterfaces(kDocWorkspaceClass, {{IID_IXMLTAGLIST, kXMLTagListImpl},
                                             {IID_IPARASTYLEGROUPMANAGER, kParaStyleGroupManagerImpl},
                                             {IID_ICHARSTYLEGROUPMANAGER, kCharStyleGroupManagerImpl}});
    model.AddInterfaces(kPageItemClass, {{IID_IXMLREFERENCEDATA, kXMLReferenceDataImpl}});
    // These additions let the document model's own objects take part in text: a multi-column item
    // gets its frame link, and an inline gets the data that goes with its place in a story.
    model.AddInterfaces(kMultiColumnItemClass, {{IID_ITEXTFRAMELINK, kTextFrameLinkImpl}});
    model.AddInterfaces(kInlineClass, {{IID_IINLINEDATA, kInlineDataImpl}});
}
}  // namespace

void RegisterTextClasses(ObjectModel& model) {
    // The classes registered at the end name implementations from this step and from the command
    // steps, such as kTextModelCmdsImpl, which RegisterTextCommands registers. A new
    // implementation therefore belongs in one of the steps before RegisterObjectClasses.
    RegisterImplementations(model);
    RegisterTextCommands(model);
    RegisterStyleCommands(model);
    RegisterXMLCommands(model);
    RegisterTableCommands(model);
    RegisterTaggedText(model);
    RegisterTextUtilities(model);
    RegisterXMLImport(model);
    RegisterObjectClasses(model);
}
