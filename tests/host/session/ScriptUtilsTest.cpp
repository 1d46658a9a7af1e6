/*
 * Checks the list of script managers the utilities keep, and that a script counts as executing
 * while a listed manager has an execution open.
 */
#include "host/core/InterfacePtr.h"
#include "host/session/ScriptUtils.h"
#include "host/session/Session.h"

#include <gtest/gtest.h>

namespace scriptutilstest {

TEST(HostScriptUtils, TheUtilitiesListTheScriptManagersAndKnowWhenOneRunsAScript) {
    Session session;
    InterfacePtr<IScriptUtils> utils(static_cast<IScriptUtils*>(session.QueryUtils(IID_ISCRIPTUTILS)));
    ASSERT_TRUE(utils);
    EXPECT_TRUE(utils->GetScriptManagers().empty());
    EXPECT_FALSE(utils->IsAnyScriptExecuting());

    ScriptManager engine;
    ScriptManager other;
    utils->AddScriptManager(&engine);
    utils->AddScriptManager(&other);
    // Adding the same manager again changes nothing: the size stays 2 and engine keeps its first
    // place.
    utils->AddScriptManager(&engine);
    ASSERT_EQ(utils->GetScriptManagers().size(), 2u);
    EXPECT_EQ(utils->GetScriptManagers()[0], &engine);
    EXPECT_EQ(utils->GetScriptManagers()[1], &other);

    other.BeginExecution();
    other.BeginExecution();  // a script that runs another
    EXPECT_TRUE(utils->IsAnyScriptExecuting());
    other.EndExecution();
    EXPECT_TRUE(utils->IsAnyScriptExecuting()) << "the outer script still runs";
    other.EndExecution();
    // One end more than the two begins: the manager simply stays not executing.
    other.EndExecution();
    EXPECT_FALSE(other.IsExecuting());
    EXPECT_FALSE(utils->IsAnyScriptExecuting());

    // Left open, so the false below can only come from the removal.
    engine.BeginExecution();
    utils->RemoveScriptManager(&engine);
    EXPECT_FALSE(utils->IsAnyScriptExecuting()) << "a removed engine is no longer asked";
    ASSERT_EQ(utils->GetScriptManagers().size(), 1u);
    utils->RemoveScriptManager(&other);
}

}  // namespace scriptutilstest
