#pragma once

// What the sample layouts read of the catalogue: an object they need, the products of a
// classification and the server's text of an attribute of one of them.

#include <string>
#include <vector>

namespace karnsim {
class Catalogue;
struct CatalogueObject;
}

namespace karnsample {

// The object of that id; null, with "the catalogue has no <id>" in `error`, when there is none.
const karnsim::CatalogueObject* requireObject(const karnsim::Catalogue& catalogue, const std::string& id,
                                              std::string& error);

// The value of the attribute without version and reference, as the server's text; "" when the
// object has none.
std::string plainValue(const karnsim::CatalogueObject& object, const std::string& attribute);

// The objects the classification lists below the node filter "Products", in order; empty when
// there is no such classification.
std::vector<const karnsim::CatalogueObject*> classificationProducts(const karnsim::Catalogue& catalogue,
                                                                    const std::string& classification);

}  // namespace karnsample
