/*
 * Checks the record kept for a page item: how it is written as a KARNPAGEDATA element on one line,
 * read back, compared and changed through its setters. Single values become attributes, while
 * versions and cell references become VERS and CELLREF children; a few values are not carried by
 * the text, so a record that uses them differs after a round trip. A fixed and a maximum scale are
 * stored side by side, and the asset size option selects the one in use. The workspace is looked
 * up in steps that end at the host's main workspace, so those tests run on the host fixture, one
 * of them without a command facade.
 */
#include "generic/dtpKARNPageItemDataHolder.h"

#include "tests/generic/LoggedOutput.h"
#include "tests/indesign/logicCode/LogicHostFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

namespace dtpkarnpageitemdataholdertest {

using logictest::HostOptions;
using logictest::LogicHostFixture;

namespace {

using Holder = dtpKARNPageItemDataHolder;

// A new record is not written as an empty element: the fixed scale of 100 and the option 4 appear,
// while the maximum scale, 0 at first, does not.
const wchar_t* const kDefaultText = L"<KARNPAGEDATA AS=\"100\" ASO=\"4\" />";

// Lets the tables hold asset size options as plain numbers.
Holder::AssetSizeOption option(int value) {
    return Holder::AssetSizeOption{value};
}

// The attribute is given the number 2, which shows up as PN="2" in the expected texts. The kind is
// written as RT unless it is 0.
dtpReference cellReference(int kind, const std::wstring& objectID, const std::wstring& attribute) {
    dtpReference reference;
    reference.refType = kind;
    reference.objectRef = dtpKARNObjectRef(objectID, L"Product");
    reference.attribID = dtpAttribID(attribute, 2);
    return reference;
}

std::string utf8(const std::wstring& text) {
    return dtpKARNStringUtils::toUTF8(text);
}

}  // namespace

TEST(dtpKARNPageItemDataHolder, TheDefaultTextAndItsRoundTrip) {
    const Holder defaults;
    EXPECT_EQ(defaults.toString(), kDefaultText);
    EXPECT_TRUE(Holder(kDefaultText) == defaults);
    EXPECT_EQ(defaults.getAssetSizeOption(), 4);
    EXPECT_EQ(defaults.getAssetScale(), 0) << "option 4 uses the maximum scale, 0 by default";
}

TEST(dtpKARNPageItemDataHolder, VersionsMakeOpenTagChildrenAndCloseTagOnOneLine) {
    Holder holder;
    holder.versionSet = {L"V1"};
    holder.masterVersionObjectID = L"V1";
    // The first child turns the self-closed element into an open and a close tag. The master
    // version is written as MO although the same id is listed as a child.
    EXPECT_EQ(holder.toString(), L"<KARNPAGEDATA AS=\"100\" ASO=\"4\" MO=\"V1\" ><VERS O=\"V1\" /></KARNPAGEDATA>");
    EXPECT_TRUE(Holder(holder.toString()) == holder);
}

TEST(dtpKARNPageItemDataHolder, AnElementWithoutKeysIsNotTheDefault) {
    // A missing key reads as 0, not as the default: without ASO the option is 0, where a new
    // record has 4. Values of 0 are left out when writing, so the bare element comes back
    // unchanged.
    const Holder read(L"<KARNPAGEDATA />");
    EXPECT_EQ(read.getAssetSizeOption(), 0);
    EXPECT_EQ(read.getAssetScale(), 0);
    EXPECT_EQ(read.toString(), L"<KARNPAGEDATA />");
    EXPECT_FALSE(read == Holder());

    // A record under another root name reads all the same.
    const Holder renamed(L"<FRAME O=\"1\" OT=\"Product\" ASO=\"9\" AS=\"50\" />");
    EXPECT_EQ(renamed.object, dtpKARNObjectRef(L"1", L"Product"));
    // Option 9 uses the fixed scale, here the 50 from AS.
    EXPECT_EQ(renamed.getAssetScale(), 50);
}

TEST(dtpKARNPageItemDataHolder, CanSplitKeepsOnlyZeroToTwo) {
    const struct {
        const wchar_t* text;
        // Text outside 0 to 2 reads as 0, and so does text that is no number.
        int expected;
    } readCases[] = {{L"0", 0}, {L"1", 1}, {L"2", 2}, {L"3", 0}, {L"-1", 0}, {L"x", 0}};
    for (const auto& c : readCases) {
        const Holder read(std::wstring(L"<KARNPAGEDATA CS=\"") + c.text + L"\" />");
        EXPECT_EQ(read.getCanSplit(), c.expected) << utf8(c.text);
    }
    // The last value is the smallest int, written as a subtraction because 2147483648 does not fit
    // an int.
    for (const int value : {0, 1, 2, 3, 7, -1, -2147483647 - 1}) {
        Holder holder;
        // Storing 2 first shows that a value out of range resets the setting to 0 instead of
        // leaving the old one.
        holder.setCanSplit(2);
        holder.setCanSplit(value);
        EXPECT_EQ(holder.getCanSplit(), value >= 0 && value <= 2 ? value : 0) << value;
    }
}

TEST(dtpKARNPageItemDataHolder, AssetSizeValuesOutsideTheScaleRangeFallBack) {
    const double nan = std::nan("");
    // Options 5 and 9 use the fixed scale, which falls back to 100; options 0, 1, 4 and 8 use the
    // maximum, which falls back to 0. The range is 5 to 500 with both ends included: for option 5,
    // 4.9 gives 100 but 5 stays 5. NaN counts as out of range.
    const struct {
        int option;
        double first;  // a value in range, stored first
        double value;
        double scale;  // getAssetScale() afterwards
    } cases[] = {
        {5, 50, 600, 100}, {5, 50, 4.9, 100}, {5, 50, 5, 5},     {5, 50, 500, 500}, {5, 50, nan, 100},
        {9, 50, 5, 5},     {4, 250, 600, 0},  {4, 250, 0, 0},    {4, 250, 500, 500}, {0, 250, nan, 0},
        {1, 250, 7.5, 7.5}, {8, 250, -10, 0},
    };
    for (const auto& c : cases) {
        Holder holder;
        holder.setAssetSizeOption(option(c.option), &c.first);
        // The fallback replaces what was stored: with option 5, 50 followed by 600 gives 100 and
        // not 50.
        holder.setAssetSizeOption(option(c.option), &c.value);
        EXPECT_EQ(holder.getAssetSizeOption(), c.option);
        EXPECT_EQ(holder.getAssetScale(), c.scale) << c.option << " " << c.value;
    }
}

TEST(dtpKARNPageItemDataHolder, AssetSizeOptionWithoutValueChangesOnlyTheOption) {
    Holder holder;
    const double fixed = 50;
    const double maximum = 250;
    // Option 5 stores 50 as the fixed scale and option 4 stores 250 as the maximum, without
    // touching each other. A null pointer then changes the option alone, so option 9 finds the 50
    // again and option 6 the 250.
    holder.setAssetSizeOption(option(5), &fixed);
    holder.setAssetSizeOption(option(4), &maximum);
    holder.setAssetSizeOption(option(9), nullptr);
    EXPECT_EQ(holder.getAssetSizeOption(), 9);
    EXPECT_EQ(holder.getAssetScale(), 50);
    holder.setAssetSizeOption(option(6), nullptr);
    EXPECT_EQ(holder.getAssetScale(), 250);
    // Both scales are written whichever option is set, so the one not in use survives a round trip
    // too.
    EXPECT_EQ(holder.toString(), L"<KARNPAGEDATA AMS=\"250\" AS=\"50\" ASO=\"6\" />");

    // A fixed scale below the range reads as 100.
    EXPECT_EQ(Holder(L"<KARNPAGEDATA ASO=\"5\" AS=\"2\" />").getAssetScale(), 100);
}

TEST(dtpKARNPageItemDataHolder, SetVersionInformationTellsWhetherAnythingChanged) {
    Holder holder;
    const dtpContextID context(L"ctx");
    const dtpWorkspaceID workspace(L"ws");
    const dtpContextID templateContext(L"tc");
    // True the first time because the fields were empty, false for the same four values again.
    EXPECT_TRUE(holder.setVersionInformation(L"V1", context, workspace, templateContext));
    EXPECT_FALSE(holder.setVersionInformation(L"V1", context, workspace, templateContext));
    EXPECT_EQ(holder.versionSet, std::set<std::wstring>{L"V1"});
    EXPECT_EQ(holder.masterVersionObjectID, L"V1");
    EXPECT_EQ(holder.masterVersionContext.id, L"ctx");
    EXPECT_EQ(holder.workspace.id, L"ws");
    EXPECT_EQ(holder.templateContext.id, L"tc");

    // A known version keeps the set; any changed value still counts.
    holder.versionSet.insert(L"V2");
    // "V2" is already in the set, which stays as it is; the change reported is the master version
    // going from "V1" to "V2".
    EXPECT_TRUE(holder.setVersionInformation(L"V2", context, workspace, templateContext));
    EXPECT_EQ(holder.versionSet, (std::set<std::wstring>{L"V1", L"V2"}));
    // Here the context alone is new.
    EXPECT_TRUE(holder.setVersionInformation(L"V2", dtpContextID(L"other"), workspace, templateContext));
    EXPECT_FALSE(holder.setVersionInformation(L"V2", dtpContextID(L"other"), workspace, templateContext));

    // Another version replaces the whole set.
    EXPECT_TRUE(holder.setVersionInformation(L"V3", dtpContextID(L"other"), workspace, templateContext));
    EXPECT_EQ(holder.versionSet, std::set<std::wstring>{L"V3"});

    // An empty version is a version like any other.
    EXPECT_TRUE(holder.setVersionInformation(L"", dtpContextID(L"other"), workspace, templateContext));
    // The empty id is a real entry, so the set has one member and the same call again changes
    // nothing.
    EXPECT_EQ(holder.versionSet, std::set<std::wstring>{L""});
    EXPECT_FALSE(holder.setVersionInformation(L"", dtpContextID(L"other"), workspace, templateContext));
}

TEST(dtpKARNPageItemDataHolder, MasterVersionFallsBackToTheOnlyVersion) {
    Holder holder;
    // Without a master version the single member of the set stands in for it. With no member, or
    // with two, there is nothing to pick and the result is empty. A master version that is set
    // comes first, and "M" need not be in the set.
    EXPECT_EQ(holder.getMasterVersionObjectID(), L"");
    holder.versionSet = {L"V1"};
    EXPECT_EQ(holder.getMasterVersionObjectID(), L"V1");
    holder.versionSet.insert(L"V2");
    EXPECT_EQ(holder.getMasterVersionObjectID(), L"");
    holder.masterVersionObjectID = L"M";
    EXPECT_EQ(holder.getMasterVersionObjectID(), L"M");

    // Clears the set and the master version together and tells whether there was anything to
    // clear, so the second call returns false.
    EXPECT_TRUE(holder.eraseVersionInformation());
    EXPECT_TRUE(holder.versionSet.empty());
    EXPECT_TRUE(holder.masterVersionObjectID.empty());
    EXPECT_FALSE(holder.eraseVersionInformation());
}

TEST(dtpKARNPageItemDataHolder, IdentifierSettersTellWhetherTheyChangedSomething) {
    using Setter = std::function<bool(Holder&, const std::wstring&)>;
    // The setters are brought to one signature, so the same four steps run on each: empty onto
    // empty is no change, "a" is one, "a" again is none, and going back to empty is one.
    const Setter setters[] = {
        [](Holder& h, const std::wstring& id) { return h.setTemplateContextID(dtpContextID(id)); },
        [](Holder& h, const std::wstring& id) { return h.setMasterVersionContextID(dtpContextID(id)); },
        [](Holder& h, const std::wstring& id) { return h.setWorkspaceID(dtpWorkspaceID(id)); },
        [](Holder& h, const std::wstring& id) { return h.setOverrideWorkspaceID(dtpWorkspaceID(id)); },
    };
    for (const Setter& set : setters) {
        Holder holder;
        EXPECT_FALSE(set(holder, L""));
        EXPECT_TRUE(set(holder, L"a"));
        EXPECT_FALSE(set(holder, L"a"));
        EXPECT_TRUE(set(holder, L""));
    }

    Holder holder;
    holder.setMasterVersionContextID(dtpContextID(L"mc"));
    // The master version context is used while there is no template context; once one is set, it
    // takes precedence.
    EXPECT_EQ(holder.getContextID().id, L"mc");
    holder.setTemplateContextID(dtpContextID(L"tc"));
    EXPECT_EQ(holder.getContextID().id, L"tc");
}

TEST(dtpKARNPageItemDataHolder, CellReferencesKeepKindObjectAndAttribute) {
    Holder holder;
    holder.cellReferences = {cellReference(2, L"p1", L"a1"), cellReference(0, L"p2", L"a2")};
    const std::wstring text = holder.toString();
    // The second reference has kind 0, so its RT is left out, and the missing key reads back as 0
    // below.
    EXPECT_EQ(text, L"<KARNPAGEDATA AS=\"100\" ASO=\"4\" ><CELLREF A=\"a1\" O=\"p1\" OT=\"Product\" PN=\"2\" RT=\"2\" />"
                    L"<CELLREF A=\"a2\" O=\"p2\" OT=\"Product\" PN=\"2\" /></KARNPAGEDATA>");
    const Holder read(text);
    EXPECT_TRUE(read == holder);
    // Stops here if a child was lost, before the index below would reach past the end.
    ASSERT_EQ(read.cellReferences.size(), 2u);
    EXPECT_EQ(read.cellReferences[1].refType, 0);

    // Positions and assets are not kept: the re-read record differs.
    Holder positioned;
    positioned.cellReferences = {cellReference(1, L"p", L"a")};
    // The start position takes part in the comparison but not in the text, so it comes back as the
    // default and the records differ.
    positioned.cellReferences[0].startPos = 3;
    EXPECT_FALSE(Holder(positioned.toString()) == positioned);
    Holder withAsset;
    withAsset.cellReferences = {cellReference(3, L"p", L"a")};
    withAsset.cellReferences[0].assetReferences.resize(1);
    EXPECT_FALSE(Holder(withAsset.toString()) == withAsset);

    // Nor is an attribute reference of the record's own attribute.
    Holder referenced;
    referenced.attribID = dtpAttribID(L"a");
    referenced.attribID.setAttributeRef(L"ref");
    EXPECT_FALSE(Holder(referenced.toString()) == referenced);
}

TEST(dtpKARNPageItemDataHolder, MalformedChildrenAreSkipped) {
    // Left out are the VERS without O, the one with an empty O, the OTHER element and the last
    // VERS, which is not closed. The loose text "junk" does not end the reading, as "A" behind it
    // is still found.
    const Holder read(L"<KARNPAGEDATA ><VERS /><VERS O=\"\" /><OTHER O=\"x\" /><VERS O=\"B\" />junk<VERS O=\"A\" />"
                      L"<VERS O=\"C\" ></KARNPAGEDATA>");
    EXPECT_EQ(read.versionSet, (std::set<std::wstring>{L"A", L"B"}));
    EXPECT_TRUE(read.cellReferences.empty());
}

TEST(dtpKARNPageItemDataHolder, EveryFieldSurvivesItsText) {
    Holder holder;
    // The values differ from what a missing key reads as. With 0 or an empty text, a field that
    // was lost on the way would still look equal.
    holder.versionSet = {L"V2", L"V1"};
    holder.object = dtpKARNObjectRef(L"o", L"Product");
    holder.attribID = dtpAttribID(L"attr", 3, dtpTransformation::ID(L"tfm"));
    holder.attribID.setSourceRef(L"src", L"filter");
    holder.referenceObject = dtpKARNObjectRef(L"r", L"Asset");
    holder.referenceVersion = L"rv";
    holder.parentObject = dtpKARNObjectRef(L"p", L"Classification");
    holder.keepWithNext = true;
    holder.deleteWhenNoContent = true;
    holder.fitHeightToContent = true;
    holder.tileAcross = true;
    holder.maxDistance = 12.5;
    // Negative here, as is the frame order below, so the sign has to survive as well.
    holder.gap = -3;
    // More than 32 bits can hold, so neither writing nor reading may narrow the section id.
    holder.sectionID = 5000000000;
    holder.groupAlignment = 2;
    holder.frameType = Holder::URL_BUTTON;
    holder.frameOrder = -4;
    holder.statusRecord = 9;
    holder.noteID = L"note";
    // The quotes have to be escaped inside the attribute, or the value would end at the first of
    // them.
    holder.frameID = L"frame \"1\"";
    holder.imageAlignment = 6;
    holder.alignMountBottom = true;
    holder.rightToLeft = true;
    holder.templateContext = dtpContextID(L"tc");
    holder.masterVersionContext = dtpContextID(L"mc");
    holder.workspace = dtpWorkspaceID(L"w");
    holder.overrideWorkspace = dtpWorkspaceID(L"ow");
    holder.cellReferences = {cellReference(3, L"p1", L"a1")};
    holder.masterVersionObjectID = L"V1";
    holder.setLockState(true);
    holder.setCanSplit(2);
    const double scale = 40;
    holder.setAssetSizeOption(option(5), &scale);
    const double maximum = 300;
    holder.setAssetSizeOption(option(7), &maximum);

    const Holder read(holder.toString());
    EXPECT_TRUE(read == holder) << utf8(holder.toString());
    EXPECT_EQ(read.toString(), holder.toString());
    EXPECT_TRUE(read.isLocked());
}

TEST(dtpKARNPageItemDataHolder, TheOldSectionsOnlyFilterReadsAsItsNewName) {
    // DS gives the source reference and NF its node filter. The old wording is exchanged while
    // reading, so the record in memory holds the new name.
    const Holder read(L"<KARNPAGEDATA A=\"a\" DS=\"ref\" NF=\"Limit to Section Object Types\" />");
    EXPECT_EQ(read.attribID.sourceRef.id, L"ref");
    EXPECT_EQ(read.attribID.sourceRef.nodeFilter, L"Sections Only - Sort by Section Name");
}

TEST(dtpKARNPageItemDataHolder, HoldersDifferingInLockOrReferenceOrderAreUnequal) {
    Holder locked;
    locked.setLockState(true);
    EXPECT_FALSE(locked == Holder());

    Holder ab;
    // The same two references in the other order make a different record.
    ab.cellReferences = {cellReference(1, L"a", L"x"), cellReference(1, L"b", L"x")};
    Holder ba;
    ba.cellReferences = {cellReference(1, L"b", L"x"), cellReference(1, L"a", L"x")};
    EXPECT_FALSE(ab == ba);

    Holder nan;
    // The gap is compared as a number, and NaN equals nothing, so this record differs even from
    // itself.
    nan.gap = std::nan("");
    EXPECT_FALSE(nan == nan);
}

TEST(dtpKARNPageItemDataHolder, TermPropertyAndValueModeAreReportedAndLeftOut) {
    Holder holder;
    holder.attribID = dtpAttribID(L"a");
    // Neither value has a place in the text. Writing logs one message for each and goes on, so the
    // rest of the record is still written.
    holder.attribID.termProperty = 1;
    holder.attribID.valueMode = 2;
    std::wstring text;
    const std::string logged = loggedWhile([&] { text = holder.toString(); });
    EXPECT_NE(logged.find("dtpKARNPageItemDataHolder::toString() termproperty should be empty."), std::string::npos)
        << logged;
    EXPECT_NE(logged.find("dtpKARNPageItemDataHolder::toString() mode should be empty."), std::string::npos) << logged;
    EXPECT_EQ(text, L"<KARNPAGEDATA A=\"a\" AS=\"100\" ASO=\"4\" />");
}

class dtpKARNPageItemDataHolderOnHost : public LogicHostFixture {};

TEST_F(dtpKARNPageItemDataHolderOnHost, WorkspaceFallsBackToTheMainWorkspace) {
    Holder holder;
    // With no workspace set in the record, the answer comes from the host.
    EXPECT_EQ(holder.getWorkspaceID().id, L"Main");
    holder.setWorkspaceID(dtpWorkspaceID(L"w"));
    EXPECT_EQ(holder.getWorkspaceID().id, L"w");
    // The override comes before the record's own workspace, which is still "w" here.
    holder.setOverrideWorkspaceID(dtpWorkspaceID(L"ow"));
    EXPECT_EQ(holder.getWorkspaceID().id, L"ow");
}

TEST_F(dtpKARNPageItemDataHolderOnHost, CopiedVersionInformationTakesTheResolvedWorkspace) {
    Holder source;
    // The source has no workspace of its own, so the copy takes what getWorkspaceID() resolves it
    // to: "Main" replaces "old" in the target instead of an empty id.
    source.setVersionInformation(L"V1", dtpContextID(L"mc"), dtpWorkspaceID(), dtpContextID(L"tc"));
    source.versionSet.insert(L"V2");
    Holder target;
    target.setWorkspaceID(dtpWorkspaceID(L"old"));
    target.setVersionInformation(source);
    EXPECT_EQ(target.workspace.id, L"Main");
    EXPECT_EQ(target.masterVersionContext.id, L"mc");
    EXPECT_EQ(target.templateContext.id, L"tc");
    EXPECT_EQ(target.masterVersionObjectID, L"V1");
    // The whole set is copied, not just the master version.
    EXPECT_EQ(target.versionSet, (std::set<std::wstring>{L"V1", L"V2"}));

    // From itself it only resolves its own workspace.
    Holder self = source;
    // Source and target are one object here, so the set must not be cleared before it is read.
    self.setVersionInformation(self);
    EXPECT_EQ(self.workspace.id, L"Main");
    EXPECT_EQ(self.versionSet, source.versionSet);
}

class dtpKARNPageItemDataHolderWithoutPlugIn : public LogicHostFixture {
protected:
    // The test framework creates the fixture without arguments, so the host options are passed on
    // by this constructor.
    dtpKARNPageItemDataHolderWithoutPlugIn() : LogicHostFixture(HostOptions{false, -1, false}) {}
};

TEST_F(dtpKARNPageItemDataHolderWithoutPlugIn, NoCommandFacadeGivesAnEmptyWorkspace) {
    // Starts with a text, so an empty id afterwards can only come from the call.
    dtpWorkspaceID workspace(L"unchanged");
    // Without a facade there is no main workspace to fall back to. The call logs that and returns
    // an empty id, so callers have to expect one.
    const std::string logged = loggedWhile([&] { workspace = Holder().getWorkspaceID(); });
    EXPECT_TRUE(workspace.empty());
    EXPECT_NE(logged.find("logicCmd"), std::string::npos) << logged;
}

}  // namespace dtpkarnpageitemdataholdertest
