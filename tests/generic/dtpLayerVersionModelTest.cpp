// The rows of the layer version model as its controllers fill them and the reply reads them.

#include "generic/dtpLayerVersionModel.h"

#include <gtest/gtest.h>

#include <functional>

namespace dtplayerversionmodeltest {

namespace {

// Sets just the fields these tests compare; the others keep their defaults.
dtpObjectDetail detail(const std::wstring& id, const std::wstring& type, const std::wstring& name) {
    dtpObjectDetail made;
    made.object = dtpKARNObjectRef(id, type);
    made.name = name;
    return made;
}

TEST(dtpLayerVersionModelTest, ANewRowIsLockedAndEmptyUntilFilled) {
    dtpLayerVersionModel* model = dtpLayerVersionModel::it();
    // Rows are addressed by the index addRow returns, counted from 0. This test does not call
    // clear first, so it needs a model that has no rows yet.
    EXPECT_EQ(model->addRow(), 0u);
    EXPECT_EQ(model->addRow(), 1u);
    ASSERT_EQ(model->size(), 2u);
    // A row starts out locked, so a layer that no controller has filled cannot be marked for an
    // update.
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
    // The lock is simply the opposite of this flag and can be set again at any time; the other
    // values of the row do not influence isLayerLocked.
    model->setCanUpdateLayer(1, false);
    EXPECT_TRUE(model->isLayerLocked(1));
}

TEST(dtpLayerVersionModelTest, ClearForgetsTheRowsAndThePublication) {
    dtpLayerVersionModel* model = dtpLayerVersionModel::it();
    model->addRow();
    // Both publications are set, with different names, so that a mix-up of the used and the
    // applied one would show.
    model->setPagePublication(detail(L"PUB-2024", L"Publication", L"Trailhead Outdoor 2024"));
    model->setAppliedPublication(detail(L"PUB-UK", L"Publication", L"Trailhead UK"));
    EXPECT_EQ(model->getUsedPublicationName(), L"Trailhead Outdoor 2024") << "the used publication, not the applied";

    model->clear();
    EXPECT_EQ(model->size(), 0u);
    EXPECT_EQ(model->getUsedPublicationName(), L"");
}

// A row that uses V-BASE in EN and Main, unlocked, applying the given version.
unsigned long baseRow(dtpLayerVersionModel* model, const dtpObjectDetail& applied) {
    const unsigned long row = model->addRow();
    model->setLayerName(row, L"Prices EUR");
    model->setUsedVersion(row, detail(L"V-BASE", L"Version", L"Base edition (EUR)"));
    model->setUsedContextID(row, dtpContextID(L"EN"));
    model->setUsedWorkspaceID(row, dtpWorkspaceID(L"Main"));
    model->setCanUpdateLayer(row, true);
    // These are the context and workspace to be applied, as opposed to the used ones above. Equal
    // values on both sides leave the row with nothing to update, so a later change of one value is
    // the sole cause of a new result.
    model->setVersionContextID(row, dtpContextID(L"EN"));
    model->setVersionWorkspaceID(row, dtpWorkspaceID(L"Main"));
    model->setAppliedVersion(row, applied);
    return row;
}

// Each case changes one thing of a row that matches its used version and reads the update
// setting the model computes.
TEST(dtpLayerVersionModelTest, TheUpdateSettingFollowsWhatDiffersFromTheLayer) {
    const dtpObjectDetail base = detail(L"V-BASE", L"Version", L"Base edition (EUR)");
    const dtpObjectDetail uk = detail(L"V-UK", L"Version", L"UK edition (GBP)");
    // A row is updated when it is unlocked, has an applied version, and differs from the used
    // version, context or workspace. For example, EN against DE is enough by itself, but not on a
    // locked layer. The workspace compared is the override while that is on, otherwise the row's
    // own.
    const struct {
        const char* what;
        std::function<void(dtpLayerVersionModel*, unsigned long)> change;
        bool update;
        bool canUpdate;
    } cases[] = {
        {"same version, context and workspace", [](auto*, auto) {}, false, true},
        {"another version", [&](auto* m, auto r) { m->setAppliedVersion(r, uk); }, true, true},
        {"another context", [](auto* m, auto r) { m->setVersionContextID(r, dtpContextID(L"DE")); }, true, true},
        {"another workspace", [](auto* m, auto r) { m->setVersionWorkspaceID(r, dtpWorkspaceID(L"Proof")); }, true,
         true},
        {"another version on a locked layer",
         [&](auto* m, auto r) {
             m->setAppliedVersion(r, uk);
             // The other version alone would mark the row, so locking it afterwards must compute
             // the setting again and take the mark away.
             m->setCanUpdateLayer(r, false);
         },
         false, false},
        {"an empty applied version though it differs",
         [](auto* m, auto r) {
             // The order matters for the check: DE first makes the row differ, then the empty
             // version has to remove the mark. An empty version means there is nothing to apply,
             // whatever else differs.
             m->setVersionContextID(r, dtpContextID(L"DE"));
             m->setAppliedVersion(r, dtpObjectDetail());
         },
         false, false},
        {"the override on with another workspace",
         [](auto* m, auto) {
             m->setOverrideWorkspaceID(dtpWorkspaceID(L"Proof"));
             m->setVersionWorkspaceOverrideState(true);
         },
         true, true},
        {"the override workspace stored but off",
         [](auto* m, auto) { m->setOverrideWorkspaceID(dtpWorkspaceID(L"Proof")); }, false, true},
        {"the override on with the same workspace",
         [](auto* m, auto) {
             // Being on is not enough: Main replaces Main, so nothing differs and the row stays
             // unmarked.
             m->setOverrideWorkspaceID(dtpWorkspaceID(L"Main"));
             m->setVersionWorkspaceOverrideState(true);
         },
         false, true},
        {"a forced flag on a locked row, then a recomputation",
         [](auto* m, auto r) {
             m->setCanUpdateLayer(r, false);
             // Sets the flag directly, past the rules, even on a locked row. It lasts only until
             // the next setter that computes the setting again, here the one for the context,
             // which finds the row locked and clears it.
             m->setUpdateSetting(r, true);
             m->setVersionContextID(r, dtpContextID(L"DE"));
         },
         false, false},
        {"a forced flag on a matching row stays until recomputed",
         [](auto* m, auto r) { m->setUpdateSetting(r, true); }, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        dtpLayerVersionModel* model = dtpLayerVersionModel::it();
        // The model outlives a single case, so rows and the override of the case before must go
        // first; an override left on would change the workspace compared in the next case.
        model->clear();
        const unsigned long row = baseRow(model, base);
        c.change(model, row);
        EXPECT_EQ(model->getUpdateSetting(row), c.update);
        // Not the same as the lock: the case with the empty applied version is unlocked, yet
        // cannot be updated because it has nothing to apply.
        EXPECT_EQ(model->canUpdateLayer(row), c.canUpdate);
    }
}

// The override marks every unlocked row that has an applied version, and only while it is on.
TEST(dtpLayerVersionModelTest, TheWorkspaceOverrideRecomputesEveryRow) {
    dtpLayerVersionModel* model = dtpLayerVersionModel::it();
    model->clear();
    const dtpObjectDetail base = detail(L"V-BASE", L"Version", L"Base edition (EUR)");
    // The three rows differ in one respect each: this one can be updated, the next is locked and
    // the last is unlocked but has no applied version.
    const unsigned long open = baseRow(model, base);
    const unsigned long locked = baseRow(model, base);
    model->setCanUpdateLayer(locked, false);
    const unsigned long none = baseRow(model, dtpObjectDetail());
    model->setOverrideWorkspaceID(dtpWorkspaceID(L"Proof"));
    EXPECT_EQ(model->getAppliedWorkspaceID(open).id, L"Main") << "stored only";

    model->setVersionWorkspaceOverrideState(true);
    EXPECT_TRUE(model->isVersionWorkspaceOverridden());
    EXPECT_EQ(model->getAppliedWorkspaceID(open).id, L"Proof");
    // No setter of the row was called after the switch, so turning the override on must itself
    // compute all rows again.
    EXPECT_TRUE(model->getUpdateSetting(open));
    EXPECT_FALSE(model->getUpdateSetting(locked));
    EXPECT_FALSE(model->getUpdateSetting(none));

    model->setVersionWorkspaceOverrideState(false);
    EXPECT_FALSE(model->getUpdateSetting(open));
    // The override does not write into the rows: the row's own workspace, Main, is still there
    // when the override goes off, and the mark disappears with it.
    EXPECT_EQ(model->getAppliedWorkspaceID(open).id, L"Main");
}

TEST(dtpLayerVersionModelTest, ClearAlsoForgetsTheVersionsAndTheOverride) {
    dtpLayerVersionModel* model = dtpLayerVersionModel::it();
    model->clear();
    model->setVersionList({detail(L"V-BASE", L"Version", L"Base edition (EUR)"),
                           detail(L"V-UK", L"Version", L"UK edition (GBP)")});
    model->setAppliedPublication(detail(L"PUB-UK", L"Publication", L"Trailhead UK"));
    model->setOverrideWorkspaceID(dtpWorkspaceID(L"Proof"));
    model->setVersionWorkspaceOverrideState(true);
    ASSERT_EQ(model->getVersionList().size(), 2u);
    // The list gives the names of the versions in the order they were set, so an index in it can
    // be used to pick a version.
    EXPECT_EQ(model->getVersionList()[1], L"UK edition (GBP)");
    EXPECT_EQ(model->getAppliedPublicationName(), L"Trailhead UK");

    model->clear();
    EXPECT_TRUE(model->getVersionList().empty());
    EXPECT_TRUE(model->getVersionObjects().empty());
    EXPECT_FALSE(model->isVersionWorkspaceOverridden());
    // Clearing forgets the stored workspace and not just the switch; otherwise turning the
    // override on later would bring Proof back.
    EXPECT_TRUE(model->getOverrideWorkspaceID().empty());
    EXPECT_EQ(model->getAppliedPublicationName(), L"");
    // Without rows even index 0 is invalid, so a caller can ask here before it reads a row.
    EXPECT_FALSE(model->isValid(0));
}

}  // namespace

}  // namespace dtplayerversionmodeltest
