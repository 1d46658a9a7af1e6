// Structure, search and type-ahead questions on small catalogues built for the case, including
// structures that loop back on themselves.

#include "tools/karn-sim/CatalogueQueries.h"

#include <gtest/gtest.h>

namespace karnsim::test::cataloguequeriestest {
namespace {

// A catalogue of objects named by id, "Product" or "Classification", linked parent -> children.
Catalogue structure(const std::vector<std::pair<std::string, std::vector<std::string>>>& links)
{
    Catalogue catalogue;
    // The number in each type, 1 or 2, is what SearchQuery::typeCodes selects by, and the
    // lower-case word is what TypeAheadQuery::categories selects by.
    catalogue.objectTypes = {{"Product", "Product", "product", 1, "", "", {}},
                             {"Classification", "Classification", "classification", 2, "", "", {}}};
    for (const auto& [id, children] : links) {
        CatalogueObject object;
        object.id = id;
        // rfind with position 0 can match only at the start, so this is a prefix test: P1 becomes
        // a Product, C1 a Classification.
        object.type = id.rfind("P", 0) == 0 ? "Product" : "Classification";
        object.name = "Name of " + id;
        for (const std::string& child : children) {
            // Children are linked by id alone, so an object may name one that is added later, or
            // one that leads back to itself. The loop cases depend on this.
            object.children.push_back({child, std::nullopt});
        }
        catalogue.addObject(std::move(object));
    }
    return catalogue;
}

// Reduces a result to its ids in the order given, so one comparison checks both content and order.
// The pointers must not be null.
std::vector<std::string> ids(const std::vector<const CatalogueObject*>& objects)
{
    std::vector<std::string> result;
    for (const CatalogueObject* object : objects) {
        result.push_back(object->id);
    }
    return result;
}

using Ids = std::vector<std::string>;

TEST(KarnSimCatalogueQueries, PathsLeadFromEveryTopObjectAndStopAtLoops)
{
    // C1 and C2 are top objects; C3 sits in both; P1 sits in C3; C4 and C5 hold each other.
    const Catalogue catalogue = structure({{"C1", {"C3"}},
                                           {"C2", {"C3", "P2"}},
                                           {"C3", {"P1"}},
                                           {"P1", {}},
                                           {"P2", {}},
                                           {"C4", {"C5", "P3"}},
                                           {"C5", {"C4"}},
                                           {"P3", {}}});
    // P1 has one direct parent but two top objects above it, so there are two paths, each running
    // from the top object down to P1 itself.
    const auto paths = pathsToObject(catalogue, "P1");
    ASSERT_EQ(paths.size(), 2u);
    EXPECT_EQ(ids(paths[0]), (Ids{"C1", "C3", "P1"}));
    EXPECT_EQ(ids(paths[1]), (Ids{"C2", "C3", "P1"}));
    // The third argument caps the number of paths: of the two found above, one is left.
    EXPECT_EQ(pathsToObject(catalogue, "P1", 1).size(), 1u);
    ASSERT_EQ(pathsToObject(catalogue, "C1").size(), 1u);
    // A top object has one path, which holds just itself.
    EXPECT_EQ(ids(pathsToObject(catalogue, "C1")[0]), (Ids{"C1"}));
    EXPECT_TRUE(pathsToObject(catalogue, "nobody").empty());
    // Inside a loop no object is on top, so no path reaches P3, and looking does not hang.
    EXPECT_TRUE(pathsToObject(catalogue, "P3").empty());

    // The first id is asked about and the second is the possible ancestor. Being below is strict,
    // so C1 is not below C1, and it reaches through several levels: P3 is below C5 by way of C4,
    // even inside the loop.
    EXPECT_TRUE(isBelow(catalogue, "P1", "C2"));
    EXPECT_FALSE(isBelow(catalogue, "C2", "P1"));
    EXPECT_FALSE(isBelow(catalogue, "C1", "C1"));
    EXPECT_TRUE(isBelow(catalogue, "C4", "C5"));
    EXPECT_TRUE(isBelow(catalogue, "P3", "C5"));
    EXPECT_FALSE(isBelow(catalogue, "P1", "C4"));
}

TEST(KarnSimCatalogueQueries, SearchFiltersByTypePlaceAndTextThenPages)
{
    // P4 is left outside C1, so a search under C1 differs from a search over everything.
    Catalogue catalogue = structure({{"C1", {"P1", "P2", "P3"}}, {"P1", {}}, {"P2", {}}, {"P3", {}}, {"P4", {}}});
    AttributeValue description;
    description.attribute = "A-Desc";
    description.texts = {"Waterproof LEATHER"};
    catalogue.findObject("P2")->values.push_back(description);

    SearchQuery query;
    // Case is ignored by default, so this matches "Name of P1" to "Name of P4" but not "Name of
    // C1".
    query.text = "name of p";
    EXPECT_EQ(ids(searchObjects(catalogue, query)), (Ids{"P1", "P2", "P3", "P4"}));
    query.caseSensitive = true;
    EXPECT_TRUE(searchObjects(catalogue, query).empty());
    // Each question starts from a fresh query, since a setting left over from the last one would
    // narrow the next.
    query = {};
    query.typeCodes = {2};
    EXPECT_EQ(ids(searchObjects(catalogue, query)), (Ids{"C1"}));
    query = {};
    query.under = "C1";
    // first counts from 0 and applies after the filters: P1, P2 and P3 are under C1, so skipping
    // one and taking one gives P2.
    query.first = 1;
    query.count = 1;
    EXPECT_EQ(ids(searchObjects(catalogue, query)), (Ids{"P2"}));
    // Three matches occupy positions 0 to 2, so starting at 3 gives an empty page and not an
    // error.
    query.first = 3;
    EXPECT_TRUE(searchObjects(catalogue, query).empty());
    query = {};
    query.text = "leather";
    // The word occurs only in an attribute value, which is searched only once freeText is set.
    EXPECT_TRUE(searchObjects(catalogue, query).empty());
    query.freeText = true;
    EXPECT_EQ(ids(searchObjects(catalogue, query)), (Ids{"P2"}));
    query = {};
    query.text = "P4";  // ids are searched too
    EXPECT_EQ(ids(searchObjects(catalogue, query)), (Ids{"P4"}));
}

TEST(KarnSimCatalogueQueries, TypeAheadFindsAnObjectByItsId)
{
    const Catalogue catalogue = structure({{"C1", {"P1"}}, {"P1", {}}, {"P2", {}}});
    TypeAheadQuery query;
    query.text = "p1";
    query.categories = {"product"};
    const std::vector<TypeAheadHit> hits = typeAhead(catalogue, query);
    ASSERT_EQ(hits.size(), 1u);
    // A hit's path runs from the top object down to the hit, so its last entry is the object
    // found.
    EXPECT_EQ(hits[0].path.back().id, "P1");
}

TEST(KarnSimCatalogueQueries, TypeAheadMatchesObjectsAndMetadataUpToTheLimit)
{
    Catalogue catalogue = structure({{"C1", {"P1"}}, {"P1", {}}, {"P2", {}}});
    catalogue.findObject("P1")->userType = "UT-A";
    catalogue.attributes = {{"A-1", "Name of the size", "text", "OK"}};
    // "Sizes" does not match the text itself, but the group is still descended into, and it
    // appears in the path of the attribute it holds.
    AttributeGroup inner{"G-2", "Sizes", "OK", {"A-1"}, {}};
    catalogue.groups = {{"G-1", "All names", "OK", {}, {inner}}};
    catalogue.tableTypes = {{"T-1", "Size names", "", false}};

    TypeAheadQuery query;
    query.text = "NAME";
    query.categories = {"product"};
    query.attributeGroups = true;
    query.attributes = true;
    query.tableTypes = true;
    const std::vector<TypeAheadHit> hits = typeAhead(catalogue, query);
    // The five are P1, P2, the group "All names", the attribute and the table type, in that order.
    // C1 also has "Name" in its name but is left out by the category.
    ASSERT_EQ(hits.size(), 5u);
    EXPECT_EQ(hits[0].name, "Name of P1");
    EXPECT_EQ(hits[0].userType, "UT-A");
    ASSERT_EQ(hits[0].path.size(), 2u);
    EXPECT_EQ(hits[0].path[0].id, "C1");
    EXPECT_EQ(hits[1].path.size(), 1u);  // P2 is nobody's child
    EXPECT_EQ(hits[2].name, "All names");
    ASSERT_EQ(hits[3].path.size(), 3u);  // G-1, G-2, the attribute
    EXPECT_EQ(hits[3].path[2].type, kAttributeType);
    EXPECT_EQ(hits[4].path[0].type, kTableTypeType);

    query.limit = 2;
    EXPECT_EQ(typeAhead(catalogue, query).size(), 2u);
    // A limit of 0 does not cut the answer to nothing: P1, the one product under C1, is still
    // returned.
    query.limit = 0;
    query.under = "C1";
    query.attributeGroups = query.attributes = query.tableTypes = false;
    ASSERT_EQ(typeAhead(catalogue, query).size(), 1u);
    // An empty text gives no hits here, unlike in searchObjects, where a query without text
    // returns whatever passes the other filters.
    query.text.clear();
    EXPECT_TRUE(typeAhead(catalogue, query).empty());
}

TEST(KarnSimCatalogueQueries, ScopeAcceptsKnownAndEmptyIds)
{
    Catalogue catalogue;
    catalogue.contexts = {{"EN", "English", "OK", "en_GB"}};
    catalogue.workspaces = {{"Main", "Main", "OK", false}};
    // An empty result means there is no problem; otherwise the text names the id that is not
    // known. An empty id counts as not given and is accepted.
    EXPECT_EQ(scopeProblem(catalogue, "EN", "Main"), "");
    EXPECT_EQ(scopeProblem(catalogue, "", ""), "");
    EXPECT_EQ(scopeProblem(catalogue, "DE", "Main"), "Unknown context DE");
    EXPECT_EQ(scopeProblem(catalogue, "EN", "Draft"), "Unknown workspace Draft");
}

}  // namespace
}  // namespace karnsim::test::cataloguequeriestest
