/*
 * Declares the operations on one host document and supplies the common frame for those that change
 * it. An operation gets its dtpDocument from createDocument; one that needs undo passes its work
 * to runInFrame, which opens a named command sequence, runs the work on the document and decides
 * from its answer whether the sequence ends normally. The template is defined here so that each
 * source file using it can instantiate it. Objects are released in a fixed order: sequence,
 * document, then wait cursor.
 */
#pragma once

// The document command facade. It keeps no state: every operation builds a dtpDocument for
// the document carrying the interface and lets it go at the end.

#include "generic/dtpDocument.h"
#include "host/core/HostImpl.h"
#include "host/core/PMString.h"
#include "host/session/WaitCursor.h"
#include "indesign/logicCode/IinKARNLogicDocCmd.h"
#include "indesign/logicCode/inKARNCommandSequence.h"

#include <memory>
#include <optional>
#include <string_view>
#include <utility>

// Implements the facade interface on top of the host's HostImpl base, whose constructors it
// inherits. As nothing is kept between calls, a result describes the document at the time of the
// call and can be out of date after the next change.
class inKARNLogicDocCmd : public HostImpl<IinKARNLogicDocCmd> {
public:
    using HostImpl<IinKARNLogicDocCmd>::HostImpl;

    bool saveToKARNDB(dtpKARNDocDataHolder::DataChoice choice, const dtpKARNObjectRef& parent,
                      const dtpContextID& context, bool closeAfterSave,
                      const std::vector<dtpPagePlanState>& planStates) override;
    bool place(dtpPlaceData& placeData) override;
    bool update(const dtpUpdateOptions& options, const UIDRef& item) override;
    std::vector<std::wstring> checkPlansForPublication(const std::set<std::wstring>& planIDs,
                                                       const dtpKARNObjectRef& publication) override;
    void layerAction(const dtpLayerMap& layers, bool tryTableContent, dtpPageItem::DataUpdateRule rule,
                     bool repeatAreas) override;
    // Empty when the carrier is no document, which looks the same as a document with no mounted
    // layers.
    dtpLayerMap getMountedLayerVersionData() override;
    bool canUpdateLayer(const std::wstring& layerName) override;
    bool modifyPlansOnPage(int page, const dtpPagePlanState& state) override;
    // Takes no command sequence; final is passed on unchanged to the document.
    FrameUpdateMap getUpdateData(bool final) override;
    bool performUpdates(FrameUpdateMap& frames) override;
    void changePlacedItem(const std::vector<dtpKARNObjectRef>& objects, const std::wstring& templateName,
                          const dtpVersionDetail& versionDetail, bool placeInGalley, bool useFreeSpace) override;
    void unplaceItem(const std::vector<dtpKARNObjectRef>& objects, bool skip) override;
    dtpLineStyleMap getLineStylesFrom(const IDFile& file) override;
    bool mountPlannedPage(const dtpObjectDetail& plannedPage) override;
    void unmountPlannedPage(const dtpObjectDetail& plannedPage) override;
    void unmountPlanFromPage(int pageIndex) override;
    dtpPlaceData getPlaceDataForSelection(const UIDRef& item, long start, long end, long* out) override;
    void replaceSelection(const UIDRef& item, long start, long end, dtpPlaceData& placeData) override;
    std::vector<dtpObjectDetailRequest> getPlacedObjects() override;
    dtpDocumentNS::DocumentToPlanMap getDocumentToPlanMap() override;
    dtpDocumentNS::PageToPlanMap getPageToPlanMap() override;
    dtpDocumentNS::PageToPlanMap getPageToPlanMap(const dtpLocation& location) override;
    std::vector<dtpPlanMountRef> getItemsMountedFromPlan(const std::wstring& planID) override;
    std::map<std::wstring, dtpPagePlan> getMountedPlanData(const std::wstring& planID) override;
    void tidyTags() override;
    void adornPageItems(bool add) override;
    std::map<std::wstring, std::set<std::wstring>> getLayerVersionUsage() override;
    std::map<dtpPageItemIDData, dtpKARNPageItemDataHolder> getPageItemDataHolders() override;
    void relinkDocument(const std::map<std::wstring, std::wstring>& versions,
                        const std::map<std::wstring, std::wstring>& plans) override;
    void pickupPlanItems(const UIDRef& sourceDocument, const dtpKARNObjectRef& plan,
                         const std::vector<std::wstring>& versions, const dtpObjectDetail& page, int index) override;
    bool canSetFrameID(const UIDRef& item, const std::wstring& frameID) override;
    // Opens no command sequence of its own, so a caller wanting its changes grouped under one name
    // must open one around it.
    bool ensureFrameIDs() override;
    bool isMarkedPlaceOf(const dtpKARNObjectRef& object, const UIDList& items) override;
    void markAsPlace(const dtpKARNObjectRef& object, const UIDList& items) override;
    std::wstring getLayerName(const UIDRef& item) override;
    void dumpDocument(const std::wstring& path, bool flag) override;
    std::string dumpDocument(bool flag) override;
    dtpKARNDocDataHolder getDocData() override;
    void setDocData(const dtpKARNDocDataHolder& holder, bool saveFirst) override;
    bool isRectangularBox(const UIDRef& item) override;
    // Adds to the caller's holder and reports nothing, so a missing document shows only as an
    // unchanged holder.
    void getTemplateSizes(dtpKARNDocDataHolder& holder) const override;
    MountedCells getMountedCells() override;
    void unlockItems(const std::set<dtpPageItemIDData>& items) override;
    void remountItems(MountedCells& cells) override;
    Variants getToMountVariants(const dtpObjectDetail& plan) const override;
    Variants getMountedVariants(const dtpObjectDetail& plan) override;
    bool mountPlanVariants(const dtpObjectDetail& plan, const Variants& variants) override;
    bool allVariantsMounted() override;
    void findInvalidTransformations(std::set<AttributeTransformation>& transformations) const override;
    // True also when there is no document; false only when the document itself reports failure.
    bool removeTransformations(const std::set<AttributeTransformation>& transformations) override;
    void showVariant(const std::wstring& variantName) override;
    void processVariantContent(const dtpObjectDetail& plan, const Variants& variants, bool remove) override;
    void processCopySiblingVariantContent(const dtpObjectDetail& plan, const dtpPagePlan::Variant& sibling,
                                          const Variants& variants, bool remove) override;
    bool cellAction(const dtpObjectDetail& plan, const std::vector<dtpPlanMountRef>& mountRefs,
                    const std::vector<int>& cells, const std::wstring& name) override;
    std::vector<dtpPagePlanState> getPagePlanState(const dtpKARNObjectRef& plan) override;
    void importNotes() override;
    // Works on the dtpDocument handed in by the caller, which must stay alive for the whole call,
    // instead of building one from the carrier.
    bool doPlace(dtpDocument& document, dtpPlaceData& placeData, bool ownSequences,
                 const std::wstring& variantName) override;

    // The document carrying this interface, over a new host adapter; null (and an assertion)
    // when the carrier is no document. The caller owns it.
    std::unique_ptr<dtpDocument> createDocument();
    // The same for const operations, with the same null result and the same ownership.
    std::unique_ptr<const dtpDocument> createDocument() const;

    // How an operation runs inside its named command sequence.
    struct Frame {
        // The sequence name's localisation key.
        std::string_view sequenceKey;
        // With the defaults, work that answers false is rolled back. Set endAlways as well and the
        // changes stay, though the caller still gets false.
        bool abortable = true;
        // Shown from before the sequence is opened until after the document is released.
        bool waitCursor = false;
        // Otherwise normalEnd only when the work succeeded, and an abortable sequence
        // undoes a failure.
        bool endAlways = false;
        // Opened before the document is built; a missing document then leaves an empty
        // sequence, dropped when abortable.
        bool sequenceFirst = false;
    };

    // Runs work(dtpDocument&), which answers success, inside the frame; false without a
    // document.
    template <class Work>
    bool runInFrame(const Frame& frame, Work&& work);

    // The caller owns the sequence, and its lifetime marks the extent of the grouped commands.
    // Call normalEnd before destroying it to keep them; an abortable one destroyed without that
    // call takes them back.
    static std::unique_ptr<dtpKARNCommandSequence> openSequence(std::string_view key, bool abortable) {
        return std::make_unique<inKARNCommandSequence>(PMString(key, true), abortable);
    }

private:
    // The host's wait cursor for the life of the object, when shown.
    class WaitCursor {
    public:
        // With false the optional stays empty and the host cursor is never touched, so runInFrame
        // can declare the object unconditionally.
        explicit WaitCursor(bool shown) {
            if (shown) fCursor.emplace();
        }

    private:
        // The leading :: is needed, since inside this class the plain name means the class itself.
        // The optional builds the host cursor in place.
        std::optional<::WaitCursor> fCursor;
    };
};

// Three outcomes for an abortable frame: work answers true, normalEnd, returns true; work answers
// false, no normalEnd, rolled back, returns false; work answers false with endAlways, normalEnd,
// returns false. An exception from the work skips normalEnd too, even with endAlways.
template <class Work>
bool inKARNLogicDocCmd::runInFrame(const Frame& frame, Work&& work) {
    // Declared first so that it is destroyed last, on the early return as well.
    WaitCursor cursor(frame.waitCursor);
    std::unique_ptr<dtpKARNCommandSequence> sequence;
    if (frame.sequenceFirst) sequence = openSequence(frame.sequenceKey, frame.abortable);
    std::unique_ptr<dtpDocument> document = createDocument();
    // The work is not called. A sequence opened first is destroyed here without normalEnd, even
    // when endAlways is set.
    if (document == nullptr) return false;
    // Still null only when sequenceFirst is false; in that case a missing document has already
    // returned and no sequence was opened.
    if (sequence == nullptr) sequence = openSequence(frame.sequenceKey, frame.abortable);
    // The document is lent by reference and is gone after this call, so the work must not store
    // its address.
    const bool succeeded = std::forward<Work>(work)(*document);
    if (succeeded || frame.endAlways) sequence->normalEnd();
    // Closes the sequence, or rolls it back, while the document object still exists. Left to the
    // end of the scope the order would be the reverse, because document is declared after
    // sequence.
    sequence.reset();
    document.reset();
    return succeeded;
}
