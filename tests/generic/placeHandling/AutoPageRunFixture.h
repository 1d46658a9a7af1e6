#pragma once

// karn-sim serving the sample catalogue with a publication template of its own for PUB-2024
// (TPL-PUB-BUILT: facing three-column pages of 600 x 800, margins 36, gutters 12) and an actual
// document of SEC-FOOT (DOC-FOOT-BUILT: the section's ten products flowed through four such
// pages as a previous run leaves them, P-1003 running from page 2 onto page 3), and an
// auto-pagination handler whose members are open to the test.

#include "generic/dtpDocument.h"
#include "generic/dtpDocumentHelper.h"
#include "generic/dtpKARNDocDataHolder.h"
#include "generic/dtpKARNPageItemDataHolder.h"
#include "generic/dtpKARNPlaceDataHolder.h"
#include "generic/dtpKARNUtils.h"
#include "generic/dtpLog.h"
#include "generic/dtpPageFactory.h"
#include "generic/dtpPageItem.h"
#include "generic/dtpPageItemFilter.h"
#include "generic/dtpPageItemIterator.h"
#include "generic/placeHandling/dtpAutoPlaceHandler2.h"
#include "host/doc/LayoutHelper.h"
#include "host/export/ExportClasses.h"
#include "indesign/logicCode/inKARNDocumentHelper.h"
#include "indesign/logicCode/inKARNLogicUtils.h"
#include "tests/indesign/logicCode/LogicDataFixture.h"
#include "tests/indesign/logicCode/SampleServerSession.h"
#include "tools/karn-sim/Server.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace autopagetest {

namespace fs = std::filesystem;

// The handler with its state open to the test.
class ProbeHandler : public dtpAutoPlaceHandler2 {
public:
    using dtpAutoPlaceHandler2::dtpAutoPlaceHandler2;
    using dtpAutoPlaceHandler2::fActualDoc;
    using dtpAutoPlaceHandler2::fAddToAutopage;
    using dtpAutoPlaceHandler2::fCurrentSectionData;
    using dtpAutoPlaceHandler2::fDestDoc;
    using dtpAutoPlaceHandler2::fLayerMapping;
    using dtpAutoPlaceHandler2::fMountRecord;
    using dtpAutoPlaceHandler2::fNthInColumn;
    using dtpAutoPlaceHandler2::fNthOnPage;
    using dtpAutoPlaceHandler2::fOwnDoc;
    using dtpAutoPlaceHandler2::fPageIndex;
    using dtpAutoPlaceHandler2::fPageNumber;
    using dtpAutoPlaceHandler2::fParams;
    using dtpAutoPlaceHandler2::fPlaceData;
    using dtpAutoPlaceHandler2::fPreviousMountGap;
    using dtpAutoPlaceHandler2::fPubTemplate;
    using dtpAutoPlaceHandler2::fSaveDocPositions;
    using dtpAutoPlaceHandler2::fSectionsByPage;
    using dtpAutoPlaceHandler2::fSectionTypeID;
    using dtpAutoPlaceHandler2::fVersionDetail;
    using dtpAutoPlaceHandler2::fVersions;
};

// One frame of a product as a mount leaves it, in page coordinates.
struct MountedFrame {
    int32_t page = 0;
    double left = 0;
    double top = 0;
    double right = 0;
    double bottom = 0;
    std::wstring product;
    int nth = 0;
};

class AutoPageRunFixture : public logictest::LogicDataFixture {
protected:
    static constexpr double kMargin = 36;
    static constexpr double kGutter = 12;
    static constexpr double kColumnWidth = (600 - 2 * kMargin - 2 * kGutter) / 3;
    static constexpr double kColumnBottom = 800 - kMargin;

    AutoPageRunFixture() {
        RegisterExportClasses(session->GetObjectModel());
        // The user's documents folder, where the working copies and the saved ranges go.
        fs::create_directories(documentsFolder());
        builder.PageSize(600, 800).Facing().Margins(kMargin, kMargin, kMargin, kMargin).Columns(3, kGutter);
        builder.Layer("Text").Layer("Images");
        modify([](karnsim::Catalogue& c) { c.configValues.push_back({"DTP_JPEG_DPI_", "72"}); });
        serveDocument("TPL-PUB-BUILT", "TPL-PUB-BUILT.indd", buildPages(2), dtpKARNDocDataHolder::PUBLICATION_TEMPLATE);
        // The publication has this template alone, whatever the sample gives it.
        modify([](karnsim::Catalogue& c) {
            std::vector<karnsim::AssetLink>& assets = c.findObject("PUB-2024")->assets;
            std::erase_if(assets, [](const karnsim::AssetLink& asset) {
                return asset.referenceType == "varel.publicationMasterDocument";
            });
            assets.push_back({"varel.publicationMasterDocument", "TPL-PUB-BUILT", "", {}});
        });
        serveDocument("DOC-FOOT-BUILT", "DOC-FOOT-BUILT.indd", buildActualDocument(),
                      dtpKARNDocDataHolder::DOCUMENT_AND_PAGE_DATA);
    }

    static fs::path documentsFolder() { return dtpKARNStringUtils::toUTF8(dtpKARNUtils::getDocumentsFolder()); }
    static double columnLeft(int column) { return kMargin + column * (kColumnWidth + kGutter); }

    // Facing three-column pages with the layers of the base edition, in front.
    UIDRef buildPages(int32_t pages) {
        const UIDRef document = builder.Pages(pages).Build();
        EXPECT_FALSE(document.IsNull()) << builder.GetLastError();
        return document;
    }

    // SEC-FOOT's products flowed down the columns with gaps of 12, each split where a column
    // ends: P-1001 800 high, P-1002 1372, P-1003 2200, the others 500.
    UIDRef buildActualDocument() {
        const UIDRef document = buildPages(4);
        frames.clear();
        const double heights[] = {800, 1372, 2200, 500, 500, 500, 500, 500, 500, 500};
        int32_t page = 0;
        int column = 0;
        double y = kMargin;
        for (int nth = 0; nth < 10; ++nth) {
            const std::wstring product = L"P-10" + std::wstring(nth == 9 ? L"10" : L"0" + std::to_wstring(nth + 1));
            double remaining = heights[nth];
            while (remaining > 0) {
                const double part = std::min(remaining, kColumnBottom - y);
                frames.push_back({page, columnLeft(column), y, columnLeft(column) + kColumnWidth, y + part, product, nth});
                remaining -= part;
                y += part + kGutter;
                if (remaining > 0 || y >= kColumnBottom) {
                    y = kMargin;
                    if (++column == 3) {
                        column = 0;
                        ++page;
                    }
                }
            }
        }
        for (const MountedFrame& f : frames) {
            const UIDRef item = builder.Rectangle(f.page, PMRect(f.left, f.top, f.right, f.bottom), "Text");
            mark(item, f.product, f.nth, f.product == L"P-1003" ? std::set<std::wstring>{L"V-BASE", L"V-UK"}
                                                                 : std::set<std::wstring>{L"V-BASE"});
        }
        return document;
    }

    // Bound to the product for the versions and recorded as its mount in SEC-FOOT.
    void mark(const UIDRef& item, const std::wstring& product, int nth, const std::set<std::wstring>& versions) {
        dtpKARNPageItemDataHolder data;
        data.object = dtpKARNObjectRef(product, L"Product");
        data.versionSet = versions;
        EXPECT_EQ(setPageItemData(data, UIDList(item)), kSuccess);
        dtpPlaceData placed;
        placed.appendItem(data.object);
        placed.setSectionInfo(dtpKARNObjectRef::Factory::createPublicationSection(L"SEC-FOOT"),
                              static_cast<unsigned long>(nth));
        placed.autopageMountObject = data.object;
        const std::unique_ptr<dtpPageItem> made = inKARNLogicUtils::createPageItem(item);
        inKARNDocumentHelper(builder.GetDocument()).markPlacedItems(placed, {made.get()}, {});
    }

    // Saves the document with the data level and the server object in its data, closes it and
    // serves the file as that object.
    void serveDocument(const std::string& id, const std::string& name, const UIDRef& document,
                       dtpKARNDocDataHolder::DataChoice level) {
        dtpKARNDocDataHolder data;
        data.dataLevel = level;
        data.object = dtpKARNObjectRef(dtpKARNStringUtils::fromUTF8(id), L"DTPDocument");
        EXPECT_EQ(setDocData(data, UIDList(document)), kSuccess);
        const fs::path file = home / "served" / name;
        fs::create_directories(file.parent_path());
        EXPECT_EQ(LayoutHelper::SaveDocumentAs(document, IDFile(file.string())), kSuccess);
        EXPECT_EQ(LayoutHelper::CloseDocument(document), kSuccess);
        const std::string bytes = logictest::readFile(file);
        modify([&](karnsim::Catalogue& c) {
            karnsim::CatalogueObject object;
            object.id = id;
            object.type = "DTPDocument";
            object.name = name;
            object.file = name;
            object.content.assign(bytes.begin(), bytes.end());
            EXPECT_TRUE(c.addObject(object));
        });
    }

    void modify(const std::function<void(karnsim::Catalogue&)>& change) {
        ASSERT_TRUE(server.server->state().catalogue.modify(change));
    }
    std::vector<karnsim::CapturedRequest> sent(const std::string& operation) const {
        return server.server->requests().forOperation(operation);
    }

    static dtpAutoPlaceHandler2::Params params(const std::string& text) {
        return dtpAutoPlaceHandler2::Params(dtpKARNStringUtils::fromUTF8(text));
    }
    // The run on DOC-FOOT-BUILT in the base edition, with further attributes and children.
    static dtpAutoPlaceHandler2::Params actualRun(const std::string& attributes = "",
                                                  const std::string& children = "") {
        return params("<autopage2 V=\"V-BASE\" actualDocID=\"DOC-FOOT-BUILT\"" + attributes + ">" + children +
                      "</autopage2>");
    }
    // The login to karn-sim as the editor, then the product's unmount from SEC-FOOT.
    std::string unmount(const std::string& product) const {
        return "<setup dbIP=\"" + server.server->url() + "\" user=\"editor\" pass=\"karn-demo\"/>"
               "<unmount sectionID=\"SEC-FOOT\" object=\"" + product + "\" objectType=\"Product\"/>";
    }

    // The log initialised with the auto-pagination traces in a file and the dynamic settings.
    void initialiseLog(const std::string& settings) {
        logictest::writeFile(optionsFile(), "<dtpLogOptions>\n\t<dtpLogFile file=\"" + traceFile().string() +
                                                "\" targetName=\"t\" maxsize=\"10M\" skipHeader=\"1\" />\n"
                                                "\t<dtpLogRule category=\"dtpAutopage\" level=\"debug\" target=\"t\" />\n" +
                                                settings + "</dtpLogOptions>\n");
        fs::create_directories(traceFile().parent_path());
        dtpLog::it().initialise();
    }
    static fs::path traceFile() { return processFolder() / "logs" / "trace.log"; }
    void suppressWriteBack() { initialiseLog("\t<dtpDynamicConfig name=\"dtpAutopage:writeback\" value=\"1\" />\n"); }

    // The products of the items of the document that carry a place record, per page index.
    static std::map<int, std::vector<std::wstring>> mountedProducts(dtpDocument& document) {
        std::map<int, std::vector<std::wstring>> products;
        const dtpPageItemFilter filter = dtpPageItemFilter::withFlags(true, true, true, false, false, false, true,
                                                                      false, false, false);
        const std::unique_ptr<dtpPageItemIterator> items = dtpPageFactory::createPageItemIterator(filter, &document);
        if (!items) return products;
        while (items->hasNext()) {
            const std::unique_ptr<dtpPageItem> item = items->get();
            if (!item) continue;
            const dtpKARNPlaceDataHolder record = item->getPlaceDataHolder();
            if (!record.sectionID.empty()) products[items->getPageIndex()].push_back(record.mountObject.objectID);
        }
        return products;
    }

    // The column rectangles of the page, as the document's adapter gives them.
    static dtpSpaceUsageModel::PageInfo pageInfo(dtpDocument& document, int pageIndex) {
        dtpSpaceUsageModel::PageInfo info;
        EXPECT_TRUE(document.getDocumentHelper()->getPageInfo(info, pageIndex));
        return info;
    }

    std::vector<MountedFrame> frames;
    logictest::SampleServerSession server;
};

}  // namespace autopagetest
