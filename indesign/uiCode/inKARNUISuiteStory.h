#pragma once

// What the text and table suites share: the story and frames of the text target, the graphic
// frame that holds a text frame, the table of the selection and whether it is a server table,
// and the page-item data of the first template-target item, read and stored.

#include "host/core/InterfacePtr.h"
#include "host/db/UIDList.h"
#include "host/db/UIDRef.h"
#include "host/text/IFrameList.h"

#include <cstdint>

class dtpKARNPageItemDataHolder;

namespace inKARNUISuiteStory {

struct StoryFrames {
    UIDRef story;
    InterfacePtr<IFrameList> frames;
};
// False, with the missing part named in an assertion unless quiet, without a story and frames.
bool storyFrames(const IPMUnknown& suite, StoryFrames& found, bool quiet);
// The parent of the text frame's item; false (an assertion unless quiet) when there is none.
bool graphicFrameOf(const UIDRef& story, UID frame, UID& graphicFrame, bool quiet);
// The table of the suite's table target; present tells whether the suite has that target.
UIDRef tableModelRef(const IPMUnknown& suite, bool& present);
bool isServerTable(const UIDRef& table);
void readData(const UIDList& target, dtpKARNPageItemDataHolder& holder);
int32_t storeData(const UIDList& target, const dtpKARNPageItemDataHolder& holder);
// The logic plug-in finds a server object for the range.
bool hasObject(const UIDRef& ref, int64_t start, int64_t end);

}  // namespace inKARNUISuiteStory
