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
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

class dtpKARNTextIterator;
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
    // The text adapter's overset state; 0 without one.
    int getOversetState() const override;

    // The reads of every tag whose object is the filter's (every tag for an empty filter),
    // with the item data's context, version and workspace applied.
    void addDBQueryTo(dtpQueryHolder& holder, const dtpKARNObjectRef& objectFilter);
    // The action flags of the active options: the master version with the item's context and
    // workspace on a version change; table markings; leaving values alone.
    void setActionStateForUpdate();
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

    // An iterator on the innermost tag that holds the whole range, made from the given one
    // (which it becomes when no tag inside it holds the range); null when no tag does.
    std::unique_ptr<dtpKARNTextIterator> iterToRange(std::unique_ptr<dtpKARNTextIterator> iterator, long start,
                                                     long end) const;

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
    // The references the cell's text was filled from; none without a text adapter.
    virtual std::vector<dtpReference> getTableCellOrigins() const;

    // A new iterator over the tags of the frame's text; none without a text helper.
    virtual std::unique_ptr<dtpKARNTextIterator> createTextIterator() const;
    // The tag object for the element the iterator stands on, with the given parent; none for
    // a name that is no tag's. An excluded tag stored as an element sets leftOut.
    virtual std::unique_ptr<dtpRef> getRefHandler(std::unique_ptr<dtpKARNTextIterator>& iterator, bool& leftOut,
                                                  dtpRef* parent);
    // Applies the pending action settings to the tag, the object only unless keepObject;
    // whether the tag changed.
    bool performAction(dtpRef* tag, bool keepObject);
    // Takes over the other frame's flags, apply values and active options; nothing for null.
    void copyActionSettings(const dtpPageItemText* other);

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
