#pragma once

// A text frame: its story's text reaches the host through the text adapter. The frame turns
// the reference tags of its story into tag objects and carries the action settings that the
// running operation pushes into them.

#include "generic/dtpContextID.h"
#include "generic/dtpKARNObjectRef.h"
#include "generic/dtpPageItem.h"
#include "generic/dtpPageItemTextHelper.h"
#include "generic/dtpReference.h"
#include "generic/dtpWorkspaceID.h"

#include <cstdint>
#include <functional>
#include <iosfwd>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

class dtpFrameUpdateDataManipulator;
class dtpKARNTextIterator;
class dtpPageItemTable;
class dtpQueryHolder;
class dtpRef;
class dtpUpdateOptions;
class dtpVersionDetailList;

class dtpPageItemText : public dtpPageItem {
public:
    // How the running operation adjusts the tags of the frame.
    enum ActionFlag : std::uint32_t {
        kApplyContext = 0x1,
        kApplyWorkspace = 0x2,
        kApplyObject = 0x4,
        kOverride = 0x8,
        kApplyVersionObject = 0x10,
        kForced = 0x20,
        kClearTemplateContext = 0x40,
        kKeepMatchingValue = 0x80,
        kVersionChangeActive = 0x100,
        kRepeatAreaUpdate = 0x200,
        kSuppressAttributeResolve = 0x400,
        kClearVersionObject = 0x800,
        kDontUpdateValue = 0x1000,
        kUpdateTableMarkings = 0x2000,
    };

    // Which tags of a walk (processText) end it when they lie beyond the frame's visible
    // text while the frame is overset.
    enum ProcessControl { kNoTagStops = 0, kTableTagsStop = 1, kAllTagsStop = 2 };

    // Owns both adapters; either may be null. The options, when given, outlive the frame.
    dtpPageItemText(std::unique_ptr<dtpPageItemHelper> helper, std::unique_ptr<dtpPageItemTextHelper> textHelper,
                    const dtpUpdateOptions* options = nullptr);
    dtpPageItemText();
    ~dtpPageItemText() override;

    // Templates: filling a copied template with a request, and turning plain text into tags.
    // Processes every frame of the story at the first call and keeps each frame's result in
    // the cache; later calls for the story's frames answer from it. A frame marked D that
    // receives nothing is deleted (result 2): its adapters are gone afterwards.
    int applyToTemplate(const dtpPlaceData& placeData, bool sectionStart, TemplateCache& cache, std::uint64_t* count,
                        dtpTemplateItem* templateItem) override;
    // Fills the copy of a section that the template item holds, and the frames inside it, as
    // plain frames: the copy starts no section of its own.
    void applyToTemplateSection(dtpTemplateItem* templateItem, const dtpPlaceData& placeData,
                                TemplateCache& cache) override;
    // Replaces the story's texts that equal values of the object by value tags without an
    // object; a frame where none was found is counted in framesNotConverted and filled with
    // the colour.
    // A tag that could not be inserted, or the text it stands for not removed, stops it: false,
    // the links before it made and counted.
    bool convertToTemplate(const dtpObjectDetail& object, const std::wstring& colour, int& linksCreated,
                           int& framesNotConverted, int& charsNotConverted) override;

    dtpPageItemTextHelper* getPageItemTextHelper() const override { return fTextHelper.get(); }
    // Points both adapters at the host item.
    void setPageItemIDData(const dtpPageItemIDData& identity) override;
    // The frames the story runs through, in story order; none without a text helper.
    std::vector<dtpPageItemIDData> getPageItemDataList() const override;
    // The query pass of an update: the reads of the tag around the options' range, or of every
    // tag (of the options' object only, when they name one); then those of the graphics
    // anchored in the text when the options touch assets.
    void getUpdateQuery(dtpQueryHolder& holder, const dtpUpdateOptions& options, bool forTemplateSection) override;
    // The apply pass: the tag around the options' range, or every tag from the last to the
    // first; then the items anchored in the text. False when one of those fails.
    bool update(const dtpUpdateOptions& options) override;
    // No tag's placement continues into the next frame.
    bool isFullyPlaced() override { return !fPendingTag; }
    // The item's own entry, then the reads of every tag.
    void addDBQueryTo(dtpQueryHolder& holder) override;
    // The reads of every tag, for each version whose mappings name the item's layer, with that
    // version's owner applied to the tags; the tags between start and end only (-1: open).
    void addDBQueryTo(dtpQueryHolder& holder, const dtpVersionDetailList& versions, const dtpKARNObjectRef& object,
                      long start, long end) override;
    // True when the range lies in the text from this frame on (or both ends are negative);
    // else when a table anchored in the frame holds it, the frame's adapters become those of
    // the cell that does.
    bool mutateToTextRange(long start, long end) override;
    // Adds the objects of the tags shown in the frame, of its anchored items and of its cells'
    // origins.
    void addPlacedObjects(std::set<dtpKARNObjectRef>& placed) const override;
    // 0.5 points, or the tallest anchored item's minimum.
    double getMinHeight() const override;

    // Geometry, overset and splitting.
    // Grows a frame that fits its height to its content down to the limit, goes on placing the
    // pending tag and the tags after the resume position, then fits the frame to what it holds;
    // whether the bottom moved. A frame left without text goes back to its old bottom.
    bool adjust(double limit, double* newBottom) override;
    // The text adapter's overset state; 0 without one.
    int getOversetState() const override;
    // The base's test; cut upwards at the position, a frame whose one paginated table the
    // pagination plug-in would not continue there moves the position up to that table's top,
    // or may not split when the table starts at the frame's top.
    bool canSplit(double* splitPosition, bool upwards) override;
    // A new frame threaded after this one for the text below the position, which takes over
    // the pending tag, the resume position and the action settings; null when no frame was
    // made. A template section splits as the base does.
    std::unique_ptr<dtpPageItem> split(double position) override;
    // The text adapter's answer; null without one.
    std::unique_ptr<dtpPageItem> resyncPageItem(dtpPageItem* item) override;
    // Of the table pieces in the frame whose tables a pagination plug-in places, the one that
    // starts above the limit and reaches lowest (owned by the caller; a piece of no size never
    // counts); count is the number of all those pieces in the frame.
    std::unique_ptr<dtpPageItemTable> getLastVisiblePluginTableBelow(double limit, int& count) const;
    // The width the widest paragraph needs; 0 without a text adapter.
    double getUsedWidth() const;

    // The reads of every tag whose object is the filter's (every tag for an empty filter),
    // with the item data's context, version and workspace applied.
    void addDBQueryTo(dtpQueryHolder& holder, const dtpKARNObjectRef& objectFilter);
    // The action flags of the active options: the master version with the item's context and
    // workspace on a version change; table markings; leaving values alone.
    void setActionStateForUpdate();
    // Grows the frame into free space below when it fits its height to its content, then logs
    // it and adds it to the update's report when its text still does not fit (last frame only).
    void reportOverset() const;
    // Processes every tag of the story, the last first, each found anew by its range.
    void processInReverse();
    // Processes the frame's tags from the resume position, stopping at the frame's end as the
    // control says; the number of tags that changed or were passed. Leaves the resume
    // position, and a tag still placing as the pending tag, for the next frame.
    int processText(ProcessControl control);
    // Processes the tags between the two story positions; counted as processText does.
    int processTextRange(long start, long end);
    // Where the next walk of processText begins.
    long getProcessToIndex() const { return fProcessToIndex; }
    // The next walk of processText begins at the start of the text.
    void restartProcessing() { fProcessToIndex = 0; }

    // An iterator on the innermost tag that holds the whole range, made from the given one
    // (which it becomes when no tag inside it holds the range); null when no tag does.
    std::unique_ptr<dtpKARNTextIterator> iterToRange(std::unique_ptr<dtpKARNTextIterator> iterator, long start,
                                                     long end) const;
    // The tag holding the options' closed range, with the iterator standing on it; none when no
    // tag holds it.
    std::unique_ptr<dtpRef> tagHoldingRange(const dtpUpdateOptions& options,
                                            std::unique_ptr<dtpKARNTextIterator>& iterator);

    // Placing content and tags.
    // Writes the request's items as tags at the story position nearest its destination, all at
    // that one position, so that they read in request order, an item without object as its bare
    // tag; true when any was placed. The item cursor ends past the last item.
    bool place(dtpPlaceData& placeData) override;
    // Wraps the range in the repeat or condition tag of the request, the close tag written first;
    // false without a text adapter.
    bool createTag(long start, long end, dtpPlaceData::TagType tagType, dtpPlaceData& placeData) override;
    // The request of the tag under the range; text as template in a template document.
    dtpPlaceData getPlaceDataForSelection(long start, long end, long* tagStart) override;
    // Replaces the tag under the range with the request's.
    void replaceSelection(long start, long end, const dtpPlaceData& placeData) override;
    // The tag object for the request's current item, owned by the caller; null when neither the
    // item's kind nor the request's tag type names one.
    std::unique_ptr<dtpRef> createRefFromPlaceData(const dtpPlaceData& placeData) const;
    // Puts the new tag in place of the tag the iterator stands on: a tag without object as bare
    // tag text around the old tag's content, any other processed in place.
    void replaceReference(std::unique_ptr<dtpKARNTextIterator>& iterator, dtpRef* tag, bool suppressResolve);
    // The action settings with which the request's tags are then processed; the caller clears them.
    void setActionStates(const dtpPlaceData& placeData);
    // As place, at the story position, every valid tag processed there.
    virtual bool place(dtpPlaceData& placeData, long index);

    // Makes the frame refer to another table part: the page-item adapter to the identity, the
    // text adapter to the part's table model.
    virtual void resetPageItemTableModelIDData(const dtpPageItemIDData& identity);
    // Inserts the text at the story position nearest the page position; false without a text
    // adapter.
    virtual bool insertText(const std::wstring& text, double x, double y);
    // Table cells: writes the server cell through the text adapter; nothing without one.
    void setTableCellData(const dtpTable::Row::Cell& cell, const dtpXMLElement& element, const dtpTable& table,
                          dtpPageItemTableHelper& tableHelper) override;
    // The references the cell's text was filled from; none without a text adapter.
    virtual std::vector<dtpReference> getTableCellOrigins() const;
    // Hands both adapters over to the caller (a table passing on the cell that holds a
    // selection); the frame is left without them.
    void releaseAdapters(std::unique_ptr<dtpPageItemHelper>& helper,
                         std::unique_ptr<dtpPageItemTextHelper>& textHelper) {
        helper = std::move(ownedPageItemHelper());
        textHelper = std::move(fTextHelper);
    }

    // Update data, layer versions, locking, cells and galleys.
    // The records of the frame's tags (element tags only when final), on the base's record.
    dtpFrameUpdateData getUpdateData(dtpQueryHolder& holder, bool final) override;
    void getRefUpdateData(dtpFrameUpdateDataManipulator& manipulator, dtpQueryHolder& holder, bool final);
    // True without a text helper; a table record is unchanged only when the server table is
    // empty; a condition asks its tag; a value compares the placed text with the server's. An
    // edit read for a write-back names the version whose own value its frame shows, where that
    // is not the value without version that a write stores.
    bool compareFrameUpdateDataWithDB(const dtpFrameUpdateData& frame, dtpFrameUpdateData::UpdateData& record,
                                      const dtpFrameUpdateData::ObjectData& key, bool final) const override;
    // The context, workspace and object of the innermost tag that holds the range.
    void getSelDataHolder(long start, long end, dtpKARNPageItemDataHolder& data) const override;
    void findInvalidTransformations(std::set<AttributeTransformation>& transformations) const override;
    // Drops "TN" from every tag whose attribute and transformation are in the set; always true.
    bool removeAttributeTransformations(const std::set<AttributeTransformation>& transformations) override;
    // The action settings that move the tags to the layer's version: its version, context and
    // workspace replace the tags' own.
    void setActionStates(const LayerVersionDetails& details);
    // Takes the version object from the item and from every tag.
    void eraseVersionInformation() override;
    // The reads of every tag re-aimed at the version in memory (the story stays as it is),
    // then those of the inline graphics.
    void getLayerActionQuery(dtpQueryHolder& holder, const LayerVersionDetails& details,
                             bool forTemplateSection) override;
    // Rewrites the tags of a frame whose layer is in the map, then its inline graphics; the
    // base's result. The action settings stay as set.
    bool layerAction(const dtpLayerMap& layers, bool topLevel, bool tryTableContent, DataUpdateRule rule,
                     bool repeatAreas) override;
    bool changeKARNLinks(const dtpKARNObjectRef& object, const dtpLayerMap& layers, bool tryTableContent,
                         DataUpdateRule rule) override;
    // The versions the frame's tags carry, merged under its layer.
    void getMountedLayerVersionData(dtpLayerMap& layers) const override;
    // Re-points the tags bound to a publication section that the map moves, then the base.
    void relinkDocument(const std::map<std::wstring, std::wstring>& sections,
                        const std::map<std::wstring, dtpVersionDetail>& versions,
                        const dtpUpdateOptions& options) override;
    // The item, its inline graphics and its story.
    void setLockState(bool lock) override;
    bool isLocked() const override;
    // The frame's text as a table cell: the placed values, and the cell origins or one
    // reference per tag, with the assets of the anchored items.
    dtpTable::Row::Cell getCell() const override;
    void updateTableCell(const dtpTable::Row::Cell& cell, const dtpVersionedRef& tag, const dtpTable& table,
                         dtpPageItemTableHelper& tableHelper, const dtpUpdateOptions& options) override;
    bool canModify() const override;
    void setFillColour(const std::wstring& colour, double tint);
    std::unique_ptr<dtpPageItemTextHelper> createTextHelper() const override;
    std::string getPageItemType() const override { return "TEXT"; }
    // The dump: the link to the next frame, the visible text, the overflowing text of a last
    // frame, then the graphics and tables anchored in the text.
    void dumpItem(dtpDumpDocumentHandler& handler) const override;
    // The plain runs and the tags of [from, to), the iterator started at iteratorStart.
    void dumpTextRange(std::ostream& stream, long from, long iteratorStart, long to) const;
    // One STATICTEXT line per exportable run of [from, to).
    void dumpStaticText(std::ostream& stream, long from, long to) const;
    // Appends the source story from the source frame's first index (or the given range) to
    // this story and processes the copied tags for the request.
    bool appendAppliedContentFrom(dtpPageItem& source, const dtpPlaceData& placeData, long from, long to) override;
    // Appends the range of the galley frame and updates the copied tags to this frame's
    // master version.
    bool pickupGalleyRange(dtpPageItem& source, const dtpUpdateOptions& options, long from, long to) override;
    // The whole text into a text item's story at the point; nothing for other kinds.
    void copyInto(dtpPageItem& target, double x, double y) override;

    // A new iterator over the tags of the frame's text; none without a text helper.
    virtual std::unique_ptr<dtpKARNTextIterator> createTextIterator() const;
    // Visits, in story order, each tag that reaches into [from, to) with the iterator standing
    // on it, its start and its end; the iterator starts at iteratorStart. False, nothing
    // visited, without an iterator.
    using TagVisit = std::function<void(std::unique_ptr<dtpKARNTextIterator>& iterator, long tagStart, long tagEnd)>;
    bool forEachTagInRange(long from, long iteratorStart, long to, const TagVisit& visit) const;
    // The tag object for the element the iterator stands on, with the given parent; none for
    // a name that is no tag's. An excluded tag stored as an element sets leftOut.
    virtual std::unique_ptr<dtpRef> getRefHandler(std::unique_ptr<dtpKARNTextIterator>& iterator, bool& leftOut,
                                                  dtpRef* parent);
    // Applies the pending action settings to the tag, the object only unless keepObject;
    // whether the tag changed.
    bool performAction(dtpRef* tag, bool keepObject);
    // Takes over the other frame's flags, apply values and active options; nothing for null.
    void copyActionSettings(const dtpPageItemText* other);

    // Space usage: what the frame's text covers on its page.
    // The frame's own record, then one record per run of plain text and per tag shown in it,
    // those of its anchored items, and, for the last frame of an overflowing story, the text
    // that did not fit.
    void getSpaceUsage(dtpSpaceUsageModel::FrameInfo& info) const override;
    // The records of the story range [from, to), its tags found by a walk from iteratorStart;
    // overset records instead of usages when overset, and the tags' records alone when tagsOnly.
    void getSpaceUsage(dtpSpaceUsageModel::FrameInfo& info, long from, long iteratorStart, long to, bool overset,
                       bool tagsOnly) const;
    // A record of the plain text [from, to); an overset record only when it has text.
    void addUsageText(dtpSpaceUsageModel::FrameInfo& info, long from, long to, bool overset) const;
    // A record of the tag's text [from, to) with the tag's attribute and object, even when empty.
    void addUsageAttrib(dtpSpaceUsageModel::FrameInfo& info, long from, long to, bool overset,
                        const dtpRef* tag) const;

    // The frame of the story after this one; empty for the last frame or a frame not in the
    // story's list.
    dtpPageItemIDData getNextLinkedFrame() const;
    bool isLastFrame() const;

    std::uint32_t getActionFlags() const { return fActionFlags; }
    void setActionFlags(std::uint32_t flags) { fActionFlags = flags; }
    // The values the apply flags give to the tags.
    void setActionValues(const dtpContextID& context, const dtpWorkspaceID& workspace, const dtpKARNObjectRef& object,
                         const std::wstring& versionObject);
    const dtpContextID& getActionContext() const { return fContext; }
    const dtpWorkspaceID& getActionWorkspace() const { return fWorkspace; }
    const dtpKARNObjectRef& getActionObject() const { return fObject; }
    const std::wstring& getActionVersionObject() const { return fVersionObject; }
    const dtpUpdateOptions* getUpdateOptions() const { return fUpdateOptions; }
    void setUpdateOptions(const dtpUpdateOptions* options) { fUpdateOptions = options; }

    bool isUpdateActive() const { return fUpdateOptions != nullptr; }
    // With active options their flag, else the frame's own.
    bool isForcedUpdate() const;
    bool isRepeatAreaUpdate() const;
    bool isAttributeGroupUpdate() const;
    bool isVersionChangeActive() const { return (fActionFlags & kVersionChangeActive) != 0; }
    bool isSuppressAttributeResolve() const { return (fActionFlags & kSuppressAttributeResolve) != 0; }
    bool isKeepMatchingValue() const { return (fActionFlags & kKeepMatchingValue) != 0; }
    bool isDontUpdateValue() const { return (fActionFlags & kDontUpdateValue) != 0; }
    bool isUpdateTableMarkings() const { return (fActionFlags & kUpdateTableMarkings) != 0; }
    void setDontUpdateValue() { fActionFlags |= kDontUpdateValue; }
    bool isForTemplateSection() const { return fForTemplateSection; }
    bool isAdjusting() const { return fAdjusting; }

protected:
    // For frames made only later: the old text adapter is deleted.
    void replacePageItemTextHelper(std::unique_ptr<dtpPageItemTextHelper> textHelper) {
        fTextHelper = std::move(textHelper);
    }

private:
    // The story range of the content of the tag the iterator stands on.
    static std::pair<long, long> contentRange(const dtpKARNTextIterator& iterator);
    // Of a value read for a write-back, its server value read: whether the page shows it as
    // the server's value would be placed, or shows what its tag placed. The record's page text
    // becomes the server's markup for it.
    bool isUnchangedOnPage(dtpFrameUpdateData::UpdateData& record) const;

    std::uint32_t fActionFlags = 0;
    dtpContextID fContext;
    dtpWorkspaceID fWorkspace;
    dtpKARNObjectRef fObject;
    std::wstring fVersionObject;
    const dtpUpdateOptions* fUpdateOptions = nullptr;
    // Where a tag walk of this frame continues.
    long fProcessToIndex = 0;
    // The tag whose placement continues into the next frame.
    std::unique_ptr<dtpRef> fPendingTag;
    bool fForTemplateSection = false;
    bool fAdjusting = false;
    std::unique_ptr<dtpPageItemTextHelper> fTextHelper;
};
