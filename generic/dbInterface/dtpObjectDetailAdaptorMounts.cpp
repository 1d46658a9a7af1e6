// Page-mount settings and type-ahead matches of the object-retrieval replies.

#include "generic/dbInterface/dtpObjectDetailAdaptor.h"

#include "generic/dtpKARNStringUtils.h"
#include "generic/dtpLogFrontEnds.h"
#include "karnWSStub.h"

#include <cstdlib>

// Turns the mount and type-ahead records of the service stub into the program's own values. The
// response conversion walks its infos and section rules and hands context, workspace and the
// download switch down to the info conversion, which passes them on for the mount object. Optional
// wire fields arrive as pointers, and a null one leaves the default of the target in place.
// Numeric codes outside the known range are mapped to a fallback, so callers need not check them
// again.
DTP_LOG_AS_PART_OF("dtpObjectDetailAdaptor.cpp");

namespace {

const char* const kSectionEndPageSide = "SectionEndPageSide";

// Null and empty text both come out as an empty string, so the difference is lost to the callers.
std::wstring decoded(const std::string* text) {
    return text != nullptr ? dtpKARNStringUtils::fromUTF8(*text) : std::wstring();
}

template <class Value>
void copyWhenPresent(const Value* wire, Value& own) {
    if (wire != nullptr) own = *wire;
}

// The rule's action read as atoi reads it (leading blanks, sign, digits; 0 when none), without
// atoi's undefined result for a number out of range.
long ruleActionNumber(const std::string& action) {
    // A number out of range comes back as the largest or smallest long, which sectionEndPageSide
    // then reports as illegal.
    return std::strtol(action.c_str(), nullptr, 10);
}

// 0 none, 1 for the rule value 0, 2 for the rule value 1; a value outside these is reported and
// gives none.
int sectionEndPageSide(const obj__MountRule& rule) {
    // The result is the rule value plus one, which keeps 0 free for "no rule": the action "1"
    // gives 2, while "7" is logged and gives 0.
    switch (ruleActionNumber(rule.ruleAction)) {
    case 1: return 2;
    case 0: return 1;
    default:
        dtpReportError::method(__FILE__, __LINE__, "convert", "dtpMount::Response illegal ruleAction(%s) for ruleName(%s)",
                               rule.ruleAction.c_str(), rule.ruleName.c_str());
        return 0;
    }
}

}  // namespace

dtpMount::Response dtpObjectDetailAdaptor::convert(const obj__MountResponse* record, const dtpContextID& context,
                                                   const dtpWorkspaceID& workspace, bool noDownload) {
    dtpMount::Response response;
    if (record == nullptr) return response;
    response.status = decoded(record->status);
    copyWhenPresent(record->pubTemplateSpreadForLeftPage, response.leftSpread);
    copyWhenPresent(record->pubTemplateSpreadForRightPage, response.rightSpread);
    copyWhenPresent(record->continuationNotesSpread, response.continuationNotesSpread);
    copyWhenPresent(record->minPages, response.minPages);
    response.docSectionID = decoded(record->docStoreSectionID);
    if (record->continuationNotesPosition != nullptr) {
        response.continuationNotesPosition = dtpMount::ContinuationNotesPosition(*record->continuationNotesPosition == 1 ? 1 : 0);
    }
    if (record->justifyOption != nullptr) {
        const int justify = *record->justifyOption;
        // The values 1 and 2 are kept and others become 0, so 5 gives 0; an absent option leaves
        // the default.
        response.justify = dtpMount::JustifyOption(justify == 2 || justify == 1 ? justify : 0);
    }
    response.infos.reserve(record->value.size());
    for (const obj__MountInfo* info : record->value) {
        // A null entry still adds a default Info, so infos keeps the length and order of the
        // record's list.
        response.infos.push_back(convert(info, context, workspace, noDownload));
    }
    // A later rule overrides an earlier one.
    for (const obj__MountRule* rule : record->sectionRules) {
        if (rule != nullptr && rule->ruleName == kSectionEndPageSide) {
            // An illegal later rule also overrides: the actions "0" and then "7" give first 1,
            // then 0.
            response.endOfSectionPageSide = sectionEndPageSide(*rule);
        }
    }
    return response;
}

dtpMount::Info dtpObjectDetailAdaptor::convert(const obj__MountInfo* record, const dtpContextID& context,
                                               const dtpWorkspaceID& workspace, bool noDownload) {
    dtpMount::Info info;
    if (record == nullptr) return info;
    info.object = dtpKARNObjectRef(decoded(record->objectID), convert(record->objectTypeID));
    info.mountObject = convert(record->mountObject, context, workspace, noDownload);
    info.scripts = convertTextList(record->scriptEventHandler);
    // Any option but the two mount options means: do not mount.
    info.mountType = record->mountOption == 1 || record->mountOption == 2 ? record->mountOption : 3;
    // Positions 1 to 7 pass unchanged; 0, 8 or a negative number becomes 0.
    info.position = dtpMount::Position(record->mountPosition >= 1 && record->mountPosition <= 7 ? record->mountPosition : 0);
    copyWhenPresent(record->mountGap, info.gap);
    info.gapMethod = record->overrideGapCalcMethod == 1 || record->overrideGapCalcMethod == 2
                         ? record->overrideGapCalcMethod
                         : 0;
    copyWhenPresent(record->overrideGap, info.overrideGap);
    if (record->columnHandlingModel != nullptr) {
        const int model = *record->columnHandlingModel;
        // The program's numbers are one above the wire's: 2 becomes 3, 1 becomes 2, and others
        // become 1. An absent model skips this and keeps the default of Info, which is not the
        // same case as a wire value of 0.
        info.columnHandling = model == 2 ? 3 : model == 1 ? 2 : 1;
    }
    copyWhenPresent(record->balanceGap, info.balanceGap);
    copyWhenPresent(record->minFirstSplitSize, info.minFirstSplitSize);
    copyWhenPresent(record->minLastSplitSize, info.minLastSplitSize);
    return info;
}

dtpTypeAheadSearchResult dtpObjectDetailAdaptor::convert(const obj__TypeAheadMatch* record) {
    dtpTypeAheadSearchResult result;
    if (record == nullptr) return result;
    result.path.reserve(record->path.size());
    // One entry is added per step, so the path keeps its order and length.
    for (const obj__ObjectRef* step : record->path) result.path.push_back(convert(step));
    result.name = convert(record->name);
    result.userType = convert(record->userType);
    return result;
}
