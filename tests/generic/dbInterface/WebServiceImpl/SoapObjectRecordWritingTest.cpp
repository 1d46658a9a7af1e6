// Writing the records of ObjectRetrievalWS and ObjectWriteWS: one table of record and expected
// XML (attribute order, defaults, nil and left-out parts, lists in order, number texts), then the
// records that contain themselves.

#include <functional>
#include <ostream>
#include <string>

#include <gtest/gtest.h>

#include "karnWSH.h"
#include "tests/generic/dbInterface/WebServiceImpl/SoapTestMessages.h"

namespace soapobjectrecordwritingtest {

namespace {

// Checks, as exact strings, the XML that single SOAP records produce when written out. Each table
// row pairs a lambda, which builds a record from locals and passes it to written(), with the text
// expected back; the parameterized test runs the lambda and compares. written() goes through
// SoapTestMessages::recordText and also expects SOAP_OK, so a reported failure shows up even when
// the text matches. The later tests call written() directly, for records without a tag and for
// records that reach themselves. Records point at locals, so the text has to be made before those
// go out of scope.
template <class Record>
std::string written(const Record& record, const char* tag)
{
    // Starts at a value other than SOAP_OK, so a status that is never filled in fails the check
    // below instead of passing by accident.
    int status = -1;
    std::string text = SoapTestMessages::recordText(record, tag, &status);
    // EXPECT rather than ASSERT, because an ASSERT macro returns without a value and cannot be
    // used in a function that returns a string. A null tag may be streamed here: GoogleTest prints
    // it as "(null)".
    EXPECT_EQ(status, SOAP_OK) << tag;
    return text;
}

// A base64 piece over bytes that outlive the write.
xsd__base64Binary piece(const std::string& bytes)
{
    xsd__base64Binary value;
    // Only the address is stored, hence the need for bytes that outlive the write. The cast is
    // there because the gSOAP field is a pointer to non-const bytes.
    value.__ptr = reinterpret_cast<unsigned char*>(const_cast<char*>(bytes.data()));
    // The length comes from the string, not from a terminator, so zero bytes inside the data
    // count.
    value.__size = static_cast<int>(bytes.size());
    return value;
}

// The record is built inside the callable, not in the table, so nothing is written until the test
// for that row runs and a bad status is reported under that row's name.
struct WriteCase {
    const char* name;
    std::function<std::string()> write;
    std::string expected;
};

// GoogleTest finds this overload by argument-dependent lookup, so it must stay in the namespace of
// WriteCase. Without it a failing row would be printed as raw bytes.
void PrintTo(const WriteCase& c, std::ostream* out)
{
    *out << c.name;
}

// Optional parts are pointers: null leaves the part out, while a pointer to false, 0 or an empty
// string still writes it. Some null record pointers are instead written as an element with
// xsi:nil, such as objectID of a mount. An empty string element is self-closed, whereas a record
// with no child elements keeps separate start and end tags. The expected texts depend on these
// differences, since the comparison is character by character.
const WriteCase kWriteCases[] = {
    // ---- assets, values and references ----
    {"DefaultAssetDetail",
     [] { return written(obj__AssetDetail(), "asset"); },
     "<asset refObjectTypeID=\"\" refObjectVersion=\"\" editDate=\"\" width=\"0\" height=\"0\">"
     "<name/><referenceType/><refObjectID/></asset>"},
    {"AssetDetailWithSeveralContentPieces",
     [] {
         // Three lengths cover the base64 endings: "abc" gives YWJj without padding, "de" gives
         // ZGU= with one pad character, and the bytes ff 00 01 give /wAB. The explicit length 3 is
         // needed because the constructor would otherwise stop at the zero byte and keep only ff.
         static const std::string first = "abc", second = "de", third("\xff\x00\x01", 3);
         bool download = false;
         int size = 12;
         std::string sizeText = "12", transformation = "t1", path = "img/a.jpg";
         obj__AssetDetail asset;
         asset.refObjectTypeID = "Image";
         asset.refObjectVersion = "3";
         asset.editDate = "24.12.2015 18:30:00";
         asset.width = 210.5;
         asset.height = 99;
         // Points at false, and the attribute is still written as "false". The default asset above
         // leaves this pointer null and has no such attribute.
         asset.needsDownload = &download;
         asset.size = &size;
         asset.sizeString = &sizeText;
         asset.transformation = &transformation;
         asset.name = "a.jpg";
         asset.relativePath = &path;
         // Every piece becomes its own content element, in list order; the pieces are not joined
         // into one base64 text.
         asset.content = {piece(first), piece(second), piece(third)};
         return written(asset, "asset");
     },
     "<asset refObjectTypeID=\"Image\" refObjectVersion=\"3\" editDate=\"24.12.2015 18:30:00\" "
     "width=\"210.5\" height=\"99\" needsDownload=\"false\" size=\"12\" sizeString=\"12\" "
     "transformation=\"t1\"><name>a.jpg</name><referenceType/><refObjectID/>"
     "<relativePath>img/a.jpg</relativePath><content>YWJj</content><content>ZGU=</content>"
     "<content>/wAB</content></asset>"},
    {"AttributeValueWithoutTermsOrAssets",
     [] {
         obj__AttributeValue value;
         value.attribID = "a1";
         // The empty middle entry must come out as an empty element. Dropping it would move "z"
         // from third to second place for a reader that counts values.
         value.attribValue = {"x", "", "z"};
         return written(value, "value");
     },
     "<value><attribID>a1</attribID><attribValue>x</attribValue><attribValue/>"
     "<attribValue>z</attribValue></value>"},
    {"ReferenceWritesEndPosBeforeStartPos",
     [] {
         int priceN = 2;
         std::string attribID = "price";
         obj__Reference reference;
         reference.objectTypeID = "Product";
         reference.endPos = 9;
         reference.startPos = 4;
         reference.priceN = &priceN;
         reference.attribID = &attribID;
         return written(reference, "ref");
     },
     "<ref objectTypeID=\"Product\" endPos=\"9\" startPos=\"4\" priceN=\"2\">"
     "<attribID>price</attribID></ref>"},

    // ---- tables ----
    {"ResetTableCellWritesSpansOfOne",
     [] {
         // Values other than the defaults are set first, so the row proves that soap_default
         // overwrites them: rowSpan goes from 4 to 1, colSpan from 0 to 1 and vjust from 2 to 0.
         // The spans return to one, not to zero like the other numbers.
         obj__TableCell cell;
         cell.rowSpan = 4;
         cell.colSpan = 0;
         cell.vjust = 2;
         cell.soap_default(nullptr);
         return written(cell, "cell");
     },
     "<cell rowSpan=\"1\" colSpan=\"1\" vjust=\"0\" rotation=\"0\" storyDirection=\"0\" "
     "imageScale=\"0\"><content/></cell>"},
    {"TableWithoutDimensionsStillWritesOrderAndRules",
     [] { return written(obj__ComplexTable(), "table"); },
     "<table><tableType/><strokeDrawingOrder>0</strokeDrawingOrder>"
     "<includeRulesInWidth>false</includeRulesInWidth></table>"},
    {"TableDimensionIsAnElementOfAttributes",
     [] {
         bool noGrow = true;
         obj__TableDimension width;
         width.size = 12.25;
         width.unit = 3;
         // Optional even inside the dimension, so it needs a local to point at; size and unit are
         // plain members and are written in any case.
         width.noGrow = &noGrow;
         obj__TableColumn column;
         column.width = &width;
         return written(column, "column");
     },
     "<column><width size=\"12.25\" unit=\"3\" noGrow=\"true\"></width></column>"},

    // ---- page plans and plan states ----
    {"CellMountWithoutObjectWritesANilObject",
     [] { return written(obj__CellMount(), "mount"); },
     "<mount isTemplate=\"false\"><objectID xsi:nil=\"true\"/></mount>"},
    {"CellMountWithObjectAndPriceTemplate",
     [] {
         obj__ObjectRef object, price;
         object.objectTypeID = "Product";
         object.objectID = "o1";
         price.objectTypeID = "Template";
         price.objectID = "p1";
         std::string version = "v2";
         obj__CellMount mount;
         mount.placeVersion = &version;
         mount.isTemplate = true;
         // The same pointer left null gives the nil element of the previous row. priceTemplate
         // behaves differently: when null it is absent altogether. The expected text has an
         // objectID inside an objectID, the outer one being the reference and the inner one its
         // string.
         mount.objectID = &object;
         mount.filterVersionObjectIDList = {"f1", "f2"};
         mount.priceTemplate = &price;
         return written(mount, "mount");
     },
     "<mount placeVersion=\"v2\" isTemplate=\"true\"><objectID objectTypeID=\"Product\">"
     "<objectID>o1</objectID></objectID><filterVersionObjectIDList>f1</filterVersionObjectIDList>"
     "<filterVersionObjectIDList>f2</filterVersionObjectIDList><priceTemplate "
     "objectTypeID=\"Template\"><objectID>p1</objectID></priceTemplate></mount>"},
    {"PlanCellAlwaysWritesItsBoundsAndMode",
     [] { return written(obj__PageCell(), "cell"); },
     "<cell l=\"0\" t=\"0\" r=\"0\" b=\"0\" mode=\"0\"></cell>"},
    {"PlanVariantsNestBeforeTheirSiblings",
     [] {
         // Builds the tree r with children a and b, and n below a. The writer goes depth first, so
         // n is complete before a closes and before b starts. The info element follows the nested
         // variants at each level, which is why the expected text ends each variant with it.
         obj__PlanVariant nested, first, second, root;
         nested.name = "n";
         first.name = "a";
         first.priceVariants = {&nested};
         second.name = "b";
         root.name = "r";
         root.priceVariants = {&first, &second};
         return written(root, "variant");
     },
     "<variant><name>r</name><versionObjectID/><contextID/>"
     "<priceVariants><name>a</name><versionObjectID/><contextID/>"
     "<priceVariants><name>n</name><versionObjectID/><contextID/><info/></priceVariants>"
     "<info/></priceVariants>"
     "<priceVariants><name>b</name><versionObjectID/><contextID/><info/></priceVariants>"
     "<info/></variant>"},
    {"PlanStateWritesPageNumberZeroAndNoState",
     [] { return written(obj__PagePlanState(), "state"); },
     "<state><pageNumber>0</pageNumber></state>"},

    // ---- object details, requests and searches ----
    {"DefaultObjectDetail",
     [] { return written(obj__ObjectDetail(), "detail"); },
     "<detail><status/><defaultTemplate xsi:nil=\"true\"/></detail>"},
    {"RetrieverWithoutSelector",
     [] { return written(obj__ObjectDetailRetriever(), "retriever"); },
     "<retriever format=\"\"><contextID/><workspaceID/><displayContextID/></retriever>"},
    {"SelectorAlwaysWritesItsSixAttributes",
     [] { return written(obj__ObjectSelector(), "selector"); },
     "<selector assetForm=\"0\" getAllAttr=\"false\" getAllAsset=\"false\" tableForm=\"0\" "
     "getDefaultTemplate=\"false\" getPriceTemplate=\"false\"></selector>"},
    {"SelectorTreeDepthFirstInListOrder",
     [] {
         // Covers three levels: root holds first and second, and first holds grandchild. Only
         // grandchild has tableForm 2, which shows that the value stays with its own level.
         obj__ObjectSelector grandchild, first, second, root;
         std::string children = "", reference = "R1", filter = "F";
         int versions = 1;
         grandchild.tableForm = 2;
         first.objectSelector = {&grandchild};
         first.nodeFilterID = &filter;
         second.refTypeID = &reference;
         // Points at an empty string, so second gets an empty nodeFilterID element. In first the
         // same field holds "F", and in grandchild it is null and no element appears.
         second.nodeFilterID = &children;
         root.versionListRequest = &versions;
         root.tableIDs = {"t1"};
         // The order of assignment has no influence on the text: tableIDs is set before the child
         // selectors, yet its element comes after them.
         root.objectSelector = {&first, &second};
         return written(root, "selector");
     },
     "<selector assetForm=\"0\" getAllAttr=\"false\" getAllAsset=\"false\" tableForm=\"0\" "
     "getDefaultTemplate=\"false\" getPriceTemplate=\"false\" versionListRequest=\"1\">"
     "<objectSelector assetForm=\"0\" getAllAttr=\"false\" getAllAsset=\"false\" tableForm=\"0\" "
     "getDefaultTemplate=\"false\" getPriceTemplate=\"false\">"
     "<objectSelector assetForm=\"0\" getAllAttr=\"false\" getAllAsset=\"false\" tableForm=\"2\" "
     "getDefaultTemplate=\"false\" getPriceTemplate=\"false\"></objectSelector>"
     "<nodeFilterID>F</nodeFilterID></objectSelector>"
     "<objectSelector assetForm=\"0\" getAllAttr=\"false\" getAllAsset=\"false\" tableForm=\"0\" "
     "getDefaultTemplate=\"false\" getPriceTemplate=\"false\"><refTypeID>R1</refTypeID>"
     "<nodeFilterID/></objectSelector><tableIDs>t1</tableIDs></selector>"},
    {"AttributeSelectorPriceNumbersInOrderAfterTheId",
     [] {
         // Zeros and empty strings behind non-null pointers, to show that presence depends on the
         // pointer and not on the value. Of the two empty strings, targetType ends up as an empty
         // attribute and target as an empty element.
         int termItem = 0, valueMode = 0;
         std::string targetType, target, transformation = "tr";
         obj__AttribSelector selector;
         selector.termItem = &termItem;
         selector.valueMode = &valueMode;
         selector.refTargetObjectTypeID = &targetType;
         selector.attribID = "price";
         selector.priceNumber = {1, 2};
         selector.transformation = &transformation;
         selector.refTargetObjectID = &target;
         return written(selector, "sel");
     },
     "<sel termItem=\"0\" valueMode=\"0\" refTargetObjectTypeID=\"\"><attribID>price</attribID>"
     "<priceNumber>1</priceNumber><priceNumber>2</priceNumber>"
     "<transformation>tr</transformation><refTargetObjectID/></sel>"},
    {"AssetSelectorWithoutTarget",
     [] {
         obj__AssetSelector selector;
         selector.referenceType = "Image";
         return written(selector, "asset");
     },
     "<asset><referenceType>Image</referenceType></asset>"},
    {"SearchTypesInOrderAfterSearchUnder",
     [] {
         // All three stay empty but are pointed at, so contextID, searchString and workspaceID
         // each appear as an empty element instead of being left out.
         std::string context, text, workspace;
         obj__ObjectRef under;
         under.objectTypeID = "Folder";
         under.objectID = "f1";
         obj__SearchParameters search;
         search.searchFreeText = true;
         search.contextID = &context;
         search.searchString = &text;
         search.workspaceID = &workspace;
         search.searchUnder = &under;
         // A list has no wrapping element: the two entries give two searchTypes elements side by
         // side, after searchUnder.
         search.searchTypes = {1, 3};
         return written(search, "search");
     },
     "<search caseSensitive=\"false\" firstResult=\"0\" resultCount=\"0\" searchFreeText=\"true\">"
     "<contextID/><searchString/><workspaceID/><searchUnder objectTypeID=\"Folder\">"
     "<objectID>f1</objectID></searchUnder><searchTypes>1</searchTypes>"
     "<searchTypes>3</searchTypes></search>"},
    {"TypeAheadWritesAllTenFlags",
     [] {
         obj__TypeAheadParams params;
         // The ampersand has to be escaped in the attribute, so "a&b" is expected with the entity
         // in its place.
         params.searchString = "a&b";
         params.resultLimit = 8;
         // Two of the ten flags are set, far apart in the order, so a flag written under a
         // neighbour's name would show. The other eight are plain members and appear as "false".
         params.asset = true;
         params.tableType = true;
         return written(params, "params");
     },
     "<params contextID=\"\" workspaceID=\"\" searchString=\"a&amp;b\" resultLimit=\"8\" "
     "product=\"false\" asset=\"true\" classification=\"false\" entity=\"false\" "
     "publishing=\"false\" attrGroup=\"false\" attribute=\"false\" reference=\"false\" "
     "tableType=\"true\" commercial=\"false\"></params>"},

    // ---- mounting ----
    {"MountRequestAlwaysWritesSixAttributesAndThreeElements",
     [] { return written(obj__MountRequest(), "request"); },
     "<request objectTypeID=\"\" pageNumber=\"0\" nthOnPage=\"0\" column=\"0\" nthInColumn=\"0\" "
     "nthInSection=\"0\"><versionID/><objectID/><sectionID/></request>"},
    {"MountRequestWithProcessAndErrors",
     [] {
         // One filled and one empty string, both pointed at: the first attribute carries p7 and
         // the second is present with an empty value.
         std::string process = "p7", errors = "";
         obj__MountRequest request;
         request.processInternalID = &process;
         request.previousRequestErrorMessages = &errors;
         return written(request, "request");
     },
     "<request objectTypeID=\"\" pageNumber=\"0\" nthOnPage=\"0\" column=\"0\" nthInColumn=\"0\" "
     "nthInSection=\"0\" processInternalID=\"p7\" previousRequestErrorMessages=\"\">"
     "<versionID/><objectID/><sectionID/></request>"},
    {"TableMountStateWithColumnsAndNoRows",
     [] {
         obj__TableMounted mounted;
         // Doubles are written with up to 17 significant digits and no trailing zeros. 10 and 20.5
         // are exact and stay short, while 0.1 has no exact binary form and becomes
         // 0.10000000000000001.
         mounted.colWidths = {10, 20.5, 0.1};
         return written(mounted, "mounted");
     },
     "<mounted frameWidth=\"0\" frameHeight=\"0\" pageColumnHeight=\"0\" mountedOnLeftPage=\"false\" "
     "nextMountIsLeftPage=\"false\"><colWidths>10</colWidths><colWidths>20.5</colWidths>"
     "<colWidths>0.10000000000000001</colWidths><state/></mounted>"},

    // ---- object write ----
    {"WriteDetailWithoutListsOrOptionalParts",
     [] {
         objw__ObjectWriteDetail detail;
         detail.objectType = "Product";
         return written(detail, "detail");
     },
     "<detail><contextID/><objectType>Product</objectType><name/><workspaceID/>"
     "<renameExisting>false</renameExisting><currentRevision/></detail>"},
    {"WriteDetailInFullWithAdditionalWritesLast",
     [] {
         std::string before = "", id = "o1", parentID = "p1", parentType = "Folder",
                     path = "/upload/a.indd";
         bool inherited = true;
         // value has one text and other has none, so only the first gets an attribValue element.
         // Both still write an empty referenceID.
         objw__AttributeWriteValue value, other;
         value.attribID = "a1";
         value.attribValue = {"v"};
         other.attribID = "a2";
         objw__PageDetail page;
         // Its object reference stays null and is therefore written as a nil objectRef after the
         // attributes.
         objw__AdditionalWrites further;
         further.attributes = {&other};
         objw__ObjectWriteDetail detail;
         detail.beforePageInternalID = &before;
         detail.canWriteInheritedAttribute = &inherited;
         detail.attributes = {&value};
         // A page with nothing set still counts as a list entry and gives an empty pages element.
         detail.pages = {&page};
         detail.contextID = "c";
         detail.objectID = &id;
         detail.objectType = "Layout";
         detail.name = "a.indd";
         detail.parentObjectID = &parentID;
         detail.parentObjectType = &parentType;
         detail.workspaceID = "w";
         detail.filePath = &path;
         detail.renameExisting = true;
         detail.currentRevision = "12";
         detail.AdditionalWrites = {&further};
         return written(detail, "detail");
     },
     "<detail beforePageInternalID=\"\" canWriteInheritedAttribute=\"true\">"
     "<attributes><attribID>a1</attribID><referenceID/><attribValue>v</attribValue></attributes>"
     "<pages></pages><contextID>c</contextID><objectID>o1</objectID><objectType>Layout</objectType>"
     "<name>a.indd</name><parentObjectID>p1</parentObjectID><parentObjectType>Folder</parentObjectType>"
     "<workspaceID>w</workspaceID><filePath>/upload/a.indd</filePath>"
     "<renameExisting>true</renameExisting><currentRevision>12</currentRevision>"
     "<AdditionalWrites><attributes><attribID>a2</attribID><referenceID/></attributes>"
     "<objectRef xsi:nil=\"true\"/></AdditionalWrites></detail>"},
    {"PageWithContentPlacedItemsAndNotes",
     [] {
         // The page content is a string field, so this text is written as it stands. It is not
         // encoded again, unlike the base64 pieces of an asset.
         std::string content = "UEs=", text = "new";
         bool status = false;
         objw__ObjectRef placed;
         placed.objectTypeID = "Product";
         placed.objectID = "o9";
         objw__AutopageSection section;
         section.nthInSection = 2;
         section.sectionID = "s1";
         // unset keeps its null item, which must give a placedItems entry with a nil item inside
         // it. The entry itself is not skipped, and its empty section list adds nothing.
         objw__PlacedItem item, unset;
         item.item = &placed;
         item.autopageSections = {&section};
         objw__NoteSetting note;
         // The four bounds cover the number texts: 0.5 is exact, 0.1 and one third need all 17
         // digits, and -1e21 is too large for plain digits and switches to an exponent with a
         // capital E and a plus sign, "-1E+21".
         note.l = 0.5;
         note.t = 0.1;
         note.r = 1.0 / 3.0;
         note.b = -1e21;
         note.status = &status;
         note.noteID = "n1";
         note.newText = &text;
         objw__PageDetail page;
         page.content = &content;
         page.placedItems = {&item, &unset};
         page.noteSettings = {&note};
         return written(page, "page");
     },
     "<page><content>UEs=</content><placedItems><item objectTypeID=\"Product\">"
     "<objectID>o9</objectID></item><autopageSections nthInSection=\"2\"><sectionID>s1</sectionID>"
     "</autopageSections></placedItems><placedItems><item xsi:nil=\"true\"/></placedItems>"
     "<noteSettings l=\"0.5\" t=\"0.10000000000000001\" r=\"0.33333333333333331\" "
     "b=\"-1E+21\" status=\"false\" noteID=\"n1\"><newText>new</newText>"
     "</noteSettings></page>"},
    {"NoteWithoutTextStillCarriesItsAttributes",
     [] {
         // newText stays null, so the note has no child element and everything it says is in the
         // attributes.
         bool status = true;
         objw__NoteSetting note;
         note.status = &status;
         return written(note, "note");
     },
     "<note l=\"0\" t=\"0\" r=\"0\" b=\"0\" status=\"true\" noteID=\"\"></note>"},
};

class SoapObjectRecordWriting : public ::testing::TestWithParam<WriteCase> {};

// The write runs inside the test body, so a row can fail in two ways: on the status checked in
// written() or on the text compared here.
TEST_P(SoapObjectRecordWriting, WritesTheExpectedElement)
{
    EXPECT_EQ(GetParam().write(), GetParam().expected);
}

// The row names become part of the test names. GoogleTest therefore needs them unique and made of
// letters, digits and underscores only, which a new row has to respect. The Soap prefix also keeps
// this suite apart from the plain test below, which uses the same suite name with another fixture.
INSTANTIATE_TEST_SUITE_P(Soap, SoapObjectRecordWriting, ::testing::ValuesIn(kWriteCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(SoapObjectRecordWriting, WithoutATagTheRecordsAreNamedByTheirTypes)
{
    // With a null tag the element name comes from the record type, including its namespace prefix.
    // One record from each of the two prefixes, obj and objw, is checked; child elements stay
    // without a prefix.
    EXPECT_EQ(written(obj__PagePlanState(), nullptr),
              "<obj:PagePlanState><pageNumber>0</pageNumber></obj:PagePlanState>");
    EXPECT_EQ(written(objw__AutopageSection(), nullptr),
              "<objw:AutopageSection nthInSection=\"0\"><sectionID/></objw:AutopageSection>");
}

// Self-cycles: a record met again below itself is left out, so the writer ends.

TEST(SoapObjectRecordCycles, AnObjectDetailInsideItselfIsCut)
{
    obj__ObjectDetail detail;
    detail.status = "OK";
    // The record is reachable from itself through two different lists. While it is being written
    // as the value of the list, both entries lead back to it, so neither list leaves an element,
    // not even a nil or empty one.
    detail.objectDetail = {&detail};
    detail.refObjects = {&detail};
    obj__ObjectDetailArray list;
    list.value = {&detail};
    EXPECT_EQ(written(list, "list"),
              "<list><value><status>OK</status><defaultTemplate xsi:nil=\"true\"/></value></list>");
}

TEST(SoapObjectRecordCycles, ASelectorInsideItselfIsCut)
{
    obj__ObjectSelector selector;
    selector.tableForm = 2;
    // The only child is the selector itself, so its element closes with no content although the
    // list is not empty. The retriever goes on afterwards with workspaceID and displayContextID,
    // so the cut ends just that branch and not the whole write.
    selector.objectSelector = {&selector};
    obj__ObjectDetailRetriever retriever;
    retriever.selector = &selector;
    EXPECT_EQ(written(retriever, "retriever"),
              "<retriever format=\"\"><contextID/><selector assetForm=\"0\" getAllAttr=\"false\" "
              "getAllAsset=\"false\" tableForm=\"2\" getDefaultTemplate=\"false\" "
              "getPriceTemplate=\"false\"></selector><workspaceID/><displayContextID/></retriever>");
}

TEST(SoapObjectRecordCycles, APlanVariantCycleIsCutWhileSiblingsRepeat)
{
    // a holds b, b holds a: each branch stops at the variant already open above it. The same
    // variant in two sibling places is written in both.
    obj__PlanVariant a, b;
    a.name = "a";
    b.name = "b";
    a.priceVariants = {&b};
    b.priceVariants = {&a};
    obj__PagePlan plan;
    // The second entry is the same pointer as the first. By then the first has been closed, so it
    // must be written again in full; a writer that remembered every record already seen would drop
    // it.
    plan.planVariants = {&a, &a};
    // Traced for one entry: a opens, b opens inside it, and b's link back to a is skipped because
    // a is still open. b still writes its info element, then a does the same.
    const std::string variantA =
        "<planVariants><name>a</name><versionObjectID/><contextID/>"
        "<priceVariants><name>b</name><versionObjectID/><contextID/><info/></priceVariants>"
        "<info/></planVariants>";
    EXPECT_EQ(written(plan, "plan"),
              "<plan width=\"0\" height=\"0\" documentPageCount=\"0\" "
              "pubTemplateSpreadIndexForLeftPage=\"0\" pubTemplateSpreadIndexForRightPage=\"0\">"
              "<status/>" + variantA + variantA + "</plan>");
}

}  // namespace

}  // namespace soapobjectrecordwritingtest
