// Document actions that change what is placed: one placed object replaced or placed again, and
// the whole document relinked to other versions, page plans and publication sections.

#include "generic/functionHandling/dtpXMLActionHandler.h"

#include "generic/dtpDocument.h"
#include "generic/dtpKARNObjectRef.h"
#include "generic/dtpXMLElement.h"

#include <map>
#include <string>

std::wstring dtpXMLActionHandler::changePlacedItem(dtpDocument& document, const dtpXMLElement& request,
                                                   const std::wstring&) {
    bool isGalley = false;
    bool replace = false;
    int mountType = 0;
    request.getAttrValue(L"isGalley", isGalley);
    request.getAttrValue(L"replace", replace);
    request.getAttrValue(L"mountType", mountType);
    const std::wstring& mountSource = request.getAttrValue(L"mountSource");
    const std::wstring& version = request.getAttrValue(L"version");
    // The one object is the only child; anything else is not a request this action can read.
    if (request.children.size() != 1) return L"error in xml";

    const dtpKARNObjectRef object(request.children.front());
    return document.changePlacedItem(object, isGalley, replace, version, mountSource, mountType) ? L"OK" : L"Error";
}

std::wstring dtpXMLActionHandler::relinkDocument(dtpDocument& document, const dtpXMLElement& request,
                                                 const std::wstring&) {
    bool deleteUnmappedVersion = false;
    request.getAttrValue(L"deleteUnmappedVersion", deleteUnmappedVersion);

    // Old identifier to new; a later change of the same old identifier wins.
    std::map<std::wstring, std::wstring> versions;
    std::map<std::wstring, std::wstring> plans;
    std::map<std::wstring, std::wstring> sections;
    for (const dtpXMLElement& change : request.children) {
        std::map<std::wstring, std::wstring>* target = nullptr;
        if (change.name == L"VersionChange") target = &versions;
        else if (change.name == L"PlanChange") target = &plans;
        else if (change.name == L"SectionChange") target = &sections;
        if (target != nullptr) (*target)[change.getAttrValue(L"oldID")] = change.getAttrValue(L"newID");
    }

    bool updateAllValues = true;
    if (request.hasAttrKey(L"updateAllValues")) request.getAttrValue(L"updateAllValues", updateAllValues);
    bool tryTableContentUpdate = false;
    request.getAttrValue(L"tryTableContentUpdate", tryTableContentUpdate);

    document.relinkDocument(versions, plans, sections, deleteUnmappedVersion, updateAllValues, tryTableContentUpdate);
    return L"OK";
}
