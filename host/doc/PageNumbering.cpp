#include "host/doc/PageNumbering.h"

#include "host/db/Database.h"
#include "host/doc/DocAccess.h"
#include "host/doc/DocQuery.h"
#include "host/doc/ISection.h"
#include "host/doc/ISectionList.h"
#include "host/doc/SectionImpls.h"
#include "host/doc/SpreadLayout.h"
#include "host/doc/SpreadLayoutStamp.h"

#include <algorithm>
#include <memory>
#include <unordered_map>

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

namespace {
std::vector<SectionStart> ComputeStarts(const Database* db, const std::vector<UID>& pages) {
    return Starts(db, pages, StoredSections(db));
}

std::vector<PageLabel> Label(const Database* db, const std::vector<UID>& pages, const std::vector<SectionStart>& starts) {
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

// The sections' starts and every page's label, made once for the pages as they are and
// kept while the page layout stays: numbering questions are asked page by page.
struct Numbering {
    std::vector<SectionStart> starts;
    std::vector<PageLabel> labels;
    std::unordered_map<uint32_t, size_t> labelByPage;
};

constexpr char kKeptNumbering = 0;

Numbering Number(const Database* db) {
    Numbering made;
    const std::vector<UID> pages = DocAccess::GetPages(db);
    made.starts = ComputeStarts(db, pages);
    made.labels = Label(db, pages, made.starts);
    // A page listed twice answers with its first label.
    for (size_t i = 0; i < made.labels.size(); ++i)
        made.labelByPage.emplace(made.labels[i].page.Get(), i);
    return made;
}

std::shared_ptr<const Numbering> KeptNumbering(const Database* db) {
    if (!db)
        return std::make_shared<const Numbering>(Number(db));
    return db->Derive<Numbering>(&kKeptNumbering, 0, [db] { return SpreadLayout::PageLayoutStamp(db); },
                                 [db] { return Number(db); });
}
}  // namespace

std::vector<SectionStart> GetSectionStarts(const Database* db) {
    return KeptNumbering(db)->starts;
}

std::vector<PageLabel> LabelPages(const Database* db) {
    return KeptNumbering(db)->labels;
}

PageLabel LabelOf(const Database* db, UID page) {
    const std::shared_ptr<const Numbering> numbering = KeptNumbering(db);
    const auto found = numbering->labelByPage.find(page.Get());
    return found == numbering->labelByPage.end() ? PageLabel{page, 0, -1, PMString()}
                                                  : numbering->labels[found->second];
}
}  // namespace PageNumbering
