#pragma once

// How long the program spends in server calls, script actions and long functions. A scoped
// timing item opens a record when it is made and closes it when it is destroyed; items made
// while another lives become child records of the innermost one, so each outermost item
// leaves a tree. The last top-level records stay in a short history, and every closed
// record feeds a statistic per category and name. When an outermost item ends, its tree and
// the statistics go to the log at information level.
//
// Times are microseconds of a monotonic clock, so that a call waiting on the network counts
// its waiting. Items live and die on the host's main thread, in reverse order of making;
// nothing here is locked.

#include "generic/dtpXMLElement.h"

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

class dtpPerformance {
public:
    enum Category : std::int32_t {
        ScriptAction = 0,
        FunctionState = 1,
        AppserverCall = 2,
        ScriptCall = 3,
    };

    // One timed record and the records opened while it was the innermost one.
    struct Record {
        Category category = ScriptAction;
        std::wstring name;
        unsigned long start = 0;
        // 0 while the record is open.
        unsigned long duration = 0;
        // Information texts joined by ";".
        std::wstring info;
        std::map<std::uint64_t, Record> children;

        // "Record" with the attributes Category, Sub-Category, Duration (divided by the
        // divisor unless it is exactly 1) and Information, and the children, longest first.
        dtpXMLElement toXML(double divisor) const;
    };

    struct Statistic {
        unsigned long minimum = 0;
        unsigned long maximum = 0;
        unsigned long total = 0;
        unsigned long count = 0;
    };

    using Statistics = std::map<Category, std::map<std::wstring, Statistic>>;

    // Times one block: opens a record under the innermost open one for its lifetime.
    class Item {
    public:
        // The name in UTF-8.
        Item(Category category, const char* name, const std::wstring& info);
        Item(Category category, const std::wstring& name, const std::wstring& info);
        Item(const Item&) = delete;
        Item& operator=(const Item&) = delete;
        virtual ~Item();

        // Appends to the information of the innermost open record, which is this item's
        // own when it is the newest live item.
        void addInfo(const std::wstring& text);
        void addInfo(int number);

    private:
        void open(const std::wstring& info);

        Category category;
        std::wstring name;
        // Whether opening stored a record (and pushed its key).
        bool registered = false;
    };

    // Microseconds of a monotonic clock.
    using Clock = std::function<unsigned long()>;

    dtpPerformance() = delete;

    static void addToStatistics(Category category, const std::wstring& name, unsigned long value);
    // Trims the history at once when no record is open, else at the next outermost close.
    static void setRecordLimit(unsigned long limit);
    // "script action", "function state", "appserver call", "script call", or
    // "Unknown category".
    static std::wstring toString(Category category);
    // "records" with one "Record" child per history record, oldest first.
    static dtpXMLElement getRecords(double divisor);
    static const Statistics& getStatistics();

    // Forgets every record and statistic and restores the limit, as unloading the plug-in
    // would (tests; no item may be alive).
    static void reset();
    // Replaces the clock (tests); an empty one restores the monotonic clock.
    static void setClock(Clock clock);

private:
    static unsigned long now();
    static void trimHistory();
};
