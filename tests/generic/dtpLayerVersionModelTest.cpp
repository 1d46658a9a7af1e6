// The rows of the layer version model as its controllers fill them and the reply reads them.

#include "generic/dtpLayerVersionModel.h"

#include <gtest/gtest.h>

namespace dtplayerversionmodeltest {

namespace {

dtpObjectDetail detail(const std::wstring& id, const std::wstring& type, const std::wstring& name) {
    dtpObjectDetail made;
    made.object = dtpKARNObjectRef(id, type);
    made.name = name;
    return made;
}

TEST(dtpLayerVersionModelTest, ANewRowIsLockedAndEmptyUntilFilled) {
    dtpLayerVersionModel* model = dtpLayerVersionModel::it();
    EXPECT_EQ(model->addRow(), 0u);
    EXPECT_EQ(model->addRow(), 1u);
    ASSERT_EQ(model->size(), 2u);
    EXPECT_TRUE(model->isLayerLocked(1));
    EXPECT_TRUE(model->getUsedVersionID(1).empty());
    EXPECT_FALSE(model->getHasContextOverride(1));

    model->setLayerName(1, L"Prices EUR");
    model->setUsedVersion(1, detail(L"V-BASE", L"Version", L"Base edition"));
    model->setUsedContextID(1, dtpContextID(L"EN"));
    model->setUsedWorkspaceID(1, dtpWorkspaceID(L"Main"));
    model->setHasContextOverride(1, true);
    model->setCanUpdateLayer(1, true);
    EXPECT_EQ(model->getLayerName(1), L"Prices EUR");
    EXPECT_EQ(model->getUsedVersionID(1), dtpKARNObjectRef(L"V-BASE", L"Version"));
    EXPECT_EQ(model->getUsedContextID(1).id, L"EN");
    EXPECT_EQ(model->getUsedWorkspaceID(1).id, L"Main");
    EXPECT_TRUE(model->getHasContextOverride(1));
    EXPECT_FALSE(model->isLayerLocked(1));
    EXPECT_TRUE(model->isLayerLocked(0)) << "the other row is untouched";
    model->setCanUpdateLayer(1, false);
    EXPECT_TRUE(model->isLayerLocked(1));
}

TEST(dtpLayerVersionModelTest, ClearForgetsTheRowsAndThePublication) {
    dtpLayerVersionModel* model = dtpLayerVersionModel::it();
    model->addRow();
    model->setPagePublication(detail(L"PUB-2024", L"Publication", L"Trailhead Outdoor 2024"));
    model->setAppliedPublication(detail(L"PUB-UK", L"Publication", L"Trailhead UK"));
    EXPECT_EQ(model->getUsedPublicationName(), L"Trailhead Outdoor 2024") << "the used publication, not the applied";

    model->clear();
    EXPECT_EQ(model->size(), 0u);
    EXPECT_EQ(model->getUsedPublicationName(), L"");
}

}  // namespace

}  // namespace dtplayerversionmodeltest
