#pragma once

// What a type-ahead search dialog shows and what the user chose, kept for the whole process:
// the matches of the last search, the confirmed match, whether the search is for the attribute
// side (attributes and types) or for server objects, the object to search below, and the plain
// result texts some lists show.

#include "generic/dbInterface/dtpTypeAheadSearchResult.h"
#include "generic/dtpKARNObjectRef.h"

#include <cstdint>
#include <string>
#include <vector>

template <class T>
class dtpProcessSingleton;

class dtpSearchResultModel {
public:
    // One plain result text of a list.
    class ResultItem {
    public:
        virtual ~ResultItem() = default;
        virtual std::wstring getDisplayString() const = 0;
    };

    static dtpSearchResultModel* it();

    dtpSearchResultModel(const dtpSearchResultModel&) = delete;
    dtpSearchResultModel& operator=(const dtpSearchResultModel&) = delete;
    // Deletes the result items from the last to the first.
    ~dtpSearchResultModel();

    // Before a search dialog opens: the mode (true: attributes and types; false: server
    // objects) and no object to search below. The results and the chosen result stay.
    void initTypeAheadSearch(bool attributeMode);

    std::uint64_t getResultCount() const { return fResultItems.size(); }
    // The display text of a result item; the index must be below getResultCount().
    std::wstring getResultString(std::uint64_t index) const;
    void setSelectedResult(std::int32_t index) { fSelectedIndex = index; }
    std::int32_t getSelectedResult() const { return fSelectedIndex; }

    std::vector<dtpTypeAheadSearchResult> fResults;
    dtpTypeAheadSearchResult fChosenResult;
    bool fAttributeMode = true;
    dtpKARNObjectRef fSearchBelow;
    // Owned.
    std::vector<ResultItem*> fResultItems;

private:
    friend class dtpProcessSingleton<dtpSearchResultModel>;
    dtpSearchResultModel() = default;

    std::int32_t fSelectedIndex = -1;
};
