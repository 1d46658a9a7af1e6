// Reading the replies of ObjectRetrievalWS and ObjectWriteWS through real calls: object trees in
// document order, assets in pieces, defaults that are not zero, absent parts that stay absent,
// and the write reply's status, revision and results. Then request records read back from what
// their writers produce.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "generic/dbInterface/WebServiceImpl/ObjectRetrievalWSBinding.h"
#include "generic/dbInterface/WebServiceImpl/ObjectWriteWSBinding.h"
#include "generic/dbInterface/WebServiceImpl/karnWSContext.h"
#include "tests/generic/dbInterface/WebServiceImpl/SoapExchange.h"

namespace soapobjectrecordreadingtest {

namespace {

// Takes the length from __size, because the decoded bytes carry no terminator and may hold zero
// bytes themselves.
std::string bytesOf(const xsd__base64Binary& value)
{
    return std::string(reinterpret_cast<const char*>(value.__ptr), static_cast<size_t>(value.__size));
}

// ---- object details ----

TEST(SoapObjectReplies, AThreeLevelObjectTreeReadsInDocumentOrder)
{
    // The root's own fields stand on both sides of its children: status comes before them and
    // objectID after. A reader that stopped collecting fields at the first child would lose p1.
    // The same element name is used on every level, so the nesting alone decides which parent a
    // record belongs to.
    SoapExchange<ObjectRetrievalWSBinding> exchange(
        "obj:getObjectList",
        "<out><value objectType=\"Product\" isModule=\"1\"><status>OK</status>"
        "<objectDetail><status>c1</status><objectDetail><status>g1</status></objectDetail>"
        "<objectDetail><status>g2</status></objectDetail></objectDetail>"
        "<objectDetail><status>c2</status></objectDetail><objectID>p1</objectID></value>"
        "<value><status>second</status></value></out>");
    obj__getObjectListResponse response;
    // The request arguments are null here and in the other reply tests, because the channel
    // answers with the canned reply whatever was sent.
    ASSERT_EQ(exchange.binding.obj__getObjectList(nullptr, nullptr, nullptr, response), SOAP_OK);
    ASSERT_NE(response._result, nullptr);
    ASSERT_EQ(response._result->value.size(), 2u);

    const obj__ObjectDetail& root = *response._result->value[0];
    EXPECT_EQ(root.status, "OK");
    ASSERT_NE(root.objectType, nullptr);
    EXPECT_EQ(*root.objectType, "Product");
    // Optional attributes are pointers. isModule="1" gives a pointer to true, while
    // isMarketPublication was not sent and stays null, which keeps "not told" apart from false.
    ASSERT_NE(root.isModule, nullptr);
    EXPECT_TRUE(*root.isModule);
    EXPECT_EQ(root.isMarketPublication, nullptr);
    ASSERT_NE(root.objectID, nullptr);
    EXPECT_EQ(*root.objectID, "p1");
    // Two children, not four: g1 and g2 have to end up below c1 and must not be flattened into the
    // root's list.
    ASSERT_EQ(root.objectDetail.size(), 2u);
    EXPECT_EQ(root.objectDetail[0]->status, "c1");
    EXPECT_EQ(root.objectDetail[1]->status, "c2");
    ASSERT_EQ(root.objectDetail[0]->objectDetail.size(), 2u);
    EXPECT_EQ(root.objectDetail[0]->objectDetail[0]->status, "g1");
    EXPECT_EQ(root.objectDetail[0]->objectDetail[1]->status, "g2");
    EXPECT_TRUE(root.objectDetail[1]->objectDetail.empty());
    EXPECT_EQ(response._result->value[1]->status, "second");
}

TEST(SoapObjectReplies, RefObjectsBeforeChildrenStayInTheirOwnList)
{
    // The two refObjects stand before and after an objectDetail. Each element goes to the list of
    // its own name, and within a list the document order holds, so r1 comes before r2 although c1
    // lies between them.
    SoapExchange<ObjectRetrievalWSBinding> exchange(
        "obj:getObjectList",
        "<out><value><refObjects><status>r1</status><refTypeID>R</refTypeID>"
        "<nodeFilter>F</nodeFilter></refObjects><objectDetail><status>c1</status></objectDetail>"
        "<refObjects><status>r2</status></refObjects><status>OK</status></value></out>");
    obj__getObjectListResponse response;
    ASSERT_EQ(exchange.binding.obj__getObjectList(nullptr, nullptr, nullptr, response), SOAP_OK);
    // The checked at() throws when the list is empty, which fails the test cleanly, so no separate
    // size assertion is needed before the reference is taken.
    const obj__ObjectDetail& root = *response._result->value.at(0);
    EXPECT_EQ(root.status, "OK");
    ASSERT_EQ(root.objectDetail.size(), 1u);
    EXPECT_EQ(root.objectDetail[0]->status, "c1");
    ASSERT_EQ(root.refObjects.size(), 2u);
    EXPECT_EQ(root.refObjects[0]->status, "r1");
    ASSERT_NE(root.refObjects[0]->refTypeID, nullptr);
    EXPECT_EQ(*root.refObjects[0]->refTypeID, "R");
    EXPECT_EQ(*root.refObjects[0]->nodeFilter, "F");
    EXPECT_EQ(root.refObjects[1]->status, "r2");
    // The second reference carries only a status. Its missing refTypeID stays null and does not
    // take over the "R" of the record read before it.
    EXPECT_EQ(root.refObjects[1]->refTypeID, nullptr);
}

TEST(SoapObjectReplies, DefaultTemplateNilOrAbsentIsNullAndPresentIsRead)
{
    // Three values in one reply set the three cases side by side: an element marked nil, no
    // element, and a filled element. The status of each value names its case.
    SoapExchange<ObjectRetrievalWSBinding> exchange(
        "obj:getObjectList",
        "<out><value><status>nil</status><defaultTemplate xsi:nil=\"true\"/></value>"
        "<value><status>absent</status></value>"
        "<value><status>present</status><defaultTemplate refObjectTypeID=\"Template\">"
        "<name>t.indt</name></defaultTemplate></value></out>");
    obj__getObjectListResponse response;
    ASSERT_EQ(exchange.binding.obj__getObjectList(nullptr, nullptr, nullptr, response), SOAP_OK);
    ASSERT_EQ(response._result->value.size(), 3u);
    EXPECT_EQ(response._result->value[0]->defaultTemplate, nullptr);
    EXPECT_EQ(response._result->value[1]->defaultTemplate, nullptr);
    // The trailing underscore is needed because template is a C++ keyword.
    const obj__AssetDetail* template_ = response._result->value[2]->defaultTemplate;
    ASSERT_NE(template_, nullptr);
    EXPECT_EQ(template_->refObjectTypeID, "Template");
    EXPECT_EQ(template_->name, "t.indt");
}

TEST(SoapObjectReplies, AssetsInPiecesFlagsAndMissingSizes)
{
    // The first asset splits its bytes over two content elements with a relativePath between them
    // and gives its size only as text. The second has a numeric size and two contents without
    // bytes, one empty and one nil.
    SoapExchange<ObjectRetrievalWSBinding> exchange(
        "obj:getObjectList",
        "<out><value><status>OK</status>"
        "<assets refObjectTypeID=\"Image\" refObjectVersion=\"4\" editDate=\"24.12.15 18:30:00\" "
        "height=\"20.5\" needsDownload=\"1\" sizeString=\"5000000000\"><name>a.jpg</name>"
        "<content>YWJj</content><relativePath>img</relativePath><content>ZGU=</content></assets>"
        "<assets needsDownload=\"0\" size=\"7\"><content/><content xsi:nil=\"true\"/></assets>"
        "</value></out>");
    obj__getObjectListResponse response;
    ASSERT_EQ(exchange.binding.obj__getObjectList(nullptr, nullptr, nullptr, response), SOAP_OK);
    const obj__ObjectDetail& detail = *response._result->value.at(0);
    ASSERT_EQ(detail.assets.size(), 2u);

    const obj__AssetDetail& first = *detail.assets[0];
    EXPECT_EQ(first.refObjectVersion, "4");
    EXPECT_EQ(first.editDate, "24.12.15 18:30:00");
    EXPECT_EQ(first.width, 0.0);  // absent: stays at its default
    EXPECT_EQ(first.height, 20.5);
    ASSERT_NE(first.needsDownload, nullptr);
    EXPECT_TRUE(*first.needsDownload);
    // The size was sent only as sizeString. 5000000000 is above 2147483647, the largest 32-bit
    // signed value, and the text form carries it unchanged, so the numeric field must stay null
    // and not hold a cut-off number.
    EXPECT_EQ(first.size, nullptr);
    ASSERT_NE(first.sizeString, nullptr);
    EXPECT_EQ(*first.sizeString, "5000000000");
    ASSERT_NE(first.relativePath, nullptr);
    ASSERT_EQ(first.content.size(), 2u);
    // Each piece is decoded on its own: the first gives "abc", the padded second "de". Joined in
    // list order they form the whole content, so a client has to append the pieces in the order
    // they were read.
    EXPECT_EQ(bytesOf(first.content[0]) + bytesOf(first.content[1]), "abcde");

    const obj__AssetDetail& second = *detail.assets[1];
    ASSERT_NE(second.needsDownload, nullptr);
    // needsDownload="0" gives a pointer to false, so code that tests only the pointer would take
    // this asset for one that needs a download.
    EXPECT_FALSE(*second.needsDownload);
    ASSERT_NE(second.size, nullptr);
    EXPECT_EQ(*second.size, 7);
    EXPECT_EQ(second.sizeString, nullptr);
    // An empty and a nil content both still count as entries with zero bytes. Code that walks the
    // list must therefore accept pieces of size 0.
    ASSERT_EQ(second.content.size(), 2u);
    EXPECT_EQ(second.content[0].__size, 0);
    EXPECT_EQ(second.content[1].__size, 0);
}

TEST(SoapObjectReplies, AttributeValuesReadInAnyChildOrder)
{
    // Repeated elements are mixed with single ones on purpose: termValues stand around attribID,
    // and the two attribValue elements around paraStyleName. The reader has to pick fields by name
    // and not by a fixed sequence.
    SoapExchange<ObjectRetrievalWSBinding> exchange(
        "obj:getObjectList",
        "<out><value><status>OK</status><attributes termItem=\"2\">"
        "<termValues number=\"1\"><value>one</value></termValues>"
        "<attribID>price</attribID>"
        "<termValues number=\"2\"><value/><asset><name>p.pdf</name></asset></termValues>"
        "<attribValue>x</attribValue><paraStyleName>Body</paraStyleName><attribValue/>"
        "</attributes><attributeGroupValues><attributeID>g1</attributeID>"
        "<attributes><attribID>a1</attribID></attributes></attributeGroupValues>"
        "<autoPage><objects objectTypeID=\"Product\"><objectID>o2</objectID></objects></autoPage>"
        "</value></out>");
    obj__getObjectListResponse response;
    ASSERT_EQ(exchange.binding.obj__getObjectList(nullptr, nullptr, nullptr, response), SOAP_OK);
    const obj__ObjectDetail& detail = *response._result->value.at(0);
    ASSERT_EQ(detail.attributes.size(), 1u);
    const obj__AttributeValue& value = *detail.attributes[0];
    EXPECT_EQ(value.attribID, "price");
    ASSERT_NE(value.termItem, nullptr);
    EXPECT_EQ(*value.termItem, 2);
    EXPECT_EQ(value.valueMode, nullptr);
    // An empty attribValue element adds an empty string instead of being skipped, so the positions
    // in the list match those in the reply.
    EXPECT_EQ(value.attribValue, (std::vector<std::string>{"x", ""}));
    ASSERT_EQ(value.termValues.size(), 2u);
    EXPECT_EQ(value.termValues[0]->number, 1);
    EXPECT_EQ(value.termValues[0]->value, "one");
    // The asset belongs to the second term value alone; the first one sent none and must keep its
    // null.
    EXPECT_EQ(value.termValues[0]->asset, nullptr);
    EXPECT_EQ(value.termValues[1]->number, 2);
    ASSERT_NE(value.termValues[1]->asset, nullptr);
    EXPECT_EQ(value.termValues[1]->asset->name, "p.pdf");
    ASSERT_NE(value.paraStyleName, nullptr);
    EXPECT_EQ(*value.paraStyleName, "Body");

    ASSERT_EQ(detail.attributeGroupValues.size(), 1u);
    EXPECT_EQ(detail.attributeGroupValues[0]->attributeID, "g1");
    // The attribute inside the group counts here only. The size of 1 checked for detail.attributes
    // above shows that it did not slip into the outer list.
    ASSERT_EQ(detail.attributeGroupValues[0]->attributes.size(), 1u);
    ASSERT_NE(detail.autoPage, nullptr);
    ASSERT_EQ(detail.autoPage->objects.size(), 1u);
    EXPECT_EQ(detail.autoPage->objects[0]->objectTypeID, "Product");
    EXPECT_EQ(detail.autoPage->objects[0]->objectID, "o2");
}

TEST(SoapObjectReplies, PagePlanWithCellsMountsAndNestedVariants)
{
    // One page plan covers three nested structures: a cell with three mounts, where the objectID
    // is filled, nil and absent in turn; a plan variant whose price variant contains another; and
    // single fields placed between and after the lists.
    SoapExchange<ObjectRetrievalWSBinding> exchange(
        "obj:getObjectList",
        "<out><value><status>OK</status><pagePlan width=\"210\" height=\"297\" "
        "documentPageCount=\"2\" useMarkets=\"false\"><status>planned</status>"
        "<versionObjectIDList>v1</versionObjectIDList>"
        "<cells l=\"1.5\" t=\"2\" r=\"100\" b=\"50.25\" mode=\"3\" noteStatus=\"true\" cellId=\"c7\">"
        "<mounts isTemplate=\"true\"><objectID objectTypeID=\"Product\"><objectID>o1</objectID>"
        "</objectID><filterVersionObjectIDList>v1</filterVersionObjectIDList></mounts>"
        "<mounts><objectID xsi:nil=\"true\"/></mounts><mounts placeVersion=\"2\"/>"
        "<text>note</text></cells>"
        "<pubSectionObjectID>s1</pubSectionObjectID>"
        "<planVariants isDefault=\"true\"><name>v</name><priceVariants><name>p1</name>"
        "<priceVariants><name>p11</name></priceVariants></priceVariants>"
        "<mountLayers>L1</mountLayers><mountLayers>L2</mountLayers><info>i</info></planVariants>"
        "</pagePlan></value></out>");
    obj__getObjectListResponse response;
    ASSERT_EQ(exchange.binding.obj__getObjectList(nullptr, nullptr, nullptr, response), SOAP_OK);
    const obj__PagePlan* plan = response._result->value.at(0)->pagePlan;
    ASSERT_NE(plan, nullptr);
    EXPECT_EQ(plan->width, 210.0);
    EXPECT_EQ(plan->documentPageCount, 2);
    // This index is a plain number, not a pointer, so an attribute that was not sent reads as 0
    // and cannot be told from a sent 0. Optional fields such as useMarkets below keep that
    // difference.
    EXPECT_EQ(plan->pubTemplateSpreadIndexForLeftPage, 0);
    // The attribute was sent as false, so the pointer must be set and the value behind it false;
    // both checks are needed to tell this from an absent attribute.
    ASSERT_NE(plan->useMarkets, nullptr);
    EXPECT_FALSE(*plan->useMarkets);
    EXPECT_EQ(plan->status, "planned");
    EXPECT_EQ(plan->publicationTemplateObjectID, nullptr);
    ASSERT_NE(plan->pubSectionObjectID, nullptr);
    EXPECT_EQ(*plan->pubSectionObjectID, "s1");

    ASSERT_EQ(plan->cells.size(), 1u);
    const obj__PageCell& cell = *plan->cells[0];
    EXPECT_EQ(cell.l, 1.5);
    EXPECT_EQ(cell.b, 50.25);
    EXPECT_EQ(cell.mode, 3);
    ASSERT_NE(cell.noteStatus, nullptr);
    EXPECT_TRUE(*cell.noteStatus);
    EXPECT_EQ(cell.cellPickup, nullptr);
    ASSERT_NE(cell.text, nullptr);
    EXPECT_EQ(*cell.text, "note");
    ASSERT_EQ(cell.mounts.size(), 3u);
    ASSERT_NE(cell.mounts[0]->objectID, nullptr);
    // The name occurs twice: the outer objectID is a record with a type attribute, and the inner
    // one is the text inside it.
    EXPECT_EQ(cell.mounts[0]->objectID->objectID, "o1");
    EXPECT_TRUE(cell.mounts[0]->isTemplate);
    EXPECT_EQ(cell.mounts[0]->filterVersionObjectIDList, (std::vector<std::string>{"v1"}));
    EXPECT_EQ(cell.mounts[1]->objectID, nullptr);  // nil
    EXPECT_EQ(cell.mounts[2]->objectID, nullptr);  // absent
    // The third mount has an attribute but no child elements, and it still becomes a full entry
    // with its placeVersion.
    ASSERT_NE(cell.mounts[2]->placeVersion, nullptr);
    EXPECT_EQ(*cell.mounts[2]->placeVersion, "2");

    ASSERT_EQ(plan->planVariants.size(), 1u);
    const obj__PlanVariant& variant = *plan->planVariants[0];
    EXPECT_EQ(variant.mountLayers, (std::vector<std::string>{"L1", "L2"}));
    ASSERT_EQ(variant.priceVariants.size(), 1u);
    // Price variants contain price variants: p11 has to appear below p1, not beside it, so the
    // outer list keeps one entry.
    ASSERT_EQ(variant.priceVariants[0]->priceVariants.size(), 1u);
    EXPECT_EQ(variant.priceVariants[0]->priceVariants[0]->name, "p11");
}

// ---- tables ----

TEST(SoapObjectReplies, TableCellsKeepSpansOfOneAndRowsWithoutTypeHaveNone)
{
    // The table has two columns, the second empty, and two rows. The first row has cells but
    // neither type nor height, the second a type and a height but no cells. In the first row one
    // cell leaves out both spans and the other sends only colSpan="3".
    SoapExchange<ObjectRetrievalWSBinding> exchange(
        "obj:tableMount",
        "<out action=\"3\"><state>s2</state><table><tableType>T</tableType>"
        "<columns><width size=\"40\" unit=\"1\" noGrow=\"true\"/><columnTypeID>ct</columnTypeID></columns>"
        "<columns/>"
        "<rows keepWithNext=\"true\"><cells vjust=\"2\"><content>a</content></cells>"
        "<cells colSpan=\"3\"><content>b</content><references startPos=\"4\" priceN=\"2\" endPos=\"9\" "
        "objectTypeID=\"Product\"><objectID>o1</objectID></references></cells></rows>"
        "<rows type=\"99\"><height size=\"5\" unit=\"0\"/></rows>"
        "<strokeDrawingOrder>2</strokeDrawingOrder><includeRulesInWidth>true</includeRulesInWidth>"
        "</table></out>");
    obj__tableMountResponse response;
    ASSERT_EQ(exchange.binding.obj__tableMount(nullptr, nullptr, nullptr, response), SOAP_OK);
    const obj__TableMountedResponse* answer = response._result;
    ASSERT_NE(answer, nullptr);
    EXPECT_EQ(answer->action, 3);
    EXPECT_EQ(answer->state, "s2");
    const obj__ComplexTable* table = answer->table;
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->tableType, "T");
    // The table itself sent no width or height. The width of a column and the height of a row
    // carry the same names one level deeper and must not be taken for the table's own.
    EXPECT_EQ(table->width, nullptr);
    EXPECT_EQ(table->height, nullptr);
    EXPECT_EQ(table->strokeDrawingOrder, 2);
    EXPECT_TRUE(table->includeRulesInWidth);

    ASSERT_EQ(table->columns.size(), 2u);
    ASSERT_NE(table->columns[0]->width, nullptr);
    EXPECT_EQ(table->columns[0]->width->size, 40.0);
    EXPECT_EQ(table->columns[0]->width->unit, 1);
    ASSERT_NE(table->columns[0]->width->noGrow, nullptr);
    // The empty columns element still counts as a column, so the column count stays at 2 and only
    // the width is missing.
    EXPECT_EQ(table->columns[1]->width, nullptr);

    ASSERT_EQ(table->rows.size(), 2u);
    const obj__TableRow& first = *table->rows[0];
    EXPECT_TRUE(first.keepWithNext);
    EXPECT_EQ(first.type, nullptr);
    EXPECT_EQ(first.height, nullptr);
    ASSERT_EQ(first.cells.size(), 2u);
    // Spans that were not sent read as 1, not 0, because a cell covers at least its own place. A
    // layout that adds up spans gets 1 + 3 = 4 columns for this row.
    EXPECT_EQ(first.cells[0]->rowSpan, 1);
    EXPECT_EQ(first.cells[0]->colSpan, 1);
    EXPECT_EQ(first.cells[0]->vjust, 2);
    // Sending colSpan alone must not disturb the other default: rowSpan stays 1 while colSpan is
    // 3.
    EXPECT_EQ(first.cells[1]->rowSpan, 1);
    EXPECT_EQ(first.cells[1]->colSpan, 3);
    EXPECT_EQ(first.cells[1]->content, "b");
    ASSERT_EQ(first.cells[1]->references.size(), 1u);
    const obj__Reference& reference = *first.cells[1]->references[0];
    // The attributes were sent as startPos, priceN, endPos. XML gives attribute order no meaning,
    // so each value is matched by its name.
    EXPECT_EQ(reference.startPos, 4);
    EXPECT_EQ(reference.endPos, 9);
    EXPECT_EQ(reference.objectTypeID, "Product");
    ASSERT_NE(reference.priceN, nullptr);
    EXPECT_EQ(*reference.priceN, 2);
    EXPECT_EQ(reference.refType, nullptr);
    EXPECT_TRUE(first.cells[0]->references.empty());

    const obj__TableRow& second = *table->rows[1];
    // A row type is optional, so the first row has a null pointer and this one a pointer to 99.
    // The number is passed on as sent, which leaves unknown types for the caller to handle.
    ASSERT_NE(second.type, nullptr);
    EXPECT_EQ(*second.type, 99);
    ASSERT_NE(second.height, nullptr);
    EXPECT_EQ(second.height->size, 5.0);
}

TEST(SoapObjectReplies, ATableMountAnswerWithoutTableHasNone)
{
    // An answer can carry an action and a state but no table. The table pointer is then null, so
    // callers have to check it before they reach for rows or columns.
    SoapExchange<ObjectRetrievalWSBinding> exchange("obj:tableMount",
                                                    "<out action=\"9\"><state>no room</state></out>");
    obj__tableMountResponse response;
    ASSERT_EQ(exchange.binding.obj__tableMount(nullptr, nullptr, nullptr, response), SOAP_OK);
    ASSERT_NE(response._result, nullptr);
    EXPECT_EQ(response._result->action, 9);
    EXPECT_EQ(response._result->state, "no room");
    EXPECT_EQ(response._result->table, nullptr);
}

// ---- mounting ----

TEST(SoapObjectReplies, AMountAnswerWithoutAttributesHasNoneOfThem)
{
    // The out element has no attributes, while the value inside it has several. This shows that
    // the optional numbers of the answer stay null even though the nested record fills numbers of
    // its own.
    SoapExchange<ObjectRetrievalWSBinding> exchange(
        "obj:getMountSettings",
        "<out><value mountOption=\"2\" mountPosition=\"7\" overrideGapCalcMethod=\"1\" "
        "objectTypeID=\"Product\" overrideGap=\"0\" minLastSplitSize=\"12.5\">"
        "<scriptEventHandler>h1</scriptEventHandler><objectID>o1</objectID>"
        "<scriptEventHandler>h2</scriptEventHandler><mountObject><name>t.indt</name></mountObject>"
        "<objectRules><ruleName>r</ruleName><ruleAction>a</ruleAction></objectRules></value>"
        "<sectionRules><ruleName>SectionEndPageSide</ruleName><ruleAction>1</ruleAction></sectionRules>"
        "</out>");
    obj__getMountSettingsResponse response;
    ASSERT_EQ(exchange.binding.obj__getMountSettings(nullptr, nullptr, nullptr, response), SOAP_OK);
    const obj__MountResponse* answer = response._result;
    ASSERT_NE(answer, nullptr);
    // Each of these seven attributes and the status element is missing from the reply, so each
    // must be null. A default of 0 would look like a real spread or position, as the next test
    // sends exactly such a zero.
    EXPECT_EQ(answer->pubTemplateSpreadForLeftPage, nullptr);
    EXPECT_EQ(answer->pubTemplateSpreadForRightPage, nullptr);
    EXPECT_EQ(answer->continuationNotesSpread, nullptr);
    EXPECT_EQ(answer->continuationNotesPosition, nullptr);
    EXPECT_EQ(answer->minPages, nullptr);
    EXPECT_EQ(answer->justifyOption, nullptr);
    EXPECT_EQ(answer->docStoreSectionID, nullptr);
    EXPECT_EQ(answer->status, nullptr);

    ASSERT_EQ(answer->value.size(), 1u);
    const obj__MountInfo& info = *answer->value[0];
    EXPECT_EQ(info.mountOption, 2);
    EXPECT_EQ(info.mountPosition, 7);
    EXPECT_EQ(info.overrideGapCalcMethod, 1);
    EXPECT_EQ(info.mountGap, nullptr);  // absent, not a gap of 0
    // overrideGap="0" was sent, so the pointer is set and points to 0.0. Together with the null
    // mountGap above this shows both sides: no gap given, and a gap of zero given.
    ASSERT_NE(info.overrideGap, nullptr);
    EXPECT_EQ(*info.overrideGap, 0.0);
    EXPECT_EQ(info.columnHandlingModel, nullptr);
    ASSERT_NE(info.minLastSplitSize, nullptr);
    EXPECT_EQ(*info.minLastSplitSize, 12.5);
    // The two handlers are separated by an objectID in the reply and still end up in one list in
    // document order.
    EXPECT_EQ(info.scriptEventHandler, (std::vector<std::string>{"h1", "h2"}));
    ASSERT_NE(info.mountObject, nullptr);
    EXPECT_EQ(info.mountObject->name, "t.indt");
    ASSERT_EQ(info.objectRules.size(), 1u);
    // Rules occur on two levels: objectRules inside a value and sectionRules directly in the
    // answer. One of each was sent, and each has to stay with its own owner.
    ASSERT_EQ(answer->sectionRules.size(), 1u);
    EXPECT_EQ(answer->sectionRules[0]->ruleName, "SectionEndPageSide");
    EXPECT_EQ(answer->sectionRules[0]->ruleAction, "1");
}

TEST(SoapObjectReplies, AMountAnswerWithItsAttributes)
{
    // The counterpart of the test above: the attributes are present, one of them with the value 0,
    // and there is no value element.
    SoapExchange<ObjectRetrievalWSBinding> exchange(
        "obj:getMountSettings",
        "<out pubTemplateSpreadForLeftPage=\"1\" pubTemplateSpreadForRightPage=\"2\" "
        "continuationNotesSpread=\"0\" continuationNotesPosition=\"1\" minPages=\"4\" "
        "justifyOption=\"2\" docStoreSectionID=\"d1\"><status>OK</status></out>");
    obj__getMountSettingsResponse response;
    ASSERT_EQ(exchange.binding.obj__getMountSettings(nullptr, nullptr, nullptr, response), SOAP_OK);
    const obj__MountResponse* answer = response._result;
    ASSERT_NE(answer, nullptr);
    ASSERT_NE(answer->continuationNotesSpread, nullptr);
    // A sent zero is a set pointer to 0. Code that wants to know whether a spread was given has to
    // look at the pointer and not at the number.
    EXPECT_EQ(*answer->continuationNotesSpread, 0);
    ASSERT_NE(answer->minPages, nullptr);
    EXPECT_EQ(*answer->minPages, 4);
    ASSERT_NE(answer->justifyOption, nullptr);
    EXPECT_EQ(*answer->justifyOption, 2);
    ASSERT_NE(answer->docStoreSectionID, nullptr);
    EXPECT_EQ(*answer->docStoreSectionID, "d1");
    ASSERT_NE(answer->status, nullptr);
    EXPECT_EQ(*answer->status, "OK");
    EXPECT_TRUE(answer->value.empty());
}

// ---- plan states, node filters, paths and searches ----

TEST(SoapObjectReplies, PlanStatesWithAndWithoutState)
{
    // The status stands between the two elements, and only the first has a state and a planID. The
    // second must not inherit either from the record before it.
    SoapExchange<ObjectRetrievalWSBinding> exchange(
        "obj:getPlanState",
        "<out><elements state=\"3\"><pageNumber>4</pageNumber><planID>p</planID></elements>"
        "<status>OK</status><elements><pageNumber>5</pageNumber></elements></out>");
    obj__getPlanStateResponse response;
    ASSERT_EQ(exchange.binding.obj__getPlanState(nullptr, "d", "s", nullptr, response), SOAP_OK);
    const obj__GetPlanStateResponse* answer = response._result;
    ASSERT_NE(answer, nullptr);
    EXPECT_EQ(answer->status, "OK");
    ASSERT_EQ(answer->elements.size(), 2u);
    ASSERT_NE(answer->elements[0]->state, nullptr);
    EXPECT_EQ(*answer->elements[0]->state, 3);
    EXPECT_EQ(answer->elements[0]->pageNumber, 4);
    // A missing state is null, not state 0, so callers have to check the pointer before they
    // compare states.
    EXPECT_EQ(answer->elements[1]->state, nullptr);
    EXPECT_EQ(answer->elements[1]->planID, nullptr);
    EXPECT_EQ(answer->elements[1]->pageNumber, 5);
}

TEST(SoapObjectReplies, NodeFiltersWithoutIdsAreAnEmptyList)
{
    SoapExchange<ObjectRetrievalWSBinding> exchange("obj:getNodeFilters",
                                                    "<out><status>OK</status></out>");
    obj__getNodeFiltersResponse response;
    ASSERT_EQ(exchange.binding.obj__getNodeFilters(nullptr, response), SOAP_OK);
    ASSERT_NE(response._result, nullptr);
    EXPECT_EQ(response._result->status, "OK");
    EXPECT_TRUE(response._result->filterIDs.empty());

    // The same response variable is used again with a second exchange. Its result pointer is then
    // replaced by the new record, which belongs to the context of the second binding.
    SoapExchange<ObjectRetrievalWSBinding> some(
        "obj:getNodeFilters", "<out><filterIDs>f1</filterIDs><filterIDs/><status>OK</status></out>");
    ASSERT_EQ(some.binding.obj__getNodeFilters(nullptr, response), SOAP_OK);
    // An empty filterIDs element counts as an id with empty text, so the list has two entries.
    // This differs from the reply above, where no element at all gives an empty list.
    EXPECT_EQ(response._result->filterIDs, (std::vector<std::string>{"f1", ""}));
}

TEST(SoapObjectReplies, PathsSearchResultsAndTypeAheadMatches)
{
    // Each of the three calls in this test has its own exchange, and all of them live to the end
    // of the test, so the records read from one stay valid while the next call runs.
    SoapExchange<ObjectRetrievalWSBinding> paths(
        "obj:getPathsToObject",
        "<out><value><objects><status>OK</status><name>root</name></objects>"
        "<objects><status>OK</status><name>leaf</name></objects></value><value/></out>");
    obj__getPathsToObjectResponse pathResponse;
    ASSERT_EQ(paths.binding.obj__getPathsToObject(nullptr, nullptr, pathResponse), SOAP_OK);
    ASSERT_EQ(pathResponse._result->value.size(), 2u);
    const obj__ObjectPath& path = *pathResponse._result->value[0];
    // The path itself sent no status. The status elements in the reply belong to the objects
    // inside it and must not be lifted to the path.
    EXPECT_EQ(path.status, nullptr);
    ASSERT_EQ(path.objects.size(), 2u);
    EXPECT_EQ(*path.objects[0]->name, "root");
    EXPECT_EQ(*path.objects[1]->name, "leaf");
    // An empty value element is still a path, one without objects. Callers that take the first or
    // last object of a path have to allow for that.
    EXPECT_TRUE(pathResponse._result->value[1]->objects.empty());

    SoapExchange<ObjectRetrievalWSBinding> search(
        "obj:search", "<out><status>3 found</status><objects><status>OK</status></objects></out>");
    obj__searchResponse searchResponse;
    ASSERT_EQ(search.binding.obj__search(nullptr, nullptr, searchResponse), SOAP_OK);
    ASSERT_NE(searchResponse._result->status, nullptr);
    EXPECT_EQ(*searchResponse._result->status, "3 found");
    EXPECT_EQ(searchResponse._result->objects.size(), 1u);

    SoapExchange<ObjectRetrievalWSBinding> typeAhead(
        "obj:typeAheadSearch",
        "<out><status>OK</status><matches><path objectTypeID=\"Folder\"><objectID>f</objectID></path>"
        "<name>Shoe</name><path objectTypeID=\"Product\"><objectID>p</objectID></path>"
        "<userType>Article</userType></matches></out>");
    obj__typeAheadSearchResponse typeAheadResponse;
    ASSERT_EQ(typeAhead.binding.obj__typeAheadSearch(nullptr, nullptr, typeAheadResponse), SOAP_OK);
    ASSERT_EQ(typeAheadResponse._result->matches.size(), 1u);
    const obj__TypeAheadMatch& match = *typeAheadResponse._result->matches[0];
    EXPECT_EQ(match.name, "Shoe");
    EXPECT_EQ(match.userType, "Article");
    // The path elements stand before and after the name. Their order carries the meaning, from the
    // Folder down to the Product, so it has to survive the gap between them.
    ASSERT_EQ(match.path.size(), 2u);
    EXPECT_EQ(match.path[0]->objectTypeID, "Folder");
    EXPECT_EQ(match.path[1]->objectID, "p");
}

// ---- object write ----

TEST(SoapObjectWriteReplies, TheWriteReplyCarriesStatusRevisionAndResults)
{
    // One reply covers the write result end to end: attributes whose result is 0, negative or
    // missing, a page with a nil item and a note, numbers in unusual notation, and two elements
    // whose names differ only in the case of the first letter.
    SoapExchange<ObjectWriteWSBinding> exchange(
        "objw:write",
        "<out beforePageInternalID=\"\"><status>OK</status><contextID>c</contextID>"
        "<attributes result=\"0\"><attribID>a1</attribID><referenceID>r1</referenceID>"
        "<attribValue>v1</attribValue><attribValue>v2</attribValue></attributes>"
        "<attributes result=\"-3\"><attribID>a2</attribID></attributes><attributes><attribID>a3</attribID></attributes>"
        "<objectID>o1</objectID><objectType>Product</objectType><name>n</name>"
        "<pages><content>UEs=</content><placedItems><item xsi:nil=\"true\"/><autopageSections "
        "nthInSection=\"2\"><sectionID>s</sectionID></autopageSections></placedItems>"
        "<noteSettings l=\"0.10000000000000001\" t=\"1E+21\" r=\"-0\" b=\"2\" noteID=\"n1\"/></pages>"
        "<currentRevision>17</currentRevision><renameExisting>true</renameExisting>"
        "<AdditionalWrites><objectRef objectTypeID=\"Folder\"><objectID>f</objectID></objectRef>"
        "</AdditionalWrites><additionalWrites/></out>");
    objw__writeResponse response;
    ASSERT_EQ(exchange.binding.objw__write(nullptr, nullptr, response), SOAP_OK);
    const objw__ObjectWriteDetail* reply = response._result;
    ASSERT_NE(reply, nullptr);
    ASSERT_NE(reply->status, nullptr);
    EXPECT_EQ(*reply->status, "OK");
    EXPECT_EQ(reply->currentRevision, "17");
    EXPECT_TRUE(reply->renameExisting);
    // The attribute was sent empty, so the pointer is set, while canWriteInheritedAttribute was
    // not sent and is null.
    ASSERT_NE(reply->beforePageInternalID, nullptr);
    EXPECT_EQ(reply->canWriteInheritedAttribute, nullptr);
    ASSERT_NE(reply->objectID, nullptr);
    EXPECT_EQ(*reply->objectID, "o1");
    EXPECT_EQ(reply->parentObjectID, nullptr);
    EXPECT_EQ(reply->filePath, nullptr);

    ASSERT_EQ(reply->attributes.size(), 3u);
    // The result has three states: 0 and -3 are sent values, and null means that the server gave
    // no result for the attribute. Reading null as 0 would mix up the first and the third
    // attribute.
    ASSERT_NE(reply->attributes[0]->result, nullptr);
    EXPECT_EQ(*reply->attributes[0]->result, 0);
    EXPECT_EQ(reply->attributes[0]->referenceID, "r1");
    EXPECT_EQ(reply->attributes[0]->attribValue, (std::vector<std::string>{"v1", "v2"}));
    ASSERT_NE(reply->attributes[1]->result, nullptr);
    EXPECT_EQ(*reply->attributes[1]->result, -3);
    EXPECT_EQ(reply->attributes[2]->result, nullptr);

    ASSERT_EQ(reply->pages.size(), 1u);
    const objw__PageDetail& page = *reply->pages[0];
    ASSERT_NE(page.content, nullptr);
    // This content is a text field, so the base64 characters arrive as they were sent. The content
    // of an asset, by contrast, is decoded into bytes while it is read.
    EXPECT_EQ(*page.content, "UEs=");
    ASSERT_EQ(page.placedItems.size(), 1u);
    // A nil item leaves the pointer null, but the placed item around it remains, and its sections
    // are still read.
    EXPECT_EQ(page.placedItems[0]->item, nullptr);
    ASSERT_EQ(page.placedItems[0]->autopageSections.size(), 1u);
    EXPECT_EQ(page.placedItems[0]->autopageSections[0]->nthInSection, 2);
    ASSERT_EQ(page.noteSettings.size(), 1u);
    const objw__NoteSetting& note = *page.noteSettings[0];
    // The 17 digits in the reply name the double nearest to 0.1, so the exact comparison holds.
    // Plain equality would fail if the reader lost even the last bit.
    EXPECT_EQ(note.l, 0.1);
    // The exponent form with a capital E and a plus sign has to be accepted as well; here it gives
    // 1e21.
    EXPECT_EQ(note.t, 1e21);
    EXPECT_EQ(note.b, 2.0);
    EXPECT_EQ(note.status, nullptr);
    EXPECT_EQ(note.noteID, "n1");

    // Names match exactly: "additionalWrites" is not the list.
    ASSERT_EQ(reply->AdditionalWrites.size(), 1u);
    ASSERT_NE(reply->AdditionalWrites[0]->objectRef, nullptr);
    // The reference comes from the capitalised element. The lower-case one was empty, so had it
    // been taken for an entry, the list above would have two.
    EXPECT_EQ(reply->AdditionalWrites[0]->objectRef->objectTypeID, "Folder");
}

TEST(SoapObjectWriteReplies, PreDocumentWriteAnswersTheCurrentRevision)
{
    SoapExchange<ObjectWriteWSBinding> exchange(
        "objw:preDocumentWrite",
        "<out><status>OK</status><currentRevision>41</currentRevision></out>");
    objw__preDocumentWriteResponse response;
    ASSERT_EQ(exchange.binding.objw__preDocumentWrite(nullptr, nullptr, "Layout", response), SOAP_OK);
    ASSERT_NE(response._result, nullptr);
    // The revision is kept as text, so it is compared with "41" and not with a number.
    EXPECT_EQ(response._result->currentRevision, "41");
    EXPECT_EQ(*response._result->status, "OK");
}

TEST(SoapObjectWriteReplies, DocumentWriteAnswersAText)
{
    SoapExchange<ObjectWriteWSBinding> exchange("objw:documentWrite",
                                                "<result>OK &amp; saved</result>");
    objw__documentWriteResponse response;
    // The result of this call is a string held by value, not a pointer. Filling it beforehand
    // shows that the call replaces old text and does not append to it.
    response._result = "left from before";
    ASSERT_EQ(exchange.binding.objw__documentWrite(nullptr, nullptr, response), SOAP_OK);
    // The entity in the reply is resolved while reading, so the caller gets a plain ampersand.
    EXPECT_EQ(response._result, "OK & saved");

    // The response element is empty, with no result inside it. The old text has to be cleared all
    // the same, or a caller that reuses the response would take the previous answer for the new
    // one.
    SoapExchange<ObjectWriteWSBinding> empty("objw:documentWrite", "");
    response._result = "left from before";
    ASSERT_EQ(empty.binding.objw__documentWrite(nullptr, nullptr, response), SOAP_OK);
    EXPECT_EQ(response._result, "");
}

// ---- request records read back from what their writers produce ----

class SoapObjectRecordRoundTrip : public ::testing::Test {
protected:
    // What a test reads back is held by this context, so the pointers inside the read records are
    // valid only until the test body ends.
    void TearDown() override { karnWSContext::release(context); }

    // Writes the record as XML and reads that XML into a second record, so writer and reader are
    // checked against each other. A failed ASSERT leaves only this helper and not the test that
    // called it, which is why the tests check pointers again before they follow them.
    template <class Record>
    void readBack(const Record& written, Record& read)
    {
        // Starts at a value that is not SOAP_OK, so the check below passes only if the writer
        // really reported success.
        int status = -1;
        std::string xml = SoapTestMessages::writeRecord(written, "record", &status);
        ASSERT_EQ(status, SOAP_OK);
        // Puts the target into its default state for this context first, so that fields missing
        // from the XML end up at their defaults and not at leftovers.
        read.soap_default(context);
        ASSERT_EQ(SoapTestMessages::readRecord(context, xml, "record", read), SOAP_OK) << xml;
    }

    // GoogleTest builds a new fixture for each test, so each test gets its own context.
    struct soap* context = karnWSContext::create();
};

TEST_F(SoapObjectRecordRoundTrip, AWriteRequestReadsBackWhole)
{
    std::string before = "b1", id = "o1", path = "/p", content = "UEs=", text = "t";
    // A false behind a set pointer is the critical case: it has to be written and come back as a
    // set pointer to false, not vanish as if nothing had been given.
    bool inherited = false, status = true;
    objw__AttributeWriteValue value;
    value.attribID = "a";
    // The empty text comes first on purpose. If the writer or reader dropped it, "x" would move to
    // the front and the list would shrink to one entry.
    value.attribValue = {"", "x"};
    objw__ObjectRef ref;
    ref.objectTypeID = "Folder";
    ref.objectID = "f";
    objw__NoteSetting note;
    // These values test the number format. Neither 0.1 nor 1/3 has an exact binary form, and
    // 1e-300 lies far outside the range of a float, so too few digits or a narrower type would
    // change them on the way.
    note.l = 0.1;
    note.t = 1.0 / 3.0;
    note.r = 1e-300;
    note.b = -12345.678;
    note.status = &status;
    note.newText = &text;
    objw__PlacedItem placed;
    placed.item = &ref;
    objw__PageDetail page;
    page.content = &content;
    page.placedItems = {&placed};
    page.noteSettings = {&note};
    objw__AdditionalWrites further;
    // The same attribute record is listed here and in the detail itself. Both places must read
    // back with one attribute each. All linked records are locals, so they have to live until the
    // write is done.
    further.attributes = {&value};
    objw__ObjectWriteDetail detail;
    detail.beforePageInternalID = &before;
    detail.canWriteInheritedAttribute = &inherited;
    detail.attributes = {&value};
    detail.pages = {&page};
    detail.objectID = &id;
    detail.objectType = "Layout";
    detail.filePath = &path;
    detail.currentRevision = "9";
    detail.AdditionalWrites = {&further};

    objw__ObjectWriteDetail read;
    readBack(detail, read);
    ASSERT_NE(read.beforePageInternalID, nullptr);
    EXPECT_EQ(*read.beforePageInternalID, "b1");
    ASSERT_NE(read.canWriteInheritedAttribute, nullptr);
    EXPECT_FALSE(*read.canWriteInheritedAttribute);
    EXPECT_EQ(read.objectType, "Layout");
    EXPECT_EQ(*read.filePath, "/p");
    EXPECT_EQ(read.currentRevision, "9");
    // The status was never set, so nothing may come back for it.
    EXPECT_EQ(read.status, nullptr);
    ASSERT_EQ(read.attributes.size(), 1u);
    EXPECT_EQ(read.attributes[0]->attribValue, (std::vector<std::string>{"", "x"}));
    ASSERT_EQ(read.pages.size(), 1u);
    ASSERT_EQ(read.pages[0]->noteSettings.size(), 1u);
    const objw__NoteSetting& readNote = *read.pages[0]->noteSettings[0];
    // The comparisons with the written values are exact. They hold only if the text carries enough
    // digits, up to 17 significant ones, to name each double uniquely.
    EXPECT_EQ(readNote.l, note.l);
    EXPECT_EQ(readNote.t, note.t);
    EXPECT_EQ(readNote.r, note.r);
    EXPECT_EQ(readNote.b, note.b);
    EXPECT_EQ(*readNote.newText, "t");
    ASSERT_EQ(read.pages[0]->placedItems.size(), 1u);
    ASSERT_NE(read.pages[0]->placedItems[0]->item, nullptr);
    EXPECT_EQ(read.pages[0]->placedItems[0]->item->objectID, "f");
    ASSERT_EQ(read.AdditionalWrites.size(), 1u);
    // The additional write was given attributes but no object reference, and the missing one has
    // to stay null beside the filled list.
    EXPECT_EQ(read.AdditionalWrites[0]->objectRef, nullptr);
    EXPECT_EQ(read.AdditionalWrites[0]->attributes.size(), 1u);
}

TEST_F(SoapObjectRecordRoundTrip, ARetrieverWithItsSelectorTreeReadsBackWhole)
{
    // The filter text is empty on purpose, and both the root and the child selector point to it. A
    // set pointer to an empty text must not be treated like a null pointer.
    std::string type = "Product", filter = "", reference = "R";
    int versions = 1;
    obj__AttribSelector price;
    price.attribID = "price";
    price.priceNumber = {1, 3};
    obj__AttributeGroupSelector group;
    group.attributeGroupID = "g";
    // The price selector is used twice, once in this group and once directly in the root. It has
    // to be written in full at both places.
    group.attribSelectors = {&price};
    obj__AssetSelector asset;
    asset.referenceType = "Image";
    obj__ObjectSelector child;
    child.refTypeID = &reference;
    child.nodeFilterID = &filter;
    obj__ObjectSelector root;
    root.assetForm = 4;
    root.getAllAttr = true;
    root.versionListRequest = &versions;
    root.assetRefTypes = {&asset};
    root.attribSelectors = {&price};
    // Selectors nest in themselves; one child is enough to run the recursive path of both writer
    // and reader.
    root.objectSelector = {&child};
    root.tableIDs = {"t1", "t2"};
    root.attributeGroups = {&group};
    root.nodeFilterID = &filter;
    obj__ObjectDetailRetriever retriever;
    retriever.format = "InDesign";
    retriever.objectTypeID = &type;
    retriever.selector = &root;

    obj__ObjectDetailRetriever read;
    readBack(retriever, read);
    EXPECT_EQ(read.format, "InDesign");
    ASSERT_NE(read.objectTypeID, nullptr);
    EXPECT_EQ(*read.objectTypeID, "Product");
    // The retriever names a type but no object, so the object id has to come back as null, not as
    // an empty text.
    EXPECT_EQ(read.objectID, nullptr);
    const obj__ObjectSelector* selector = read.selector;
    ASSERT_NE(selector, nullptr);
    EXPECT_EQ(selector->assetForm, 4);
    EXPECT_TRUE(selector->getAllAttr);
    ASSERT_NE(selector->versionListRequest, nullptr);
    EXPECT_EQ(selector->tableIDs, (std::vector<std::string>{"t1", "t2"}));
    ASSERT_EQ(selector->attribSelectors.size(), 1u);
    EXPECT_EQ(selector->attribSelectors[0]->priceNumber, (std::vector<int>{1, 3}));
    ASSERT_EQ(selector->objectSelector.size(), 1u);
    EXPECT_EQ(*selector->objectSelector[0]->refTypeID, "R");
    ASSERT_EQ(selector->attributeGroups.size(), 1u);
    EXPECT_EQ(selector->attributeGroups[0]->attribSelectors.size(), 1u);
    ASSERT_NE(selector->nodeFilterID, nullptr);
    // The empty filter id survives as a set pointer to "", which still differs from having no
    // filter id.
    EXPECT_EQ(*selector->nodeFilterID, "");
}

TEST_F(SoapObjectRecordRoundTrip, TableMountStateAndSearchParametersReadBack)
{
    obj__TableMounted mounted;
    mounted.frameWidth = 0.1;
    mounted.nextMountIsLeftPage = true;
    // The last width is what 0.1 + 0.2 gives in doubles, one step above 0.3. With 15 or 16 digits
    // it would be written as 0.3 and come back as a different number.
    mounted.colWidths = {1.5, 2.5, 0.30000000000000004};
    mounted.state = "st";
    obj__TableMounted readMounted;
    readBack(mounted, readMounted);
    EXPECT_EQ(readMounted.frameWidth, 0.1);
    EXPECT_TRUE(readMounted.nextMountIsLeftPage);
    EXPECT_EQ(readMounted.colWidths, mounted.colWidths);
    // No heights were set, so the list must come back empty and without a stray entry.
    EXPECT_TRUE(readMounted.rowHeights.empty());
    EXPECT_EQ(readMounted.state, "st");

    obj__SearchParameters search;
    search.resultCount = 50;
    // The value 3 occurs twice and the numbers are unsorted. The list has to keep both the
    // repetition and the order, as a set would not.
    search.searchTypes = {3, 1, 3};
    obj__SearchParameters readSearch;
    readBack(search, readSearch);
    EXPECT_EQ(readSearch.resultCount, 50);
    EXPECT_EQ(readSearch.searchTypes, (std::vector<int>{3, 1, 3}));
    EXPECT_EQ(readSearch.searchUnder, nullptr);
}

TEST(SoapObjectRecordCopies, CopiesShareWhatTheyPointToAndFreeNoneOfIt)
{
    // The retrieval client copies the retrievers and assets it built into vectors by value before
    // a call; letting a copy go must leave the original's selector tree, texts and bytes alone.
    static const std::string bytes = "abc";
    std::string id = "o1";
    obj__ObjectSelector selector;
    selector.tableForm = 2;
    obj__ObjectDetailRetriever original;
    original.contextID = "c";
    original.objectID = &id;
    original.selector = &selector;
    obj__AssetDetail asset;
    asset.name = "a";
    asset.content.resize(1);
    // The cast drops const only to fit the type of the pointer. The bytes belong to the string
    // above and are not to be written or freed through the record.
    asset.content[0].__ptr = reinterpret_cast<unsigned char*>(const_cast<char*>(bytes.data()));
    asset.content[0].__size = 3;
    {
        // The braces around the element make vectors that hold copies. Both are destroyed at the
        // end of this block, so the checks after it show whether their destructors touched
        // anything shared.
        std::vector<obj__ObjectDetailRetriever> retrievers{original};
        std::vector<obj__AssetDetail> assets{asset};
        // Equal addresses show that the copy is shallow: it points to the same selector and text
        // as the original. The original's parts therefore have to outlive each copy.
        EXPECT_EQ(retrievers[0].selector, &selector);
        EXPECT_EQ(retrievers[0].objectID, &id);
        EXPECT_EQ(assets[0].content[0].__ptr, asset.content[0].__ptr);
    }
    // Writing the original walks through its pointers after the copies are gone, and tableForm="2"
    // shows that the selector is unharmed. The text also shows the rule for unset fields: the
    // empty strings workspaceID and displayContextID give empty elements, while the null
    // objectTypeID gives nothing.
    EXPECT_EQ(SoapTestMessages::recordText(original, "r"),
              "<r format=\"\"><contextID>c</contextID><objectID>o1</objectID><selector assetForm=\"0\" "
              "getAllAttr=\"false\" getAllAsset=\"false\" tableForm=\"2\" getDefaultTemplate=\"false\" "
              "getPriceTemplate=\"false\"></selector><workspaceID/><displayContextID/></r>");
    // The destroyed asset copy pointed to these same bytes, so they must still be readable here.
    EXPECT_EQ(bytesOf(asset.content[0]), "abc");
}

}  // namespace

}  // namespace soapobjectrecordreadingtest
