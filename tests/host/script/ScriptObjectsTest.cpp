/*
 * Checks what scripts and host code see of the object model: lengths, names and ids read through
 * app, script objects made on pages and documents, names in the info table, the lookup of the
 * scripts folder, and error data kept on a request. Tests that need content call buildDocument,
 * which fills the builder they later compare against. Script text goes through run, which leaves
 * its outcome for result and error; the other checks call the host interfaces directly.
 */
#include "ScriptTestSupport.h"

#include "host/doc/testsupport/DocumentBuilder.h"
#include "host/script/ScriptErrorUtils.h"
#include "host/script/ScriptObject.h"
#include "host/script/ScriptRequestData.h"
#include "host/session/Session.h"

#include <filesystem>

namespace scriptobjectstest {

using namespace scripttest;

namespace {

class ScriptObjectsTest : public ScriptSession {
protected:
    // Two pages: two frames on the first (one grouped with a third), one on the second.
    void buildDocument() {
        builder.Pages(2).Build();
        const UIDRef a = builder.Rectangle(0, PMRect(10, 10, 50, 50));
        const UIDRef b = builder.Rectangle(0, PMRect(60, 10, 90, 50));
        builder.Group({a, b});
        builder.Rectangle(0, PMRect(10, 100, 50, 150));
        builder.Rectangle(1, PMRect(10, 10, 50, 50));
    }

    docfixture::DocumentBuilder builder;
};

}  // namespace

TEST_F(ScriptObjectsTest, TheHostsOwnMembersDescribeDocumentsPagesAndItems) {
    // Has to run before buildDocument: with no document open, activeDocument reads as undefined
    // instead of ending the script with an error.
    EXPECT_EQ(run("app.activeDocument === undefined && app.documents.length === 0"), kSuccess);
    EXPECT_EQ(result(), "true");
    buildDocument();
    // Pages are indexed from 0 but named from 1, so pages[1] has the name "2". Ids are turned into
    // decimal text because result() is text.
    const std::pair<const char*, std::string> reads[] = {
        {"app.documents.length", "1"},
        {"app.activeDocument.pages.length", "2"},
        // The group, its two members and the loose frame on the first page; one on the second.
        {"app.activeDocument.allPageItems.length", "5"},
        {"app.activeDocument.pages[0].allPageItems.length", "4"},
        {"app.activeDocument.pages[1].allPageItems.length", "1"},
        {"app.activeDocument.pages[1].name", "2"},
        {"app.activeDocument.id", std::to_string(builder.GetDocument().GetUID().Get())},
        {"app.activeDocument.pages[1].id", std::to_string(builder.GetPage(1).Get())},
    };
    for (const auto& [script, expected] : reads) {
        ASSERT_EQ(run(script), kSuccess) << script << ": " << error();
        EXPECT_EQ(result(), expected) << script;
    }
    EXPECT_EQ(run("app.activeDocument.pages = [];", nullptr, false), kFailure) << "host members are read-only";
}

TEST_F(ScriptObjectsTest, AScriptObjectStandsForTheObjectItIsMadeOn) {
    buildDocument();
    InterfacePtr<IScript> page(ScriptObjects::Query(UIDRef(builder.GetDataBase(), builder.GetPage(1))));
    ASSERT_TRUE(page);
    EXPECT_EQ(page->GetScriptClass(), kPageScriptClass);
    ASSERT_EQ(page->GetObjectList().size(), 1u);
    EXPECT_EQ(page->GetObjectList()[0].GetUID(), builder.GetPage(1));
    // The class is passed in, not worked out from the objects: a page and the document stand
    // together under the page class, and both are kept.
    InterfacePtr<IScript> both(ScriptObjects::Make(kPageScriptClass, {page->GetObjectList()[0], builder.GetDocument()}));
    EXPECT_EQ(both->GetObjectList().size(), 2u);
    EXPECT_EQ(ScriptObjects::Query(UIDRef()), nullptr);
}

TEST_F(ScriptObjectsTest, TheInfoTableNamesMethodsByIDAndKeepsOneMemberOfANamePerClass) {
    ScriptInfoManager& table = *utils().GetScriptInfoTable();
    EXPECT_EQ(table.GetElementName(kEchoMethod, ScriptElementKind::Method).GetUTF8String(), "echo");
    // The lookup goes by ID and kind together, so a method's ID asked for as a property gives an
    // empty name.
    EXPECT_TRUE(table.GetElementName(kEchoMethod, ScriptElementKind::Property).IsEmpty());
    // The probe class already has a method named echo, so a second is refused although it comes
    // with another ID; the page class has none and accepts it.
    EXPECT_FALSE(table.AddElement({kFailMethod, "echo", ScriptElementKind::Method, kProbeClass, kTestProviderImpl, {}}));
    EXPECT_TRUE(table.AddElement({kFailMethod, "echo", ScriptElementKind::Method, kPageScriptClass, kTestProviderImpl, {}}));

    ScriptRequestData outside;
    EXPECT_EQ(utils().GetScriptInfoManager(&outside), nullptr) << "a request made outside the engine has no table";
    // The table comes from the request itself: the pointer given to the constructor is the one
    // handed back.
    ScriptRequestData inside(IScriptRequestData::Access::Method, &table);
    EXPECT_EQ(utils().GetScriptInfoManager(&inside), &table);
}

TEST_F(ScriptObjectsTest, TheScriptsFolderIsFoundOnlyWhenItExists) {
    // A marker path, to show that a failed lookup leaves the caller's folder as it was.
    IDFile folder("untouched");
    EXPECT_EQ(utils().GetScriptsFolder(folder, 1), kFailure);
    EXPECT_EQ(folder.GetPath(), "untouched");
    const IDFile expected = Session::Current()->GetHomeFolder().Append("Scripts");
    std::filesystem::create_directories(expected.GetPath());
    // The folder exists by now, yet 0 still fails where 1 succeeds, so the outcome depends on the
    // second argument too.
    EXPECT_EQ(utils().GetScriptsFolder(folder, 0), kFailure);
    ASSERT_EQ(utils().GetScriptsFolder(folder, 1), kSuccess);
    EXPECT_EQ(folder.GetPath(), expected.GetPath());
}

TEST_F(ScriptObjectsTest, TheErrorUtilitiesRecordAWrongTypeOnTheRequest) {
    InterfacePtr<IScriptErrorUtils> errors(
        dynamic_cast<IScriptErrorUtils*>(Session::Current()->QueryUtils(IID_ISCRIPTERRORUTILS)));
    ASSERT_TRUE(errors);
    ScriptRequestData request;
    ScriptID parameter;
    ScriptID type;
    EXPECT_FALSE(request.HasWrongTypeError(parameter, type));
    // One call does two things: it returns the error code for the caller to pass on, and stores
    // the parameter and type that HasWrongTypeError gives out below.
    EXPECT_EQ(errors->SetWrongParameterTypeErrorData(&request, kFirstParameter, kListOfStringsType),
              kScriptWrongParameterTypeError);
    ASSERT_TRUE(request.HasWrongTypeError(parameter, type));
    EXPECT_EQ(parameter, kFirstParameter);
    EXPECT_EQ(type, kListOfStringsType);
}

}  // namespace scriptobjectstest
