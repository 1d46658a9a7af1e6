#pragma once

#include "host/core/IPMUnknown.h"
#include "host/db/UID.h"
#include "host/text/StoryContent.h"
#include "host/text/TextIDs.h"

#include <memory>
#include <string>
#include <vector>

class Database;
class IAttributeStrand;
class IFrameList;

// A copied range of a story with the database its anchored objects live in.
struct StoryScrap {
    TextScrap content;
    Database* source = nullptr;
};
using TextScrapPtr = std::shared_ptr<const StoryScrap>;

// A story: its text with formats and anchors (see StoryContent), and the text frames that
// show it, in thread order. Every change goes through the commands of ITextModelCmds and
// the other text commands.
class ITextModel : public IPMUnknown {
public:
    static constexpr PMIID kIID = IID_ITEXTMODEL;

    // The number of characters, the final return included.
    virtual int32_t TotalLength() const = 0;
    // 0 outside the story.
    virtual UTF32TextChar GetChar(TextIndex index) const = 0;
    // [start, end), clamped to the story.
    virtual std::u32string GetText(TextIndex start, TextIndex end) const = 0;
    virtual const StoryContent& GetContent() const = 0;

    // The multi-column items that show the story, in thread order.
    virtual const std::vector<UID>& GetFrameUIDs() const = 0;
    // The story's frame list (null when composition is not registered).
    virtual IFrameList* QueryFrameList() const = 0;
    // The character strand (kCharAttrStrandBoss) or the paragraph strand
    // (kParaAttrStrandBoss); null for another class.
    virtual IAttributeStrand* QueryStrand(ClassID strand) const = 0;
    // A copy of [start, start + length) to paste elsewhere; null when the range cuts a table
    // or lies outside the story.
    virtual TextScrapPtr CopyRange(TextIndex start, int32_t length) const = 0;
};
