#pragma once

// The text of a story range with the reference tags in it written out as tag text: what a tag
// keeps in "DELT" when it takes a range out of the story, so that the range comes back with
// its tags and not only with their values.

#include <string>

class dtpPageItemText;

std::wstring getTextWithTags(dtpPageItemText& frame, long start, long end);
