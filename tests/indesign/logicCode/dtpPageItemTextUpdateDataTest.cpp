// A host text frame before a write-back: the records its tags give, their comparison with a
// karn-sim server serving the sample catalogue, the binding under a selection and the
// attribute transformations of its tags.

#include "generic/AttributeTransformation.h"
#include "generic/dbInterface/dtpDBInterface.h"
#include "generic/dtpFrameUpdateData.h"
#include "generic/dtpKARNPageItemDataHolder.h"
#include "host/cmd/CmdUtils.h"
#include "host/core/InterfacePtr.h"
#include "host/doc/DocQuery.h"
#include "host/text/ITextModel.h"
#include "host/text/ITextModelCmds.h"
#include "host/text/TextAttributes.h"
#include "host/text/TextIDs.h"
#include "tests/indesign/logicCode/StoryElements.h"
#include "tests/indesign/logicCode/TextItemServerFixture.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace dtppageitemtextupdatedatatest {

namespace {

using logictest::productKeys;
using logictest::productTag;

const dtpKARNObjectRef kBoot(L"P-1001", L"Product");
const dtpFrameUpdateData::ObjectData kBootKey(dtpContextID(L"EN"), dtpWorkspaceID(L"Main"), kBoot, L"");

void setValue(karnsim::Catalogue& catalogue, const std::string& attribute, const std::string& text) {
    for (karnsim::AttributeValue& value : catalogue.findObject("P-1001")->values) {
        if (value.attribute == attribute) value.texts = {text};
    }
}

// The element of the story's elements, written short, that names the attribute.
std::string elementFor(const std::string& elements, const std::string& attribute) {
    const std::size_t at = elements.find("A=" + attribute);
    if (at == std::string::npos) return std::string();
    return elements.substr(at, elements.find(']', at) - at);
}

// Every record of the frame data, keys in order.
std::vector<dtpFrameUpdateData::UpdateData> recordsOf(const dtpFrameUpdateData& data) {
    std::vector<dtpFrameUpdateData::UpdateData> records;
    for (const auto& [key, list] : data.fObjectMap) records.insert(records.end(), list.begin(), list.end());
    return records;
}

class dtpPageItemTextUpdateDataTest : public logictest::TextItemServerFixture {
protected:
    // The frame's records, their reads fetched as the document's comparison fetches them.
    dtpFrameUpdateData updateDataOf(const UIDRef& frame, bool final) {
        dtpQueryHolder holder;
        const dtpFrameUpdateData data = itemOf(frame)->getUpdateData(holder, final);
        prefetch(holder);
        return data;
    }

    // The frame's one record compared with the server's value as a write-back compares it (the
    // server's own markup read) or as an update does (the client's format); no record when the
    // frame holds other than one.
    struct Compared {
        bool unchanged = false;
        dtpFrameUpdateData::UpdateData record;
    };
    std::optional<Compared> compared(const UIDRef& frame, bool writeBack) {
        dtpQueryHolder holder;
        const dtpFrameUpdateData data = itemOf(frame)->getUpdateData(holder, writeBack);
        dtpObjectRetrievalInterface::it()->clearPrefetchCache(false);
        dtpObjectRetrievalInterface::it()->prefetchData(holder.getQueryRequests(), !writeBack);
        const std::vector<dtpFrameUpdateData::UpdateData> records = recordsOf(data);
        if (records.size() != 1) return std::nullopt;
        Compared result{false, records[0]};
        result.unchanged = itemOf(frame)->compareFrameUpdateDataWithDB(data, result.record, kBootKey, writeBack);
        return result;
    }

    void changeCatalogue(const std::function<void(karnsim::Catalogue&)>& change) {
        ASSERT_TRUE(server->state().catalogue.modify(change));
        // The conversion table and the values are read anew.
        dtpObjectRetrievalInterface::it()->clearPrefetchCache(false);
        dtpDBInterface::it()->clearCache();
    }
};

}  // namespace

// A name placed as a host element, an article number and a hidden condition as tag text: a
// comparison collects all three, a write-back only the element, with the host's text of its
// range.
TEST_F(dtpPageItemTextUpdateDataTest, AFinalCollectionTakesElementTagsOnly) {
    const std::wstring hidden =
        logictest::tagOf(L"KARNCOND", {{L"RA", L"1"},
                                       {L"DELT", L"<KARNCOND RA=\"1\" >Colour: " +
                                                     dtpKARNStringUtils::fromUTF8(productTag("P-1011", "A-Colour")) +
                                                     L"</KARNCOND>"}})
            .toString(dtpXMLElement::EmptyElement);
    const UIDRef frame = frameWith("Name: Ridge GTX hiking boot\rNo: " + productTag("P-1001", "A-ArticleNo") + "\r" +
                                   dtpKARNStringUtils::toUTF8(hidden));
    ASSERT_TRUE(text.Tag(text.Story(frame), 6, 27, "KARNREF", productKeys("P-1001", "A-Name", "x")).GetDataBase())
        << text.GetLastError();

    const std::vector<dtpFrameUpdateData::UpdateData> all = recordsOf(updateDataOf(frame, false));
    ASSERT_EQ(all.size(), 3u);
    std::multiset<std::int32_t> types;
    for (const dtpFrameUpdateData::UpdateData& record : all) types.insert(record.fType);
    EXPECT_EQ(types, (std::multiset<std::int32_t>{dtpFrameUpdateData::AttributeValueUpdate,
                                                  dtpFrameUpdateData::AttributeValueUpdate,
                                                  dtpFrameUpdateData::ConditionUpdate}));

    const dtpFrameUpdateData data = updateDataOf(frame, true);
    const std::vector<dtpFrameUpdateData::UpdateData> final = recordsOf(data);
    ASSERT_EQ(final.size(), 1u);
    EXPECT_EQ(final[0].fAttribID.id, L"A-Name");
    EXPECT_EQ(final[0].fType, dtpFrameUpdateData::AttributeValueUpdate);
    ASSERT_EQ(data.fObjectMap.size(), 1u);
    EXPECT_EQ(data.fObjectMap.begin()->first.fObjectRef, kBoot);

    // The placed name is the server's; a new name on the server makes it a change.
    dtpFrameUpdateData::UpdateData record = final[0];
    EXPECT_TRUE(itemOf(frame)->compareFrameUpdateDataWithDB(data, record, kBootKey, true));
    EXPECT_EQ(record.fDataValue, L"Ridge GTX hiking boot") << "the placed text in the server's markup";
    changeCatalogue([](karnsim::Catalogue& catalogue) { setValue(catalogue, "A-Name", "Ridge boot"); });
    record = final[0];
    EXPECT_FALSE(itemOf(frame)->compareFrameUpdateDataWithDB(data, record, kBootKey, true));
    EXPECT_EQ(record.fDbValue, L"Ridge boot");
}

// The server's short description is "x<b>y</b><b/>"; the page shows "xy".
TEST_F(dtpPageItemTextUpdateDataTest, MarkupOfATextlessConversionEntryIsLeftOutOfTheComparison) {
    const UIDRef frame = frameWith("xy");
    ASSERT_TRUE(text.Tag(text.Story(frame), 0, 2, "KARNREF", productKeys("P-1001", "A-ShortDesc")).GetDataBase())
        << text.GetLastError();
    const struct {
        const char* what;
        bool textless;
        bool unchanged;
        std::wstring served;
        std::wstring servedInFormat;
    } cases[] = {
        {"the entry stands for no text", true, true, L"xy", L"x<b>y</b><b/>"},
        {"the entry stands for bold text", false, false, L"x<ct:Bold>y<ct:><ct:Bold>", L"x<ct:Bold>y<ct:><ct:Bold>"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        changeCatalogue([&](karnsim::Catalogue& catalogue) {
            // Markup: a text attribute keeps and serves text, not tags.
            catalogue.findAttribute("A-ShortDesc")->type = "markup";
            setValue(catalogue, "A-ShortDesc", "x<b>y</b><b/>");
            for (karnsim::Conversion& entry : catalogue.conversions) {
                if (entry.name != "b") continue;
                entry.convStart = c.textless ? std::optional<std::string>() : "<ct:Bold>";
                entry.convStop = c.textless ? std::optional<std::string>() : "<ct:>";
            }
        });
        const dtpFrameUpdateData data = updateDataOf(frame, true);
        const std::vector<dtpFrameUpdateData::UpdateData> records = recordsOf(data);
        ASSERT_EQ(records.size(), 1u);
        dtpFrameUpdateData::UpdateData record = records[0];
        EXPECT_EQ(itemOf(frame)->compareFrameUpdateDataWithDB(data, record, kBootKey, true), c.unchanged);
        EXPECT_EQ(record.fDbValue, c.served);

        // A comparison that is no write-back takes the server's markup in the client's format.
        record = records[0];
        record.fDataValue = L"xy";
        EXPECT_FALSE(itemOf(frame)->compareFrameUpdateDataWithDB(data, record, kBootKey, false));
        EXPECT_EQ(record.fDbValue, c.servedInFormat);
    }
}

// The write-back reads the server's own markup; the page's text, converted to it, is compared
// like with like: a plain text attribute holds the text its written markup stands for, and a
// markup attribute what its markup stands for, a paragraph return and a forced line break each
// as itself.
TEST_F(dtpPageItemTextUpdateDataTest, AWriteBackComparesThePageWithTheServersValueLikeWithLike) {
    const struct {
        const char* what;
        const char* attribute;
        std::string served;
        std::string shown;
        bool unchanged;
    } cases[] = {
        {"a text holding less-than and ampersand", "A-Colour", "Size <40 & up", "Size <40 & up", true},
        {"a text holding greater-than and a tab", "A-Colour", "a > b\tc", "a > b\tc", true},
        {"a text holding what reads as markup", "A-Colour", "&lt;b&gt; <br/>", "&lt;b&gt; <br/>", true},
        {"a text holding CR LF", "A-Colour", "one\r\ntwo", "one\rtwo", true},
        {"a text changed", "A-Colour", "Size <40 & up", "Size <41 & up", false},
        {"a text shown as its markup", "A-Colour", "Size <40", "Size &lt;40", false},
        {"markup with a forced line break", "A-Description", "one<br/>two", "one\ntwo", true},
        {"markup whose forced line break the page shows as a return", "A-Description", "one<br/>two", "one\rtwo",
         false},
        {"markup with a return", "A-Description", "one\ntwo", "one\rtwo", true},
        {"markup whose return the page shows as a forced line break", "A-Description", "one\ntwo", "one\ntwo", false},
        {"markup with an escaped less-than and ampersand", "A-Description", "a &lt; b &amp; c", "a < b & c", true},
        {"markup whose line break the page lost", "A-Description", "one<br/>two", "onetwo", false},
        {"markup whose bold the page lost", "A-Description", "<b>one</b>", "one", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        changeCatalogue([&](karnsim::Catalogue& catalogue) { setValue(catalogue, c.attribute, c.served); });
        const UIDRef frame = frameWith(c.shown);
        const auto length = static_cast<int32_t>(dtpKARNStringUtils::fromUTF8(c.shown).size());
        ASSERT_TRUE(text.Tag(text.Story(frame), 0, length, "KARNREF", productKeys("P-1001", c.attribute)).GetDataBase())
            << text.GetLastError();
        const std::optional<Compared> result = compared(frame, true);
        ASSERT_TRUE(result) << "one record";
        EXPECT_EQ(result->unchanged, c.unchanged) << "page: " << dtpKARNStringUtils::toUTF8(result->record.fDataValue)
                                                  << "\nserver: " << dtpKARNStringUtils::toUTF8(result->record.fDbValue);
        EXPECT_EQ(result->record.fDbValue, dtpKARNStringUtils::fromUTF8(c.served))
            << "the server's value is shown as it is";
    }
}

// A frame whose value tag placed "Old text" (its placed value), the page showing that or an
// edit of it, and the server holding what was placed or a newer value. A page that still shows
// what its tag placed holds no edit: a newer value on the server is an update, never something
// to write back. An edit is one to write back, and an update finds the server's value changed
// from what was placed.
TEST_F(dtpPageItemTextUpdateDataTest, APageShowingWhatItsTagPlacedHoldsNoEditToWriteBack) {
    const struct {
        const char* what;
        const char* attribute;
        std::string shown;
        std::string served;
        bool unchangedForWriteBack;
        bool unchangedForUpdate;
    } cases[] = {
        {"as placed, the text unchanged on the server", "A-ShortDesc", "Old text", "Old text", true, true},
        {"as placed, the text changed on the server", "A-ShortDesc", "Old text", "New text", true, false},
        {"as placed, the markup changed on the server", "A-Description", "Old text", "<b>New</b> text", true, false},
        {"as placed, the server's text holding less-than", "A-ShortDesc", "Old text", "Size <40", true, false},
        {"edited, the server holding what was placed", "A-ShortDesc", "Edited text", "Old text", false, true},
        {"edited, the server holding a newer text", "A-ShortDesc", "Edited text", "New text", false, false},
        {"edited as the server now holds it", "A-Description", "New text", "New text", true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        changeCatalogue([&](karnsim::Catalogue& catalogue) { setValue(catalogue, c.attribute, c.served); });
        const UIDRef frame = frameWith(c.shown);
        const auto length = static_cast<int32_t>(dtpKARNStringUtils::fromUTF8(c.shown).size());
        ASSERT_TRUE(
            text.Tag(text.Story(frame), 0, length, "KARNREF", productKeys("P-1001", c.attribute, "Old text")).GetDataBase())
            << text.GetLastError();
        for (const bool writeBack : {true, false}) {
            SCOPED_TRACE(writeBack ? "write-back" : "update");
            const std::optional<Compared> result = compared(frame, writeBack);
            ASSERT_TRUE(result) << "one record";
            EXPECT_EQ(result->unchanged, writeBack ? c.unchangedForWriteBack : c.unchangedForUpdate)
                << "page: " << dtpKARNStringUtils::toUTF8(result->record.fDataValue)
                << "\nserver: " << dtpKARNStringUtils::toUTF8(result->record.fDbValue);
        }
    }
}

// The server holds a bold value; the page shows its text with bold on some of it. Bold taken off
// the end is an edit: the closing tag of the page's bold ends it there.
TEST_F(dtpPageItemTextUpdateDataTest, AWriteBackSeesWhereThePagesBoldEnds) {
    const struct {
        const char* what;
        std::string served;
        TextIndex boldStart;
        TextIndex boldEnd;
        bool unchanged;
    } cases[] = {
        {"bold over the whole value", "<b>one two</b>", 0, 7, true},
        {"bold taken off the end", "<b>one two</b>", 0, 3, false},
        {"bold taken off the start", "<b>one two</b>", 4, 7, false},
        {"bold at the start as on the server", "<b>one</b> two", 0, 3, true},
        {"bold at the start running on to the end", "<b>one</b> two", 0, 7, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        changeCatalogue([&](karnsim::Catalogue& catalogue) { setValue(catalogue, "A-Description", c.served); });
        const UIDRef frame = frameWith("one two");
        InterfacePtr<ITextModelCmds> commands(Query<ITextModel>(text.Story(frame)), IID_ITEXTMODELCMDS);
        ASSERT_TRUE(commands);
        InterfacePtr<ICommand> bold(commands->ApplyCmd(c.boldStart, c.boldEnd - c.boldStart,
                                                       TextAttributes({{kTextAttrFontStyleBoss, 2}}),
                                                       kCharAttrStrandBoss));
        ASSERT_EQ(CmdUtils::ProcessCommand(bold.get()), kSuccess);
        ASSERT_TRUE(text.Tag(text.Story(frame), 0, 7, "KARNREF", productKeys("P-1001", "A-Description")).GetDataBase())
            << text.GetLastError();
        const std::optional<Compared> result = compared(frame, true);
        ASSERT_TRUE(result) << "one record";
        EXPECT_EQ(result->unchanged, c.unchanged) << "page: " << dtpKARNStringUtils::toUTF8(result->record.fDataValue)
                                                  << "\nserver: " << dtpKARNStringUtils::toUTF8(result->record.fDbValue);
    }
}

TEST_F(dtpPageItemTextUpdateDataTest, ConditionRecordsAreComparedByTheirTagUnlessFinal) {
    const UIDRef frame = frameWith("plain text only");
    const dtpFrameUpdateData data(dtpContextID(L"EN"), L"");
    {
        SCOPED_TRACE("final: the text is not read");
        dtpFrameUpdateData::UpdateData record(0, 5);
        record.fType = dtpFrameUpdateData::ConditionUpdate;
        EXPECT_TRUE(itemOf(frame)->compareFrameUpdateDataWithDB(data, record, kBootKey, true));
        EXPECT_TRUE(alerts().empty());
    }
    {
        SCOPED_TRACE("no tag in the range");
        dtpFrameUpdateData::UpdateData record(0, 5);
        record.fType = dtpFrameUpdateData::ConditionUpdate;
        EXPECT_TRUE(itemOf(frame)->compareFrameUpdateDataWithDB(data, record, kBootKey, false));
        ASSERT_EQ(alerts().size(), 1u);
        EXPECT_EQ(alerts().back().message, "dtpPageItemText - COND_REF not found.");
    }
    {
        SCOPED_TRACE("a frame without text adapter");
        dtpPageItemText bare;
        dtpFrameUpdateData::UpdateData record(dtpAttribID(L"A-Name"), 0, 5, L"changed", L"", L"");
        EXPECT_TRUE(bare.compareFrameUpdateDataWithDB(data, record, kBootKey, false));
    }
}

// The boot has a size chart, the trail shoe none. A table record carries the server's table
// text, and is unchanged when that is what was placed or when the server has no table.
TEST_F(dtpPageItemTextUpdateDataTest, ATableRecordIsUnchangedWhenPlacedAsTheServerHoldsItOrEmptyThere) {
    const UIDRef frame = frameWith("table");
    const dtpFrameUpdateData data(dtpContextID(L"EN"), L"");
    const auto key = [](const wchar_t* product) {
        return dtpFrameUpdateData::ObjectData(dtpContextID(L"EN"), dtpWorkspaceID(L"Main"),
                                              dtpKARNObjectRef(product, L"Product"), L"");
    };
    const auto tableRecord = [](const std::wstring& placed) {
        dtpFrameUpdateData::UpdateData record(dtpAttribID(L"A-Sizes"), 0, 5, L"");
        record.fType = dtpFrameUpdateData::TableUpdate;
        record.fDataValue = placed;
        return record;
    };

    dtpFrameUpdateData::UpdateData other = tableRecord(L"<table W=\"10\" >\n</table>\n");
    EXPECT_FALSE(itemOf(frame)->compareFrameUpdateDataWithDB(data, other, key(L"P-1001"), false));
    EXPECT_NE(other.fDbValue.find(L"<table"), std::wstring::npos) << "the server's table is given";

    dtpFrameUpdateData::UpdateData asPlaced = tableRecord(other.fDbValue);
    EXPECT_TRUE(itemOf(frame)->compareFrameUpdateDataWithDB(data, asPlaced, key(L"P-1001"), false));

    dtpFrameUpdateData::UpdateData none = tableRecord(other.fDbValue);
    EXPECT_TRUE(itemOf(frame)->compareFrameUpdateDataWithDB(data, none, key(L"P-1002"), false))
        << "no table on the server";
}

TEST_F(dtpPageItemTextUpdateDataTest, ASelectionShowsTheBindingOfTheInnermostTag) {
    const UIDRef frame = frameWith("Name: Ridge GTX hiking boot");
    ASSERT_TRUE(text.Tag(text.Story(frame), 0, 27, "KARNBLOCK").GetDataBase()) << text.GetLastError();
    ASSERT_TRUE(text.Tag(text.Story(frame), 6, 27, "KARNREF",
                         {{"A", "A-Name"}, {"O", "P-1002"}, {"OT", "Product"}, {"C", "DE"}, {"W", "Draft"}})
                    .GetDataBase())
        << text.GetLastError();

    dtpKARNPageItemDataHolder data;
    itemOf(frame)->getSelDataHolder(10, 12, data);
    EXPECT_EQ(data.object, dtpKARNObjectRef(L"P-1002", L"Product"));
    EXPECT_EQ(data.templateContext.id, L"DE");
    EXPECT_EQ(data.getWorkspaceID().id, L"Draft");

    dtpKARNPageItemDataHolder none;
    itemOf(frame)->getSelDataHolder(1, 3, none);
    EXPECT_TRUE(none.object.empty()) << "the block has no tag object";
}

// The price's euro transformation is valid for prices only; the name's is not.
TEST_F(dtpPageItemTextUpdateDataTest, InvalidTransformationsAreFoundAndRemovedFromElements) {
    const UIDRef frame = frameWith("Name: X\rPrice: 189.00\rText: " +
                                   productTag("P-1001", "A-Name", " TN=\"TR-EUR\""));
    const UIDRef story = text.Story(frame);
    std::vector<std::pair<std::string, std::string>> name = productKeys("P-1001", "A-Name");
    name.emplace_back("TN", "TR-EUR");
    std::vector<std::pair<std::string, std::string>> price = productKeys("P-1001", "A-Price");
    price.emplace_back("TN", "TR-EUR");
    ASSERT_TRUE(text.Tag(story, 6, 7, "KARNREF", name).GetDataBase()) << text.GetLastError();
    ASSERT_TRUE(text.Tag(story, 15, 21, "KARNREF", price).GetDataBase()) << text.GetLastError();
    const std::string before = logictest::elementsOf(story);

    std::set<AttributeTransformation> invalid;
    itemOf(frame)->findInvalidTransformations(invalid);
    EXPECT_EQ(invalid, (std::set<AttributeTransformation>{{L"A-Name", L"TR-EUR"}}));

    EXPECT_TRUE(itemOf(frame)->removeAttributeTransformations({}));
    EXPECT_EQ(logictest::elementsOf(story), before) << "an empty set changes nothing";

    EXPECT_TRUE(itemOf(frame)->removeAttributeTransformations(invalid));
    const std::string after = logictest::elementsOf(story);
    ASSERT_NE(elementFor(after, "A-Name"), "") << after;
    EXPECT_EQ(elementFor(after, "A-Name").find("TN="), std::string::npos) << after;
    EXPECT_NE(elementFor(after, "A-Price").find("TN=TR-EUR"), std::string::npos) << after;
    // The name written as tag text lost it too: no tag of the frame is left invalid.
    std::set<AttributeTransformation> left;
    itemOf(frame)->findInvalidTransformations(left);
    EXPECT_TRUE(left.empty()) << storyOf(frame);
    EXPECT_EQ(storyOf(frame).find("TR-EUR"), std::string::npos) << storyOf(frame);
}

// Three parts of a template section over the accessories of the boot, each bound to one
// accessory: only the last part in the document adds the section's record, keyed by the boot
// and listing the objects of the other parts, and asks for the boot's data.
TEST_F(dtpPageItemTextUpdateDataTest, TheLastPartOfATemplateSectionAddsTheSectionsRecord) {
    const std::vector<std::wstring> accessories{L"P-1011", L"P-1012", L"P-1013"};
    std::vector<UIDRef> parts;
    for (std::size_t i = 0; i < accessories.size(); ++i) {
        const double top = 10 + 120 * static_cast<double>(i);
        parts.push_back(frameWith("part", "", PMRect(10, top, 300, top + 100)));
        dtpKARNPageItemDataHolder data;
        data.attribID.setSourceRef(L"R-Accessories", L"");
        data.sectionID = 7;
        data.object = dtpKARNObjectRef(accessories[i], L"Product");
        data.parentObject = kBoot;
        data.setTemplateContextID(dtpContextID(L"EN"));
        data.setWorkspaceID(dtpWorkspaceID(L"Main"));
        itemOf(parts.back())->setKARNPageItemData(data);
    }

    {
        SCOPED_TRACE("not the last part");
        dtpQueryHolder holder;
        const std::vector<dtpFrameUpdateData::UpdateData> records =
            recordsOf(itemOf(parts.front())->getUpdateData(holder, false));
        EXPECT_TRUE(records.empty());
        EXPECT_TRUE(holder.getQueryRequests().empty());
    }

    dtpQueryHolder holder;
    const dtpFrameUpdateData data = itemOf(parts.back())->getUpdateData(holder, false);
    ASSERT_EQ(data.fObjectMap.size(), 1u);
    const auto& [key, records] = *data.fObjectMap.begin();
    EXPECT_EQ(key.fObjectRef, kBoot);
    EXPECT_EQ(key.fContext.id, L"EN");
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].fType, dtpFrameUpdateData::TemplateSectionUpdate);
    EXPECT_EQ(records[0].fPlacedObjects, (std::set<dtpKARNObjectRef>{dtpKARNObjectRef(L"P-1011", L"Product"),
                                                                      dtpKARNObjectRef(L"P-1012", L"Product")}));
    EXPECT_EQ(records[0].fRangeStart, -1);
    EXPECT_EQ(records[0].fRangeEnd, -1);
    const std::vector<dtpObjectDetailRequest> requests = holder.getQueryRequests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].objectRef, kBoot);
}

}  // namespace dtppageitemtextupdatedatatest
