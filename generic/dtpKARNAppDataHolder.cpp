/*
 * Converts the preferences to one element with short keys and back, and works out the process
 * folder when none is set. Writing goes through toXML, which toString and getPreference both build
 * on; reading goes through fromXML, which the text constructor reaches by way of fromString.
 * fromXML assigns over the present fields and checks no range, so refusedNumber has to run on an
 * element before fromXML if its numbers come from a user. That check also rewrites the numbers it
 * accepts, so both steps see the same value.
 */
#include "generic/dtpKARNAppDataHolder.h"

#include "generic/dtpKARNAssetUtils.h"
#include "generic/dtpKARNStringUtils.h"
#include "generic/dtpKARNUtils.h"
#include "generic/dtpLogFrontEnds.h"
#include "generic/dtpXMLElement.h"

#include <cmath>
#include <cstdio>
#include <cwchar>
#include <cwctype>

namespace {

// Written as the element's name, but fromXML does not compare it: it looks at the keys alone.
const std::wstring KARNAPPDATA = L"KARNAPPDATA";

// These keys are part of the stored text. Renaming one makes a value saved under the old key read
// as missing.
const std::wstring PROCESSFOLDER_MARKER = L"PF";
const std::wstring TEMPLATENAME_MARKER = L"TN";
// Despite its name this holds the number of a PresentationSource, 0 to 2, not a flag.
const std::wstring USEDEFAULT_MARKER = L"SD";
const std::wstring SNAPCOLUMN_MARKER = L"SC";
const std::wstring GALLEYPLACE_MARKER = L"GP";
const std::wstring FREESPACE_MARKER = L"FS";
// Spelled again in kMultiGapRange, as CS, MDCC, CTO and STO are in their ranges. Both spellings
// must agree, or refusedNumber would look for a key that toXML does not write and let the number
// through unchecked.
const std::wstring MULTIGAP_MARKER = L"MG";
const std::wstring TEMPLATEPATH_MARKER = L"TP";
const std::wstring CACHESIZE_MARKER = L"CS";
const std::wstring ASSETLOCATION_MARKER = L"AL";
const std::wstring PROMPTVERSION_MARKER = L"PFV";
const std::wstring EXCLUDEDONENOTES_MARKER = L"EDN";
const std::wstring NOTELAYER_MARKER = L"NL";
const std::wstring NOTECOLOUR_MARKER = L"NC";
const std::wstring SHOW_ADORNMENTS = L"SAD";
const std::wstring TASK_FILTER_OPTION = L"TKF";
const std::wstring SHOW_TASKS_FOR_CURRENT_PUB = L"STFCP";
const std::wstring USERNAME_MARKER = L"UN";
const std::wstring SERVER_MARKER = L"S";
const std::wstring VERSION_MARKER = L"V";
const std::wstring DISPLAY_CONTEXT_MARKER = L"DC";
const std::wstring PUBVIEW_MARKER = L"PV";
const std::wstring PUBVIEW_SCROLL_MARKER = L"PVSC";
const std::wstring TABLE_FIT_OPTION = L"TF";
const std::wstring AUTO_SHOW_VERSION_UPDATE = L"ASVU";
const std::wstring AUTO_SAVE_BEFOREDB = L"ASBDB";
const std::wstring AUTO_RELINK_ASSETS = L"ARA";
// Holds a ShowAttributesOption number, while ST and SI beside it are plain flags.
const std::wstring SHOW_ATTRIBUTES_MARKER = L"SA";
const std::wstring SHOW_TABLES_MARKER = L"ST";
const std::wstring SHOW_IMAGES_MARKER = L"SI";
const std::wstring IS_CASE_SENSITIVE = L"ISCS";
const std::wstring IS_USE_FULL_TEXT_INDEX = L"ISFT";
const std::wstring IS_SHOW_DETAILS = L"ISSD";
const std::wstring SHOW_HIDDEN_TEXT_MARKERS = L"SHTM";
const std::wstring HIDDEN_TEXT_COLOUR_MARKER = L"HTC";
const std::wstring TABLE_MISSMATCH_MARKER = L"TMM";
const std::wstring USE_DEFAULT_ASSET_PATH = L"UDAP";
const std::wstring MULTI_DROP_COMMIT_COUNT = L"MDCC";
const std::wstring SHOW_ID_AFTER_NAME = L"SIDAN";
const std::wstring SOAP_TIMEOUT = L"STO";
const std::wstring CURL_TIMEOUT = L"CTO";

// The names of the publication view layouts, by value.
const wchar_t* const PUBVIEW_NAMES[] = {L"PO", L"AO", L"PT", L"AT", L"PL", L"AL"};
// Must equal the length of PUBVIEW_NAMES, whose order follows the PubView values. A larger count
// would read past the array.
constexpr std::int32_t PUBVIEW_COUNT = 6;

// Seconds, used when the text has no time-out key; the same 900 as the initial values of the two
// fields in the class.
constexpr std::int32_t DEFAULT_TIMEOUT = 900;

// The home folder path is made into a buffer of this size, its terminating zero included.
constexpr std::size_t HOME_PATH_BUFFER = 1024;
constexpr std::int32_t HOME_PATH_NOT_MADE = -1;

// A number outside the table is written as the plan-on-top layout: 4 gives "PL", while -1 or 6
// gives "PT".
std::wstring pubViewName(std::int32_t view) {
    return view >= 0 && view < PUBVIEW_COUNT ? PUBVIEW_NAMES[view] : PUBVIEW_NAMES[dtpKARNAppDataHolder::PLANTOP_VALUE];
}

// The match is exact, case included: "AT" gives 3, but "at", an unknown name or an empty text
// gives PLANTOP_VALUE, 2.
std::int32_t pubViewFromName(const std::wstring& name) {
    for (std::int32_t view = 0; view < PUBVIEW_COUNT; ++view) {
        if (name == PUBVIEW_NAMES[view]) return view;
    }
    return dtpKARNAppDataHolder::PLANTOP_VALUE;
}

// The starting 0 is the result for a missing key. A field that needs another value in that case
// has to test hasAttrKey first, as the time-outs do.
int readInt(const dtpXMLElement& element, const std::wstring& key) {
    int value = 0;
    element.getAttrValue(key, value);
    return value;
}

bool readBool(const dtpXMLElement& element, const std::wstring& key) {
    bool value = false;
    element.getAttrValue(key, value);
    return value;
}

}  // namespace

// The initial values are in place before the text is read, but most do not outlast it:
// snapToColumn starts as true, and a text without SC turns it to false.
dtpKARNAppDataHolder::dtpKARNAppDataHolder(const std::wstring& text) {
    fromString(text);
}

dtpXMLElement dtpKARNAppDataHolder::toXML() const {
    dtpXMLElement element;
    element.setElement(KARNAPPDATA, true);
    element.setAttrValue(CACHESIZE_MARKER, static_cast<int>(cacheSize));
    element.setAttrValue(PROCESSFOLDER_MARKER, processFolder);
    element.setAttrValue(TEMPLATEPATH_MARKER, templatePath);
    element.setAttrValue(TEMPLATENAME_MARKER, templateName);
    element.setAttrValue(USEDEFAULT_MARKER, static_cast<int>(presentationSource));
    element.setAttrValue(SNAPCOLUMN_MARKER, snapToColumn, false);
    element.setAttrValue(GALLEYPLACE_MARKER, galleyPlace, false);
    element.setAttrValue(FREESPACE_MARKER, freeSpace, false);
    element.setAttrValue(MULTIGAP_MARKER, multiGap);
    element.setAttrValue(USERNAME_MARKER, userName);
    element.setAttrValue(SERVER_MARKER, server);
    element.setAttrValue(VERSION_MARKER, version);
    element.setAttrValue(DISPLAY_CONTEXT_MARKER, displayContext);
    element.setAttrValue(ASSETLOCATION_MARKER, assetLocation);
    element.setAttrValue(PROMPTVERSION_MARKER, promptForVersion, false);
    element.setAttrValue(EXCLUDEDONENOTES_MARKER, excludeDoneNotes, false);
    element.setAttrValue(NOTELAYER_MARKER, noteLayer);
    element.setAttrValue(NOTECOLOUR_MARKER, noteColour);
    // Stored by name, so a number outside the layouts does not reach the text; it is written as
    // "PT".
    element.setAttrValue(PUBVIEW_MARKER, pubViewName(pubView));
    element.setAttrValue(PUBVIEW_SCROLL_MARKER, pubViewScroll, false);
    element.setAttrValue(SHOW_ADORNMENTS, showAdornments, false);
    element.setAttrValue(TABLE_FIT_OPTION, tableFit, false);
    element.setAttrValue(TASK_FILTER_OPTION, taskFilter);
    element.setAttrValue(SHOW_TASKS_FOR_CURRENT_PUB, showTasksForCurrentPub, false);
    element.setAttrValue(AUTO_SHOW_VERSION_UPDATE, autoShowVersionUpdate, false);
    element.setAttrValue(AUTO_SAVE_BEFOREDB, autoSaveBeforeDB, false);
    element.setAttrValue(AUTO_RELINK_ASSETS, autoRelinkAssets, false);
    element.setAttrValue(SHOW_ATTRIBUTES_MARKER, static_cast<int>(showAttributes));
    element.setAttrValue(SHOW_TABLES_MARKER, showTables, true);
    element.setAttrValue(SHOW_IMAGES_MARKER, showImages, true);
    element.setAttrValue(IS_CASE_SENSITIVE, isCaseSensitive, false);
    element.setAttrValue(IS_USE_FULL_TEXT_INDEX, isUseFullTextIndex, false);
    element.setAttrValue(IS_SHOW_DETAILS, isShowDetails, false);
    element.setAttrValue(SHOW_HIDDEN_TEXT_MARKERS, showHiddenTextMarkers, false);
    element.setAttrValue(HIDDEN_TEXT_COLOUR_MARKER, hiddenTextColour);
    element.setAttrValue(TABLE_MISSMATCH_MARKER, static_cast<int>(tableMismatch));
    element.setAttrValue(USE_DEFAULT_ASSET_PATH, useDefaultAssetPath, true);
    element.setAttrValue(MULTI_DROP_COMMIT_COUNT, static_cast<int>(multiDropCommitCount));
    element.setAttrValue(SHOW_ID_AFTER_NAME, showIdAfterName, false);
    element.setAttrValue(SOAP_TIMEOUT, static_cast<int>(soapTimeout));
    element.setAttrValue(CURL_TIMEOUT, static_cast<int>(curlTimeout));
    return element;
}

std::wstring dtpKARNAppDataHolder::toString() const {
    return toXML().toString(dtpXMLElement::EmptyElement);
}

// Assigns field by field, so what a missing key does depends on its line: some fall to 0 or false,
// some keep the present value, and some take a value of their own. Keep that choice when changing
// a line, since texts already stored rely on it.
void dtpKARNAppDataHolder::fromXML(const dtpXMLElement& element) {
    cacheSize = readInt(element, CACHESIZE_MARKER);
    element.getAttrValue(PROCESSFOLDER_MARKER, processFolder);
    element.getAttrValue(TEMPLATEPATH_MARKER, templatePath);
    element.getAttrValue(TEMPLATENAME_MARKER, templateName);

    const int source = readInt(element, USEDEFAULT_MARKER);
    // A missing SD also reads as 0, which is USE_LOCAL, so under InDesign Server a text without
    // the key comes here too and presentationSource keeps its present value.
    if (source == USE_LOCAL && dtpKARNUtils::runningAsServer()) {
        dtpLogMessage::info(__FILE__, __LINE__, __func__, "%s",
                            "InDesign Server preference SD=\"0\" (Presentation Source = USE_LOCAL) ignored."
                            "                    "
                            "Valid values when running under InDesign Server are \"1\" (USE_SERVER_DEFAULT) "
                            "or \"2\" (USE_SERVER_RULES)");
    } else {
        presentationSource = static_cast<PresentationSource>(source);
    }

    snapToColumn = readBool(element, SNAPCOLUMN_MARKER);
    galleyPlace = readBool(element, GALLEYPLACE_MARKER);
    freeSpace = readBool(element, FREESPACE_MARKER);
    element.getAttrValue(MULTIGAP_MARKER, multiGap);
    element.getAttrValue(USERNAME_MARKER, userName);
    element.getAttrValue(SERVER_MARKER, server);
    element.getAttrValue(VERSION_MARKER, version);
    element.getAttrValue(DISPLAY_CONTEXT_MARKER, displayContext);
    element.getAttrValue(ASSETLOCATION_MARKER, assetLocation);
    promptForVersion = readBool(element, PROMPTVERSION_MARKER);
    excludeDoneNotes = readBool(element, EXCLUDEDONENOTES_MARKER);
    element.getAttrValue(NOTELAYER_MARKER, noteLayer);
    element.getAttrValue(NOTECOLOUR_MARKER, noteColour);
    // A missing or unknown name gives PLANTOP_VALUE rather than 0, which would be the plan-only
    // layout.
    pubView = pubViewFromName(element.getAttrValue(PUBVIEW_MARKER));
    pubViewScroll = readBool(element, PUBVIEW_SCROLL_MARKER);
    showAdornments = readBool(element, SHOW_ADORNMENTS);
    tableFit = readBool(element, TABLE_FIT_OPTION);
    element.getAttrValue(TASK_FILTER_OPTION, taskFilter);
    showTasksForCurrentPub = readBool(element, SHOW_TASKS_FOR_CURRENT_PUB);
    autoShowVersionUpdate = readBool(element, AUTO_SHOW_VERSION_UPDATE);
    autoSaveBeforeDB = readBool(element, AUTO_SAVE_BEFOREDB);
    autoRelinkAssets = readBool(element, AUTO_RELINK_ASSETS);
    showAttributes = static_cast<ShowAttributesOption>(readInt(element, SHOW_ATTRIBUTES_MARKER));
    // A missing key leaves the present value, true on a new holder, so a text without ST does not
    // hide the tables. SI, TMM and SIDAN below are read in the same way.
    if (element.hasAttrKey(SHOW_TABLES_MARKER)) showTables = readBool(element, SHOW_TABLES_MARKER);
    if (element.hasAttrKey(SHOW_IMAGES_MARKER)) showImages = readBool(element, SHOW_IMAGES_MARKER);
    isCaseSensitive = readBool(element, IS_CASE_SENSITIVE);
    isUseFullTextIndex = readBool(element, IS_USE_FULL_TEXT_INDEX);
    isShowDetails = readBool(element, IS_SHOW_DETAILS);
    showHiddenTextMarkers = readBool(element, SHOW_HIDDEN_TEXT_MARKERS);
    element.getAttrValue(HIDDEN_TEXT_COLOUR_MARKER, hiddenTextColour);
    if (element.hasAttrKey(TABLE_MISSMATCH_MARKER)) tableMismatch = readInt(element, TABLE_MISSMATCH_MARKER);
    // Must come after assetLocation is read, because a missing UDAP is worked out from it: a text
    // with a location but no UDAP gives false, and one with neither gives true.
    useDefaultAssetPath = element.hasAttrKey(USE_DEFAULT_ASSET_PATH) ? readBool(element, USE_DEFAULT_ASSET_PATH)
                                                                     : assetLocation.empty();
    multiDropCommitCount = readInt(element, MULTI_DROP_COMMIT_COUNT);
    if (element.hasAttrKey(SHOW_ID_AFTER_NAME)) showIdAfterName = readBool(element, SHOW_ID_AFTER_NAME);
    // A missing time-out becomes 900 instead of 0, which the server clients would take as no
    // limit.
    soapTimeout = element.hasAttrKey(SOAP_TIMEOUT) ? readInt(element, SOAP_TIMEOUT) : DEFAULT_TIMEOUT;
    curlTimeout = element.hasAttrKey(CURL_TIMEOUT) ? readInt(element, CURL_TIMEOUT) : DEFAULT_TIMEOUT;
}

void dtpKARNAppDataHolder::fromString(const std::wstring& text) {
    dtpXMLElement element;
    element.setString(text);
    fromXML(element);
}

// Trims, parses, then checks the range. The result goes to value only at the end, so a refused
// text leaves the caller's number as it was.
bool dtpKARNAppDataHolder::readNumber(const std::wstring& text, const NumberRange& range, double& value) {
    std::size_t first = 0;
    while (first < text.size() && std::iswspace(text[first])) ++first;
    std::size_t last = text.size();
    while (last > first && std::iswspace(text[last - 1])) --last;
    // Without this test a blank text would pass as 0: wcstod converts nothing and leaves end at
    // the start, which is also the end of an empty number.
    if (first == last) return false;
    // A copy without the blanks, so that end can be compared with its length: for "12 px" parsing
    // stops after "12", short of the end, and the text is refused.
    const std::wstring number = text.substr(first, last - first);
    wchar_t* end = nullptr;
    const double parsed = std::wcstod(number.c_str(), &end);
    // "nan", "inf" and an overflow to infinity parse; none is a number a preference can hold.
    if (end != number.c_str() + number.size() || !std::isfinite(parsed)) return false;
    // Both bounds are allowed: for CTO 3600 is taken and 3601 refused. NaN would pass here, since
    // both comparisons are false for it, so the finite test has to come first.
    if (parsed < range.minimum || parsed > range.maximum) return false;
    value = parsed;
    return true;
}

// Stops at the first number it refuses. Those checked before it are already rewritten in the
// element, so after a refusal the element is partly changed.
std::wstring dtpKARNAppDataHolder::refusedNumber(dtpXMLElement& element) {
    // The order here decides which number is named when several are wrong.
    static constexpr const NumberRange* ranges[] = {&kMultiGapRange, &kMultiDropCommitCountRange, &kCacheSizeRange,
                                                   &kCurlTimeoutRange, &kSoapTimeoutRange};
    for (const NumberRange* range : ranges) {
        // A missing key is not added, so the rule fromXML has for its absence still applies.
        if (!element.hasAttrKey(range->key)) continue;
        const std::wstring text = element.getAttrValue(range->key);
        double value = 0;
        // The range is checked before the fraction is cut: a CTO of "1.9" passes and becomes 1,
        // while "0.9" is refused and cannot turn into a time-out of 0.
        if (!readNumber(text, *range, value)) {
            wchar_t bounds[64];
            // swprintf takes the size in characters, not bytes, hence the division. %g writes
            // 100000 in full but would turn 1000000 into "1e+06", which matters if a bound is
            // raised.
            std::swprintf(bounds, sizeof bounds / sizeof bounds[0], L"%g to %g", range->minimum, range->maximum);
            return std::wstring(range->key) + L"=\"" + text + L"\" is not a number from " + bounds;
        }
        // Written as the number checked: the readers of fromXML take other spellings ("1e2",
        // " 7", "0x10") otherwise than the dialog's number does.
        element.attributes[range->key] = range == &kMultiGapRange
                                             ? dtpKARNStringUtils::toStdWstring(value)
                                             : std::to_wstring(static_cast<int>(std::trunc(value)));
    }
    return std::wstring();
}

// Answers from what toXML would write, not from the derived values: with no process folder set, PF
// is not found, although getProcessFolder still returns a path.
bool dtpKARNAppDataHolder::getPreference(const std::wstring& key, std::wstring& value) const {
    const dtpXMLElement element = toXML();
    if (!element.hasAttrKey(key)) return false;
    value = element.getAttrValue(key);
    return true;
}

// Only the answer is replaced; the field stays empty, and toXML writes the field.
std::wstring dtpKARNAppDataHolder::getNoteLayer() const {
    return noteLayer.empty() ? std::wstring(L"Notes") : noteLayer;
}

// A folder that is set is returned exactly as stored, with no "/" added. Otherwise the path is
// worked out on each call and not kept, so it follows the host's instance number: a home of
// "/home/u" and instance 2 give "/home/u/karn-dtp/indesign-2/".
std::wstring dtpKARNAppDataHolder::getProcessFolder() const {
    if (!processFolder.empty()) return processFolder;

    std::wstring folderName = L"indesign";
    const std::int32_t instance = dtpKARNUtils::getHostInstanceNumber();
    if (instance > 0) folderName += L"-" + std::to_wstring(instance);

    std::wstring home;
    std::string homePath;
    const std::int32_t status = dtpKARNUtils::findUserHomeFolder(homePath);
    // A failure is reported but does not end the method: home stays empty, and the folder names
    // are still appended to it.
    if (status != 0) {
        dtpReportError::method(__FILE__, __LINE__, __func__, "getUserFolder failed %d", static_cast<int>(status));
    } else if (homePath.size() < HOME_PATH_BUFFER) {
        // Reached only for a path of at most 1023 bytes, which leaves room for the terminating
        // zero in the 1024. The limit counts UTF-8 bytes, not characters.
        home = dtpKARNStringUtils::fromUTF8(homePath);
    }
    if (status == 0 && home.empty() && !homePath.empty()) {
        // Too long for the path buffer, or not UTF-8.
        dtpReportError::method(__FILE__, __LINE__, __func__, "getUserFolder path create failed %d",
                               static_cast<int>(HOME_PATH_NOT_MADE));
    }

    dtpKARNAssetUtils::appendToPath(home, L"karn-dtp");
    dtpKARNAssetUtils::appendToPath(home, folderName);
    // Appending an empty name is what gives the path its trailing "/", so this must stay the last
    // step.
    dtpKARNAssetUtils::appendToPath(home, L"");
    return home;
}
