/*
 * Gives the document model's interfaces, classes and commands the numbers by which the host finds
 * them. An interface ID picks one interface of an object, a class ID names the kind of object to
 * make, and a command's class ID is what RegisterCommands ties to an implementation. Within each
 * kind no number occurs twice here; across kinds the same number may return, as 0x1C60 does for
 * IID_ILINK and kDocumentClass. A new constant therefore has to be compared with the whole list of
 * its own kind, not just with its section.
 */
#pragma once

#include "host/core/TypedID.h"

// Identifiers of the document model. Numbers the plug-ins name are the host's; the others
// are chosen here (0x1C60 to 0x1CFF of each kind).

// ---- Interfaces on documents, spreads, pages and layers.
inline constexpr PMIID IID_IDOCUMENTLOG{0x16F};
inline constexpr PMIID IID_ILAYERLIST{0x301};
inline constexpr PMIID IID_IDOCUMENTLAYER{0x302};
inline constexpr PMIID IID_ISPREADLAYER{0x303};
inline constexpr PMIID IID_ISPREADLIST{0x501};
inline constexpr PMIID IID_ISPREAD{0x502};
inline constexpr PMIID IID_IMARGINS{0x513};
inline constexpr PMIID IID_ICOLUMNS{0x514};
// Queried on the document workspace, not on the root; MakeDocument stores the page setup there.
inline constexpr PMIID IID_IPAGESETUPPREFS{0x515};
inline constexpr PMIID IID_IPAGELIST{0x52C};
inline constexpr PMIID IID_IDOCUMENT{0xE02};
inline constexpr PMIID IID_IMASTERSPREADLIST{0x1401};
inline constexpr PMIID IID_IMASTERSPREAD{0x1402};
inline constexpr PMIID IID_IMASTERPAGE{0x1407};
inline constexpr PMIID IID_ISECTION{0x4C01};
inline constexpr PMIID IID_ISECTIONLIST{0x4C02};
inline constexpr PMIID IID_ILINKMANAGER{0x8C41};
// Queried on the document's root: Close empties it window by window, and the open command asks it
// whether the front document has a window.
inline constexpr PMIID IID_IPRESENTATIONLIST{0x16436};
// The numbers chosen here for interfaces begin with this one. They run on through the sections
// below, 0x1C60 to 0x1C68 and then 0x1C70 to 0x1C76 for command data, so 0x1C64 stands under page
// items.
inline constexpr PMIID IID_ILINK{0x1C60};
inline constexpr PMIID IID_ISWATCHLIST{0x1C61};
inline constexpr PMIID IID_ISWATCH{0x1C62};
// QueryUtils finds this interface on the session's utilities object, though it is listed with
// those of documents; FailNextSave reaches the handler that way.
inline constexpr PMIID IID_IDOCFILEHANDLER{0x1C63};

// ---- Interfaces on page items.
inline constexpr PMIID IID_IOWNEDITEM{0x282};
inline constexpr PMIID IID_IHIERARCHY{0x2C04};
inline constexpr PMIID IID_ITRANSFORM{0x2C07};
inline constexpr PMIID IID_ILOCKPOSITION{0x2C19};
inline constexpr PMIID IID_IPAGEITEMADORNMENTLIST{0x2C25};
inline constexpr PMIID IID_IITEMLOCKDATA{0x2C50};
inline constexpr PMIID IID_IGEOMETRY{0x16C8};
inline constexpr PMIID IID_IGRAPHICFRAMEDATA{0x16CD};
inline constexpr PMIID IID_IPATHGEOMETRY{0x16CF};
inline constexpr PMIID IID_IDATALINK{0x8C42};
inline constexpr PMIID IID_ITEXTCOLUMNSETTINGS{0x256};
inline constexpr PMIID IID_IMULTICOLUMNTEXTFRAME{0xCA12};
inline constexpr PMIID IID_ISTORYOPTIONS{0x257};
inline constexpr PMIID IID_IAPPEARANCELIST{0x1450F};
inline constexpr PMIID IID_IBEHAVIORLIST{0x15601};
inline constexpr PMIID IID_IBEHAVIORDATA{0x15607};
inline constexpr PMIID IID_IGRAPHICSTYLE{0x1C64};
inline constexpr PMIID IID_ISHOWSTATEBEHAVIORDATA{0x1C65};
inline constexpr PMIID IID_IFRAMETYPE{0x1C66};
inline constexpr PMIID IID_ITEXTWRAPSETTINGS{0x1C67};
// On stories: where the items anchored in a story's text stand.
inline constexpr PMIID IID_IOWNEDITEMANCHORS{0x1C68};

// ---- Utilities, interfaces of the session's utilities object.
inline constexpr PMIID IID_IDOCUMENTUTILS{0x15F};
inline constexpr PMIID IID_ILAYOUTUTILS{0x30C};
inline constexpr PMIID IID_IPAGEUTILS{0x832};
inline constexpr PMIID IID_IARRANGEUTILS{0x849};
inline constexpr PMIID IID_IPAGEITEMTYPEUTILS{0x2C38};
inline constexpr PMIID IID_IMASTERITEMUTILS{0x1413};
inline constexpr PMIID IID_IPATHUTILS{0x2C39};
inline constexpr PMIID IID_ITRANSFORMFACADE{0x2C59};
inline constexpr PMIID IID_IGEOMETRYUTILS{0x2C5A};
inline constexpr PMIID IID_ISECTIONUTILS{0x4C0C};
inline constexpr PMIID IID_ILINKUTILS{0x8C4D};
inline constexpr PMIID IID_IRELINKUTILS{0x8C57};
inline constexpr PMIID IID_IAPPEARANCEITEMFACADE{0x14537};
inline constexpr PMIID IID_ISWATCHUTILS{0x16108};
inline constexpr PMIID IID_IGRAPHICATTRUTILS{0x16D9};
inline constexpr PMIID IID_ITEXTWRAPUTILS{0x3734};

// ---- Command data.
inline constexpr PMIID IID_ICLASSIDDATA{0x16C};
inline constexpr PMIID IID_IBOOLDATA{0x1003};
inline constexpr PMIID IID_IUIDDATA{0x1004};
inline constexpr PMIID IID_ICOMMANDLIST{0x100F};
// Shares 0x304 with kNewLayerCmdBoss. One numbers an interface and the other a class, so they do
// not clash.
inline constexpr PMIID IID_INEWLAYERCMDDATA{0x304};
// Equal numbers across kinds do not pair things up: 0x30A is the data for duplicating a layer
// here, but kMoveToLayerCmdBoss among the commands.
inline constexpr PMIID IID_IDUPLICATELAYERCMDDATA{0x30A};
inline constexpr PMIID IID_IPAGECMDDATA{0x504};
inline constexpr PMIID IID_IPAGESETUPCMDDATA{0x50E};
inline constexpr PMIID IID_IDUPLICATESPREADCMDDATA{0x50F};
inline constexpr PMIID IID_IPAGECOLUMNSCMDDATA{0x511};
inline constexpr PMIID IID_INEWSPREADCMDDATA{0x516};
inline constexpr PMIID IID_IBINDINGLOCATIONDATA{0x530};
inline constexpr PMIID IID_IAPPLYMASTERCMDDATA{0x533};
inline constexpr PMIID IID_ICOPYCMDDATA{0xF01};
inline constexpr PMIID IID_IBOUNDSDATA{0x2C1D};
inline constexpr PMIID IID_IPLACEPIDATA{0x2C02};
inline constexpr PMIID IID_ITRANSFORMCMDDATA{0x2C28};
inline constexpr PMIID IID_ISECTIONCMDDATA{0x4C03};
inline constexpr PMIID IID_IIMPORTCMDDATA{0x7307};
inline constexpr PMIID IID_IDATAEXCHANGEHANDLER{0x7505};
// Has to be listed with kOpenDocCmdBoss when that is registered: OpenDocCmd reads its file, option
// and window flags from this interface.
inline constexpr PMIID IID_IOPENFILECMDDATA{0x730B};
inline constexpr PMIID IID_IBEHAVIOREVENTDATA{0x15605};
// Chosen command data starts at 0x1C70 and leaves 0x1C69 to 0x1C6F unassigned in this list, after
// IID_IOWNEDITEMANCHORS at 0x1C68.
inline constexpr PMIID IID_IMARGINSCMDDATA{0x1C70};
inline constexpr PMIID IID_INEWPAGEITEMCMDDATA{0x1C71};
inline constexpr PMIID IID_ITEXTFRAMEOPTIONSDATA{0x1C72};
inline constexpr PMIID IID_IMASTERSPREADCMDDATA{0x1C73};
inline constexpr PMIID IID_ISWATCHCMDDATA{0x1C74};
inline constexpr PMIID IID_IREALNUMBERDATA{0x1C75};
inline constexpr PMIID IID_ISTATECMDDATA{0x1C76};

// ---- Behaviour events.
inline constexpr int32_t kMouseReleaseEvent = 0x15603;

// ---- Classes of the document model.
inline constexpr ClassID kStoryClass{0x201};  // defined by the text module
inline constexpr ClassID kInlineClass{0x262};
inline constexpr ClassID kGroupItemClass{0x401};
inline constexpr ClassID kDataExchangeHandlerClass{0xF01};
inline constexpr ClassID kSplineItemClass{0x6201};
inline constexpr ClassID kButtonClass{0x1450C};
// The root of a document has this class. MakeDocument creates it so, and the open command refuses
// a file whose root has another class, with kFileReadError.
inline constexpr ClassID kDocumentClass{0x1C60};
// MakeDocument makes one object of this class beside the root, which remembers its UID and so
// leads to the page setup.
inline constexpr ClassID kDocWorkspaceClass{0x1C61};
inline constexpr ClassID kSpreadClass{0x1C62};
inline constexpr ClassID kMasterSpreadClass{0x1C63};
inline constexpr ClassID kSpreadLayerClass{0x1C64};
inline constexpr ClassID kDocumentLayerClass{0x1C65};
inline constexpr ClassID kPageClass{0x1C66};
inline constexpr ClassID kSectionClass{0x1C67};
inline constexpr ClassID kPageItemClass{0x1C68};  // the base of every page item
inline constexpr ClassID kImageItemClass{0x1C69};
inline constexpr ClassID kMultiColumnItemClass{0x1C6A};
inline constexpr ClassID kMultiStateObjectClass{0x1C6B};
inline constexpr ClassID kStateClass{0x1C6C};
inline constexpr ClassID kGoToURLBehaviorClass{0x1C6D};
inline constexpr ClassID kShowStateBehaviorClass{0x1C6E};
inline constexpr ClassID kLinkClass{0x1C6F};
// Ends the run of chosen classes that starts with kDocumentClass at 0x1C60. Chosen commands are
// classes too and share the range, from 0x1C80 on.
inline constexpr ClassID kSwatchClass{0x1C70};

// ---- Command classes.
inline constexpr ClassID kNewLayerCmdBoss{0x304};
inline constexpr ClassID kShowHideLayerCmdBoss{0x308};
inline constexpr ClassID kRenameLayerCmdBoss{0x309};
inline constexpr ClassID kMoveToLayerCmdBoss{0x30A};
inline constexpr ClassID kDeleteLayerCmdBoss{0x30B};
inline constexpr ClassID kDuplicateLayerCmdBoss{0x318};
inline constexpr ClassID kPageSetupCmdBoss{0x502};
inline constexpr ClassID kNewSpreadCmdBoss{0x505};
inline constexpr ClassID kDeleteSpreadCmdBoss{0x506};
inline constexpr ClassID kNewPageCmdBoss{0x508};
inline constexpr ClassID kDeletePageCmdBoss{0x509};
inline constexpr ClassID kSetPageColumnsCmdBoss{0x50D};
inline constexpr ClassID kDuplicateSpreadCmdBoss{0x52A};
inline constexpr ClassID kMoveToSpreadCmdBoss{0x541};
// Tied to OpenDocCmd by RegisterDocumentFileCommands, under implementation 0x1CED. The class
// number here and the implementation number there are independent.
inline constexpr ClassID kOpenDocCmdBoss{0xE05};
inline constexpr ClassID kDeleteCmdBoss{0xF02};
inline constexpr ClassID kCopyToDocumentCmdBoss{0xF04};
inline constexpr ClassID kCopyCmdBoss{0xF0C};
inline constexpr ClassID kCommandCollectionCmdBoss{0x1018};
inline constexpr ClassID kRemoveFromHierarchyCmdBoss{0x2C1A};
inline constexpr ClassID kPlaceItemInGraphicFrameCmdBoss{0x2C20};
inline constexpr ClassID kSetBoundingBoxCmdBoss{0x2C26};
// The numbers are not strictly sorted: 0x2C44 stands before 0x2C3B, so search the whole list for a
// number before using it.
inline constexpr ClassID kTransformCmdBoss{0x2C44};
inline constexpr ClassID kAddPageItemAdornmentCmdBoss{0x2C3B};
inline constexpr ClassID kRemovePageItemAdornmentCmdBoss{0x2C3C};
inline constexpr ClassID kSendBackwardCmdBoss{0x2C76};
inline constexpr ClassID kSendToBackCmdBoss{0x2C77};
inline constexpr ClassID kModifySectionSettingsCmdBoss{0x4C04};
inline constexpr ClassID kImportCmdBoss{0x7304};
inline constexpr ClassID kSetURLCmdBoss{0x1561E};
inline constexpr ClassID kCreateBehaviorCmdBoss{0x15640};
inline constexpr ClassID kAttachBehaviorCmdBoss{0x156E6};
// First of the chosen command classes, which run without a gap from 0x1C80 to kCopyTextWrapCmdBoss
// at 0x1C92; the next one up is unassigned in this list.
inline constexpr ClassID kSetPageMarginsCmdBoss{0x1C80};
inline constexpr ClassID kNewSectionCmdBoss{0x1C81};
inline constexpr ClassID kLockLayerCmdBoss{0x1C82};
inline constexpr ClassID kNewPageItemCmdBoss{0x1C83};
inline constexpr ClassID kGroupCmdBoss{0x1C84};
inline constexpr ClassID kBringToFrontCmdBoss{0x1C85};
inline constexpr ClassID kSetFillSwatchCmdBoss{0x1C86};
inline constexpr ClassID kSetFillTintCmdBoss{0x1C87};
inline constexpr ClassID kRelinkCmdBoss{0x1C88};
inline constexpr ClassID kSetTextFrameOptionsCmdBoss{0x1C89};
inline constexpr ClassID kSetLockPositionCmdBoss{0x1C8A};
inline constexpr ClassID kNewMasterSpreadCmdBoss{0x1C8B};
inline constexpr ClassID kApplyMasterCmdBoss{0x1C8C};
inline constexpr ClassID kNewSwatchCmdBoss{0x1C8D};
inline constexpr ClassID kCreateButtonCmdBoss{0x1C8E};
inline constexpr ClassID kCreateMultiStateCmdBoss{0x1C8F};
inline constexpr ClassID kAddStateCmdBoss{0x1C90};
inline constexpr ClassID kSetIgnoreTextWrapCmdBoss{0x1C91};
inline constexpr ClassID kCopyTextWrapCmdBoss{0x1C92};
