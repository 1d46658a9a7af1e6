#pragma once

// What the update tests that keep page dumps as test data share: a served catalogue whose
// values they change, a whole update of the document, and each item's data and place data
// in the dump.

#include "generic/dtpDocument.h"
#include "generic/dtpKARNStringUtils.h"
#include "generic/dtpUpdateCounts.h"
#include "generic/dtpUpdateOptions.h"
#include "indesign/logicCode/inKARNDocumentHelper.h"
#include "tests/indesign/logicCode/LogicDataFixture.h"
#include "tests/indesign/logicCode/SampleServer.h"

#include <gtest/gtest.h>

#include <string>

namespace logictest {

class UpdateDumpFixture : public LogicDataFixture {
protected:
    // Gives the product's unversioned value of the attribute a new text on the server.
    void changeOnServer(const std::string& product, const std::string& attribute, const std::string& value) {
        ASSERT_TRUE(server->state().catalogue.modify([&](karnsim::Catalogue& catalogue) {
            for (karnsim::AttributeValue& each : catalogue.findObject(product)->values) {
                if (each.attribute == attribute && !each.version) each.texts = {value};
            }
        }));
    }

    // Updates the whole document, its counts from zero.
    bool update() {
        dtpUpdateCounts::it()->reset();
        dtpUpdateOptions options(true, true, true, -1, -1);
        options.fDisplayUpdateCount = false;
        dtpDocument document(new inKARNDocumentHelper(builder.GetDocument()));
        return document.update(options);
    }

    // The pages with each frame's text and each item's data and place data.
    std::string pagesWithItemData() const {
        docfixture::DumpOptions options = docfixture::WithFrameText();
        options.boundData = [](const UIDRef& item) {
            const std::string data = dtpKARNStringUtils::toUTF8(pageItemData(item).toString());
            const std::string place = dtpKARNStringUtils::toUTF8(placeData(item).toString());
            return place.empty() ? data : data + " place=" + place;
        };
        return docfixture::DumpDocument(db(), options);
    }

    SampleServer server;
};

}  // namespace logictest
