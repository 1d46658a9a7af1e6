#include "generic/dbInterface/dtpPerformance.h"

#include "generic/dtpKARNStringUtils.h"
#include "generic/dtpLog.h"
#include "generic/dtpLogFrontEnds.h"

#include <algorithm>
#include <chrono>
#include <limits>
#include <vector>
#include "generic/dtpProcessReset.h"

namespace {

constexpr unsigned long kDefaultRecordLimit = 10;

struct PerformanceState {
    // Keys of the open records, outermost first: the key at level n names a record in the
    // history (level 0) or in the children of the record at level n - 1.
    std::vector<std::uint64_t> activeKeys;
    std::map<std::uint64_t, dtpPerformance::Record> recordHistory;
    dtpPerformance::Statistics statistics;
    // Keys are never reused.
    std::uint64_t nextKey = 0;
    unsigned long recordLimit = kDefaultRecordLimit;
    dtpPerformance::Clock clock;
};

PerformanceState& performance() {
    static PerformanceState state;
    return state;
}

const dtpProcessReset::Registration kResetPerformance([] { performance() = PerformanceState(); });

// Longest first.
bool DurationCompare(const dtpPerformance::Record* a, const dtpPerformance::Record* b) {
    return a->duration > b->duration;
}

}  // namespace

unsigned long dtpPerformance::now() {
    if (performance().clock) return performance().clock();
    const auto since = std::chrono::steady_clock::now().time_since_epoch();
    return static_cast<unsigned long>(std::chrono::duration_cast<std::chrono::microseconds>(since).count());
}

dtpPerformance::Record* dtpPerformance::findActiveRecord() {
    PerformanceState& state = performance();
    std::map<std::uint64_t, Record>* level = &state.recordHistory;
    Record* record = nullptr;
    for (std::size_t depth = 0; depth < state.activeKeys.size(); ++depth) {
        const std::uint64_t key = state.activeKeys[depth];
        const auto found = level->find(key);
        if (found == level->end()) {
            dtpLogMessage::error(__FILE__, __LINE__, "findActiveRecord", "key %llu not found in active list at level %d\n",
                                 static_cast<unsigned long long>(key), static_cast<int>(depth));
            return nullptr;
        }
        record = &found->second;
        level = &record->children;
    }
    return record;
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
    Record record;
    record.category = category;
    record.name = name;
    record.start = now();
    record.info = info;
    dtpTraceFlow::method(__FILE__, __LINE__, "init", "performance", "created for %ls, at %lu\n", name.c_str(),
                         record.start);

    PerformanceState& state = performance();
    std::map<std::uint64_t, Record>* level = &state.recordHistory;
    if (!state.activeKeys.empty()) {
        Record* innermost = findActiveRecord();
        if (innermost == nullptr) {
            dtpLogMessage::error(__FILE__, __LINE__, "init", "Could not find old record\n");
            return;
        }
        level = &innermost->children;
    }
    const std::uint64_t key = state.nextKey++;
    state.activeKeys.push_back(key);
    level->emplace(key, std::move(record));
    registered = true;
}

dtpPerformance::Item::~Item() {
    PerformanceState& state = performance();
    if (!state.activeKeys.empty()) {
        if (Record* record = findActiveRecord()) {
            const unsigned long closed = now();
            record->duration = closed >= record->start ? closed - record->start : 0;
            dtpTraceFlow::method(__FILE__, __LINE__, "~Item", "performance",
                                 "done for %ls, at %lu (start %lu), calc duration %lu\n", name.c_str(), now(),
                                 record->start, record->duration);
            addToStatistics(record->category, record->name, record->duration);
        }
    }

    if (state.activeKeys.size() == 1 && !state.recordHistory.empty() &&
        dtpLog::it().isOn(dtpLog::Info, dtpLogError::getCategory(__FILE__))) {
        const std::wstring tree = state.recordHistory.rbegin()->second.toXML(1.0).toPrettyString(0);
        dtpLogMessage::info(__FILE__, __LINE__, "~Item", "log\n%ls", tree.c_str());

        std::wstring table = L"Category\tSub-category\tCount\tMin\tMax\tAverage (/ " + std::wstring(L"1000000") +
                             L" for s)\n";
        for (const auto& [category, byName] : state.statistics) {
            for (const auto& [statName, statistic] : byName) {
                table += toString(category) + L'\t' + statName + L'\t' + std::to_wstring(statistic.count) + L'\t' +
                         std::to_wstring(statistic.minimum) + L'\t' + std::to_wstring(statistic.maximum) + L'\t' +
                         std::to_wstring(statistic.count != 0 ? statistic.total / statistic.count : 0) + L'\n';
            }
        }
        dtpLogMessage::info(__FILE__, __LINE__, "~Item", "stats\n%ls", table.c_str());
    }

    if (registered && !state.activeKeys.empty()) state.activeKeys.pop_back();
    if (state.activeKeys.empty()) trimHistory();
}

void dtpPerformance::Item::addInfo(const std::wstring& text) {
    Record* record = performance().activeKeys.empty() ? nullptr : findActiveRecord();
    if (record == nullptr) {
        dtpLogMessage::error(__FILE__, __LINE__, "addInfo", "Could not find old record adding info %ls\n",
                             text.c_str());
        return;
    }
    if (!record->info.empty()) record->info += L';';
    record->info += text;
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
    if (performance().activeKeys.empty()) trimHistory();
}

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
    for (const auto& [key, record] : performance().recordHistory) records.addChild(record.toXML(divisor));
    return records;
}

const dtpPerformance::Statistics& dtpPerformance::getStatistics() {
    return performance().statistics;
}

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
    if (divisor == 1.0) {
        element.setAttrValue(L"Duration", duration);
    } else {
        element.setAttrValue(L"Duration", static_cast<double>(duration) / divisor);
    }
    element.setAttrValue(L"Information", info);

    std::vector<const Record*> ordered;
    ordered.reserve(children.size());
    for (const auto& [key, child] : children) ordered.push_back(&child);
    std::stable_sort(ordered.begin(), ordered.end(), DurationCompare);
    for (const Record* child : ordered) element.addChild(child->toXML(divisor));
    return element;
}
