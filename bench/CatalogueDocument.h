#pragma once

// A catalogue document as a designer lays one out over the generated catalogue with media:
// stories of ten products each, every story threaded through two columns on each of two
// pages. A product's lines hold the typed tags of its name, description and price values,
// its styled value, its image (placed inline by the update) and its size table.

#include "bench/GeneratedCatalogue.h"
#include "generic/dtpDocument.h"
#include "generic/dtpKARNCommandSequence.h"
#include "generic/dtpPageFactory.h"
#include "generic/dtpUpdateCounts.h"
#include "generic/dtpUpdateOptions.h"
#include "host/doc/testsupport/DocumentBuilder.h"
#include "host/doc/testsupport/TextBuilder.h"
#include "indesign/logicCode/inKARNDocumentHelper.h"

#include <memory>
#include <string>
#include <vector>

namespace benchcatalogue {

// What one update wrote: values (the text values, the styled value and the image's tag),
// tables and images.
struct CatalogueWrites {
    int values = 0;
    int tables = 0;
    int images = 0;

    // Of the update that ran last.
    static CatalogueWrites counted() {
        const dtpUpdateCounts& counts = *dtpUpdateCounts::it();
        return {counts.getCount(dtpUpdateCounts::Text), counts.getCount(dtpUpdateCounts::Tables),
                counts.getCount(dtpUpdateCounts::Assets)};
    }
    bool operator==(const CatalogueWrites&) const = default;
    std::string toString() const {
        return std::to_string(values) + " values, " + std::to_string(tables) + " tables, " + std::to_string(images) +
               " images";
    }
};

struct CatalogueDocument {
    static constexpr int kProductsPerStory = 10;
    static constexpr int kPagesPerStory = 2;
    // The plain text values of a product; its styled value and image tag count as values too.
    static constexpr int kTextValues = 3;
    static constexpr int kValuesPerProduct = kTextValues + 2;

    docfixture::DocumentBuilder builder;
    docfixture::TextBuilder text{builder};
    std::unique_ptr<dtpDocument> document;
    // The edition of the catalogue the document shows.
    int edition = 0;

    static std::string productText(int product) {
        return "Name: " + typedTag(product, 0) + "\rAbout: " + typedTag(product, 1) + "\r" +
               typedTag(product, kStyledAttribute) + "\rPrice: " + typedTag(product, 2) + "\r" +
               typedTag(product, kImageAttribute) + "\rSizes:\r<KARNTABLE C=\"EN\" O=\"" + productID(product) +
               "\" OT=\"Product\" TT=\"" + kTableAttribute + "\" W=\"Main\"/>\r";
    }

    // What an update that writes every product's content writes.
    static CatalogueWrites everything(int products) {
        return {products * kValuesPerProduct, products, products};
    }

    // The stories of the first products, typed; the last story may hold fewer.
    bool make(int products) {
        const int stories = (products + kProductsPerStory - 1) / kProductsPerStory;
        builder.PageSize(600, 800).Pages(stories * kPagesPerStory);
        if (builder.Build().IsNull()) return false;
        for (int story = 0; story < stories; ++story) {
            std::string content;
            for (int product = story * kProductsPerStory; product < products && product < (story + 1) * kProductsPerStory;
                 ++product) {
                content += productText(product);
            }
            std::vector<UIDRef> frames;
            for (int page = story * kPagesPerStory; page < (story + 1) * kPagesPerStory; ++page) {
                for (const double left : {20.0, 310.0}) {
                    frames.push_back(text.TextFrame(page, PMRect(left, 20, left + 270, 780), frames.empty() ? content : ""));
                    if (frames.back().IsNull()) return false;
                }
            }
            if (!text.Thread(frames)) return false;
        }
        document = std::make_unique<dtpDocument>(new inKARNDocumentHelper(builder.GetDocument()));
        return true;
    }

    // Made, then placed by a first update in the edition the catalogue serves.
    bool place(int products, const GeneratedCatalogue& catalogue, std::string& error) {
        if (!make(products)) {
            error = "the document could not be made: " + text.GetLastError();
            return false;
        }
        edition = catalogue.edition();
        return update(true, everything(products), error);
    }

    // One whole update in an abortable command sequence, kept when asked; true when it wrote
    // what was expected, else what it wrote in the error.
    bool update(bool keep, const CatalogueWrites& expected, std::string& error) {
        const std::unique_ptr<dtpKARNCommandSequence> sequence =
            dtpPageFactory::createCommandSequence("Update document", true);
        return runUpdate(sequence.get(), keep, expected, error);
    }

    // The same update with its command sequence handed over, to be undone when the caller
    // lets it go.
    std::unique_ptr<dtpKARNCommandSequence> updateToUndo(const CatalogueWrites& expected, std::string& error,
                                                         bool& ok) {
        std::unique_ptr<dtpKARNCommandSequence> sequence =
            dtpPageFactory::createCommandSequence("Update document", true);
        ok = runUpdate(sequence.get(), false, expected, error);
        return sequence;
    }

private:
    bool runUpdate(dtpKARNCommandSequence* sequence, bool keep, const CatalogueWrites& expected, std::string& error) {
        dtpUpdateOptions options(true, true, true, -1, -1);
        options.fDisplayUpdateCount = false;
        if (!document->update(options)) {
            error = "the update failed";
            return false;
        }
        const CatalogueWrites written = CatalogueWrites::counted();
        if (!(written == expected)) {
            error = "the update wrote " + written.toString() + " for " + expected.toString();
            return false;
        }
        if (keep && sequence != nullptr) sequence->normalEnd();
        return true;
    }
};

}  // namespace benchcatalogue
