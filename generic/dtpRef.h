#pragma once

// A reference tag of a story: the tag's element (name, keys and the two content positions,
// relative to the tag's own location) together with the tag that contains it, whether it or
// a tag nested in it produced text, and the context of the walk in progress. The frame makes
// a tag object from the story for one visit and deletes it after; whatever has to outlast
// the visit goes back into the story as the element's keys.
//
// The virtual operations keep their order; each tag class overrides the ones its kind needs.

#include "generic/dtpAttribID.h"
#include "generic/dtpContextID.h"
#include "generic/dtpFrameUpdateData.h"
#include "generic/dtpKARNObjectRef.h"
#include "generic/dtpPlaceData.h"
#include "generic/dtpWorkspaceID.h"
#include "generic/dtpXMLElement.h"

#include <memory>
#include <set>
#include <string>
#include <vector>

class dtpFrameUpdateDataManipulator;
class dtpKARNTextIterator;
class dtpPageItemText;
class dtpPageItemTextHelper;
class dtpQueryHolder;

class dtpRef : public dtpXMLElement {
public:
    using TextIterator = std::unique_ptr<dtpKARNTextIterator>;

    static const std::wstring FAIL_KEY;          // "TF"
    static const std::wstring DELETEBEFORE_KEY;  // "DB"
    static const std::wstring DELETEAFTER_KEY;   // "DA"
    static const std::wstring TEXTDELETED_KEY;   // "DELT"

    // An empty element.
    explicit dtpRef(dtpRef* parent);
    // The element as read from the story, content positions included.
    dtpRef(const dtpXMLElement& element, dtpRef* parent);
    // An empty element with the request's fail text and delete counts.
    dtpRef(const dtpPlaceData& place, dtpRef* parent);
    dtpRef(const dtpRef&) = default;
    dtpRef& operator=(const dtpRef&) = default;
    ~dtpRef() override;

    // Runs a nested tag found by processRange: it processes and its resolved flag joins
    // this one; without an object the frame's left-out flag counts as resolved.
    virtual void handleEmbeddedRef(std::unique_ptr<dtpRef>& nested, TextIterator& iterator, dtpPageItemText* frame,
                                   bool leftOut);
    // Separator texts: backslash-n and backslash-r give a carriage return, backslash-t a tab,
    // two backslashes one, a backslash before anything else that character.
    virtual std::wstring getConvertedRepeatText(const std::wstring& text) const;
    // The literal texts that stand around the kept content in "DELT".
    virtual std::wstring getOpenTagText() = 0;
    virtual std::wstring getCloseTagText() = 0;
    // Hands a nested tag to the walk that the top-level tag of the nest started.
    virtual void moveThruChild(TextIterator& iterator, dtpPageItemText* frame, dtpRef& nested, long start, long end);
    virtual dtpPlaceData getAsDtpPlaceData();
    // The element as an empty element.
    virtual std::wstring getTag();
    virtual dtpAttribID getAttribID() const;
    virtual dtpContextID getContextID() const;
    virtual dtpContextID getVersionContextID() const;
    // The setters answer whether they changed the tag; the base class stores nothing.
    virtual bool setTemplateContextID(const dtpContextID& context);
    virtual bool setVersionContextID(const dtpContextID& context);
    virtual dtpWorkspaceID getWorkspaceID() const;
    virtual bool setWorkspaceID(const dtpWorkspaceID& workspace);
    virtual bool setObjectInfo(const dtpKARNObjectRef& object);
    virtual dtpKARNObjectRef getObjectRef() const;
    virtual std::wstring getVersionObjectID() const;
    virtual bool setVersionObjectID(const std::wstring& versionObject);
    // Rewrites the tag's range from the fetched data.
    virtual void process(TextIterator& iterator, dtpPageItemText* frame, bool flag);
    // Applies the frame's pending action settings to the target, through the top-level tag.
    virtual bool performAction(dtpPageItemText* frame, dtpRef* target, bool keepObject);
    // Walks the tags nested in this one and hands each to moveThruChild.
    virtual void moveToEnd(TextIterator& iterator, dtpPageItemText* frame);
    // The walk entries: each sets its part of the walk context around moveToEnd.
    virtual void addDBQueryTo(dtpQueryHolder& holder, TextIterator& iterator, dtpPageItemText* frame, bool unused);
    virtual void addPlacedObjects(std::set<dtpKARNObjectRef>& placed, TextIterator& iterator, dtpPageItemText* frame);
    virtual void getUpdateData(dtpFrameUpdateDataManipulator& manipulator, dtpQueryHolder& holder,
                               TextIterator& iterator, dtpPageItemText* frame, long location, bool writeBack);
    virtual bool canWriteback() const;
    virtual std::vector<std::wstring> getValueArrayFromString(const std::wstring& text);
    virtual bool willResolve(dtpPageItemText* frame);
    virtual bool isFullyPlaced() const;
    virtual bool continuePlace(dtpPageItemText* frame);
    virtual bool isValid() const = 0;
    virtual std::wstring getPlacedValue() const;
    // Whether the tag's placed state still stands against the server; the base writes nothing.
    virtual bool compareUpdateDataWithDB(const TextIterator& iterator, const dtpPageItemText* frame,
                                         dtpFrameUpdateData::UpdateData& data);

    dtpContextID getContextID(const std::wstring& key) const { return dtpXMLElement::getContextID(key); }
    dtpWorkspaceID getWorkspaceID(const std::wstring& key) const { return dtpXMLElement::getWorkspaceID(key); }
    dtpKARNObjectRef getObjectRef(const std::wstring& idKey, const std::wstring& typeKey) const;
    // Writes the object under the two keys when it is not empty and differs from what they
    // hold; whether it wrote.
    bool setObjectRef(const std::wstring& idKey, const std::wstring& typeKey, const dtpKARNObjectRef& object);
    std::wstring getFailText() const;
    std::wstring getTextDeleted() const;
    // An empty text erases "DELT".
    void setTextDeleted(const std::wstring& text);

    // Processes the tags between the two story positions; false without a frame.
    bool processRange(long start, long end, dtpPageItemText* frame);
    // Processes the content of an element just put on [start, end) of the story, not the
    // element itself: when marking succeeded its two markers stand at the range's ends.
    bool processNewElementContent(bool marked, long start, long end, dtpPageItemText* frame);
    // The range that goes with the tag when its value is empty, clipped to what the iterator
    // allows around it; false, nothing written, when nothing goes.
    bool getDeleteRange(TextIterator& iterator, long& from, long& to);
    // Removes the surroundings and content of an empty tag and keeps them in "DELT".
    bool handleDeleteAction(long location, TextIterator& iterator, dtpPageItemTextHelper* helper);
    // Puts back the text kept in "DELT"; with processNested, the tags in it are processed.
    bool replaceDeletedContent(long location, TextIterator& iterator, dtpPageItemText* frame, bool processNested);
    // Angle brackets escaped for the story.
    static std::wstring getTextForDTP(const std::wstring& text);

    bool isResolved() const { return fResolved; }
    void setResolved(bool resolved) { fResolved = resolved; }
    dtpRef* getParent() const { return fParent; }

protected:
    dtpQueryHolder* getQueryHolder() const { return fQueryHolder; }
    dtpFrameUpdateDataManipulator* getUpdateDataManipulator() const { return fManipulator; }
    std::set<dtpKARNObjectRef>* getPlacedObjects() const { return fPlacedObjects; }
    // For a tag that collects the objects of its nested tags in a walk of its own.
    void setPlacedObjects(std::set<dtpKARNObjectRef>* placed) { fPlacedObjects = placed; }
    bool isWriteBack() const { return fWriteBack; }

private:
    // "DB" and "DA", 0 when missing.
    int deleteBefore() const;
    int deleteAfter() const;

    bool fResolved = false;
    dtpRef* fParent = nullptr;
    std::set<dtpKARNObjectRef>* fPlacedObjects = nullptr;
    dtpQueryHolder* fQueryHolder = nullptr;
    dtpFrameUpdateDataManipulator* fManipulator = nullptr;
    bool fWriteBack = false;
};
