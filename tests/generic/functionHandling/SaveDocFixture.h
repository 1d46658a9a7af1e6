#pragma once

// A stand-in document with the layers "Text", "Prices EUR" and "Prices GBP" (pages 400 x 300
// points), saved to a file of the home folder, the document model over it, frames bound to
// server objects on layers with versions and place records, and karn-sim serving the sample
// catalogue, logged in to.

#include "generic/dtpDocument.h"
#include "generic/dtpDocumentHelper.h"
#include "generic/dtpKARNDocDataHolder.h"
#include "generic/dtpKARNPageItemDataHolder.h"
#include "generic/dtpKARNPlaceDataHolder.h"
#include "generic/functionHandling/dtpSaveDocToDBHandler.h"
#include "host/doc/LayoutHelper.h"
#include "host/export/ExportClasses.h"
#include "host/export/testsupport/DecodedJPEG.h"
#include "indesign/logicCode/inKARNDocumentHelper.h"
#include "indesign/logicCode/inKARNPageItemHelper.h"
#include "indesign/logicCode/inKARNLogicUtils.h"
#include "generic/dtpPlaceData.h"
#include "tests/indesign/logicCode/LogicDataFixture.h"
#include "tests/indesign/logicCode/SampleServerSession.h"
#include "tools/karn-sim/Server.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace savetest {

namespace fs = std::filesystem;

inline dtpKARNObjectRef product(const std::wstring& id) { return dtpKARNObjectRef(id, L"Product"); }
inline dtpKARNObjectRef section(const std::wstring& id) {
    return dtpKARNObjectRef::Factory::createPublicationSection(id);
}

class SaveDocFixture : public logictest::LogicDataFixture {
protected:
    SaveDocFixture() {
        RegisterExportClasses(session->GetObjectModel());
        builder.PageSize(400, 300).Layer("Text").Layer("Prices EUR").Layer("Prices GBP");
        modify([](karnsim::Catalogue& c) { c.configValues.push_back({"DTP_JPEG_DPI_", "72"}); });
    }

    // Builds the document with the pages and saves it under the name; the document model is
    // made over it.
    void build(int32_t pages = 1, const std::string& name = "Spread.indd") {
        document = builder.Pages(pages).Build();
        ASSERT_FALSE(document.IsNull()) << builder.GetLastError();
        saveAs(name);
        doc = std::make_unique<dtpDocument>(new inKARNDocumentHelper(document));
        session->GetUserInteraction().ClearRecords();
    }
    fs::path saveAs(const std::string& name) {
        file = home / name;
        EXPECT_EQ(LayoutHelper::SaveDocumentAs(document, IDFile(file.string())), kSuccess);
        return file;
    }
    dtpDocumentHelper& helper() const { return *doc->getDocumentHelper(); }

    // A frame on the page (index from 0) and layer showing the object, placed for the versions
    // (a master version alone when given), recorded as placed in the section at the index and
    // from the plan.
    struct Frame {
        int32_t page = 0;
        double left = 20;
        double top = 20;
        std::string layer = "Text";
        std::wstring object = L"P-1001";
        std::set<std::wstring> versions;
        std::wstring master;
        std::wstring sectionID;
        int64_t indexInSection = 0;
        std::wstring plan;
    };
    UIDRef frame(const Frame& f) {
        const UIDRef made = builder.Rectangle(f.page, PMRect(f.left, f.top, f.left + 60, f.top + 40), f.layer);
        EXPECT_FALSE(made.IsNull()) << builder.GetLastError();
        dtpKARNPageItemDataHolder data;
        data.object = product(f.object);
        data.versionSet = f.versions;
        data.masterVersionObjectID = f.master;
        EXPECT_EQ(setPageItemData(data, listOf({made})), kSuccess);
        if (!f.sectionID.empty() || !f.plan.empty()) {
            dtpPlaceData placed;
            placed.appendItem(product(f.object));
            placed.plannedPage = dtpKARNObjectRef::Factory::createPlannedPageObjectRef(f.plan);
            placed.setSectionInfo(dtpKARNObjectRef::Factory::createPublicationSection(f.sectionID),
                                  static_cast<unsigned long>(f.indexInSection));
            const std::unique_ptr<dtpPageItem> item = inKARNLogicUtils::createPageItem(made);
            inKARNDocumentHelper(document).markPlacedItems(placed, {item.get()}, {});
            const dtpKARNPlaceDataHolder record = inKARNPageItemHelper(made).getPlaceDataHolder();
            EXPECT_EQ(record.plannedPageID, f.plan);
            EXPECT_EQ(record.sectionID, f.sectionID);
            EXPECT_EQ(record.sectionIndex, f.indexInSection);
        }
        return made;
    }

    // One save with the handler made from the arguments.
    bool save(dtpKARNDocDataHolder::DataChoice choice, const dtpKARNObjectRef& target = section(L"SEC-FOOT"),
              bool adopt = false, dtpSaveDocToDBHandler::SaveDocToDBCheck check = dtpSaveDocToDBHandler::NoCheck,
              bool structure = false, std::wstring* error = nullptr, const std::wstring& beforePage = L"") {
        const dtpContextID context(L"EN");
        dtpSaveDocToDBHandler handler(*doc, choice, target, context, adopt, check, structure);
        return handler.performSave(beforePage, {}, error);
    }

    std::vector<karnsim::CapturedRequest> sent(const std::string& operation) const {
        return server.server->requests().forOperation(operation);
    }
    std::size_t uploads() const { return server.server->requests().forPath("/IntegrationAPI/documentupload").size(); }
    std::size_t serverCalls() const { return server.server->requests().all().size(); }
    // A copy of the catalogue object; an object with an empty id when there is none.
    karnsim::CatalogueObject stored(const std::string& id) const {
        return server.server->state().catalogue.read([&](const karnsim::Catalogue& catalogue) {
            const karnsim::CatalogueObject* object = catalogue.findObject(id);
            return object != nullptr ? *object : karnsim::CatalogueObject();
        });
    }
    void modify(const std::function<void(karnsim::Catalogue&)>& change) {
        ASSERT_TRUE(server.server->state().catalogue.modify(change));
    }
    std::vector<std::string> alertTexts() const {
        std::vector<std::string> out;
        for (const AlertRecord& alert : alerts()) out.push_back(alert.message);
        return out;
    }
    // The value of the first attribute of the page with the identifier.
    static std::string attributeOf(const karnsim::DocumentPage& page, const std::string& id) {
        for (const karnsim::AttributeWrite& write : page.attributes) {
            if (write.attribID == id && !write.values.empty()) return write.values.front();
        }
        return "<none>";
    }
    static std::vector<std::string> placedIn(const karnsim::DocumentPage& page) {
        std::vector<std::string> out;
        for (const karnsim::PlacedItem& placed : page.placedItems) {
            std::string text = placed.item ? placed.item->id : "?";
            for (const karnsim::AutopageSection& s : placed.autopageSections)
                text += " (" + s.sectionID + ", " + std::to_string(s.nthInSection) + ")";
            out.push_back(text);
        }
        return out;
    }
    // Whether the image shows a dark outline near the point (page points at zoom 200, 72 dpi).
    static bool darkNear(const exportfixture::DecodedJPEG& image, double x, double y) {
        int32_t darkest = 255;
        for (int32_t dy = -3; dy <= 3; ++dy)
            for (int32_t dx = -3; dx <= 3; ++dx) {
                const int32_t grey = image.GreyAt(static_cast<int32_t>(x * 2) + dx, static_cast<int32_t>(y * 2) + dy);
                if (grey >= 0) darkest = std::min(darkest, grey);
            }
        return darkest < 96;
    }

    logictest::SampleServerSession server;
    UIDRef document;
    fs::path file;
    std::unique_ptr<dtpDocument> doc;
};

}  // namespace savetest
