// The process-wide type-ahead model: its start state, what initTypeAheadSearch resets and what
// it keeps, the display texts of its result items, and the items deleted last to first when
// the model goes (as at unload).

#include "generic/ui/dtpSearchResultModel.h"

#include "generic/dtpProcessReset.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace dtpsearchresultmodeltest {

namespace {

// Each item adds its text to the shared list as it is destroyed, so the order of the list is the
// order of deletion. The list is held by shared_ptr in both the test and the items, so it stays
// alive for an item destroyed after the test has returned.
class TextItem : public dtpSearchResultModel::ResultItem {
public:
    TextItem(std::wstring text, std::shared_ptr<std::vector<std::wstring>> deleted)
        : fText(std::move(text)), fDeleted(std::move(deleted)) {}
    ~TextItem() override { fDeleted->push_back(fText); }
    std::wstring getDisplayString() const override { return fText; }

private:
    std::wstring fText;
    std::shared_ptr<std::vector<std::wstring>> fDeleted;
};

}  // namespace

TEST(dtpSearchResultModelTest, StartsEmptyInAttributeModeWithoutASelection) {
    // The model is shared by the whole process and nothing resets it here, so these values hold
    // only if no earlier code in the process has filled it.
    dtpSearchResultModel* model = dtpSearchResultModel::it();
    EXPECT_TRUE(model->fResults.empty());
    EXPECT_TRUE(model->fChosenResult.name.empty());
    EXPECT_TRUE(model->fAttributeMode);
    EXPECT_TRUE(model->fSearchBelow.empty());
    EXPECT_EQ(model->getSelectedResult(), -1);
    EXPECT_EQ(model->getResultCount(), 0u);
}

TEST(dtpSearchResultModelTest, InitResetsModeAndSearchBelowButKeepsTheResults) {
    dtpSearchResultModel* model = dtpSearchResultModel::it();
    // Filled first, as an empty reference would pass the check below even if the call had reset
    // nothing.
    model->fSearchBelow = dtpKARNObjectRef(L"CL-FOOT", L"Classification");
    dtpTypeAheadSearchResult match;
    match.name = L"Ridge GTX hiking boot";
    model->fResults.push_back(match);
    model->fChosenResult = match;
    model->initTypeAheadSearch(false);
    EXPECT_FALSE(model->fAttributeMode);
    EXPECT_TRUE(model->fSearchBelow.empty());
    ASSERT_EQ(model->fResults.size(), 1u);
    EXPECT_EQ(model->fResults[0].name, L"Ridge GTX hiking boot");
    EXPECT_EQ(model->fChosenResult.name, L"Ridge GTX hiking boot");
    model->initTypeAheadSearch(true);
    EXPECT_TRUE(model->fAttributeMode);
}

TEST(dtpSearchResultModelTest, ResultItemsShowTheirTextsAndGoLastToFirst) {
    auto deleted = std::make_shared<std::vector<std::wstring>>();
    dtpSearchResultModel* model = dtpSearchResultModel::it();
    // The model takes the raw pointers over and deletes them itself; the test must not.
    for (const wchar_t* text : {L"one", L"two", L"three"}) model->fResultItems.push_back(new TextItem(text, deleted));
    ASSERT_EQ(model->getResultCount(), 3u);
    EXPECT_EQ(model->getResultString(1), L"two");
    model->setSelectedResult(2);
    EXPECT_EQ(model->getSelectedResult(), 2);
    // The reset destroys the items, so the model is fetched again through it() below instead of
    // through the old pointer.
    dtpProcessReset::runAll();
    EXPECT_EQ(*deleted, (std::vector<std::wstring>{L"three", L"two", L"one"}));
    EXPECT_EQ(dtpSearchResultModel::it()->getResultCount(), 0u);
    EXPECT_EQ(dtpSearchResultModel::it()->getSelectedResult(), -1);
}

}  // namespace dtpsearchresultmodeltest
