#pragma once

template <class T>
class dtpProcessSingleton;

// The "reapplyPublicationTemplate" document action: replaces a document's page furniture
// (frames of frame type 1) with a fresh copy of the publication template of its first
// version. Each page takes the items of one template page (odd page numbers the right page of
// the right spread, even ones the left page of the left spread) on the mapped layers, without
// the template's continuation notes, and fills them from the server data of its section.
// The template is opened before anything is deleted, so a run that cannot get it changes
// nothing. Main thread only.

#include "generic/dtpKARNPlaceDataHolder.h"
#include "generic/dtpPageItemIDData.h"
#include "generic/dtpPlaceData.h"
#include "generic/dtpVersionDetail.h"
#include "generic/dtpVersionDetailList.h"

#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

class dtpDocument;
class dtpDocumentHelper;
class dtpPageItem;

class dtpReapplyPubTemplateHandler {
public:
    static dtpReapplyPubTemplateHandler* it();

    dtpReapplyPubTemplateHandler(const dtpReapplyPubTemplateHandler&) = delete;
    dtpReapplyPubTemplateHandler& operator=(const dtpReapplyPubTemplateHandler&) = delete;

    static const wchar_t* getElementName() { return L"reapplyPublicationTemplate"; }

    // "OK"; "Destination document not setup correctly" without a document adapter; "No
    // version found on document" when its items carry no version the server knows; "Error
    // opening Publication Template". Only "OK" changes the document.
    std::wstring perform(dtpDocument& document);

    // Collects the version objects of every item, per page the place record of its topmost
    // placed item with a section (the leftmost of equals), and the furniture frames to delete.
    void storeSourceDocInfo(dtpDocument& document);
    // The template's left and right spread numbers from the mount settings of the first
    // page's record; a number outside the template's spreads becomes 1.
    std::pair<int, int> getPubTemplateSpreads(const dtpVersionDetail& version, dtpDocumentHelper* templateDoc);
    // Per template layer the document layers its items go to.
    std::map<std::wstring, std::set<std::wstring>> createTemplateToDocLayerMap(
        dtpDocumentHelper* templateDoc, const dtpVersionDetailList& versions);
    // The items of the page, owned by the caller; empty, logged, when the page cannot be
    // walked.
    std::set<dtpPageItem*> getItemsOnPage(dtpDocumentHelper* document, int pageIndex);
    // Takes the continuation notes out of the set and releases them.
    void removeContinuationNotes(std::set<dtpPageItem*>& items, bool unused);

    const std::set<std::wstring>& getVersionObjects() const { return fVersionObjects; }
    const std::vector<dtpKARNPlaceDataHolder>& getPageRecords() const { return fPageRecords; }

private:
    friend class dtpProcessSingleton<dtpReapplyPubTemplateHandler>;
    dtpReapplyPubTemplateHandler() = default;

    void deleteFurniture();
    void copyTemplatePages(dtpDocument& document, dtpDocumentHelper* templateDoc);

    dtpPlaceData fPlaceData;
    std::set<std::wstring> fVersionObjects;
    std::vector<dtpKARNPlaceDataHolder> fPageRecords;
    dtpVersionDetailList fVersionDetails;
    std::vector<dtpPageItemIDData> fFurniture;
};
