#include "host/doc/PageNumbering.h"

#include "host/db/Database.h"
#include "host/doc/DocAccess.h"
#include "host/doc/DocQuery.h"
#include "host/doc/ISection.h"
#include "host/doc/ISectionList.h"
#include "host/doc/SectionImpls.h"

#include <algorithm>

namespace PageNumbering {
namespace {
std::vector<UID> StoredSections(const Database* db) {
    InterfacePtr<ISectionList> list = Query<ISectionList>(DocAccess::GetDocument(db));
    // The stored order: the page order is what is computed here.
    auto* stored = dynamic_cast<SectionListImpl*>(list.get());
    return stored ? stored->GetStoredSections() : std::vector<UID>();
}

int32_t IndexOf(const std::vector<UID>& pages, UID page) {
    auto found = std::find(pages.begin(), pages.end(), page);
    return found == pages.end() ? -1 : static_cast<int32_t>(found - pages.begin());
}

std::vector<SectionStart> Starts(const Database* db, const std::vector<UID>& pages, const std::vector<UID>& stored) {
    std::vector<SectionStart> starts;
    for (UID uid : stored) {
        InterfacePtr<ISection> section = Query<ISection>(db, uid);
        if (!section)
            continue;
        const int32_t index = IndexOf(pages, section->GetStartPageUID());
        if (index >= 0)
            starts.push_back(SectionStart{uid, index});
    }
    std::stable_sort(starts.begin(), starts.end(),
                     [](const SectionStart& a, const SectionStart& b) { return a.startIndex < b.startIndex; });
    // Two sections cannot start at one page: the earlier stored one holds it.
    starts.erase(std::unique(starts.begin(), starts.end(),
                             [](const SectionStart& a, const SectionStart& b) { return a.startIndex == b.startIndex; }),
                 starts.end());
    if (!starts.empty())
        starts.front().startIndex = 0;
    return starts;
}
}  // namespace

std::vector<SectionStart> GetSectionStarts(const Database* db) {
    return Starts(db, DocAccess::GetPages(db), StoredSections(db));
}

std::vector<PageLabel> LabelPages(const Database* db) {
    const std::vector<UID> pages = DocAccess::GetPages(db);
    const std::vector<SectionStart> starts = Starts(db, pages, StoredSections(db));
    std::vector<PageLabel> labels;
    labels.reserve(pages.size());
    size_t section = 0;
    int32_t number = 0;
    PMString prefix;
    for (size_t i = 0; i < pages.size(); ++i) {
        bool starting = i == 0;
        while (section < starts.size() && starts[section].startIndex <= static_cast<int32_t>(i)) {
            if (starts[section].startIndex == static_cast<int32_t>(i))
                starting = true;
            ++section;
        }
        const int32_t current = static_cast<int32_t>(section) - 1;
        if (starting) {
            InterfacePtr<ISection> s = current >= 0 ? Query<ISection>(db, starts[current].section) : InterfacePtr<ISection>();
            const SectionSettings settings = s ? s->GetSettings() : SectionSettings();
            number = settings.continueNumbering ? number + 1 : settings.startNumber;
            prefix = settings.prefix;
        } else {
            ++number;
        }
        labels.push_back(PageLabel{pages[i], number, current, prefix});
    }
    return labels;
}

PageLabel LabelOf(const Database* db, UID page) {
    for (const PageLabel& label : LabelPages(db))
        if (label.page == page)
            return label;
    return PageLabel{page, 0, -1, PMString()};
}
}  // namespace PageNumbering
