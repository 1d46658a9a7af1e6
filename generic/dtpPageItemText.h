#pragma once

// A text frame: its story's text reaches the host through the text adapter. The frame turns
// the reference tags of its story into tag objects and carries the action settings that the
// running operation pushes into them.

#include "generic/dtpContextID.h"
#include "generic/dtpKARNObjectRef.h"
#include "generic/dtpPageItem.h"
#include "generic/dtpPageItemTextHelper.h"
#include "generic/dtpWorkspaceID.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class dtpKARNTextIterator;
class dtpRef;
class dtpUpdateOptions;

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

    // Owns both adapters; either may be null. The options, when given, outlive the frame.
    dtpPageItemText(std::unique_ptr<dtpPageItemHelper> helper, std::unique_ptr<dtpPageItemTextHelper> textHelper,
                    dtpUpdateOptions* options = nullptr);
    dtpPageItemText();
    ~dtpPageItemText() override;

    dtpPageItemTextHelper* getPageItemTextHelper() const override { return fTextHelper.get(); }
    // Points both adapters at the host item.
    void setPageItemIDData(const dtpPageItemIDData& identity) override;
    // The frames the story runs through, in story order; none without a text helper.
    std::vector<dtpPageItemIDData> getPageItemDataList() const override;
    // Makes the frame refer to another table part: the page-item adapter to the identity, the
    // text adapter to the part's table model.
    virtual void resetPageItemTableModelIDData(const dtpPageItemIDData& identity);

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
    dtpUpdateOptions* getUpdateOptions() const { return fUpdateOptions; }
    void setUpdateOptions(dtpUpdateOptions* options) { fUpdateOptions = options; }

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
    std::uint32_t fActionFlags = 0;
    dtpContextID fContext;
    dtpWorkspaceID fWorkspace;
    dtpKARNObjectRef fObject;
    std::wstring fVersionObject;
    dtpUpdateOptions* fUpdateOptions = nullptr;
    // Where a tag walk of this frame continues.
    long fProcessToIndex = 0;
    // The tag whose placement continues into the next frame.
    std::unique_ptr<dtpRef> fPendingTag;
    bool fForTemplateSection = false;
    bool fAdjusting = false;
    std::unique_ptr<dtpPageItemTextHelper> fTextHelper;
};
