#pragma once

// One save of an open document to the server as one object write: the document file, the
// page details of its pages and versions, the page template data of a page template, the
// sizes of a product template or the page size and spread count of a publication template,
// as the data choice says. Before writing it decides which server object the document is
// (the one it was saved as, one of the same name below the target section, or a new one),
// lets the server prepare the write and, when asked, checks the publication structure and
// the server's revision; what results is recorded in the document data.
//
// Made on the stack for one save or one page save information; the document must outlive it.
// Main thread only.

#include "generic/dbInterface/dtpObjectWriteDetail.h"
#include "generic/dtpContextID.h"
#include "generic/dtpDocumentNS.h"
#include "generic/dtpKARNDocDataHolder.h"
#include "generic/dtpKARNObjectRef.h"

#include <map>
#include <set>
#include <string>
#include <vector>

class dtpDocument;
class dtpDocumentHelper;
class dtpFailedCallsHeld;
class dtpObjectDetail;
class dtpPagePlanState;

class dtpSaveDocToDBHandler {
public:
    // What to do when the server holds another revision than the document was saved from.
    enum SaveDocToDBCheck : int {
        NoCheck = 0,
        AskUser = 1,
        BlockSave = 2,
    };

    // The layers visible when it was made, shown again by restore: the page previews switch
    // layers on and off.
    class VisibleLayerStore {
    public:
        // Nothing is stored without a document access.
        explicit VisibleLayerStore(dtpDocumentHelper* document);
        void restore() const;

    private:
        dtpDocumentHelper* fDocument;
        std::set<std::wstring> fLayers;
    };

    class PageDataHandler;

    // The document file's extension.
    static const std::wstring FILE_EXT;

    // Whether a save of the data choice carries the document file to the server.
    static bool sendsDocumentFile(dtpKARNDocDataHolder::DataChoice choice);

    dtpSaveDocToDBHandler(dtpDocument& document, dtpKARNDocDataHolder::DataChoice dataChoice,
                          const dtpKARNObjectRef& section, const dtpContextID& context, bool adopt,
                          SaveDocToDBCheck checkMode, bool validateStructurePoint);
    ~dtpSaveDocToDBHandler();
    dtpSaveDocToDBHandler(const dtpSaveDocToDBHandler&) = delete;
    dtpSaveDocToDBHandler& operator=(const dtpSaveDocToDBHandler&) = delete;

    // The save. The plan states say which plan each page shows (none: the document's own
    // plans); the error text, when given, receives the server's status or why the save was
    // refused.
    bool performSave(const std::wstring& beforePageInternalID, const std::vector<dtpPagePlanState>& planStates,
                     std::wstring* errorText);
    // The page details a save of this data choice would send, as "VSDI" XML, without writing
    // anything; empty without a document access.
    std::wstring getPageSaveInfo(int zoom);

    // The steps of a save, in the order it takes them.
    dtpKARNObjectRef getNewObjectRef();
    bool validateDocumentWrite(std::wstring* errorText);
    std::wstring adoptExistingDocument();
    bool verifyDocumentStructurePoint(std::wstring* errorText, const dtpKARNObjectRef& parent);
    dtpKARNObjectRef getPublicationForVersion(const std::wstring& versionID);
    void addPageDetail(int pageIndex, const std::map<int, std::wstring>& pageToPlan, int zoom);

private:
    // Once the document is stored: the pages whose previews lack their price variants, else the
    // first failed call the save held.
    void tellSaved(dtpFailedCallsHeld& heldFailures);
    // The page number to plan map of a save with page data.
    dtpDocumentNS::PageToPlanMap pageToPlanMap(const std::vector<dtpPagePlanState>& planStates) const;
    void addTemplateSizes();
    void addPageTemplatePages(int pageCount);
    void addPublicationTemplatePages(int pageCount);
    // A write or its preparation (what: "writing", "validating") the server refused: its reason
    // is the user's, shown once in words after the refusal; the log names the step.
    void reportRefusal(const char* what, const std::wstring& status) const;
    // After a write that got no answer: whether the server holds the object it asked to write
    // all the same (by the id the write gave it, else by its name under its parent).
    bool writtenAfterAll() const;
    // Whether the server holds, as the object's content, the document file the write sent,
    // compared by digest; never for a write that sent no file.
    bool holdsWhatWasSent(const dtpKARNObjectRef& object) const;
    // Whether the server holds the object written with a revision other than the one given
    // (the revision a write started from; empty for an object it did not hold).
    bool storedSince(const std::wstring& revision) const;
    // Stores the working copy of the document data on the document and saves it.
    void storeDocData();
    // Whether the path passes the structure check, with its error when it does not.
    bool pathHoldsParent(const std::vector<dtpObjectDetail>& path, const dtpKARNObjectRef& parent,
                         std::wstring* errorText) const;

    dtpDocument& fDocument;
    dtpKARNDocDataHolder::DataChoice fDataChoice;
    // Copies: a caller handing a temporary section or context must not leave the save reading freed memory.
    const dtpKARNObjectRef fSection;
    const dtpContextID fContext;
    dtpDocumentHelper* fDocumentHelper;
    bool fAdopt;
    SaveDocToDBCheck fCheckMode;
    bool fValidateStructurePoint;
    dtpKARNDocDataHolder fDocData;
    dtpKARNObjectRef fNewObjectRef;
    // The object the document named that the server holds no object of: a save whose write
    // lost its answer was handed that id, and its retry asks for it again before a new one.
    dtpKARNObjectRef fGoneObject;
    dtpObjectWriteDetail fWriteDetail;
    // The page numbers whose previews were made without their plan's price variants.
    std::vector<int> fIncompletePreviews;
};
