/*
 * Checks a record of one placed object: its one-element text, its two comparisons, and its
 * exchange with a place request and a plan mount reference. Most tests start from fullRecord,
 * whose fields are all set, and convert it, change one field or send it through another type and
 * back. Equality then shows what survived, and placeMatch shows whether object, plan, cell corner
 * and section still agree. No state is shared between tests, since fullRecord builds a new record
 * on each call.
 */
#include "generic/dtpKARNPlaceDataHolder.h"

#include "generic/dtpKARNStringUtils.h"
#include "generic/dtpPlanMountRef.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

namespace dtpkarnplacedataholdertest {

namespace {

using Holder = dtpKARNPlaceDataHolder;

// A record with every field set.
Holder fullRecord() {
    // Values differ from field to field, so two fields swapped in a conversion show up as a
    // mismatch. A new field needs a value here too, or the round trips below would pass without
    // covering it.
    Holder holder;
    holder.object = dtpKARNObjectRef(L"12", L"Product");
    holder.x = 10.5;
    holder.y = -20;
    holder.plannedPageID = L"pp";
    holder.cell = dtpCell(1, 2, 3, 4, L"c1");
    holder.templateName = L"tpl.indd";
    holder.mountType = dtpPlaceData::SERVER_LAYOUT;
    holder.sectionID = L"sec";
    // Too large for 32 bits, so a section index narrowed on the way through text or a request
    // would come back changed.
    holder.sectionIndex = 5000000000;
    holder.deltaX = 0.25;
    holder.deltaY = 7;
    holder.mountObject = dtpKARNObjectRef(L"m", L"Publication");
    return holder;
}

// Failure messages go to a narrow stream, so wide text is converted before it is added to one.
std::string utf8(const std::wstring& text) {
    return dtpKARNStringUtils::toUTF8(text);
}

}  // namespace

// Fields that are empty or zero are left out of the text, which is why a default record has no
// attributes at all.
TEST(dtpKARNPlaceDataHolder, TheTextIsOneSelfClosingElement) {
    EXPECT_EQ(Holder().toString(), L"<KARNPLACE />");
    EXPECT_EQ(Holder::getTagName(), L"KARNPLACE");

    Holder placed;
    placed.object = dtpKARNObjectRef(L"12", L"Product");
    placed.x = 10;
    placed.y = 20;
    EXPECT_EQ(placed.toString(), L"<KARNPLACE O=\"12\" OT=\"Product\" X=\"10\" Y=\"20\" />");

    // Attributes come in character order with capitals before small letters, so CB precedes CID
    // and X precedes Xd. The cell was built as 1, 2, 3, 4 and is written as CL, CT, CR and CB,
    // which fixes the constructor's order as left, top, right, bottom.
    EXPECT_EQ(fullRecord().toString(),
              L"<KARNPLACE AMO=\"m\" AMOT=\"Publication\" CB=\"4\" CID=\"c1\" CL=\"1\" CR=\"3\" CT=\"2\" MT=\"3\" "
              L"NS=\"5000000000\" O=\"12\" OT=\"Product\" PL=\"pp\" S=\"sec\" T=\"tpl.indd\" X=\"10.5\" Xd=\"0.25\" "
              L"Y=\"-20\" Yd=\"7\" />");
}

TEST(dtpKARNPlaceDataHolder, EveryFieldSurvivesItsTextAndElement) {
    const Holder record = fullRecord();
    EXPECT_TRUE(Holder(record.toString()) == record);
    EXPECT_TRUE(Holder(record.toXMLElement()) == record);

    // The element's name does not matter.
    dtpXMLElement renamed = record.toXMLElement();
    renamed.name = L"OTHER";
    EXPECT_TRUE(Holder(renamed) == record);

    // Empty text, a bare word and an element that is never closed all give a default record. The
    // last one holds readable O and OT values, yet nothing of them is kept.
    for (const wchar_t* text : {L"", L"KARNPLACE", L"<KARNPLACE O=\"1\" OT=\"t\""}) {
        EXPECT_TRUE(Holder(std::wstring(text)) == Holder()) << utf8(text);
    }
}

// A mount type has meaning only beside a template name. A template read without an MT attribute
// counts as SERVER_DOCUMENT, so other types must be written out to survive.
TEST(dtpKARNPlaceDataHolder, TheMountTypeGoesWithTheTemplate) {
    Holder withTemplate;
    withTemplate.templateName = L"T1";
    EXPECT_EQ(withTemplate.toString(), L"<KARNPLACE T=\"T1\" />");
    EXPECT_EQ(Holder(withTemplate.toString()).mountType, dtpPlaceData::SERVER_DOCUMENT);

    // Without a template the mount type is dropped on both sides: it is not written, and a lone
    // MT="3" is ignored when read.
    Holder withoutTemplate;
    withoutTemplate.mountType = dtpPlaceData::SERVER_LAYOUT;
    EXPECT_EQ(withoutTemplate.toString(), L"<KARNPLACE />");
    EXPECT_EQ(Holder(withoutTemplate.toString()).mountType, dtpPlaceData::NO_TEMPLATE);
    EXPECT_EQ(Holder(std::wstring(L"<KARNPLACE MT=\"3\" />")).mountType, dtpPlaceData::NO_TEMPLATE);

    Holder file;
    file.templateName = L"T1";
    file.mountType = dtpPlaceData::TEMPLATE_FILE;
    EXPECT_EQ(Holder(file.toString()).mountType, dtpPlaceData::TEMPLATE_FILE);
}

TEST(dtpKARNPlaceDataHolder, PlaceMatchLooksAtObjectPlanCellCornerAndSection) {
    using Change = std::function<void(Holder&)>;
    // Changes that equality sees but placeMatch does not. Right and bottom are here while left and
    // top are in the next table: a cell is matched by its corner, not by its size or ID.
    const Change ignored[] = {
        [](Holder& h) { h.x += 1; },
        [](Holder& h) { h.y += 1; },
        [](Holder& h) { h.cell.right += 1; },
        [](Holder& h) { h.cell.bottom += 1; },
        [](Holder& h) { h.cell.cellID = L"other"; },
        [](Holder& h) { h.templateName = L"other"; },
        [](Holder& h) { h.mountType = dtpPlaceData::TEMPLATE_FILE; },
        [](Holder& h) { h.deltaX += 1; },
        [](Holder& h) { h.deltaY += 1; },
        [](Holder& h) { h.mountObject = dtpKARNObjectRef(); },
    };
    // Changes that break both comparisons. The object's type counts as well as its ID, so object
    // 12 as an Asset is another object than 12 as a Product.
    const Change counted[] = {
        [](Holder& h) { h.object.objectTypeID = L"Asset"; },
        [](Holder& h) { h.plannedPageID = L"other"; },
        [](Holder& h) { h.cell.left += 1; },
        [](Holder& h) { h.cell.top += 1; },
        [](Holder& h) { h.sectionID = L"other"; },
        [](Holder& h) { h.sectionIndex += 1; },
    };
    const Holder base = fullRecord();
    for (const Change& change : ignored) {
        // Each change works on a fresh copy, so exactly one field differs from the base and a
        // failure points to that field.
        Holder other = base;
        change(other);
        EXPECT_TRUE(other.placeMatch(base));
        EXPECT_FALSE(other == base);
    }
    for (const Change& change : counted) {
        Holder other = base;
        change(other);
        EXPECT_FALSE(other.placeMatch(base));
        EXPECT_FALSE(other == base);
    }
    EXPECT_TRUE(base.objectMatch(dtpKARNObjectRef(L"12", L"Product")));
    EXPECT_FALSE(base.objectMatch(dtpKARNObjectRef(L"12", L"Asset")));

    // NaN is unequal to itself, so a record with such a position does not even equal itself.
    // placeMatch still holds because it does not look at x.
    Holder nan = base;
    nan.x = std::nan("");
    EXPECT_FALSE(nan == nan);
    EXPECT_TRUE(nan.placeMatch(base));
}

TEST(dtpKARNPlaceDataHolder, APlaceRequestGivesWholeCellNumbers) {
    dtpPlaceData request;
    request.appendItem(dtpKARNObjectRef(L"a", L"Product"));
    request.appendItem(dtpKARNObjectRef(L"b", L"Product"));
    // The cursor counts from zero and selects the item that becomes the record's object, here b.
    request.itemCursor = 1;
    request.setDestLocation(dtpLocation{15.5, 30});
    request.plannedPage = dtpKARNObjectRef(L"pp", L"Planned Page");
    request.cellLeft = 10.4;
    request.cellTop = 20.5;
    request.cellRight = 30.6;
    request.cellBottom = -2.7;
    request.cellID = L"c";
    request.mountSource = L"tpl";
    request.mountType = dtpPlaceData::SERVER_DOCUMENT;
    request.setSectionInfo(dtpKARNObjectRef(L"sec", L"PublicationSection"), 4);
    request.autopageMountObject = dtpKARNObjectRef(L"m", L"Publication");

    // The offsets are passed separately from the request. Cell edges become whole numbers: 10.4
    // gives 10, 20.5 gives 21, 30.6 gives 31 and -2.7 gives -2, while the position keeps its
    // fraction.
    const Holder record(request, 1.5, -2);
    EXPECT_EQ(record.object, dtpKARNObjectRef(L"b", L"Product"));
    EXPECT_EQ(record.x, 15.5);
    EXPECT_EQ(record.y, 30);
    EXPECT_EQ(record.plannedPageID, L"pp");
    EXPECT_TRUE(record.cell == dtpCell(10, 21, 31, -2, L"c"));
    EXPECT_EQ(record.templateName, L"tpl");
    EXPECT_EQ(record.mountType, dtpPlaceData::SERVER_DOCUMENT);
    EXPECT_EQ(record.sectionID, L"sec");
    EXPECT_EQ(record.sectionIndex, 4);
    EXPECT_EQ(record.deltaX, 1.5);
    EXPECT_EQ(record.deltaY, -2);
    EXPECT_EQ(record.mountObject, dtpKARNObjectRef(L"m", L"Publication"));

    // The results are those of adding a half and then cutting the fraction towards zero. For 2.5
    // that is 3.0, so 3; for -2.7 it is -2.2, so -2; for -3.6 it is -3.1, so -3. Negative values
    // therefore do not go to the nearest whole number.
    const struct {
        double value;
        double whole;
    } rounding[] = {{2.5, 3}, {2.49, 2}, {-0.5, 0}, {-2.5, -2}, {-2.7, -2}, {-3.6, -3}, {0, 0}};
    for (const auto& c : rounding) {
        dtpPlaceData cell;
        cell.cellLeft = c.value;
        EXPECT_EQ(Holder(cell, 0, 0).cell.left, c.whole) << c.value;
    }

    // Past the last item there is no object, and without a template no mount type.
    request.itemCursor = 2;
    request.mountSource.clear();
    const Holder past(request, 0, 0);
    EXPECT_TRUE(past.object.objectID.empty());
    EXPECT_EQ(past.mountType, dtpPlaceData::NO_TEMPLATE);
}

TEST(dtpKARNPlaceDataHolder, APlanMountGivesTheRecordOfOneMountedObject) {
    // A mount reference can hold several objects sharing one plan, cell and template, so the index
    // decides whose record is made. Edges are rounded as for a request: 1.5 gives 2 and 2.4 gives
    // 2.
    const dtpPlanMountRef mount({dtpKARNObjectRef(L"a", L"Product"), dtpKARNObjectRef(L"b", L"Product")}, L"plan",
                                dtpCell(1.5, 2.4, 3, 4, L"cell"), L"tpl", dtpPlaceData::SERVER_LAYOUT);
    const Holder second(mount, 1);
    EXPECT_EQ(second.object, dtpKARNObjectRef(L"b", L"Product"));
    EXPECT_EQ(second.plannedPageID, L"plan");
    EXPECT_TRUE(second.cell == dtpCell(2, 2, 3, 4, L"cell"));
    EXPECT_EQ(second.templateName, L"tpl");
    EXPECT_EQ(second.mountType, dtpPlaceData::SERVER_LAYOUT);
    // A mount reference gives no position, offsets, section or mount object, so these keep their
    // defaults.
    EXPECT_EQ(second.x + second.y + second.deltaX + second.deltaY, 0);
    EXPECT_TRUE(second.sectionID.empty());
    EXPECT_TRUE(second.mountObject.objectID.empty());

    // With two objects the valid indexes are 0 and 1. An index past them gives a wholly default
    // record, without even the plan or cell that the objects share.
    EXPECT_TRUE(Holder(mount, 2) == Holder());
    EXPECT_TRUE(Holder(mount, UINT64_MAX) == Holder());

    // Empty template text cancels the mount type here too, as it does for requests and for text.
    const dtpPlanMountRef noTemplate({dtpKARNObjectRef(L"a", L"Product")}, L"plan", dtpCell(), L"",
                                     dtpPlaceData::SERVER_LAYOUT);
    EXPECT_EQ(Holder(noTemplate, 0).mountType, dtpPlaceData::NO_TEMPLATE);
}

TEST(dtpKARNPlaceDataHolder, ToPlanMountRefHoldsOnlyTheObject) {
    const dtpPlanMountRef mount = fullRecord().toPlanMountRef();
    ASSERT_EQ(mount.objects.size(), 1u);
    EXPECT_EQ(mount.objects[0], dtpKARNObjectRef(L"12", L"Product"));
    EXPECT_EQ(mount.planID, L"pp");
    EXPECT_TRUE(mount.cell == dtpCell(1, 2, 3, 4, L"c1"));
    EXPECT_EQ(mount.templateText, L"tpl.indd");
    EXPECT_EQ(mount.mountType, dtpPlaceData::SERVER_LAYOUT);

    // Back from the reference, the record has lost its section, position and offsets.
    Holder withoutSection = fullRecord();
    // placeMatch compares the section, so it has to be cleared in the expected record before the
    // two can agree. Position and offsets need no clearing because placeMatch skips them.
    withoutSection.sectionID.clear();
    withoutSection.sectionIndex = 0;
    const Holder back(mount, 0);
    EXPECT_TRUE(back.placeMatch(withoutSection));
    EXPECT_FALSE(back.placeMatch(fullRecord()));
}

TEST(dtpKARNPlaceDataHolder, SetPlaceDataRefillsTheRequest) {
    // The request starts with two items, a cursor on the second and a layer state, so that
    // leftovers from an earlier use would be noticed.
    dtpPlaceData request;
    request.appendItem(dtpKARNObjectRef(L"old1", L"Product"));
    request.appendItem(dtpKARNObjectRef(L"old2", L"Product"));
    request.itemCursor = 1;
    request.layerMissmatchState = dtpPlaceData::LAYERS_MATCH;

    const Holder record = fullRecord();
    record.setPlaceData(request, {});
    ASSERT_EQ(request.items.size(), 1u);
    // The cursor must go back to 0 along with the items. Left at 1 it would be past the single new
    // item, and a record made from the request would have no object.
    EXPECT_EQ(request.itemCursor, 0u);
    EXPECT_EQ(request.getObjectRef(), record.object);
    EXPECT_EQ(request.getTextType(), dtpPlaceData::OBJECT_TEXT);
    EXPECT_TRUE(request.versionObjectIDs.empty());
    EXPECT_EQ(request.layerMissmatchState, dtpPlaceData::LAYERS_MATCH) << "no version was added";
    EXPECT_EQ(request.destLocation.x, 10.5);
    EXPECT_EQ(request.destLocation.y, -20);
    // The record keeps only the page's ID; the type text is supplied when the request is filled.
    EXPECT_EQ(request.plannedPage, dtpKARNObjectRef(L"pp", L"Planned Page"));
    EXPECT_EQ(request.cellLeft, 1);
    EXPECT_EQ(request.cellTop, 2);
    EXPECT_EQ(request.cellRight, 3);
    EXPECT_EQ(request.cellBottom, 4);
    EXPECT_EQ(request.cellID, L"c1");
    EXPECT_EQ(request.mountSource, L"tpl.indd");
    EXPECT_EQ(request.mountType, dtpPlaceData::SERVER_LAYOUT);
    EXPECT_EQ(request.sectionObjectID, L"sec");
    EXPECT_EQ(request.sectionIndex, 5000000000ul);
    EXPECT_EQ(request.autopageMountObject, record.mountObject);

    // The request's record is the record again, deltas aside.
    EXPECT_TRUE(Holder(request, record.deltaX, record.deltaY) == record);

    // A second call replaces the first one's contents. The blank version ID is skipped, the others
    // end up as v1 and v2, and adding them resets the layer state to LAYERS_NOT_TESTED.
    record.setPlaceData(request, {L"v2", L"", L"v1"});
    EXPECT_EQ(request.versionObjectIDs, (std::vector<std::wstring>{L"v1", L"v2"}));
    EXPECT_EQ(request.layerMissmatchState, dtpPlaceData::LAYERS_NOT_TESTED);
}

TEST(dtpKARNPlaceDataHolder, CopyDeltasTakesOnlyTheOffsets) {
    Holder target;
    // A position set beforehand shows that only the offsets are overwritten.
    target.x = 3;
    target.copyDeltas(fullRecord());
    EXPECT_EQ(target.deltaX, 0.25);
    EXPECT_EQ(target.deltaY, 7);
    EXPECT_EQ(target.x, 3);
    EXPECT_TRUE(target.object.objectID.empty());
}

}  // namespace dtpkarnplacedataholdertest
