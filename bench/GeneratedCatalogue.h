#pragma once

// A generated catalogue served by karn-sim on loopback for the benchmarks that update whole
// documents: products "P-B10000" on, each with values of the attributes "A-Bench0" on in one
// of two editions, over the sample's users, contexts and workspaces. The client logs in as the
// editor, as it does after the connect dialog. Text frames carry the value tags a designer
// types; a first update turns them into placed elements.

#include "bench/ServerSessionEnd.h"
#include "generic/dbInterface/dtpBase64Utils.h"
#include "generic/dbInterface/dtpDBInterface.h"
#include "generic/dtpKARNStringUtils.h"
#include "generic/dtpUserDetail.h"
#include "tools/karn-sim/CatalogueFolder.h"
#include "tools/karn-sim/Server.h"

#include <memory>
#include <string>
#include <utility>

namespace benchcatalogue {

inline std::string productID(int product) {
    return "P-B" + std::to_string(10000 + product);
}

inline std::string attributeID(int attribute) {
    return "A-Bench" + std::to_string(attribute);
}

// A value of a product's attribute, in one of two editions so that the server can change all.
inline std::string valueText(int product, int attribute, int edition) {
    static const char* const kWords[] = {"Lightweight", "Waterproof", "Breathable", "Insulated", "Packable",
                                         "Hard-wearing", "Merino", "Ripstop"};
    return std::string(kWords[(product + attribute) % 8]) + " " + std::to_string(100 + attribute) + "-" +
           std::to_string(10000 + product) + (edition == 0 ? "" : " (new)");
}

// The typed tag of the product's attribute, as a designer types it.
inline std::string typedTag(int product, int attribute) {
    return "<KARNREF A=\"" + attributeID(attribute) + "\" C=\"EN\" O=\"" + productID(product) +
           "\" OT=\"Product\" W=\"Main\"/>";
}

// A frame's text: the first attributes of the product, each on a line of its own.
inline std::string frameText(int product, int attributes) {
    std::string text;
    for (int attribute = 0; attribute < attributes; ++attribute) {
        if (attribute > 0) text += "\r";
        text += typedTag(product, attribute);
    }
    return text;
}

class GeneratedCatalogue {
public:
    ~GeneratedCatalogue() {
        endServerSession(fServer.get());
    }

    // Serves products with values of the attributes and logs the client in.
    bool start(int products, int attributes, const std::string& sampleFolder, std::string& error) {
        fProducts = products;
        fAttributes = attributes;
        karnsim::CatalogueLoad load = karnsim::loadCatalogue(sampleFolder);
        if (!load.ok()) {
            error = load.errors.front();
            return false;
        }
        karnsim::Catalogue catalogue = std::move(load.catalogue);
        for (int attribute = 0; attribute < attributes; ++attribute) {
            karnsim::Attribute made;
            made.id = attributeID(attribute);
            made.name = "Bench " + std::to_string(attribute);
            catalogue.attributes.push_back(made);
        }
        for (int product = 0; product < products; ++product) {
            karnsim::CatalogueObject object;
            object.id = productID(product);
            object.type = "Product";
            object.name = valueText(product, 0, 0);
            for (int attribute = 0; attribute < attributes; ++attribute) {
                karnsim::AttributeValue value;
                value.attribute = attributeID(attribute);
                value.texts = {valueText(product, attribute, 0)};
                object.values.push_back(std::move(value));
            }
            if (!catalogue.addObject(std::move(object))) {
                error = "the product " + productID(product) + " is there already";
                return false;
            }
        }
        fServer = karnsim::Server::start(std::move(catalogue), {}, error);
        if (!fServer) return false;
        static const std::string kPassword = "karn-demo";
        const std::string password =
            dtpBase64Utils::encode(reinterpret_cast<const unsigned char*>(kPassword.data()), kPassword.size());
        dtpDBInterface::it()->userDetail = std::make_unique<dtpUserDetail>(
            L"editor", password, dtpKARNStringUtils::fromUTF8(fServer->url()), L"", 0, L"", "");
        return true;
    }

    // Every value of every product in the edition (0 or 1).
    bool serve(int edition) {
        if (edition == fEdition) return true;
        const int products = fProducts;
        const int attributes = fAttributes;
        const bool changed = fServer->state().catalogue.modify([&](karnsim::Catalogue& catalogue) {
            for (int product = 0; product < products; ++product) {
                karnsim::CatalogueObject& object = *catalogue.findObject(productID(product));
                for (int attribute = 0; attribute < attributes; ++attribute)
                    object.values[static_cast<size_t>(attribute)].texts = {valueText(product, attribute, edition)};
            }
        });
        if (changed) fEdition = edition;
        return changed;
    }
    int edition() const { return fEdition; }

    size_t objectListCalls() const { return fServer->requests().forOperation("getObjectList").size(); }
    karnsim::Server& server() { return *fServer; }

private:
    std::unique_ptr<karnsim::Server> fServer;
    int fProducts = 0;
    int fAttributes = 0;
    int fEdition = 0;
};

}  // namespace benchcatalogue
