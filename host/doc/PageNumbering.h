#pragma once

#include "host/core/PMString.h"
#include "host/db/UID.h"

#include <cstdint>
#include <vector>

class Database;

// The numbers of the document's pages. The sections are taken in the order of their start
// pages (a section whose start page is gone takes no part); the first of them numbers from
// the document's first page on. A section numbers its pages from its start number, or
// when numbering continues, on from the section before (the first from 1).
namespace PageNumbering {
struct SectionStart {
    UID section;
    int32_t startIndex = 0;
};

struct PageLabel {
    UID page;
    int32_t number = 0;
    int32_t sectionIndex = -1;
    PMString prefix;
};

// The sections that hold pages, in page order, with the index of their first page.
std::vector<SectionStart> GetSectionStarts(const Database* db);
// Every document page in page order.
std::vector<PageLabel> LabelPages(const Database* db);
// The label of one page; number 0 and section -1 for a page not in the document.
PageLabel LabelOf(const Database* db, UID page);
}  // namespace PageNumbering
