#include "indesign/logicCode/inKARNPageItemTextHelper.h"

#include "generic/dtpLogFrontEnds.h"
#include "host/db/HostObjectUtils.h"
#include "host/doc/DocQuery.h"
#include "host/doc/IHierarchy.h"
#include "host/doc/IMultiColumnTextFrame.h"
#include "host/layout/ILayoutInterfaces.h"
#include "host/text/IFrameList.h"
#include "host/text/ITextModel.h"
#include "indesign/logicCode/inKARNKeptStoryShares.h"
#include "indesign/logicCode/inKARNLogicUtils.h"

#include <algorithm>

dtpPageItemTextHelper* inKARNPageItemTextHelper::clone() const {
    return new inKARNPageItemTextHelper(fReference);
}

void inKARNPageItemTextHelper::setPageItemIDData(const dtpPageItemIDData& identity) {
    fReference = inKARNLogicUtils::getUIDRef(identity);
    fKeptTextFrame.reset();
}

uint64_t inKARNPageItemTextHelper::changeStamp(const Database& database, const std::vector<ClassID>& classes) {
    // The counts never go down, so their sum stays only while each of them does.
    uint64_t stamp = 0;
    for (const ClassID cls : classes) stamp += database.GetChangeCount(cls);
    return stamp;
}

InterfacePtr<IMultiColumnTextFrame> inKARNPageItemTextHelper::getTextFrame() const {
    if (fReference.IsNull()) return {};
    const Database* database = fReference.GetDataBase();
    if (fKeptTextFrame && fKeptTextFrame->database == database &&
        fKeptTextFrame->stamp == changeStamp(*database, fKeptTextFrame->classes)) {
        InterfacePtr<IMultiColumnTextFrame> kept = Query<IMultiColumnTextFrame>(database, fKeptTextFrame->frame);
        if (kept) return kept;
    }
    fKeptTextFrame.reset();
    InterfacePtr<IHierarchy> hierarchy = Query<IHierarchy>(fReference);
    if (!hierarchy) return {};
    std::vector<ClassID> classes{database->GetClass(fReference.GetUID())};
    for (int32_t index = 0; index < hierarchy->GetChildCount(); ++index) {
        const UID child = hierarchy->GetChildUID(index);
        const ClassID cls = database->GetClass(child);
        if (std::find(classes.begin(), classes.end(), cls) == classes.end()) classes.push_back(cls);
        InterfacePtr<IMultiColumnTextFrame> frame = Query<IMultiColumnTextFrame>(database, child);
        if (frame) {
            const uint64_t stamp = changeStamp(*database, classes);
            fKeptTextFrame = KeptTextFrame{database, child, std::move(classes), stamp};
            return frame;
        }
    }
    return {};
}

UIDRef inKARNPageItemTextHelper::getFrameUIDRef() const {
    InterfacePtr<IMultiColumnTextFrame> frame = getTextFrame();
    return frame ? ::GetUIDRef(frame.get()) : UIDRef::gNull;
}

ITextModel* inKARNPageItemTextHelper::getTextModel() const {
    InterfacePtr<IMultiColumnTextFrame> frame = getTextFrame();
    if (!frame) return nullptr;
    InterfacePtr<ITextModel> model = Query<ITextModel>(fReference.GetDataBase(), frame->GetStoryUID());
    return model.forget();
}

void inKARNPageItemTextHelper::keepTextRange(bool keep) {
    // Keeps nest: the outermost one's range holds until it ends.
    if (keep) {
        if (fKeepTextRangeDepth++ == 0) fKeptTextRange.reset();
        return;
    }
    if (fKeepTextRangeDepth > 0 && --fKeepTextRangeDepth == 0) fKeptTextRange.reset();
}

void inKARNPageItemTextHelper::keepStoryTextRanges(bool keep) {
    InterfacePtr<ITextModel> model(getTextModel());
    if (!model) return;
    const UIDRef story = ::GetUIDRef(model.get());
    if (keep) {
        inKARNKeptStoryShares::hold(story);
        return;
    }
    InterfacePtr<IFrameList> frames(model->QueryFrameList());
    inKARNKeptStoryShares::release(story, frames.get());
}

long inKARNPageItemTextHelper::getStoryLastIndex() const {
    if (!getTextFrame()) return 0;
    InterfacePtr<ITextModel> model(getTextModel());
    return model ? model->TotalLength() - 1 : 0;
}

void inKARNPageItemTextHelper::getTextRange(long& start, long& end, long& storyEnd, long* fourth,
                                            long* shownEnd) const {
    readTextRange(start, end, storyEnd, fourth, shownEnd, true);
}

void inKARNPageItemTextHelper::getComposedTextRange(long& start, long& end, long& storyEnd) const {
    readTextRange(start, end, storyEnd, nullptr, nullptr, false);
}

void inKARNPageItemTextHelper::readTextRange(long& start, long& end, long& storyEnd, long* fourth, long* shownEnd,
                                             bool keptRangeAllowed) const {
    start = end = storyEnd = 0;
    if (fourth != nullptr) *fourth = 0;
    InterfacePtr<IMultiColumnTextFrame> frame = getTextFrame();
    // An item that is no text frame has no share of a story: nothing to report.
    if (!frame) return;
    InterfacePtr<ITextModel> model(getTextModel());
    if (!model) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "model");
        return;
    }
    InterfacePtr<IFrameList> frames(model->QueryFrameList());
    if (!frames) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "frameList");
        return;
    }
    InterfacePtr<IFrameListComposer> composer = QueryOn<IFrameListComposer>(frames.get());
    if (!composer) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "frameListComposer");
        return;
    }
    const int32_t frameCount = frames->GetFrameCount();
    // A story shown by this frame alone starts in it and ends in it, overset or not: only
    // where its shown text ends takes a composition.
    if (frameCount == 1 && shownEnd == nullptr && frames->GetNthFrameUID(0) == ::GetUID(frame.get())) {
        storyEnd = end = model->TotalLength() - 1;
        return;
    }
    // Every edit while the range is kept lies in this frame's text, so the frame keeps its
    // start and its end moves with the story's growth; asking the host would compose the
    // story after each edit.
    if (keptRangeAllowed && fKeptTextRange && shownEnd == nullptr) {
        const long growth = model->TotalLength() - fKeptTextRange->storyLength;
        start = fKeptTextRange->start;
        end = fKeptTextRange->end + growth;
        storyEnd = fKeptTextRange->storyEnd + growth;
        return;
    }
    // While the story's shares are kept, a frame before every edit of the walk takes its share
    // from the composition the host made for an earlier question.
    const UIDRef story = ::GetUIDRef(model.get());
    const bool storyKept = shownEnd == nullptr && inKARNKeptStoryShares::isHeld(story);
    const int32_t listIndex = storyKept ? frames->GetFrameIndex(::GetUID(frame.get())) : -1;
    if (storyKept) {
        if (const auto share = inKARNKeptStoryShares::find(story, *model, *frames, listIndex)) {
            start = share->start;
            end = share->end;
            storyEnd = share->storyEnd;
            if (fKeepTextRangeDepth > 0 && !fKeptTextRange) {
                fKeptTextRange = KeptTextRange{start, end, storyEnd, model->TotalLength()};
            }
            return;
        }
    }
    composer->RecomposeThruLastFrame();

    // The host keeps a frame's columns as parcels of its multi-column item, which is the
    // one entry of the frame list for the whole frame.
    InterfacePtr<ITextFrameColumn> column = QueryOn<ITextFrameColumn>(frame.get());
    if (!column) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "hierarchy");
        return;
    }
    start = column->GetTextStart();
    storyEnd = end = model->TotalLength() - 1;
    if (start < storyEnd) {
        const int32_t index = column->GetFrameIndex();
        if (index < 0) {
            dtpAssert::method(__FILE__, __LINE__, __func__, "lastColumnFrame");
            return;
        }
        // The frame holding the last columns of the thread also owns whatever did not fit.
        if (index + 1 != frameCount) end = start + column->GetTextSpan();
    }
    if (shownEnd != nullptr) *shownEnd = std::min<long>(start + column->GetTextSpan(), storyEnd);
    if (fKeepTextRangeDepth > 0 && !fKeptTextRange) fKeptTextRange = KeptTextRange{start, end, storyEnd, model->TotalLength()};
    if (storyKept) inKARNKeptStoryShares::keep(story, *model, *frames, listIndex);
}
