#pragma once

#include "host/cmd/ErrorCode.h"
#include "host/core/InterfacePtr.h"
#include "host/core/WideString.h"
#include "host/db/UID.h"
#include "host/text/IXMLTagList.h"
#include "host/text/TextChars.h"
#include "host/text/TextErrors.h"
#include "host/text/XMLReference.h"

class Database;

// The logical structure of a document as the XML commands and utilities change and read
// it. Changes must run inside a command.
namespace XMLStructure {
InterfacePtr<IXMLTagList> QueryTagList(const Database* db);
// The tag of that name, made when missing; invalid for an empty name.
UID AcquireTag(Database* db, const WideString& name);
// The tag of the same name in the target, made there when missing.
UID CopyTagInto(const Database* source, UID tag, Database* target);

// The element that tags an object (story, table, page item); invalid when none.
XMLReference GetElementOf(const Database* db, UID object);
// The story an element's content lies in: a story's own element, a text element, a table's
// or a cell's; invalid for other elements.
UID GetElementStory(const Database* db, UID element);
// An element's text indices: a text element's two markers, a table's start and end
// characters, a cell's first character and end character, a story's first and last
// character. False for elements without text.
bool GetElementIndices(const Database* db, UID element, TextIndex* start, TextIndex* end);
// The part of its story an element's content covers, [start, end).
bool GetContentRange(const Database* db, UID element, TextIndex* start, TextIndex* end);
// The deepest element of the story's structure whose content holds [start, end); the
// story's own element when no deeper one does; invalid when the story has none.
UID FindDeepestElement(const Database* db, UID story, TextIndex start, TextIndex end);

// The story's own element, made ("Story") as the root's last child when missing.
UID EnsureStoryElement(Database* db, UID story);
// Puts an element among the parent's children in text order (at the end when it has no
// text).
void InsertByPosition(Database* db, UID parent, UID child);
// Creates an element of the tag over [start, end) of the story: a marker goes in at end and
// at start, so that the element spans (start, end + 1) and its content is the characters
// that were at [start, end). Its parent is the one given, else the deepest element
// holding the range; the elements inside the range become its children.
ErrorCode CreateTextElement(Database* db, UID story, TextIndex start, TextIndex end, UID tag,
                            const XMLReference& parent, UID* made);
// An element without text content as a child of the parent at the index (-1: last).
ErrorCode CreateElement(Database* db, UID tag, const XMLReference& parent, int32_t index, UID* made);
// Takes an element out: its children take its place (a table's cell elements go with it),
// its markers leave the text (the text stays), what it tagged loses it.
ErrorCode RemoveElement(Database* db, UID element);
// Elements whose markers a text deletion took: their children move to their parents, then
// they go.
void DropElements(Database* db, const std::vector<UID>& elements);
}  // namespace XMLStructure
