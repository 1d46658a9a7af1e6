// Values of a version: a request naming the version gets them in place of the values without
// version, every other request never sees them, and writes leave them alone.

#include "SampleServerFixture.h"
#include "SoapClient.h"

#include "tools/karn-sim/CatalogueFolder.h"
#include "tools/karn-sim/CatalogueWrites.h"

#include <list>
#include <optional>

namespace karnsim::test::versionvaluestest {
namespace {

// What a request gets of one attribute: the texts of each value delivered, in answer order.
using Delivered = std::vector<std::vector<std::string>>;

// Builds a value with one text that belongs to a version. Values without version are made by hand
// in the tests, by leaving that field unset.
AttributeValue versionValue(const std::string& attribute, const std::string& version, const std::string& text)
{
    AttributeValue value;
    value.attribute = attribute;
    value.texts = {text};
    value.version = version;
    return value;
}

// Requests are built in members rather than locals because the SOAP structures point at each
// other, and the details handed back to a test are still read after the helper has returned. Each
// call to ask replaces the previous client, request and response.
class KarnSimVersionValues : public SampleServer {
protected:
    // The sample with more versioned values than it ships: a colour only the UK edition has,
    // a base-edition weight beside the plain one, and a UK name for a product with two names.
    void startWithExtraValues()
    {
        CatalogueLoad load = loadCatalogue(kSampleCatalogue);
        ASSERT_TRUE(load.ok());
        Catalogue catalogue = std::move(load.catalogue);
        CatalogueObject& jacket = *catalogue.findObject("P-1006");
        // Every colour goes, whatever its version, so that the Navy added below is the only one
        // and a request without version has nothing to fall back on.
        jacket.values.erase(std::remove_if(jacket.values.begin(), jacket.values.end(),
                                           [](const AttributeValue& v) { return v.attribute == "A-Colour"; }),
                            jacket.values.end());
        jacket.values.push_back(versionValue("A-Colour", "V-UK", "Navy"));
        // Appended after the plain weight on purpose: the test on the order of values needs the
        // version's value stored away from the place where it should be delivered.
        jacket.values.push_back(versionValue("A-Weight", "V-BASE", "400"));
        // This second name has no version, like the one the sample ships, so two plain values
        // share one key. The UK name added next must replace both and still come only once.
        AttributeValue secondName;
        secondName.attribute = "A-Name";
        secondName.texts = {"Stormfront jacket"};
        jacket.values.push_back(secondName);
        jacket.values.push_back(versionValue("A-Name", "V-UK", "Stormfront rain coat"));
        // The fixture's running server is let go before its successor is started with the changed
        // catalogue.
        fServer.reset();
        startServer(catalogue);
    }

    void startServer(Catalogue catalogue)
    {
        std::string error;
        // A refused catalogue gives a null server and the reason in error, which the assertion
        // prints.
        fServer = Server::start(std::move(catalogue), {}, error);
        ASSERT_TRUE(fServer) << error;
    }

    // The object's details for the attributes named (all of them when none is named), asked for
    // under the version (none when empty), optionally through a child selector below it.
    std::vector<const obj__ObjectDetail*> details(const std::string& objectID, const std::string& version,
                                                  const std::vector<std::string>& attributes,
                                                  bool throughChildren = false)
    {
        // The selectors live in a list because its elements stay put: adding the second one below
        // leaves the reference to the first valid, which a vector would not guarantee.
        fSelectors.clear();
        // Sized in full before any address is taken. Growing the vector later could move its
        // elements and break the pointers stored in attribSelectors.
        fAttributes.assign(attributes.size(), obj__AttribSelector());
        for (size_t i = 0; i < attributes.size(); ++i) fAttributes[i].attribID = attributes[i];
        fSelectors.emplace_back();
        obj__ObjectSelector& own = fSelectors.back();
        // Naming no attribute means asking for all of them, so an empty list is not a request for
        // nothing.
        own.getAllAttr = attributes.empty();
        for (obj__AttribSelector& attribute : fAttributes) own.attribSelectors.push_back(&attribute);
        obj__ObjectSelector* top = &own;
        // The attribute selector moves one level down, so it applies to the objects below the one
        // requested. The outer selector asks for no attributes itself.
        if (throughChildren) {
            fSelectors.emplace_back();
            fSelectors.back().objectSelector = {&own};
            top = &fSelectors.back();
        }
        // The type sent follows from the flag: a request through children must name a
        // classification, any other a product.
        const auto& answer = ask(objectID, throughChildren ? "Classification" : "Product", version, top);
        std::vector<const obj__ObjectDetail*> answered;
        for (const obj__ObjectDetail* detail : answer) {
            if (!throughChildren) {
                answered.push_back(detail);
                continue;
            }
            // The requested object itself is dropped and its children are joined into one flat
            // list in answer order, so callers see plain details in both modes.
            for (const obj__ObjectDetail* child : detail->objectDetail) answered.push_back(child);
        }
        return answered;
    }

    // The details getObjectList answers for one object under the version (none when empty).
    const std::vector<obj__ObjectDetail*>& ask(const std::string& objectID, const std::string& objectType,
                                               const std::string& version, obj__ObjectSelector* selector)
    {
        // The client is built anew for every request, and the response is reset below. Copy what
        // is needed from one answer before asking again.
        fClient.emplace(*fServer, "ObjectRetrievalWS");
        fObjectID = objectID;
        fObjectType = objectType;
        fVersion = version;
        fRequest = obj__ObjectDetailRetriever();
        fRequest.format = "InDesign";
        fRequest.objectTypeID = &fObjectType;
        fRequest.contextID = "EN";
        fRequest.workspaceID = "Main";
        fRequest.objectID = &fObjectID;
        fRequest.selector = selector;
        // An empty version is sent as no version at all, through a null pointer, and not as a
        // version with an empty name.
        fRequest.versionObjectID = version.empty() ? nullptr : &fVersion;
        fRequests.value = {&fRequest};
        fUser = userDetail<obj__UserDetail>(kUser, kPassword);
        fResponse = obj__getObjectListResponse();
        EXPECT_EQ((*fClient)->obj__getObjectList(&fUser, &fRequests, nullptr, fResponse), SOAP_OK) << fClient->fault();
        // The function returns a reference, so a missing result needs an empty vector that
        // outlives the call. A temporary would dangle.
        static const std::vector<obj__ObjectDetail*> kNone;
        return fResponse._result != nullptr ? fResponse._result->value : kNone;
    }

    // One entry per value, each with its own texts. A value delivered without texts therefore
    // gives {{}}, while an attribute that is not delivered gives {}; the tests rely on that
    // difference.
    static Delivered valuesOf(const obj__ObjectDetail& detail, const std::string& attribute)
    {
        Delivered delivered;
        for (const obj__AttributeValue* value : detail.attributes) {
            if (value->attribID == attribute) delivered.push_back(value->attribValue);
        }
        return delivered;
    }

    // Asks for the attribute by name when selected is true, otherwise for all values, and filters
    // the answer the same way in both cases. Exactly one detail must come back, or the failure is
    // recorded and nothing returned.
    Delivered delivered(const std::string& objectID, const std::string& version, const std::string& attribute,
                        bool selected)
    {
        const auto answer = details(objectID, version, selected ? std::vector<std::string>{attribute}
                                                                : std::vector<std::string>{});
        if (answer.size() != 1) {
            ADD_FAILURE() << "one detail expected, got " << answer.size();
            return {};
        }
        return valuesOf(*answer.front(), attribute);
    }

    std::optional<SoapClient<ObjectRetrievalWSBinding>> fClient;
    std::list<obj__ObjectSelector> fSelectors;
    std::vector<obj__AttribSelector> fAttributes;
    std::string fObjectID, fObjectType, fVersion;
    obj__ObjectDetailRetriever fRequest;
    obj__ObjectDetailRetrieverArray fRequests;
    obj__UserDetail fUser;
    obj__getObjectListResponse fResponse;
};

TEST_F(KarnSimVersionValues, AVersionsValueStandsInForThePlainValueOnlyForThatVersion)
{
    startWithExtraValues();
    struct Case {
        const char* name;
        std::string object, version, attribute;
        Delivered expected;
    };
    // The cases cover each mix of plain and version values. For A-Name of P-1006 two plain names
    // are stored: without version both come, under V-UK the single UK name takes the place of the
    // two. Where the version asked for has no value, as with the weight under V-UK, the plain 410
    // comes and not the 400 of V-BASE.
    const std::vector<Case> cases = {
        {"no version: the plain price", "P-1001", "", "A-Price", {{"189.00"}}},
        {"the UK edition: its own price", "P-1001", "V-UK", "A-Price", {{"159.00"}}},
        {"a version without values of its own: the plain price", "P-1001", "V-BASE", "A-Price", {{"189.00"}}},
        {"a product without UK price keeps the plain one", "P-1006", "V-UK", "A-Price", {{"229.00"}}},
        {"a value only the UK edition has, asked without version", "P-1006", "", "A-Colour", {{}}},
        {"a value only the UK edition has, asked for it", "P-1006", "V-UK", "A-Colour", {{"Navy"}}},
        {"another version's value never comes", "P-1006", "V-UK", "A-Weight", {{"410"}}},
        {"its own version gets it in place of the plain one", "P-1006", "V-BASE", "A-Weight", {{"400"}}},
        {"two plain values of one key: the version's value once", "P-1006", "V-UK", "A-Name",
         {{"Stormfront rain coat"}}},
        {"two plain values of one key without version", "P-1006", "", "A-Name",
         {{"Stormfront rain jacket"}, {"Stormfront jacket"}}},
    };
    for (const Case& c : cases) {
        // An attribute asked for by name is answered even when no value fits: the colour without
        // version comes as one value without texts, hence the {{}} expected above.
        EXPECT_EQ(delivered(c.object, c.version, c.attribute, true), c.expected) << c.name << " (selected)";
        // Asked for all values, an attribute without any value is simply not there.
        const Delivered all = c.expected == Delivered{{}} ? Delivered{} : c.expected;
        EXPECT_EQ(delivered(c.object, c.version, c.attribute, false), all) << c.name << " (all values)";
    }
}

TEST_F(KarnSimVersionValues, AllValuesKeepTheirPlacesUnderAVersion)
{
    // The base edition's weight is stored last; it comes where the plain weight stands.
    startWithExtraValues();
    // Lists the attributes of a detail in delivered order, repeats included, so a value that
    // moved, vanished or came twice changes the list.
    auto names = [](const obj__ObjectDetail& detail) {
        std::vector<std::string> attributes;
        for (const obj__AttributeValue* value : detail.attributes) attributes.push_back(value->attribID);
        return attributes;
    };
    const auto plain = details("P-1006", "", {});
    ASSERT_EQ(plain.size(), 1u);
    // Copied as strings before the next request, which replaces the answer that plain points into.
    const std::vector<std::string> plainOrder = names(*plain.front());
    const auto base = details("P-1006", "V-BASE", {});
    ASSERT_EQ(base.size(), 1u);
    // V-BASE suits this comparison because the weight is its only value on this product. V-UK
    // would change the list itself, by adding a colour and turning two names into one.
    EXPECT_EQ(names(*base.front()), plainOrder);
    EXPECT_EQ(valuesOf(*base.front(), "A-Weight"), (Delivered{{"400"}}));
}

TEST_F(KarnSimVersionValues, ObjectsReachedBelowTheRequestAnswerForItsVersion)
{
    // The version is given once, on the request for the classification, and must reach the
    // products below it. The prices are compared as a list, so the order of the five products
    // matters too.
    for (const auto& [version, expected] : std::vector<std::pair<std::string, std::vector<std::string>>>{
             {"", {"189.00", "129.00", "149.00", "19.90", "34.50"}},
             {"V-UK", {"159.00", "109.00", "125.00", "16.90", "29.00"}}}) {
        const auto products = details("CL-FOOT", version, {"A-Price"}, true);
        std::vector<std::string> prices;
        for (const obj__ObjectDetail* product : products) {
            const Delivered price = valuesOf(*product, "A-Price");
            // Checked before front() is read, since an empty list here would be undefined
            // behaviour and not a failed test.
            ASSERT_EQ(price.size(), 1u) << *product->objectID;
            ASSERT_EQ(price.front().size(), 1u) << *product->objectID;
            prices.push_back(price.front().front());
        }
        EXPECT_EQ(prices, expected) << "version '" << version << "'";
        // Each detail carries the version it answers for, as the client files it under that.
        for (const obj__ObjectDetail* product : products) {
            // A null pointer stands for no version and is compared as an empty string, so a detail
            // answered without version must not carry some other one.
            EXPECT_EQ(product->versionObjectID != nullptr ? *product->versionObjectID : "", version) << *product->objectID;
        }
    }
}

TEST_F(KarnSimVersionValues, AttributeGroupsDeliverTheVersionsValues)
{
    // Selects by group, which the details helper cannot do, so the selector is built here and
    // passed to ask directly. Both selectors must outlive that call because the request points at
    // them.
    obj__AttributeGroupSelector commercial;
    commercial.attributeGroupID = "AG-Commercial";
    obj__ObjectSelector selector;
    selector.attributeGroups = {&commercial};
    const auto& answer = ask("P-1003", "Product", "V-UK", &selector);
    ASSERT_EQ(answer.size(), 1u);
    const obj__ObjectDetail& shoe = *answer.front();
    ASSERT_EQ(shoe.attributeGroupValues.size(), 1u);
    std::vector<std::vector<std::string>> prices;
    // The group may deliver other attributes as well; only the prices are collected. A single
    // entry shows that the UK price replaced the plain one instead of joining it.
    for (const obj__AttributeValue* value : shoe.attributeGroupValues.front()->attributes) {
        if (value->attribID == "A-Price") prices.push_back(value->attribValue);
    }
    EXPECT_EQ(prices, (Delivered{{"125.00"}}));
}

TEST_F(KarnSimVersionValues, AVersionsTableStandsInForThePlainTableOnlyForThatVersion)
{
    // What a request for the technical data gets: the first cell text of each row, per table.
    auto tables = [&](const std::string& version) {
        // The selector lives only as long as this lambda runs, so the labels are copied out of the
        // answer before returning.
        obj__ObjectSelector selector;
        selector.tableForm = 2;
        selector.tableIDs = {"A-TechData"};
        std::vector<std::vector<std::string>> labels;
        const auto& answer = ask("P-1011", "Product", version, &selector);
        if (answer.size() != 1) {
            // Without a recorded failure, the empty list returned here would look the same as an
            // object that has no table, which is a result expected further down.
            ADD_FAILURE() << "one detail expected, got " << answer.size();
            return labels;
        }
        for (const obj__ComplexTable* table : answer.front()->tables) {
            labels.emplace_back();
            for (const obj__TableRow* row : table->rows) {
                labels.back().push_back(row->cells.empty() ? "" : row->cells.front()->content);
            }
        }
        return labels;
    };
    using Tables = std::vector<std::vector<std::string>>;
    const std::vector<std::string> plain = {"Weight", "Packed size", "Hydrostatic head"};
    // The UK table repeats the rows of the plain one and adds a fourth, so the extra label tells
    // which of the two was delivered.
    std::vector<std::string> uk = plain;
    uk.push_back("Weight (lb)");
    EXPECT_EQ(tables(""), Tables{plain}) << "no version";
    EXPECT_EQ(tables("V-UK"), Tables{uk}) << "the UK edition";
    EXPECT_EQ(tables("V-BASE"), Tables{plain}) << "a version without a table of its own";

    // A table only a version has comes to that version alone.
    CatalogueLoad load = loadCatalogue(kSampleCatalogue);
    ASSERT_TRUE(load.ok());
    Catalogue catalogue = std::move(load.catalogue);
    std::vector<Table>& own = catalogue.findObject("P-1011")->tables;
    // Removes the tables without version and leaves the UK one, so a request for no version has
    // nothing to fall back on.
    own.erase(std::remove_if(own.begin(), own.end(), [](const Table& t) { return !t.version; }), own.end());
    ASSERT_EQ(own.size(), 1u);
    fServer.reset();
    startServer(catalogue);
    // The object is still answered, with one detail, but that detail holds no table.
    EXPECT_EQ(tables(""), Tables{}) << "no version, only a UK table";
    EXPECT_EQ(tables("V-UK"), Tables{uk}) << "the UK edition, only a UK table";
}

TEST(KarnSimVersionValuesInCatalogue, TablesNameKnownVersionsAndTheVersionSurvivesASave)
{
    CatalogueLoad load = loadCatalogue(kSampleCatalogue);
    ASSERT_TRUE(load.ok());
    Catalogue catalogue = std::move(load.catalogue);
    // A reference into the catalogue, so changing the version through it further down changes what
    // is rendered and started.
    std::vector<Table>& tables = catalogue.findObject("P-1011")->tables;
    ASSERT_EQ(tables.size(), 2u);
    ASSERT_TRUE(tables.back().version.has_value());
    EXPECT_EQ(*tables.back().version, "V-UK");
    // The UK table is stored after the plain one and has one row more, the weight in pounds.
    EXPECT_EQ(tables.back().rows.size(), tables.front().rows.size() + 1);
    // Every value cell names the attribute it shows.
    for (const Table& table : tables) {
        for (const TableRow& row : table.rows) {
            ASSERT_EQ(row.cells.size(), 2u);
            ASSERT_EQ(row.cells.back().references.size(), 1u) << row.cells.front().content;
            EXPECT_EQ(row.cells.back().references.front().refType, 1);
            EXPECT_EQ(row.cells.back().references.front().objectID.value_or(""), "P-1011");
        }
    }

    size_t versioned = 0;
    for (const auto& [name, bytes] : renderCatalogue(catalogue)) {
        // Walks over each opening table tag in the rendered files. The text is cut at the next
        // '>', so a version on an element inside the table is not counted. Each comparison adds 0
        // or 1.
        for (size_t at = bytes.find("<table "); at != std::string::npos; at = bytes.find("<table ", at + 1)) {
            versioned += bytes.substr(at, bytes.find('>', at) - at).find(" version=\"V-UK\"") != std::string::npos;
        }
    }
    EXPECT_EQ(versioned, 1u);

    // Done after rendering, so the count above still sees V-UK. A table naming a version the
    // catalogue does not know must keep the server from starting, with the version named in the
    // error.
    tables.back().version = "V-NONE";
    std::string error;
    EXPECT_EQ(Server::start(catalogue, {}, error), nullptr);
    EXPECT_NE(error.find("unknown version V-NONE"), std::string::npos) << error;
}

TEST(KarnSimVersionValuesInCatalogue, ValuesNameKnownVersionsAndWritesChangeThePlainValue)
{
    CatalogueLoad load = loadCatalogue(kSampleCatalogue);
    ASSERT_TRUE(load.ok());
    Catalogue catalogue = std::move(load.catalogue);
    CatalogueObject& boot = *catalogue.findObject("P-1001");

    // A write names no version: the plain price changes, the prices of the versions stay.
    EXPECT_EQ(writeAttributeValue(catalogue, boot, {"A-Price", "", {"199.00"}, std::nullopt}), kWriteDone);
    // Collects version and texts of every price in stored order, so the comparison also notices a
    // value that was added, lost or moved by the write.
    std::vector<std::pair<std::optional<std::string>, std::vector<std::string>>> prices;
    for (const AttributeValue& value : boot.values) {
        if (value.attribute == "A-Price") prices.emplace_back(value.version, value.texts);
    }
    // Only the first entry, the one without version, differs from the sample: 189.00 has become
    // 199.00. The UK price is still 159.00.
    EXPECT_EQ(prices, (decltype(prices){{std::nullopt, {"199.00"}},
                                        {"V-UK", {"159.00"}},
                                        {"V-GBP", {"159.00"}},
                                        {"V-EUR-RRP", {"199.00"}},
                                        {"V-EUR-TRADE", {"142.00"}}}));

    // A reference held only by a version's value is no reference a write may name.
    AttributeValue ukOnly = versionValue("A-Qty", "V-UK", "3");
    // The reference is held by this value alone. A write naming it must be refused as unknown, and
    // not fall through to the version's value or create a plain one; the text checked below
    // therefore stays "3".
    ukOnly.referenceID = "R-UK-ONLY";
    boot.values.push_back(ukOnly);
    EXPECT_EQ(writeAttributeValue(catalogue, boot, {"A-Qty", "R-UK-ONLY", {"4"}, std::nullopt}),
              kWriteUnknownReference);
    EXPECT_EQ(boot.values.back().texts, std::vector<std::string>{"3"});

    // The version attribute survives a save, and an unknown version stops the start.
    boot.values.back().version = "V-NONE";
    std::string error;
    EXPECT_EQ(Server::start(catalogue, {}, error), nullptr);
    EXPECT_NE(error.find("unknown version V-NONE"), std::string::npos) << error;
    // The known version is put back before rendering, because this quantity is one of the values
    // counted below.
    boot.values.back().version = "V-UK";
    size_t versioned = 0;
    for (const auto& [name, bytes] : renderCatalogue(catalogue)) {
        for (size_t at = bytes.find("<value "); at != std::string::npos; at = bytes.find("<value ", at + 1)) {
            // A value element that closes itself has '/' just before the '>' and is left out. For
            // the others only the opening tag is searched. For example, an opening tag with
            // version="V-UK" followed by its content adds 1, and the same tag ending in "/>" adds
            // 0.
            versioned += bytes.compare(bytes.find('>', at) - 1, 1, "/") != 0 &&
                         bytes.substr(at, bytes.find('>', at) - at).find(" version=\"V-UK\"") != std::string::npos;
        }
    }
    // The catalogue here is the sample as loaded, without the extra UK colour and name of the
    // fixture, so only the quantity added above joins the UK prices.
    EXPECT_EQ(versioned, 6u) << "the five UK prices and the quantity";
}

}  // namespace
}  // namespace karnsim::test::versionvaluestest
