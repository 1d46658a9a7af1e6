/*
 * Checks settings that callers reach through the current session or through free functions: units
 * of measure, the locale's feature set and the shift key. The tests create their sessions
 * themselves, often in an inner block, because several of them check what remains once a session
 * has ended.
 */
#include "host/core/InterfacePtr.h"
#include "host/session/IMeasurementSystem.h"
#include "host/session/ISession.h"
#include "host/session/IUnitOfMeasure.h"
#include "host/session/KeyboardUtils.h"
#include "host/session/LocaleSetting.h"
#include "host/session/Session.h"
#include "host/session/UserInteraction.h"

#include <gtest/gtest.h>

namespace settingstest {

namespace {
// Goes from a class to its position and from there to the unit. The result is null without a
// measurement system, and also for an unknown class, whose position is -1.
InterfacePtr<IUnitOfMeasure> UnitOf(ClassID cls) {
    InterfacePtr<IMeasurementSystem> ms(Session::CurrentISession(), IID_IMEASUREMENTSYSTEM);
    if (!ms)
        return InterfacePtr<IUnitOfMeasure>();
    return InterfacePtr<IUnitOfMeasure>(ms->QueryUnitOfMeasure(ms->Location(cls)));
}

TEST(HostMeasurement, TheSessionsUnitsConvertToPointsAndBack) {
    Session session;
    struct Case {
        ClassID cls;
        double units;
        double points;
    };
    // An inch is 25.4 millimetres or 72 points, so 10 millimetres are 720 / 25.4, about 28.35
    // points. Points map to themselves.
    const Case cases[] = {
        {kMillimetresUnitClass, 25.4, 72.0},
        {kMillimetresUnitClass, 10.0, 720.0 / 25.4},
        {kInchesUnitClass, 2.0, 144.0},
        {kPointsUnitClass, 12.5, 12.5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cls.Get());
        InterfacePtr<IUnitOfMeasure> unit = UnitOf(c.cls);
        ASSERT_TRUE(unit);
        EXPECT_DOUBLE_EQ(unit->UnitsToPoints(c.units), c.points);
        EXPECT_DOUBLE_EQ(unit->PointsToUnits(c.points), c.units);
        EXPECT_DOUBLE_EQ(unit->PointsToUnits(unit->UnitsToPoints(c.units)), c.units);
    }
    EXPECT_DOUBLE_EQ(UnitOf(kMillimetresUnitClass)->GetPointsPerUnit(), 72.0 / 25.4);
}

// The positions 0 to 2 are fixed by unit. A class that is not a unit gives -1, and both -1 and 3
// give no unit when queried.
TEST(HostMeasurement, TheMeasurementSystemListsThreeUnitsAndNothingElse) {
    Session session;
    InterfacePtr<IMeasurementSystem> ms(Session::CurrentISession(), IID_IMEASUREMENTSYSTEM);
    ASSERT_TRUE(ms);
    EXPECT_EQ(ms->GetNumberOfUnits(), 3);
    EXPECT_EQ(ms->Location(kPointsUnitClass), 0);
    EXPECT_EQ(ms->Location(kInchesUnitClass), 1);
    EXPECT_EQ(ms->Location(kMillimetresUnitClass), 2);
    EXPECT_EQ(ms->Location(ClassID{0x1203}), -1);
    EXPECT_FALSE(ms->QueryUnitOfMeasure(-1));
    EXPECT_FALSE(ms->QueryUnitOfMeasure(3));
    // A server session has them as well.
    SessionOptions options;
    options.serverMode = true;
    Session server(options);
    EXPECT_TRUE(InterfacePtr<IMeasurementSystem>(Session::CurrentISession(), IID_IMEASUREMENTSYSTEM));
}

// Reads the value without a session, after setting it on one, and from the options of a new one.
TEST(HostSessionSettings, TheLocaleFeatureSetIsZeroUntilATestSetsItAndGoesWithTheSession) {
    EXPECT_EQ(MLocaleSetting::GetLocale().GetFeatureSetId(), 0);
    {
        Session session;
        EXPECT_EQ(MLocaleSetting::GetLocale().GetFeatureSetId(), 0);
        session.SetLocaleFeatureSet(0x0201);
        EXPECT_EQ(MLocaleSetting::GetLocale().GetFeatureSetId(), 0x0201);
    }
    SessionOptions options;
    options.localeFeatureSet = 0xFF01;
    Session session(options);
    EXPECT_EQ(MLocaleSetting::GetLocale().GetFeatureSetId(), 0xFF01);
}

TEST(HostSessionSettings, TheShiftKeyIsUpUntilTheUserHoldsIt) {
    EXPECT_FALSE(IsShiftKeyPressed());
    {
        Session session;
        EXPECT_FALSE(IsShiftKeyPressed());
        session.GetUserInteraction().SetShiftKeyPressed(true);
        EXPECT_TRUE(IsShiftKeyPressed());
        // Clearing what was shown does not release the key.
        session.GetUserInteraction().ClearRecords();
        EXPECT_TRUE(IsShiftKeyPressed());
        session.GetUserInteraction().SetShiftKeyPressed(false);
        EXPECT_FALSE(IsShiftKeyPressed());
        // The key is left held when this session ends, so the next session shows that the state is
        // not carried over.
        session.GetUserInteraction().SetShiftKeyPressed(true);
    }
    Session next;
    EXPECT_FALSE(IsShiftKeyPressed());
}
}  // namespace

}  // namespace settingstest
