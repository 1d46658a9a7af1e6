/*
 * Ties each identifier to a four-character code that is fixed at compile time. The provider uses
 * the codes on two sides: registerScriptInfo links them to the names that scripts write, and the
 * handlers read their arguments by the same codes. HandleMethod compares the method codes one
 * after the other, so two methods with one code would both end in the handler tested first. Upper
 * and lower case count as different letters in a code.
 */
#pragma once

// The script identifiers of the document's scripting object: its property, its methods and
// their parameters. One parameter identifier may carry different types in different methods.

#include "host/script/ScriptIDs.h"

namespace inKARNLogicDocScriptIDs {

// The property handler uses this code in both directions: a get returns the record under it and a
// put reads the new text by it.
inline constexpr ScriptID kDocData = FourCharCode("iSdd");

inline constexpr ScriptID kSaveToDB = FourCharCode("iSsd");
inline constexpr ScriptID kUpdate = FourCharCode("iSup");
inline constexpr ScriptID kLayerAction = FourCharCode("iSla");
inline constexpr ScriptID kChangePlaced = FourCharCode("iScp");
inline constexpr ScriptID kExportToJPEG = FourCharCode("iSej");
inline constexpr ScriptID kExportToPDF = FourCharCode("iSep");
inline constexpr ScriptID kMountPlannedPage = FourCharCode("iSmp");
inline constexpr ScriptID kRelinkDocument = FourCharCode("iSld");
inline constexpr ScriptID kXMLAction = FourCharCode("iSaq");

// Registered as planID for mountPlannedPage and as objectID for the other methods that take it.
inline constexpr ScriptID kContextID = FourCharCode("iScD");
inline constexpr ScriptID kObjectID = FourCharCode("iSoD");
inline constexpr ScriptID kObjectTypeID = FourCharCode("iSot");
inline constexpr ScriptID kWorkspaceID = FourCharCode("iSwD");
inline constexpr ScriptID kVersionID = FourCharCode("iSvD");
// The data choice of a save; an unused boolean of change placed.
inline constexpr ScriptID kDataChoice = FourCharCode("iSst");

inline constexpr ScriptID kAllAttributes = FourCharCode("iSaa");
inline constexpr ScriptID kAllAssets = FourCharCode("iSag");
inline constexpr ScriptID kAllTables = FourCharCode("iSat");
// A flag like the three above it, not a list; scripts know it as allElements.
inline constexpr ScriptID kElements = FourCharCode("iSel");
inline constexpr ScriptID kAttributeList = FourCharCode("iSal");
inline constexpr ScriptID kAssetList = FourCharCode("iSgl");
inline constexpr ScriptID kTableList = FourCharCode("iStl");
inline constexpr ScriptID kForced = FourCharCode("iSfu");
inline constexpr ScriptID kAttributeGroups = FourCharCode("iSug");
inline constexpr ScriptID kTemplateSection = FourCharCode("iSts");
inline constexpr ScriptID kRepeatArea = FourCharCode("iSra");
inline constexpr ScriptID kTryTableContent = FourCharCode("iStt");

inline constexpr ScriptID kLayerName = FourCharCode("iSln");
inline constexpr ScriptID kContextOverride = FourCharCode("iSco");

inline constexpr ScriptID kUseFreeSpace = FourCharCode("iSfo");
inline constexpr ScriptID kPlaceInGalley = FourCharCode("iSpG");
inline constexpr ScriptID kTemplateName = FourCharCode("iStn");

inline constexpr ScriptID kPageIndex = FourCharCode("Pgnb");
inline constexpr ScriptID kPDFPreset = FourCharCode("iSpt");
inline constexpr ScriptID kServerPath = FourCharCode("iSph");

// Old and new lists are paired by index, so each pair must have the same length.
inline constexpr ScriptID kOldVersions = FourCharCode("iSov");
inline constexpr ScriptID kNewVersions = FourCharCode("iSnv");
inline constexpr ScriptID kOldPlans = FourCharCode("iSop");
inline constexpr ScriptID kNewPlans = FourCharCode("iSnp");

inline constexpr ScriptID kXMLText = FourCharCode("iSxs");

}  // namespace inKARNLogicDocScriptIDs
