/*
 * Turns the XML text of an autopage request into run parameters, and turns the same object back
 * into the XML answer. The constructor parses the text and hands the root to read, which takes the
 * root's attributes and then walks the children in document order, logging in, grouping unmounts
 * by section and appending mounts. The run works on these fields, may move the first page and
 * reports objects it could not place through addNotPlaced. getResult writes what the fields hold
 * at that moment, so changes made after the call do not reach the answer.
 */
#include "generic/placeHandling/dtpAutoPlaceHandler2.h"

#include "generic/dbInterface/dtpBase64Utils.h"
#include "generic/dbInterface/dtpDBInterface.h"
#include "generic/dtpKARNStringUtils.h"
#include "generic/dtpLog.h"
#include "generic/dtpLogFrontEnds.h"
#include "generic/dtpPasswordMask.h"
#include "generic/dtpXMLElement.h"

namespace {

const char* const kFlow = "dtpAutopage";

// A missing attribute leaves the value as it was, so whatever the caller's field started with
// stays in force.
template <typename Value>
void readIfPresent(const dtpXMLElement& element, const wchar_t* key, Value& value) {
    if (element.hasAttrKey(key)) element.getAttrValue(key, value);
}

}  // namespace

dtpAutoPlaceHandler2::Params::Params(const std::wstring& text) {
    // Masking reads the whole text three times over: only for a trace that is written.
    if (dtpLog::it().isOn(dtpLog::Debug, kFlow)) {
        dtpTraceFlow::method(__FILE__, __LINE__, "Params", kFlow, "params XML value %ls\n",
                             dtpPasswordMask::masked(text).c_str());
    }
    dtpXMLElement root;
    root.parseHierarchy(text);
    // A root with another name is not read at all: the fields keep their initial values and no
    // login takes place.
    if (root.name == getElementName()) read(root);
}

std::wstring dtpAutoPlaceHandler2::Params::getElementName() { return L"autopage2"; }

void dtpAutoPlaceHandler2::Params::read(const dtpXMLElement& root) {
    root.getAttrValue(L"processInternalID", fProcessInternalID);
    root.getAttrValue(L"actualDocID", fActualDocID);
    root.getAttrValue(L"V", fVersionID);
    root.getAttrValue(L"firstPage", fFirstPage);
    // The first page is at least 1: a request with 0 or -3 is taken as 1.
    if (fFirstPage < 1) fFirstPage = 1;
    root.getAttrValue(L"flowFromPageTop", fFlowFromPageTop);
    root.getAttrValue(L"actionType", fActionType);
    root.getAttrValue(L"actionStage", fActionStage);
    root.getAttrValue(L"beforePageInternalID", fBeforePageInternalID);
    root.getAttrValue(L"reflowBoundaryPage", fReflowBoundaryPage);

    // A login first, then the unmounts, then the mounts; anything out of this order is left
    // out, so that a script's mistake cannot unmount after mounting has begun.
    enum State { kStart, kAfterSetup, kMounting };
    // For setup, unmount, mount, unmount the last unmount is skipped, because the mount moved the
    // state to kMounting. An unmount without an earlier setup is skipped too, as is a second setup
    // or one after a mount. Mounts are read in every state.
    State state = kStart;
    for (const dtpXMLElement& child : root.children) {
        if (child.name == L"VersionList") {
            const std::wstring& version = child.getAttrValue(L"versionID");
            if (!version.empty()) fVersionIDs.push_back(version);
        } else if (child.name == L"setup") {
            if (state != kStart) continue;
            login(child);
            state = kAfterSetup;
        } else if (child.name == L"unmount") {
            if (state == kAfterSetup) readUnmount(child);
        } else if (child.name == L"mount") {
            readMount(child);
            state = kMounting;
        }
    }
}

// Both passwords go through getEncryptedPassword, so a request may carry each of them either
// already encoded or plain.
void dtpAutoPlaceHandler2::Params::login(const dtpXMLElement& setup) {
    int proxyPort = 0;
    setup.getAttrValue(L"prPN", proxyPort);
    dtpDBInterface::it()->authenticate(setup.getAttrValue(L"dbIP"), setup.getAttrValue(L"user"),
                                       getEncryptedPassword(setup, L"encPass", L"pass"),
                                       setup.getAttrValue(L"prIP"), proxyPort, setup.getAttrValue(L"prUS"),
                                       getEncryptedPassword(setup, L"encPrPW", L"prPW"));
}

// Objects are grouped by section because the run looks for a match of section and object together.
// An object listed twice under one section has no further effect.
void dtpAutoPlaceHandler2::Params::readUnmount(const dtpXMLElement& element) {
    const dtpKARNObjectRef object = element.getKARNObjectRef(L"object", L"objectType");
    if (object.empty()) return;
    fUnmounts[element.getAttrValue(L"sectionID")].insert(object);
}

// The presence of mountObject decides the kind of mount. With it the mount gets a page and
// coordinates; without it the mode stays as Mount sets it, and optional attributes replace only
// the values they name.
void dtpAutoPlaceHandler2::Params::readMount(const dtpXMLElement& element) {
    Mount mount;
    mount.fSectionID = element.getAttrValue(L"sectionID");
    if (element.hasAttrKey(L"mountObject")) {
        mount.fMode = Mount::kObjectAtPosition;
        element.getAttrValue(L"mountNth", mount.fMountNth);
        element.getAttrValue(L"pageNumber", mount.fPageNumber);
        element.getAttrValue(L"mountX", mount.fMountX);
        element.getAttrValue(L"mountY", mount.fMountY);
        mount.fMountObject = dtpKARNObjectRef(element.getAttrValue(L"mountObject"),
                                              element.getAttrValue(L"mountObjectType"));
    } else {
        readIfPresent(element, L"mountNth", mount.fMountNth);
        readIfPresent(element, L"untilNth", mount.fUntilNth);
        readIfPresent(element, L"balancingAlreadyOn", mount.fBalancingAlreadyOn);
        readIfPresent(element, L"startNodeXCoord", mount.fStartNodeXCoord);
        readIfPresent(element, L"startNodeYCoord", mount.fStartNodeYCoord);
        readIfPresent(element, L"startNodeNewPage", mount.fStartNodeNewPage);
        readIfPresent(element, L"balanceAfterPlace", mount.fBalanceAfterPlace);
        readIfPresent(element, L"startNodeGap", mount.fStartNodeGap);
        readIfPresent(element, L"specifyPlacePosition", mount.fSpecifyPlacePosition);
        readIfPresent(element, L"sectionTreeEnd", mount.fSectionTreeEnd);
    }
    // The order of the elements is kept, and the run works through the mounts in this order.
    fMounts.push_back(mount);
}

// A filled encoded attribute wins and is passed on unchanged but for the conversion to UTF-8.
// Otherwise the plain one is encoded here: "abc" becomes "YWJj".
std::string dtpAutoPlaceHandler2::Params::getEncryptedPassword(const dtpXMLElement& element,
                                                               const wchar_t* encodedName,
                                                               const wchar_t* plainName) {
    const std::wstring& encoded = element.getAttrValue(encodedName);
    if (!encoded.empty()) return dtpKARNStringUtils::toUTF8(encoded);
    const std::string plain = dtpKARNStringUtils::toUTF8(element.getAttrValue(plainName));
    // The size is that of the UTF-8 bytes, not of the wide characters, so an "é" counts as two.
    return dtpBase64Utils::encode(reinterpret_cast<const unsigned char*>(plain.data()), plain.size());
}

std::wstring dtpAutoPlaceHandler2::Params::getResult() const {
    // Set directly: the result names every position, even an empty or zero one.
    dtpXMLElement result;
    result.setElement(getElementName(), true);
    result.attributes[L"processInternalID"] = fProcessInternalID;
    result.attributes[L"actualDocID"] = fActualDocID;
    result.attributes[L"V"] = fVersionID;
    result.attributes[L"firstPage"] = std::to_wstring(fFirstPage);
    result.attributes[L"reflowBoundaryPage"] = std::to_wstring(fReflowBoundaryPage);
    // The mounts, the objects not placed and the log are appended as text and never become
    // children of result. That is why its opening and closing tags are printed separately around
    // them.
    std::wstring out = result.toString(dtpXMLElement::OpenTag) + L"\n";
    for (const Mount& mount : fMounts) {
        dtpXMLElement line;
        line.setElement(L"mount", true);
        line.attributes[L"sectionID"] = mount.fSectionID;
        // -1 stands for a position that was not set and is left out, while 0 is written.
        if (mount.fMountNth != -1) line.attributes[L"mountNth"] = std::to_wstring(mount.fMountNth);
        if (mount.fUntilNth != -1) line.attributes[L"untilNth"] = std::to_wstring(mount.fUntilNth);
        out += L"\t" + line.toString(dtpXMLElement::EmptyElement) + L"\n";
    }
    for (const NotPlaced& missing : fNotPlaced) {
        dtpXMLElement line;
        line.setElement(L"notPlaced", true);
        line.attributes[L"object"] = missing.object.objectID;
        line.attributes[L"objectType"] = missing.object.objectTypeID;
        line.attributes[L"reason"] = missing.reason;
        out += L"\t" + line.toString(dtpXMLElement::EmptyElement) + L"\n";
    }
    out += dtpLog::it().getAutopageLogsForAppServer(false);
    out += result.toString(dtpXMLElement::CloseTag) + L"\n";
    return out;
}

// The set detects a repeated object and the list keeps the order of reporting. The first reason
// given for an object stays; a second call with another reason returns false and changes nothing.
bool dtpAutoPlaceHandler2::Params::addNotPlaced(const dtpKARNObjectRef& object, const std::wstring& reason) {
    if (!fNotPlacedObjects.insert(object).second) return false;
    fNotPlaced.push_back({object, reason});
    return true;
}

// The flag tells an unknown key from a known one whose value is empty.
std::pair<bool, std::wstring> dtpAutoPlaceHandler2::Params::getValue(const std::wstring& key) const {
    if (key == L"actionType") return {true, fActionType};
    if (key == L"actionStage") return {true, fActionStage};
    return {false, std::wstring()};
}
