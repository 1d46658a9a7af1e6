/*
 * Names, as compile-time constants, the interfaces and object classes through which stories,
 * styles, XML structure, tables and commands are reached. A PMIID picks an interface on an object
 * and a ClassID picks the kind of object, so code working with the text model typically needs one
 * of each. The two kinds are numbered separately: 0x20A is both IID_IATTRIBUTESTRAND and
 * kChangeILGCmdBoss without conflict, but within one kind a number must stay unique. Numbers
 * outside 0x1D00 to 0x1DFF belong to the host, and plug-ins that name them would stop matching if
 * they were changed.
 */
#pragma once

#include "host/core/TypedID.h"
#include "host/doc/DocumentIDs.h"

// Identifiers of the text model. Numbers the plug-ins name are the host's; the others are
// chosen here (0x1D00 to 0x1DFF of each kind).

// ---- Interfaces on stories.
inline constexpr PMIID IID_ITEXTMODEL{0x202};
inline constexpr PMIID IID_IATTRIBUTESTRAND{0x20A};
inline constexpr PMIID IID_ICOMPOSESCANNER{0x233};
inline constexpr PMIID IID_ITEXTMODELCMDS{0x2FE};
// Differs from IID_ITEXTSTORYTHREADDICT (0x26C, under the tables) by its ending alone; the two are
// separate interfaces and cannot stand in for each other.
inline constexpr PMIID IID_ITEXTSTORYTHREADDICTHIER{0x2FF};
inline constexpr PMIID IID_ITEXTSTORYTHREAD{0x271};
inline constexpr PMIID IID_IITEMSTRAND{0x215};
inline constexpr PMIID IID_IFRAMELIST{0x1D00};
// The highest of this header's own interface numbers. They run from 0x1D00 to 0x1D0C without a gap
// but are spread over the sections, so look through the whole header before adding one.
inline constexpr PMIID IID_ITEXTFRAMELINK{0x1D0C};

// ---- Interfaces on documents and their workspaces.
inline constexpr PMIID IID_ISTORYLIST{0x238};
inline constexpr PMIID IID_IHYPERLINKTABLE{0x13501};
// Paragraph and character styles have separate manager IDs, because a query by one ID on an object
// can yield only one interface.
inline constexpr PMIID IID_IPARASTYLEGROUPMANAGER{0x1D04};
inline constexpr PMIID IID_ICHARSTYLEGROUPMANAGER{0x1D05};
inline constexpr PMIID IID_IXMLTAGLIST{0x1D03};
inline constexpr PMIID IID_IXMLIMPORTOPTIONS{0xBF27};

// ---- Styles.
inline constexpr PMIID IID_ISTYLEINFO{0x218};
inline constexpr PMIID IID_ISTYLEGROUP{0x1D06};

// ---- Inline items.
inline constexpr PMIID IID_IINLINEDATA{0x254};

// ---- XML structure.
inline constexpr PMIID IID_IXMLREFERENCEDATA{0xBF08};
inline constexpr PMIID IID_IIDXMLELEMENT{0x1D01};
inline constexpr PMIID IID_IXMLTAG{0x1D02};
inline constexpr PMIID IID_IXMLIMPORTDATA{0xBF60};

// ---- Tables.
inline constexpr PMIID IID_ITABLEATTRINT{0xB602};
inline constexpr PMIID IID_ITABLEMODEL{0xB606};
// Listed with the tables, yet TextImplIDs.h has two thread dictionary implementations, one among
// those for stories and one for tables.
inline constexpr PMIID IID_ITEXTSTORYTHREADDICT{0x26C};
inline constexpr PMIID IID_ICELLATTRACCESSOR{0xB612};
// Table attribute values are split by type into integer (0xB602), real and UID interfaces, so a
// reader has to ask for the one that fits the attribute.
inline constexpr PMIID IID_ITABLEATTRREAL{0xB614};
inline constexpr PMIID IID_ITABLEATTRUID{0xB61C};
inline constexpr PMIID IID_ITABLECOMMANDS{0xB63B};
inline constexpr PMIID IID_ITABLETEXTCONTAINER{0xB64F};
inline constexpr PMIID IID_ITABLEFRAMEDATA{0x1D0B};

// ---- Tagged text and targets.
inline constexpr PMIID IID_ITEXTTARGET{0x27E};
inline constexpr PMIID IID_IPARAGRAPHSTYLESUITE{0x2B2};
inline constexpr PMIID IID_ITAGGEDTEXTEXPORTPREFS{0x8B01};
inline constexpr PMIID IID_IEXPORTPROVIDER{0x16317};

// ---- Utilities, interfaces of the session's utilities object.
inline constexpr PMIID IID_ITEXTUTILS{0x28B};
inline constexpr PMIID IID_ITABLEUTILS{0xB624};
inline constexpr PMIID IID_ITABLESTYLEUTILS{0x20301};
inline constexpr PMIID IID_IXMLUTILS{0xBF1D};
inline constexpr PMIID IID_IXMLELEMENTCOMMANDS{0xBF30};
inline constexpr PMIID IID_IXMLATTRIBUTECOMMANDS{0xBF3C};
inline constexpr PMIID IID_IXMLTAGCOMMANDS{0xBF3D};

// ---- Command data.
inline constexpr PMIID IID_IINTDATA{0x1002};
inline constexpr PMIID IID_IRANGEDATA{0x1015};
inline constexpr PMIID IID_IPMUNKNOWNDATA{0x1018};
inline constexpr PMIID IID_ITEXTEDITCMDDATA{0x1D07};
inline constexpr PMIID IID_IXMLEDITCMDDATA{0x1D08};
inline constexpr PMIID IID_ITABLEEDITCMDDATA{0x1D09};
inline constexpr PMIID IID_ISTYLECMDDATA{0x1D0A};

// ---- Classes of the text model.
inline constexpr ClassID kTextStoryBoss = kStoryClass;  // 0x201
inline constexpr ClassID kOwnedItemStrandBoss{0x208};
// Character and paragraph attributes have a strand class each but share IID_IATTRIBUTESTRAND, so
// the class, not the interface, tells them apart.
inline constexpr ClassID kCharAttrStrandBoss{0x235};
inline constexpr ClassID kParaAttrStrandBoss{0x236};
inline constexpr ClassID kTextTargetBoss{0x2C0};
inline constexpr ClassID kTaggedTextImportProviderBoss{0x8A01};
inline constexpr ClassID kTaggedTextExportProviderBoss{0x8A14};
inline constexpr ClassID kTableModelBoss{0xB608};
inline constexpr ClassID kTableFrameBoss{0xB651};
inline constexpr ClassID kXMLImportDataBoss{0xBF9C};
// These four classes reuse numbers that are also interfaces: 0x1D00 is IID_IFRAMELIST as a PMIID
// and an XML element as a ClassID.
inline constexpr ClassID kXMLElementBoss{0x1D00};
inline constexpr ClassID kXMLTagBoss{0x1D01};
inline constexpr ClassID kStyleBoss{0x1D02};
inline constexpr ClassID kStyleGroupBoss{0x1D03};

// ---- Text attributes (values are numbers; see TextAttributes.h).
inline constexpr ClassID kTextAttrBulletListBoss{0x1A401};
inline constexpr ClassID kTextAttrLeftIndentBoss{0x1B16};
inline constexpr ClassID kTextAttrFirstLineIndentBoss{0x1B17};
inline constexpr ClassID kTextAttrRightIndentBoss{0x1B18};
inline constexpr ClassID kTextAttrBreakBeforeBoss{0x1B37};
inline constexpr ClassID kTextAttrKeepBoss{0x1B6A};
// From here the text attributes take numbers from this header's own range; those above carry host
// numbers.
inline constexpr ClassID kTextAttrPointSizeBoss{0x1D40};
inline constexpr ClassID kTextAttrHyperlinkBoss{0x1D41};
// The face of the font (see FontStyles.h); composition measures every face alike.
inline constexpr ClassID kTextAttrFontStyleBoss{0x1D44};
// The position of characters on their line (see FontStyles.h); composition measures every
// position alike.
inline constexpr ClassID kTextAttrPositionBoss{0x1D4A};

// ---- Table attributes: objects of these classes carry one value each (ITableAttrValue).
inline constexpr ClassID kRowAttrHeightBoss{0xB60C};
// The sides follow each other as left, top, right, bottom (0xB62B to 0xB62E), and each is an
// attribute of its own.
inline constexpr ClassID kCellAttrInsetLeftBoss{0xB62B};
inline constexpr ClassID kCellAttrInsetTopBoss{0xB62C};
inline constexpr ClassID kCellAttrInsetRightBoss{0xB62D};
inline constexpr ClassID kCellAttrInsetBottomBoss{0xB62E};
inline constexpr ClassID kCellAttrFillColorBoss{0xB63D};
inline constexpr ClassID kCellAttrRotationBoss{0xB675};
inline constexpr ClassID kCellAttrVertJustificationBoss{0xB677};
inline constexpr ClassID kRowAttrAutoGrowBoss{0xB69F};
inline constexpr ClassID kRowAttrKeepWithNextBoss{0xB6A1};
inline constexpr ClassID kCellAttrWritingDirectionBoss{0xB6E1};
inline constexpr ClassID kTableAttrStrokeOrderBoss{0x1040E};
// The solid line type of a stroke record.
inline constexpr ClassID kSolidPathStrokerBoss{0x5A29};

// ---- Command classes.
inline constexpr ClassID kChangeILGCmdBoss{0x20A};
// Its character counterpart is kCreateCharStyleCmdBoss at 0x1D16, so neither number can be derived
// from the other.
inline constexpr ClassID kCreateParaStyleCmdBoss{0x20C};
inline constexpr ClassID kTextLinkCmdBoss{0x213};
inline constexpr ClassID kDeleteStoryCmdBoss{0x246};
inline constexpr ClassID kInsertBreakCharacterCmdBoss{0x29C};
inline constexpr ClassID kImportXMLFileCmdBoss{0xBF0D};
inline constexpr ClassID kNewStoryCmdBoss{0x1D10};
inline constexpr ClassID kInsertTextCmdBoss{0x1D11};
inline constexpr ClassID kDeleteTextCmdBoss{0x1D12};
inline constexpr ClassID kPasteTextCmdBoss{0x1D13};
inline constexpr ClassID kApplyTextStyleCmdBoss{0x1D14};
inline constexpr ClassID kApplyTextAttrCmdBoss{0x1D15};
inline constexpr ClassID kCreateCharStyleCmdBoss{0x1D16};
// XML edits and table edits have one general class each, whereas inserting, deleting and pasting
// text are separate classes.
inline constexpr ClassID kXMLEditCmdBoss{0x1D17};
inline constexpr ClassID kTableEditCmdBoss{0x1D18};
// The number before this one, 0x1D19, is not used in this header.
inline constexpr ClassID kCreateStyleGroupCmdBoss{0x1D1A};
inline constexpr ClassID kImportTaggedTextCmdBoss{0x1D1B};
