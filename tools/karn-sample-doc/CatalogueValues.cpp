/*
 * Looks up objects, plain attribute values and product children in the catalogue, passing object
 * pointers on as the catalogue gives them.
 */
#include "tools/karn-sample-doc/CatalogueValues.h"

#include "tools/karn-sim/CatalogueModel.h"

namespace karnsample {

const karnsim::CatalogueObject* requireObject(const karnsim::Catalogue& catalogue, const std::string& id,
                                              std::string& error)
{
    const karnsim::CatalogueObject* object = catalogue.findObject(id);
    // On success `error` is left as it was, so callers must test the pointer and not the text.
    if (object == nullptr) error = "the catalogue has no " + id;
    return object;
}

std::string plainValue(const karnsim::CatalogueObject& object, const std::string& attribute)
{
    for (const karnsim::AttributeValue& value : object.values) {
        // Values tied to a version or a reference are passed over; the first remaining one that
        // has a text wins.
        if (value.attribute == attribute && !value.version && !value.referenceID && !value.texts.empty()) {
            return value.texts.front();
        }
    }
    return std::string();
}

std::vector<const karnsim::CatalogueObject*> classificationProducts(const karnsim::Catalogue& catalogue,
                                                                    const std::string& classification)
{
    std::vector<const karnsim::CatalogueObject*> products;
    const karnsim::CatalogueObject* parent = catalogue.findObject(classification);
    if (parent == nullptr) return products;
    for (const karnsim::ChildLink& child : parent->children) {
        const karnsim::CatalogueObject* object = catalogue.findObject(child.id);
        // A child without a node filter counts as "" and drops out, as does a link whose object
        // isn't in the catalogue.
        if (object != nullptr && child.nodeFilter.value_or("") == "Products") products.push_back(object);
    }
    return products;
}

}  // namespace karnsample
