#pragma once

// Host text frames made into text items through the page factory, with a karn-sim server
// serving the sample catalogue in process and logged in, and the document layer "Prices".

#include "generic/dbInterface/dtpBase64Utils.h"
#include "generic/dbInterface/dtpDBInterface.h"
#include "generic/dbInterface/dtpObjectRetrievalInterface.h"
#include "generic/dtpKARNStringUtils.h"
#include "generic/dtpPageItemText.h"
#include "generic/dtpQueryHolder.h"
#include "generic/dtpUpdateCounts.h"
#include "generic/dtpUserDetail.h"
#include "indesign/logicCode/inKARNLogicUtils.h"
#include "tests/indesign/logicCode/LogicDocumentFixture.h"
#include "tools/karn-sim/Server.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace logictest {

class TextItemServerFixture : public LogicDocumentFixture {
protected:
    TextItemServerFixture() {
        std::string error;
        server = karnsim::Server::start(KARN_SIM_SAMPLE_CATALOGUE, {}, error);
        EXPECT_TRUE(server) << error;
        forgetServer();
        const std::string password = "karn-demo";
        dtpDBInterface::it()->userDetail = std::make_unique<dtpUserDetail>(
            L"editor", dtpBase64Utils::encode(reinterpret_cast<const unsigned char*>(password.data()), password.size()),
            dtpKARNStringUtils::fromUTF8(server->url()), L"", 0, L"", "");
        builder.Layer("Prices").Build();
        dtpUpdateCounts::it()->reset();
    }
    ~TextItemServerFixture() override {
        forgetServer();
        dtpUpdateCounts::it()->reset();
    }

    static void forgetServer() {
        dtpObjectRetrievalInterface::it()->clearPrefetchCache(false);
        dtpDBInterface::it()->userDetail.reset();
        dtpDBInterface::it()->clearCache();
    }
    // The reads the holder collected, fetched in one batch.
    static void prefetch(const dtpQueryHolder& holder) {
        dtpObjectRetrievalInterface::it()->clearPrefetchCache(false);
        dtpObjectRetrievalInterface::it()->prefetchData(holder.getQueryRequests(), true);
    }

    UIDRef frameWith(const std::string& content, const std::string& layer = "",
                     const PMRect& bounds = PMRect(10, 10, 300, 200)) {
        const UIDRef frame = text.TextFrame(0, bounds, content, 1, PMRect(), layer);
        EXPECT_EQ(text.GetLastError(), "");
        return frame;
    }
    static std::unique_ptr<dtpPageItemText> itemOf(const UIDRef& frame) {
        std::unique_ptr<dtpPageItem> item = inKARNLogicUtils::createPageItem(frame);
        auto* textItem = dynamic_cast<dtpPageItemText*>(item.get());
        if (textItem == nullptr) return nullptr;
        item.release();
        return std::unique_ptr<dtpPageItemText>(textItem);
    }
    std::string storyOf(const UIDRef& frame) { return docfixture::StoryText(text.Story(frame)); }

    std::unique_ptr<karnsim::Server> server;
};

// The keys of a value tag of the product in the sample's context and workspace, with the
// placed value when given.
inline std::vector<std::pair<std::string, std::string>> productKeys(const std::string& product,
                                                                    const std::string& attribute,
                                                                    const std::string& placed = "") {
    std::vector<std::pair<std::string, std::string>> keys{
        {"A", attribute}, {"O", product}, {"OT", "Product"}, {"C", "EN"}, {"W", "Main"}};
    if (!placed.empty()) keys.emplace_back("PV", placed);
    return keys;
}

// The same tag written as tag text.
inline std::string productTag(const std::string& product, const std::string& attribute,
                              const std::string& more = "") {
    return "<KARNREF A=\"" + attribute + "\" O=\"" + product + "\" OT=\"Product\" C=\"EN\" W=\"Main\"" + more + "/>";
}

}  // namespace logictest
