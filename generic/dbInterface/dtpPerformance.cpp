/*
 * Times nested stretches of work: an Item opens a record when it is built and closes it when it is
 * destroyed, and records opened in between become its descendants. One shared state holds the
 * stack of open records, the history of trees and the running statistics. Items must close in the
 * reverse order of opening, as the destructor closes the innermost open record. When the outermost
 * item closes, the tree and the statistics are logged if that level is on, and the oldest trees
 * beyond the limit are dropped. Readers get the kept trees rebuilt as public records and turned
 * into XML.
 */
#include "generic/dbInterface/dtpPerformance.h"

#include "generic/dtpKARNStringUtils.h"
#include "generic/dtpLog.h"
#include "generic/dtpLogFrontEnds.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <deque>
#include <unordered_map>
#include <limits>
#include <vector>
#include "generic/dtpProcessReset.h"

namespace {

constexpr unsigned long kDefaultRecordLimit = 10;
// The largest 32-bit value marks an absent index, since 0 is a real one: the first text and the
// first record of a tree have it.
constexpr std::uint32_t kNoPerformanceInfo = 0xffffffffu;
constexpr std::uint32_t kNoParentRecord = 0xffffffffu;

// One record of a tree as it is kept: an update times every tag it rewrites, so a tree holds
// thousands of records, and the name (one of a few) is kept once for all of them.
struct KeptRecord {
    dtpPerformance::Category category = dtpPerformance::ScriptAction;
    // A place in the state's names, which trimming leaves alone, so it stays valid as trees come
    // and go.
    std::uint32_t name = 0;
    // The record it was opened under, earlier in the tree; none for the tree's first.
    std::uint32_t parent = kNoParentRecord;
    // Its information text among the tree's, or none while that is empty.
    std::uint32_t info = kNoPerformanceInfo;
    unsigned long start = 0;
    // 0 while the record is open.
    unsigned long duration = 0;
};

// A top-level record and every record opened under it, in the order they were opened.
struct KeptRecordTree {
    // Appending to a deque leaves references to its elements valid, so a pointer to an open record
    // survives further records being added.
    std::deque<KeptRecord> records;
    std::vector<std::wstring> infos;
};

struct PerformanceState {
    // The open records, outermost first: at level 0 the key of a tree in the history, at each
    // deeper level the place of a record in that tree.
    std::vector<std::uint64_t> activeKeys;
    // Ordered by growing key, so the first tree is the oldest and the last the newest; trimming
    // and logging rely on this.
    std::map<std::uint64_t, KeptRecordTree> recordHistory;
    dtpPerformance::Statistics statistics;
    // names and nameNumbers mirror each other and must grow together: names[n] is the text whose
    // number is n.
    std::vector<std::wstring> names;
    std::unordered_map<std::wstring, std::uint32_t> nameNumbers;
    // Keys are never reused.
    std::uint64_t nextKey = 0;
    // Counts whole trees, not single records.
    unsigned long recordLimit = kDefaultRecordLimit;
    dtpPerformance::Clock clock;
};

// Built on first use, so it is ready for other static objects whatever the order of their
// initialisation.
PerformanceState& performance() {
    static PerformanceState state;
    return state;
}

// Drops the clock as well, while dtpPerformance::reset carries it over.
const dtpProcessReset::Registration kResetPerformance([] { performance() = PerformanceState(); });

// Longest first.
bool DurationCompare(const dtpPerformance::Record* a, const dtpPerformance::Record* b) {
    return a->duration > b->duration;
}

std::uint32_t performanceNameNumber(const std::wstring& name) {
    PerformanceState& state = performance();
    // The current size of names is the number a new name gets; for a known name the offered number
    // is ignored. The names A, B, A give 0, 1, 0.
    const auto [found, added] = state.nameNumbers.try_emplace(name, static_cast<std::uint32_t>(state.names.size()));
    if (added) state.names.push_back(name);
    return found->second;
}

// The record at the place in the tree with the records opened under it, as the public record.
dtpPerformance::Record publicRecord(const KeptRecordTree& tree, std::size_t place,
                                    const std::vector<std::vector<std::uint32_t>>& children) {
    const KeptRecord& kept = tree.records[place];
    dtpPerformance::Record record;
    record.category = kept.category;
    record.name = performance().names[kept.name];
    record.start = kept.start;
    record.duration = kept.duration;
    if (kept.info != kNoPerformanceInfo) record.info = tree.infos[kept.info];
    for (const std::uint32_t child : children[place]) record.children.emplace(child, publicRecord(tree, child, children));
    return record;
}

// Turns the parent links into child lists in one pass, then builds from the root at place 0. With
// the parents none, 0, 1, 0 the lists are {1, 3} for place 0 and {2} for place 1.
dtpPerformance::Record publicRecordTree(const KeptRecordTree& tree) {
    std::vector<std::vector<std::uint32_t>> children(tree.records.size());
    for (std::size_t place = 1; place < tree.records.size(); ++place) {
        const std::uint32_t parent = tree.records[place].parent;
        // A parent lies earlier than its child, which lets the recursion in publicRecord end; the
        // test also keeps the marker for no parent from serving as an index.
        if (parent < place) children[parent].push_back(static_cast<std::uint32_t>(place));
    }
    return tree.records.empty() ? dtpPerformance::Record() : publicRecord(tree, 0, children);
}

// The open tree and its innermost open record; null, after an error line, when a key of the
// active stack is missing.
KeptRecord* findActiveKeptRecord(KeptRecordTree** treeOut) {
    PerformanceState& state = performance();
    if (state.activeKeys.empty()) return nullptr;
    const auto tree = state.recordHistory.find(state.activeKeys.front());
    if (tree == state.recordHistory.end() || tree->second.records.empty()) {
        dtpLogMessage::error(__FILE__, __LINE__, "findActiveRecord", "key %llu not found in active list at level %d\n",
                             static_cast<unsigned long long>(state.activeKeys.front()), 0);
        return nullptr;
    }
    std::size_t place = 0;
    // Walks down the stack and checks that each record hangs under the one before. The keys 7, 1,
    // 3 mean tree 7, its record 1 with parent 0, then record 3 with parent 1.
    for (std::size_t depth = 1; depth < state.activeKeys.size(); ++depth) {
        const std::uint64_t key = state.activeKeys[depth];
        if (key >= tree->second.records.size() || tree->second.records[key].parent != place) {
            dtpLogMessage::error(__FILE__, __LINE__, "findActiveRecord",
                                 "key %llu not found in active list at level %d\n",
                                 static_cast<unsigned long long>(key), static_cast<int>(depth));
            return nullptr;
        }
        place = key;
    }
    if (treeOut != nullptr) *treeOut = &tree->second;
    return &tree->second.records[place];
}

}  // namespace

unsigned long dtpPerformance::now() {
    if (performance().clock) return performance().clock();
    // The steady clock does not follow changes of the system time. Its origin is arbitrary, so
    // only differences between readings have a meaning; they are in microseconds.
    const auto since = std::chrono::steady_clock::now().time_since_epoch();
    return static_cast<unsigned long>(std::chrono::duration_cast<std::chrono::microseconds>(since).count());
}

dtpPerformance::Item::Item(Category category, const char* name, const std::wstring& info)
    : category(category), name(dtpKARNStringUtils::toStdWstring(std::string(name != nullptr ? name : ""))) {
    open(info);
}

dtpPerformance::Item::Item(Category category, const std::wstring& name, const std::wstring& info)
    : category(category), name(name) {
    open(info);
}

void dtpPerformance::Item::open(const std::wstring& info) {
    KeptRecord record;
    record.category = category;
    record.name = performanceNameNumber(name);
    record.start = now();
    DTP_LOG_IF_ON_("performance", dtpLog::Debug,
                   dtpTraceFlow::method(__FILE__, __LINE__, "init", "performance", "created for %ls, at %lu\n",
                                        name.c_str(), record.start));

    PerformanceState& state = performance();
    KeptRecordTree* tree = nullptr;
    std::uint64_t key = 0;
    if (!state.activeKeys.empty()) {
        // Returning here leaves the stack as it was; the destructor pops only for an item that has
        // registered.
        if (findActiveKeptRecord(&tree) == nullptr) {
            dtpLogMessage::error(__FILE__, __LINE__, "init", "Could not find old record\n");
            return;
        }
        // With one open record the stack holds just the tree's key, which is no place, so the
        // parent is the first record, at 0. Deeper down the last key is itself the parent's place.
        record.parent = static_cast<std::uint32_t>(state.activeKeys.size() == 1 ? 0 : state.activeKeys.back());
        key = tree->records.size();
    } else {
        key = state.nextKey++;
        tree = &state.recordHistory[key];
    }
    if (!info.empty()) {
        record.info = static_cast<std::uint32_t>(tree->infos.size());
        tree->infos.push_back(info);
    }
    tree->records.push_back(record);
    state.activeKeys.push_back(key);
    registered = true;
}

dtpPerformance::Item::~Item() {
    PerformanceState& state = performance();
    if (!state.activeKeys.empty()) {
        if (KeptRecord* record = findActiveKeptRecord(nullptr)) {
            const unsigned long closed = now();
            // A clock that reads earlier than the start gives 0, where the unsigned difference
            // would wrap to a huge number.
            record->duration = closed >= record->start ? closed - record->start : 0;
            DTP_LOG_IF_ON_("performance", dtpLog::Debug,
                           dtpTraceFlow::method(__FILE__, __LINE__, "~Item", "performance",
                                                "done for %ls, at %lu (start %lu), calc duration %lu\n",
                                                name.c_str(), now(), record->start, record->duration));
            addToStatistics(record->category, state.names[record->name], record->duration);
        }
    }

    // Size 1 means that the outermost record is closing. This runs before the pop because the
    // trimming after it may drop the tree, as a limit of 0 does.
    if (state.activeKeys.size() == 1 && !state.recordHistory.empty() &&
        dtpLog::it().isOn(dtpLog::Info, dtpLogError::getCategory(__FILE__))) {
        const std::wstring tree = publicRecordTree(state.recordHistory.rbegin()->second).toXML(1.0).toPrettyString(0);
        dtpLogMessage::info(__FILE__, __LINE__, "~Item", "log\n%ls", tree.c_str());

        std::wstring table = L"Category\tSub-category\tCount\tMin\tMax\tAverage (/ " + std::wstring(L"1000000") +
                             L" for s)\n";
        for (const auto& [category, byName] : state.statistics) {
            for (const auto& [statName, statistic] : byName) {
                // The average is a whole-number division: a total of 7 over a count of 2 shows 3.
                table += toString(category) + L'\t' + statName + L'\t' + std::to_wstring(statistic.count) + L'\t' +
                         std::to_wstring(statistic.minimum) + L'\t' + std::to_wstring(statistic.maximum) + L'\t' +
                         std::to_wstring(statistic.count != 0 ? statistic.total / statistic.count : 0) + L'\n';
            }
        }
        dtpLogMessage::info(__FILE__, __LINE__, "~Item", "stats\n%ls", table.c_str());
    }

    if (registered && !state.activeKeys.empty()) state.activeKeys.pop_back();
    // Trimming waits until no record is open, because the stack refers to a tree in the history.
    if (state.activeKeys.empty()) trimHistory();
}

// The text goes to the innermost open record, whichever item is asked. Adding a and then b to a
// record without information leaves a;b.
void dtpPerformance::Item::addInfo(const std::wstring& text) {
    KeptRecordTree* tree = nullptr;
    KeptRecord* record = performance().activeKeys.empty() ? nullptr : findActiveKeptRecord(&tree);
    if (record == nullptr) {
        dtpLogMessage::error(__FILE__, __LINE__, "addInfo", "Could not find old record adding info %ls\n",
                             text.c_str());
        return;
    }
    if (record->info == kNoPerformanceInfo) {
        record->info = static_cast<std::uint32_t>(tree->infos.size());
        tree->infos.emplace_back();
    }
    std::wstring& info = tree->infos[record->info];
    if (!info.empty()) info += L';';
    info += text;
}

void dtpPerformance::Item::addInfo(int number) {
    addInfo(std::to_wstring(number));
}

void dtpPerformance::addToStatistics(Category category, const std::wstring& name, unsigned long value) {
    std::map<std::wstring, Statistic>& byName = performance().statistics[category];
    const auto [found, added] = byName.try_emplace(name);
    Statistic& statistic = found->second;
    if (added) {
        statistic = {value, value, value, 1};
        return;
    }
    if (value < statistic.minimum) statistic.minimum = value;
    if (value > statistic.maximum) statistic.maximum = value;
    constexpr unsigned long largest = std::numeric_limits<unsigned long>::max();
    // Tested by subtraction, since total + value could itself overflow. In that case count and
    // total start again from this value while minimum and maximum stay, so the average then covers
    // only the values since.
    if (statistic.count == largest || statistic.total > largest - value) {
        statistic.count = 1;
        statistic.total = value;
    } else {
        statistic.total += value;
        ++statistic.count;
    }
}

void dtpPerformance::setRecordLimit(unsigned long limit) {
    performance().recordLimit = limit;
    // While records are open, the new limit waits until the outermost item closes.
    if (performance().activeKeys.empty()) trimHistory();
}

// Erases from the smallest key upwards. With a limit of 2 and the trees 4, 5 and 6, tree 4 goes; a
// limit of 0 keeps none.
void dtpPerformance::trimHistory() {
    PerformanceState& state = performance();
    while (state.recordHistory.size() > state.recordLimit) state.recordHistory.erase(state.recordHistory.begin());
}

std::wstring dtpPerformance::toString(Category category) {
    switch (category) {
    case ScriptAction: return L"script action";
    case FunctionState: return L"function state";
    case AppserverCall: return L"appserver call";
    case ScriptCall: return L"script call";
    }
    return L"Unknown category";
}

dtpXMLElement dtpPerformance::getRecords(double divisor) {
    dtpXMLElement records;
    records.setElement(L"records", true);
    // Trees still open are included; their open records show a duration of 0.
    for (const auto& [key, tree] : performance().recordHistory) records.addChild(publicRecordTree(tree).toXML(divisor));
    return records;
}

const dtpPerformance::Statistics& dtpPerformance::getStatistics() {
    return performance().statistics;
}

// Clears the history, the open records, the statistics and the names, and puts the limit back to
// its default. The clock is moved out first, since the assignment would discard it.
void dtpPerformance::reset() {
    Clock clock = std::move(performance().clock);
    performance() = PerformanceState();
    performance().clock = std::move(clock);
}

void dtpPerformance::setClock(Clock clock) {
    performance().clock = std::move(clock);
}

dtpXMLElement dtpPerformance::Record::toXML(double divisor) const {
    dtpXMLElement element;
    element.setElement(L"Record", true);
    element.setAttrValue(L"Category", dtpPerformance::toString(category));
    element.setAttrValue(L"Sub-Category", name);
    // A divisor of exactly 1 writes the whole number; another one writes a fraction, so 2500 with
    // the divisor 1000 becomes 2.5.
    if (divisor == 1.0) {
        element.setAttrValue(L"Duration", duration);
    } else {
        element.setAttrValue(L"Duration", static_cast<double>(duration) / divisor);
    }
    element.setAttrValue(L"Information", info);

    // Pointers are sorted so that no subtree is copied. The stable sort keeps equal durations in
    // their given order: 5, 9, 5 comes out as 9, the first 5, the second 5.
    std::vector<const Record*> ordered;
    ordered.reserve(children.size());
    for (const auto& [key, child] : children) ordered.push_back(&child);
    std::stable_sort(ordered.begin(), ordered.end(), DurationCompare);
    for (const Record* child : ordered) element.addChild(child->toXML(divisor));
    return element;
}
