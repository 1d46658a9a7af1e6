/*
 * Fills an object model with the document's implementations, its object classes and its commands.
 * Two tables do the main work: one ties implementation IDs to factories, the other ties each class
 * to a parent and to pairs of interface and implementation ID. The IDs are the only link between
 * the tables, so an object's behaviour is changed by pointing its interface at another ID.
 * RegisterDocumentClasses runs both tables first and then the registrations for commands,
 * utilities and text wrap on the same model.
 */
#include "host/doc/DocumentClasses.h"

#include "host/core/ObjectModel.h"
#include "host/doc/CommandRegistry.h"
#include "host/doc/DocumentIDs.h"
#include "host/doc/DocumentImplIDs.h"
#include "host/doc/DocumentImpls.h"
#include "host/doc/FrameContentImpls.h"
#include "host/doc/GenericCmdData.h"
#include "host/doc/HierarchyImpl.h"
#include "host/doc/InteractiveImpls.h"
#include "host/doc/ItemImpls.h"
#include "host/doc/LayerImpls.h"
#include "host/doc/ListImpls.h"
#include "host/doc/PageImpls.h"
#include "host/doc/PageListImpl.h"
#include "host/doc/SectionImpls.h"
#include "host/doc/SpreadImpls.h"
#include "host/doc/TextWrapImpls.h"
#include "host/session/SessionIDs.h"

namespace {
// Adds no behaviour to its base and only takes over the constructors. It gives MakeImplementation
// a concrete type to build for kDataExchangeHandlerImpl.
class DataExchangeHandlerImpl : public HostImpl<IDataExchangeHandler> {
public:
    using HostImpl<IDataExchangeHandler>::HostImpl;
};

// Makes the IDs used by the class table resolvable to code. An implementation listed here does
// nothing until a class names its ID, and one ID may serve several classes: kHierarchyImpl is used
// by spreads, spread layers, pages and page items.
void RegisterImplementations(ObjectModel& model) {
    // The factories share one pointer type, so the compiler accepts a line whose ID and
    // implementation type do not belong together.
    struct Entry {
        ImplementationID id;
        const char* name;
        ImplementationFactory factory;
    };
    // Each line repeats one name three times: as the ID, as text and as the type to build. Copying
    // a line means changing all three. kBehaviorDataImpl has a second use outside this function,
    // because DataImplementation also gives it to commands that carry IID_IBEHAVIORDATA.
    const Entry entries[] = {
        {kDocumentImpl, "kDocumentImpl", &MakeImplementation<DocumentImpl>},
        {kDocumentLogImpl, "kDocumentLogImpl", &MakeImplementation<DocumentLogImpl>},
        {kPresentationListImpl, "kPresentationListImpl", &MakeImplementation<PresentationListImpl>},
        {kSpreadListImpl, "kSpreadListImpl", &MakeImplementation<SpreadListImpl>},
        {kMasterSpreadListImpl, "kMasterSpreadListImpl", &MakeImplementation<MasterSpreadListImpl>},
        {kLayerListImpl, "kLayerListImpl", &MakeImplementation<LayerListImpl>},
        {kSectionListImpl, "kSectionListImpl", &MakeImplementation<SectionListImpl>},
        {kPageListImpl, "kPageListImpl", &MakeImplementation<PageListImpl>},
        {kLinkManagerImpl, "kLinkManagerImpl", &MakeImplementation<LinkManagerImpl>},
        {kPageSetupPrefsImpl, "kPageSetupPrefsImpl", &MakeImplementation<PageSetupPrefsImpl>},
        {kSwatchListImpl, "kSwatchListImpl", &MakeImplementation<SwatchListImpl>},
        {kSpreadImpl, "kSpreadImpl", &MakeImplementation<SpreadImpl>},
        {kSpreadGeometryImpl, "kSpreadGeometryImpl", &MakeImplementation<SpreadGeometryImpl>},
        {kSpreadTransformImpl, "kSpreadTransformImpl", &MakeImplementation<SpreadTransformImpl>},
        {kMasterSpreadImpl, "kMasterSpreadImpl", &MakeImplementation<MasterSpreadImpl>},
        {kSpreadLayerImpl, "kSpreadLayerImpl", &MakeImplementation<SpreadLayerImpl>},
        {kIdentityTransformImpl, "kIdentityTransformImpl", &MakeImplementation<IdentityTransformImpl>},
        {kDocumentLayerImpl, "kDocumentLayerImpl", &MakeImplementation<DocumentLayerImpl>},
        {kPageGeometryImpl, "kPageGeometryImpl", &MakeImplementation<PageGeometryImpl>},
        {kPageTransformImpl, "kPageTransformImpl", &MakeImplementation<PageTransformImpl>},
        {kMarginsImpl, "kMarginsImpl", &MakeImplementation<MarginsImpl>},
        {kColumnsImpl, "kColumnsImpl", &MakeImplementation<ColumnsImpl>},
        {kMasterPageImpl, "kMasterPageImpl", &MakeImplementation<MasterPageImpl>},
        {kSectionImpl, "kSectionImpl", &MakeImplementation<SectionImpl>},
        {kSwatchImpl, "kSwatchImpl", &MakeImplementation<SwatchImpl>},
        {kHierarchyImpl, "kHierarchyImpl", &MakeImplementation<HierarchyImpl>},
        {kStoredTransformImpl, "kStoredTransformImpl", &MakeImplementation<StoredTransformImpl>},
        {kStoredGeometryImpl, "kStoredGeometryImpl", &MakeImplementation<StoredGeometryImpl>},
        {kChildrenGeometryImpl, "kChildrenGeometryImpl", &MakeImplementation<ChildrenGeometryImpl>},
        {kColumnItemGeometryImpl, "kColumnItemGeometryImpl", &MakeImplementation<ColumnItemGeometryImpl>},
        {kPathGeometryImpl, "kPathGeometryImpl", &MakeImplementation<PathGeometryImpl>},
        {kGraphicFrameDataImpl, "kGraphicFrameDataImpl", &MakeImplementation<GraphicFrameDataImpl>},
        {kGraphicStyleImpl, "kGraphicStyleImpl", &MakeImplementation<GraphicStyleImpl>},
        {kLockPositionImpl, "kLockPositionImpl", &MakeImplementation<LockPositionImpl>},
        {kItemLockDataImpl, "kItemLockDataImpl", &MakeImplementation<ItemLockDataImpl>},
        {kFrameTypeImpl, "kFrameTypeImpl", &MakeImplementation<FrameTypeImpl>},
        {kPageItemAdornmentListImpl, "kPageItemAdornmentListImpl", &MakeImplementation<PageItemAdornmentListImpl>},
        {kMultiColumnTextFrameImpl, "kMultiColumnTextFrameImpl", &MakeImplementation<MultiColumnTextFrameImpl>},
        {kTextColumnSettingsImpl, "kTextColumnSettingsImpl", &MakeImplementation<TextColumnSettingsImpl>},
        {kOwnedItemImpl, "kOwnedItemImpl", &MakeImplementation<OwnedItemImpl>},
        {kDataLinkImpl, "kDataLinkImpl", &MakeImplementation<DataLinkImpl>},
        {kLinkImpl, "kLinkImpl", &MakeImplementation<LinkImpl>},
        {kAppearanceListImpl, "kAppearanceListImpl", &MakeImplementation<AppearanceListImpl>},
        {kBehaviorListImpl, "kBehaviorListImpl", &MakeImplementation<BehaviorListImpl>},
        {kBehaviorDataImpl, "kBehaviorDataImpl", &MakeImplementation<BehaviorDataImpl>},
        {kShowStateBehaviorDataImpl, "kShowStateBehaviorDataImpl", &MakeImplementation<ShowStateBehaviorDataImpl>},
        {kDataExchangeHandlerImpl, "kDataExchangeHandlerImpl", &MakeImplementation<DataExchangeHandlerImpl>},
    };
    for (const Entry& e : entries)
        model.RegisterImplementation(e.id, e.name, e.factory);
}

// Decides what each kind of object can do, and through that how DocAccess recognises it.
// IID_ILOCKPOSITION marks page items, IID_ISPREAD spreads, IID_ISPREADLAYER spread layers and
// IID_IDOCUMENTLAYER document layers. Giving one of these interfaces to another class changes
// those tests: with IID_ILOCKPOSITION on kPageClass, IsPageItem would be true for pages. Removing
// one from its class makes the objects unrecognisable in the same way.
void RegisterObjectClasses(ObjectModel& model) {
    // Each line holds the class, its parent or kInvalidClass, its name, and the interfaces it adds
    // to the parent's. kSplineItemClass lists three and takes seven from kPageItemClass, ten
    // together. kPageItemClass has no IID_IGEOMETRY, so each class derived from it names its own:
    // stored for splines and images, computed by kColumnItemGeometryImpl for multi-column items,
    // and kChildrenGeometryImpl for the rest. A new page item class needs that entry as well.
    // Parents stand above the classes derived from them; keep that order when adding lines.
    const ClassDefinition classes[] = {
        {kDocumentClass, kInvalidClass, "kDocumentClass",
         {{IID_IDOCUMENT, kDocumentImpl},
          {IID_ISPREADLIST, kSpreadListImpl},
          {IID_IMASTERSPREADLIST, kMasterSpreadListImpl},
          {IID_ILAYERLIST, kLayerListImpl},
          {IID_ISECTIONLIST, kSectionListImpl},
          {IID_IPAGELIST, kPageListImpl},
          {IID_ILINKMANAGER, kLinkManagerImpl},
          {IID_IDOCUMENTLOG, kDocumentLogImpl},
          {IID_IPRESENTATIONLIST, kPresentationListImpl},
          {IID_ISUBJECT, kSubjectImpl}}},
        {kDocWorkspaceClass, kInvalidClass, "kDocWorkspaceClass",
         {{IID_IWORKSPACE, kWorkspaceImpl},
          {IID_IPAGESETUPPREFS, kPageSetupPrefsImpl},
          {IID_ISWATCHLIST, kSwatchListImpl},
          {IID_ISUBJECT, kSubjectImpl}}},
        {kSpreadClass, kInvalidClass, "kSpreadClass",
         {{IID_ISPREAD, kSpreadImpl},
          {IID_IHIERARCHY, kHierarchyImpl},
          {IID_IGEOMETRY, kSpreadGeometryImpl},
          {IID_ITRANSFORM, kSpreadTransformImpl}}},
        {kMasterSpreadClass, kSpreadClass, "kMasterSpreadClass", {{IID_IMASTERSPREAD, kMasterSpreadImpl}}},
        {kSpreadLayerClass, kInvalidClass, "kSpreadLayerClass",
         {{IID_ISPREADLAYER, kSpreadLayerImpl},
          {IID_IHIERARCHY, kHierarchyImpl},
          {IID_ITRANSFORM, kIdentityTransformImpl}}},
        {kDocumentLayerClass, kInvalidClass, "kDocumentLayerClass", {{IID_IDOCUMENTLAYER, kDocumentLayerImpl}}},
        {kPageClass, kInvalidClass, "kPageClass",
         {{IID_IHIERARCHY, kHierarchyImpl},
          {IID_IGEOMETRY, kPageGeometryImpl},
          {IID_ITRANSFORM, kPageTransformImpl},
          {IID_IMARGINS, kMarginsImpl},
          {IID_ICOLUMNS, kColumnsImpl},
          {IID_IMASTERPAGE, kMasterPageImpl}}},
        {kSectionClass, kInvalidClass, "kSectionClass", {{IID_ISECTION, kSectionImpl}}},
        {kPageItemClass, kInvalidClass, "kPageItemClass",
         {{IID_IHIERARCHY, kHierarchyImpl},
          {IID_ITRANSFORM, kStoredTransformImpl},
          {IID_ILOCKPOSITION, kLockPositionImpl},
          {IID_IITEMLOCKDATA, kItemLockDataImpl},
          {IID_IGRAPHICSTYLE, kGraphicStyleImpl},
          {IID_IFRAMETYPE, kFrameTypeImpl},
          {IID_IPAGEITEMADORNMENTLIST, kPageItemAdornmentListImpl}}},
        {kSplineItemClass, kPageItemClass, "kSplineItemClass",
         {{IID_IGEOMETRY, kStoredGeometryImpl},
          {IID_IPATHGEOMETRY, kPathGeometryImpl},
          {IID_IGRAPHICFRAMEDATA, kGraphicFrameDataImpl}}},
        {kGroupItemClass, kPageItemClass, "kGroupItemClass", {{IID_IGEOMETRY, kChildrenGeometryImpl}}},
        {kImageItemClass, kPageItemClass, "kImageItemClass",
         {{IID_IGEOMETRY, kStoredGeometryImpl}, {IID_IDATALINK, kDataLinkImpl}}},
        {kMultiColumnItemClass, kPageItemClass, "kMultiColumnItemClass",
         {{IID_IGEOMETRY, kColumnItemGeometryImpl},
          {IID_IMULTICOLUMNTEXTFRAME, kMultiColumnTextFrameImpl},
          {IID_ITEXTCOLUMNSETTINGS, kTextColumnSettingsImpl}}},
        {kButtonClass, kPageItemClass, "kButtonClass",
         {{IID_IGEOMETRY, kChildrenGeometryImpl}, {IID_IBEHAVIORLIST, kBehaviorListImpl}}},
        {kMultiStateObjectClass, kPageItemClass, "kMultiStateObjectClass",
         {{IID_IGEOMETRY, kChildrenGeometryImpl}, {IID_IAPPEARANCELIST, kAppearanceListImpl}}},
        {kStateClass, kPageItemClass, "kStateClass", {{IID_IGEOMETRY, kChildrenGeometryImpl}}},
        {kInlineClass, kPageItemClass, "kInlineClass",
         {{IID_IGEOMETRY, kChildrenGeometryImpl}, {IID_IOWNEDITEM, kOwnedItemImpl}}},
        {kGoToURLBehaviorClass, kInvalidClass, "kGoToURLBehaviorClass", {{IID_IBEHAVIORDATA, kBehaviorDataImpl}}},
        {kShowStateBehaviorClass, kInvalidClass, "kShowStateBehaviorClass",
         {{IID_ISHOWSTATEBEHAVIORDATA, kShowStateBehaviorDataImpl}}},
        {kLinkClass, kInvalidClass, "kLinkClass", {{IID_ILINK, kLinkImpl}}},
        {kSwatchClass, kInvalidClass, "kSwatchClass", {{IID_ISWATCH, kSwatchImpl}}},
        {kDataExchangeHandlerClass, kInvalidClass, "kDataExchangeHandlerClass",
         {{IID_IDATAEXCHANGEHANDLER, kDataExchangeHandlerImpl}}},
    };
    // kSubjectImpl and kWorkspaceImpl appear in these definitions without a line in the
    // implementation table, so the document and workspace classes also rely on a registration of
    // those two IDs made elsewhere.
    for (const ClassDefinition& definition : classes)
        model.RegisterClass(definition);
}
}  // namespace

// The entry point that callers use to prepare a model for documents. Each step adds to the model
// passed in and reports no result, so a caller learns nothing here about a registration that did
// not take effect.
void RegisterDocumentClasses(ObjectModel& model) {
    RegisterImplementations(model);
    // Follows the implementations, so the IDs from the table above are already in the model when
    // the classes name them.
    RegisterObjectClasses(model);
    // Registers the data implementations ahead of the command classes that refer to them. The
    // behaviour data that commands may carry is not among these; it came in with
    // RegisterImplementations.
    RegisterCommandData(model);
    // From here to the document file commands, the steps are grouped by the subject they work on.
    // A command added to one of these groups needs no change here, but a new group needs its own
    // call.
    RegisterPageCommands(model);
    RegisterSectionCommands(model);
    RegisterLayerCommands(model);
    RegisterItemCommands(model);
    RegisterGraphicCommands(model);
    RegisterInteractiveCommands(model);
    RegisterDocumentFileCommands(model);
    RegisterDocumentUtilities(model);
    // Runs when the object classes, page items included, are already in the model.
    RegisterTextWrap(model);
}
