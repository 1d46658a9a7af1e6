/*
 * Keeps one section's settings and answers questions about sections in page order. A section
 * stores only its start page and numbering choices; its extent is worked out from PageNumbering's
 * section starts, so it shifts when pages or other sections do. The list takes its answers from
 * those same starts, so a section whose start page is gone is neither counted nor found.
 */
#include "host/doc/SectionImpls.h"

#include "host/db/HostObjectUtils.h"
#include "host/doc/DocAccess.h"
#include "host/doc/PageNumbering.h"
#include "host/doc/SpreadLayout.h"

void SectionImpl::SetSettings(const SectionSettings& settings) {
    // Has to come before the assignment, while the old settings are still in place.
    PreDirty();
    fSettings = settings;
}

int32_t SectionImpl::GetPageCount() const {
    const Database* db = GetDataBase(this);
    const UID self = GetUID(this);
    const std::vector<PageNumbering::SectionStart> starts = PageNumbering::GetSectionStarts(db);
    for (size_t i = 0; i < starts.size(); ++i) {
        if (starts[i].section != self)
            continue;
        // A section ends where the next begins, the last at the end of the document: with starts 0
        // and 4 in 10 pages, the counts are 4 and 6.
        const int32_t end =
            i + 1 < starts.size() ? starts[i + 1].startIndex : static_cast<int32_t>(SpreadLayout::GetPageOrder(db)->pages.size());
        return end - starts[i].startIndex;
    }
    return 0;
}

// The same calls serve reading and writing, so their order is the stored format; reordering them
// would misread existing data.
void SectionImpl::ReadWrite(IPMStream* stream, ImplementationID) {
    DocStream::XferUID(stream, fSettings.startPage);
    stream->XferInt32(fSettings.startNumber);
    stream->XferBool(fSettings.continueNumbering);
    DocStream::XferString(stream, fSettings.prefix);
    DocStream::XferString(stream, fSettings.marker);
    DocStream::XferString(stream, fSettings.name);
    stream->XferInt32(fSettings.style);
}

int32_t SectionListImpl::GetSectionCount() const {
    return static_cast<int32_t>(PageNumbering::GetSectionStarts(GetDataBase(this)).size());
}

// The index counts in page order, so the same number may name another section once pages move.
UID SectionListImpl::GetNthSectionUID(int32_t index) const {
    const std::vector<UID> sections = GetSections();
    return index >= 0 && static_cast<size_t>(index) < sections.size() ? sections[static_cast<size_t>(index)]
                                                                       : kInvalidUID;
}

std::vector<UID> SectionListImpl::GetSections() const {
    std::vector<UID> sections;
    for (const PageNumbering::SectionStart& start : PageNumbering::GetSectionStarts(GetDataBase(this)))
        sections.push_back(start.section);
    return sections;
}

int32_t SectionListImpl::GetSectionIndexForPage(UID page) const {
    return PageNumbering::LabelOf(GetDataBase(this), page).sectionIndex;
}

// Gives -1 for a section that holds no pages; 0 is a real answer, the first page.
int32_t SectionListImpl::GetSectionStartIndex(UID section) const {
    for (const PageNumbering::SectionStart& start : PageNumbering::GetSectionStarts(GetDataBase(this)))
        if (start.section == section)
            return start.startIndex;
    return -1;
}
