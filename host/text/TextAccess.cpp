/*
 * Resolves UIDs to the parts of the text model that commands work on. A frame's UID goes through
 * GetColumnItem to its multi-column item, from there through GetFrameStory to a story's UID, and
 * through GetStory to the StoryImpl itself. Lookups report failure by a null pointer or the
 * invalid UID, so callers test each step.
 */
#include "host/text/TextAccess.h"

#include "host/core/InterfaceCast.h"
#include "host/db/Database.h"
#include "host/doc/DocAccess.h"
#include "host/doc/DocQuery.h"
#include "host/doc/IGraphicFrameData.h"
#include "host/doc/IMultiColumnTextFrame.h"
#include "host/text/IStoryList.h"
#include "host/text/TextImpls.h"

namespace TextAccess {

StoryImpl* GetStory(const Database* db, UID story) {
    if (!db || !story.IsValid())
        return nullptr;
    // The reference that Instantiate returns is given back below, so the caller gets a plain
    // pointer and must not release it.
    IPMUnknown* unknown = db->Instantiate(story, IID_ITEXTMODEL);
    if (!unknown)
        return nullptr;
    auto* impl = InterfaceCast<StoryImpl>(unknown);
    // The database keeps the object alive.
    unknown->Release();
    return impl;
}

UID GetFrameStory(const Database* db, UID frame) {
    InterfacePtr<IMultiColumnTextFrame> columns = Query<IMultiColumnTextFrame>(db, frame);
    return columns ? columns->GetStoryUID() : kInvalidUID;
}

UID GetColumnItem(const Database* db, UID frame) {
    if (DocAccess::Has(db, frame, IID_IMULTICOLUMNTEXTFRAME))
        return frame;
    InterfacePtr<IGraphicFrameData> data = Query<IGraphicFrameData>(db, frame);
    return data ? data->GetTextFrameUID() : kInvalidUID;
}

UID GetSpline(const Database* db, UID columnItem) {
    return DocAccess::GetParent(db, columnItem);
}

UIDRef GetRootElement(const Database* db) {
    return db ? DocAccess::GetDocument(db) : UIDRef();
}

void ListStory(Database* db, UID story) {
    InterfacePtr<IStoryList> list = Query<IStoryList>(DocAccess::GetDocument(db));
    if (!list)
        return;
    // The search keeps a story from being listed twice.
    for (UID s : list->GetStories())
        if (s == story)
            return;
    list->AddStory(story);
}

void UnlistStory(Database* db, UID story) {
    if (InterfacePtr<IStoryList> list = Query<IStoryList>(DocAccess::GetDocument(db)); list)
        list->RemoveStory(story);
}

}  // namespace TextAccess
