#pragma once

// A generated catalogue served by karn-sim on loopback for the benchmarks that update whole
// documents: products "P-B10000" on, each with values of the attributes "A-Bench0" on in one
// of two editions, over the sample's users, contexts and workspaces. The client logs in as the
// editor, as it does after the connect dialog. Text frames carry the value tags a designer
// types; a first update turns them into placed elements. Asked for, every product also holds
// a styled (markup) value, an image of its own and a size table, each also in two editions.

#include "bench/ServerSessionEnd.h"
#include "generic/dbInterface/dtpBase64Utils.h"
#include "generic/dbInterface/dtpDBInterface.h"
#include "generic/dtpKARNStringUtils.h"
#include "generic/dtpUserDetail.h"
#include "tools/karn-sim/CatalogueFolder.h"
#include "tools/karn-sim/Server.h"

#include <memory>
#include <optional>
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
inline std::string typedTag(int product, const std::string& attribute) {
    return "<KARNREF A=\"" + attribute + "\" C=\"EN\" O=\"" + productID(product) + "\" OT=\"Product\" W=\"Main\"/>";
}
inline std::string typedTag(int product, int attribute) {
    return typedTag(product, attributeID(attribute));
}

inline const std::string kStyledAttribute = "A-BenchStyled";
inline const std::string kImageAttribute = "A-BenchImage";
inline const std::string kTableAttribute = "A-BenchSizes";
inline constexpr int kTableBodyRows = 4;
inline constexpr int kTableColumns = 3;

inline std::string assetID(int product) {
    return "IMG-B" + std::to_string(10000 + product);
}

// The product's styled value in the server's markup: bold, italic and a line break.
inline std::string styledText(int product, int edition) {
    return "<b>" + valueText(product, 3, edition) + "</b> with <i>taped seams</i><br/>Made for " +
           std::to_string(product % 12 + 1) + " seasons" + (edition == 0 ? "." : ", now longer.");
}

// The image's link sizes its frame; the editions differ in width so that the value changes.
inline std::string imageLink(int product, int edition) {
    return "karn://" + assetID(product) + "?width=" + std::to_string(edition == 0 ? 40 : 48) + "&height=30";
}

inline std::string sizeCell(int product, int row, int column, int edition) {
    return std::to_string(36 + 2 * row + column + product % 5) + (edition == 0 ? "" : "+");
}

inline void fillSizeTable(karnsim::Table& table, int product, int edition) {
    for (int row = 0; row < kTableBodyRows; ++row) {
        for (int column = 0; column < kTableColumns; ++column)
            table.rows[static_cast<size_t>(row) + 1].cells[static_cast<size_t>(column)].content =
                sizeCell(product, row, column, edition);
    }
}

// A header row and the body rows of sizes, three columns wide.
inline karnsim::Table sizeTable(int product, int edition) {
    karnsim::Table table;
    table.id = kTableAttribute;
    table.tableType = "TT-SizeChart";
    table.width = karnsim::TableDimension{240, 0, std::nullopt};
    for (int column = 0; column < kTableColumns; ++column) {
        karnsim::TableColumn made;
        made.width = karnsim::TableDimension{80, 0, std::nullopt};
        table.columns.push_back(made);
    }
    karnsim::TableRow header;
    header.type = 1;
    header.keepWithNext = true;
    for (const char* heading : {"EU", "UK", "US"}) {
        karnsim::TableCell cell;
        cell.content = heading;
        header.cells.push_back(cell);
    }
    table.rows.push_back(header);
    for (int row = 0; row < kTableBodyRows; ++row) {
        karnsim::TableRow body;
        body.cells.resize(kTableColumns);
        table.rows.push_back(body);
    }
    fillSizeTable(table, product, edition);
    return table;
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
    // With media, every product also holds a styled value, an image and a size table.
    // The server starts with the options given (over TLS, for one).
    bool start(int products, int attributes, const std::string& sampleFolder, std::string& error,
               bool withMedia = false, const karnsim::ServerOptions& options = {}) {
        fProducts = products;
        fAttributes = attributes;
        fWithMedia = withMedia;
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
        // Every generated image shows one of the sample's photos.
        const karnsim::CatalogueObject* samplePhoto = catalogue.findObject("IMG-1001");
        if (withMedia && samplePhoto == nullptr) {
            error = "the sample has no photo IMG-1001";
            return false;
        }
        // A copy: adding objects may move the catalogue's own.
        const karnsim::CatalogueObject photo = samplePhoto != nullptr ? *samplePhoto : karnsim::CatalogueObject{};
        if (withMedia) {
            for (const auto& [id, type] : {std::pair{kStyledAttribute, "markup"}, std::pair{kImageAttribute, "asset"},
                                           std::pair{kTableAttribute, "table"}}) {
                karnsim::Attribute made;
                made.id = id;
                made.name = id;
                made.type = type;
                catalogue.attributes.push_back(made);
            }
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
            if (withMedia) {
                karnsim::CatalogueObject image = photo;
                image.id = assetID(product);
                image.name = assetID(product) + ".png";
                image.relativePath = "products/" + image.name;
                karnsim::AttributeValue styled;
                styled.attribute = kStyledAttribute;
                styled.texts = {styledText(product, 0)};
                object.values.push_back(std::move(styled));
                karnsim::AttributeValue imageValue;
                imageValue.attribute = kImageAttribute;
                imageValue.assets = {karnsim::AssetLink{"MainImage", image.id, "", imageLink(product, 0)}};
                object.values.push_back(std::move(imageValue));
                object.tables.push_back(sizeTable(product, 0));
                if (!catalogue.addObject(std::move(image))) {
                    error = "the image " + assetID(product) + " is there already";
                    return false;
                }
            }
            if (!catalogue.addObject(std::move(object))) {
                error = "the product " + productID(product) + " is there already";
                return false;
            }
        }
        fServer = karnsim::Server::start(std::move(catalogue), options, error);
        if (!fServer) return false;
        logIn();
        return true;
    }

    // The client logs in to this server afresh, with nothing cached from another.
    void logIn() {
        static const std::string kPassword = "karn-demo";
        const std::string password =
            dtpBase64Utils::encode(reinterpret_cast<const unsigned char*>(kPassword.data()), kPassword.size());
        dtpDBInterface::it()->clearCache();
        dtpDBInterface::it()->userDetail = std::make_unique<dtpUserDetail>(
            L"editor", password, dtpKARNStringUtils::fromUTF8(fServer->url()), L"", 0, L"", "");
    }

    // Every value of every product in the edition (0 or 1).
    bool serve(int edition) {
        if (edition == fEdition) return true;
        const int products = fProducts;
        const int attributes = fAttributes;
        const bool withMedia = fWithMedia;
        const bool changed = fServer->state().catalogue.modify([&](karnsim::Catalogue& catalogue) {
            for (int product = 0; product < products; ++product) {
                karnsim::CatalogueObject& object = *catalogue.findObject(productID(product));
                for (int attribute = 0; attribute < attributes; ++attribute)
                    object.values[static_cast<size_t>(attribute)].texts = {valueText(product, attribute, edition)};
                if (!withMedia) continue;
                // The media follow the text values, in the order start made them.
                object.values[static_cast<size_t>(attributes)].texts = {styledText(product, edition)};
                object.values[static_cast<size_t>(attributes) + 1].assets.front().transformation =
                    imageLink(product, edition);
                fillSizeTable(object.tables.front(), product, edition);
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
    bool fWithMedia = false;
};

}  // namespace benchcatalogue
