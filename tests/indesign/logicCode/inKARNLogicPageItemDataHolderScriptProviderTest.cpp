// A page item's server binding read and written by scripts through its karnData property.

#include "generic/dtpKARNPageItemDataHolder.h"
#include "host/cmd/CommandIDs.h"
#include "host/script/ScriptInfoManager.h"
#include "indesign/logicCode/IinKARNPageItemData.h"
#include "indesign/logicCode/inKARNLogicIDs.h"
#include "indesign/logicCode/inKARNLogicPageItemDataHolderScriptProvider.h"
#include "indesign/logicCode/inKARNLogicPageItemScriptProvider.h"
#include "indesign/logicCode/inKARNLogicPageScriptProvider.h"
#include "tests/indesign/logicCode/PageScriptFixture.h"
#include "tests/indesign/logicCode/RecordSpellings.h"
#include "tests/indesign/logicCode/ScriptEventFixture.h"

#include <gtest/gtest.h>

#include <string>

namespace inkarnlogicpageitemdataholderscriptprovidertest {

namespace {

class PageItemDataScriptTest : public pagescripttest::PageScriptFixture {
protected:
    static dtpKARNPageItemDataHolder bindingOf(const UIDRef& item) {
        InterfacePtr<IinKARNPageItemData> data(item, IID_IINKARNPAGEITEMDATA);
        return data ? data->getData() : dtpKARNPageItemDataHolder();
    }
    static std::string textOf(const dtpKARNPageItemDataHolder& holder) {
        return dtpKARNStringUtils::toUTF8(holder.toString());
    }
    // A script literal of the text.
    static std::string quoted(const std::string& text) {
        std::string out = "'";
        for (char c : text) {
            if (c == '\'' || c == '\\') out += '\\';
            out += c;
        }
        return out + "'";
    }
};

TEST_F(PageItemDataScriptTest, AnUnboundItemReadsAsTheEmptyBinding) {
    const UIDRef frame = builder.Rectangle(0, PMRect(50, 50, 150, 150));
    const pagescripttest::ScriptRun read = run("item(" + id(frame) + ").karnData;");
    ASSERT_EQ(read.code, kSuccess) << read.error;
    EXPECT_EQ(read.result, textOf(dtpKARNPageItemDataHolder()));
}

// The written text is the whole binding: what it lacks is gone, and one undo brings the old
// binding back.
TEST_F(PageItemDataScriptTest, WritingReplacesTheWholeBindingAsOneUndoStep) {
    const UIDRef frame = builder.Rectangle(0, PMRect(50, 50, 150, 150));
    dtpKARNPageItemDataHolder old;
    old.object = dtpKARNObjectRef(L"P-1001", L"Product");
    old.referenceVersion = L"v2";
    old.keepWithNext = true;
    old.gap = 3.5;
    {
        InterfacePtr<ICommand> command(CmdUtils::CreateCommand(kinKARNSetPageItemDataCmdBoss));
        ASSERT_TRUE(command);
        InterfacePtr<IinKARNPageItemData>(command, IID_IINKARNPAGEITEMDATA)->setData(old);
        command->SetItemList(UIDList(frame));
        ASSERT_EQ(CmdUtils::ProcessCommand(command), kSuccess);
    }
    dtpKARNPageItemDataHolder fresh;
    fresh.object = dtpKARNObjectRef(L"P-1002", L"Product");
    const std::size_t depth = undoDepth();

    const pagescripttest::ScriptRun write =
        run("var f = item(" + id(frame) + "); f.karnData = " + quoted(textOf(fresh)) + "; f.karnData;");

    ASSERT_EQ(write.code, kSuccess) << write.error;
    EXPECT_EQ(write.result, textOf(fresh));
    EXPECT_EQ(bindingOf(frame), fresh);
    EXPECT_FALSE(bindingOf(frame).keepWithNext);
    EXPECT_EQ(undoDepth(), depth + 1);
    ASSERT_TRUE(undo());
    EXPECT_EQ(bindingOf(frame), old);
}

// A character beyond the Basic Multilingual Plane is one code point in the document and in the
// script's text both ways: the engine's surrogate pair must not become replacement characters.
TEST_F(PageItemDataScriptTest, ACharacterBeyondTheBasicPlaneIsWrittenAndReadWhole) {
    const UIDRef frame = builder.Rectangle(0, PMRect(50, 50, 150, 150));
    dtpKARNPageItemDataHolder fresh;
    fresh.object = dtpKARNObjectRef(L"P-1001", L"Product");
    fresh.referenceVersion = L"shoe \U0001F45F size";

    const pagescripttest::ScriptRun write = run("var f = item(" + id(frame) + "); f.karnData = " +
                                                quoted(textOf(fresh)) + "; f.karnData.length;");
    ASSERT_EQ(write.code, kSuccess) << write.error;
    EXPECT_EQ(bindingOf(frame).referenceVersion, L"shoe \U0001F45F size");
    EXPECT_EQ(bindingOf(frame), fresh);
    // The script sees the character as the engine's one pair of code units.
    const std::string text = textOf(fresh);
    std::size_t units = 0;
    for (unsigned char c : text) {
        if ((c & 0xC0) != 0x80) units += c >= 0xF0 ? 2 : 1;
    }
    EXPECT_EQ(write.result, std::to_string(units));

    const pagescripttest::ScriptRun read = run("item(" + id(frame) + ").karnData;");
    ASSERT_EQ(read.code, kSuccess) << read.error;
    EXPECT_EQ(read.result, text);
}

// An item's binding a script sets is read by the reader that checks it: every spelling a user
// may write is read whole (the item keeps its server binding), and a text that is no binding is
// refused in words naming the property, the binding kept as it was.
TEST_F(PageItemDataScriptTest, EverySpellingOfTheBindingIsReadWholeAndWhatIsNoBindingIsRefused) {
    const UIDRef frame = builder.Rectangle(0, PMRect(50, 50, 150, 150));
    // What a text reads as leaves out is zero, not the defaults of a new binding.
    const dtpKARNPageItemDataHolder empty(L"<KARNPAGEDATA/>");
    dtpKARNPageItemDataHolder expected = empty;
    expected.object = dtpKARNObjectRef(L"P-1001", L"Product");
    expected.referenceVersion = L"Z\u00FCrich";
    expected.keepWithNext = true;
    expected.versionSet = {L"V-BASE", L"V-UK"};
    const recordspellings::Element record{"KARNPAGEDATA",
                                          {{"O", "P-1001"}, {"OT", "Product"}, {"RV", "Z\xC3\xBCrich"}, {"KWN", "1"}},
                                          {{"VERS", {{"O", "V-BASE"}}, {}}, {"VERS", {{"O", "V-UK"}}, {}}}};
    // A script literal of any text: line breaks and quotes escaped.
    const auto literal = &recordspellings::scriptLiteral;
    const std::string set = "item(" + id(frame) + ").karnData = ";
    for (const recordspellings::Spelling& spelling : recordspellings::wellFormed(record)) {
        SCOPED_TRACE(spelling.name + ": " + spelling.text);
        ASSERT_EQ(run(set + "'<KARNPAGEDATA/>';").code, kSuccess);
        ASSERT_EQ(bindingOf(frame), empty);
        const std::size_t toldBefore = alerts().size();
        const pagescripttest::ScriptRun written = run(set + literal(spelling.text) + ";");
        ASSERT_EQ(written.code, kSuccess) << written.error;
        EXPECT_EQ(bindingOf(frame), expected) << textOf(bindingOf(frame));
        EXPECT_EQ(alerts().size(), toldBefore);
    }
    for (const recordspellings::Spelling& spelling : recordspellings::broken(record)) {
        SCOPED_TRACE(spelling.name + ": " + spelling.text);
        const std::size_t toldBefore = alerts().size();
        const pagescripttest::ScriptRun refused = run(set + literal(spelling.text) + ";");
        EXPECT_EQ(refused.code, kFailure);
        EXPECT_EQ(refused.error, "Error: karnData failed with error 0xA7A00");
        EXPECT_EQ(bindingOf(frame), expected) << "the item keeps its binding";
        ASSERT_EQ(alerts().size(), toldBefore + 1);
        EXPECT_NE(alerts().back().message.find("karnData refused"), std::string::npos) << alerts().back().message;
    }
}

TEST_F(PageItemDataScriptTest, ARefusedCommandOrAMissingInterfaceFailsWithTheBindingKept) {
    const UIDRef frame = builder.Rectangle(0, PMRect(50, 50, 150, 150));
    dtpKARNPageItemDataHolder fresh;
    fresh.object = dtpKARNObjectRef(L"P-1002", L"Product");
    const std::string write = "item(" + id(frame) + ").karnData = " + quoted(textOf(fresh)) + ";";

    session->GetCommandProcessor().RefuseNextCreation(kinKARNSetPageItemDataCmdBoss);
    const std::string refused = loggedWhile([&] {
        const pagescripttest::ScriptRun run1 = run(write);
        EXPECT_EQ(run1.code, kFailure);
        EXPECT_EQ(run1.error, "Error: karnData failed with error 0xA7A00");
    });
    EXPECT_NE(refused.find("setDataCmd"), std::string::npos) << refused;
    EXPECT_EQ(bindingOf(frame), dtpKARNPageItemDataHolder());

    db()->GetObject(frame.GetUID())->HideInterface(IID_IINKARNPAGEITEMDATA);
    for (const std::string& script : {write, "item(" + id(frame) + ").karnData;"}) {
        SCOPED_TRACE(script);
        const std::string logged = loggedWhile([&] {
            const pagescripttest::ScriptRun hidden = run(script);
            EXPECT_EQ(hidden.code, kFailure);
            EXPECT_EQ(hidden.error, "Error: karnData failed with error 0xA7A00");
        });
        EXPECT_NE(logged.find("itemData"), std::string::npos) << logged;
    }
}

// The plug-in's own registration gives a host with a scripting engine the members of pages and
// page items, each answered by its provider.
class PageScriptRegistrationTest : public logictest::ScriptEventFixture {};

TEST_F(PageScriptRegistrationTest, PagesAndPageItemsGetTheirMembersFromTheirProviders) {
    InterfacePtr<IScriptUtils> utils(dynamic_cast<IScriptUtils*>(session->QueryUtils(IID_ISCRIPTUTILS)));
    ASSERT_TRUE(utils);
    const ScriptInfoManager& table = *utils->GetScriptInfoTable();
    const struct {
        ScriptID scriptClass;
        const char* name;
        ImplementationID provider;
    } members[] = {
        {kPageItemScriptClass, "karnData", kinKARNLogicPageItemDataHolderScriptProviderImpl},
        {kPageItemScriptClass, "placeAttribute", kinKARNLogicPageItemScriptProviderImpl},
        {kPageItemScriptClass, "placeAsset", kinKARNLogicPageItemScriptProviderImpl},
        {kPageItemScriptClass, "placeTable", kinKARNLogicPageItemScriptProviderImpl},
        {kPageItemScriptClass, "xmlAction", kinKARNLogicPageItemScriptProviderImpl},
        {kPageScriptClass, "placeData", kinKARNLogicPageScriptProviderImpl},
        {kPageScriptClass, "placeObject", kinKARNLogicPageScriptProviderImpl},
        {kPageScriptClass, "xmlAction", kinKARNLogicPageScriptProviderImpl},
    };
    for (const auto& member : members) {
        SCOPED_TRACE(member.name);
        const ScriptElementInfo* found = table.FindMember(member.scriptClass, member.name);
        ASSERT_NE(found, nullptr);
        EXPECT_EQ(found->provider, member.provider);
    }
}

}  // namespace

}  // namespace inkarnlogicpageitemdataholderscriptprovidertest
