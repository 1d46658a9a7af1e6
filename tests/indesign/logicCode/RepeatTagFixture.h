#pragma once

// A host story with the frame's own tag factory over the real text adapter, and a karn-sim
// server serving the sample catalogue, logged in to without the login call: for the tags
// that read object lists and values while they rewrite a story.

#include "generic/dbInterface/dtpBase64Utils.h"
#include "generic/dbInterface/dtpDBInterface.h"
#include "generic/dbInterface/dtpObjectRetrievalInterface.h"
#include "generic/dtpKARNStringUtils.h"
#include "generic/dtpKARNTextIterator.h"
#include "generic/dtpPageItemText.h"
#include "generic/dtpRef.h"
#include "generic/dtpUpdateCounts.h"
#include "generic/dtpUserDetail.h"
#include "host/db/HostObjectUtils.h"
#include "host/doc/DocQuery.h"
#include "host/text/IAttributeStrand.h"
#include "host/text/IStyleInfo.h"
#include "host/text/ITextModel.h"
#include "generic/dtpKARNPageItemDataHolder.h"
#include "indesign/logicCode/inKARNPageItemHelper.h"
#include "indesign/logicCode/inKARNPageItemTextHelper.h"
#include "tests/indesign/logicCode/LogicDocumentFixture.h"
#include "tests/indesign/logicCode/StoryElements.h"
#include "tools/karn-sim/Server.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace repeattest {

// The frame of a host story, its tags made by the frame's own factory.
class HostFrame : public dtpPageItemText {
public:
    explicit HostFrame(const UIDRef& frame)
        : dtpPageItemText(std::make_unique<inKARNPageItemHelper>(frame),
                          std::make_unique<inKARNPageItemTextHelper>(frame)) {}

    // An iterator standing on the first tag of the story, or none.
    std::unique_ptr<dtpKARNTextIterator> onFirstTag() const {
        std::unique_ptr<dtpKARNTextIterator> iterator = createTextIterator();
        if (!iterator || iterator->next() == dtpKARNTextIterator::NothingFound) return nullptr;
        return iterator;
    }
    // The first tag of the story made and processed as the apply walk does.
    std::unique_ptr<dtpRef> processFirstTag() {
        std::unique_ptr<dtpKARNTextIterator> iterator = onFirstTag();
        if (!iterator) return nullptr;
        bool leftOut = false;
        std::unique_ptr<dtpRef> tag = getRefHandler(iterator, leftOut, nullptr);
        if (tag) tag->process(iterator, this, false);
        return tag;
    }
};

class RepeatTagFixture : public logictest::LogicDocumentFixture {
protected:
    RepeatTagFixture() {
        builder.Build();
        forgetServer();
        dtpUpdateCounts::it()->reset();
        std::string error;
        server = karnsim::Server::start(KARN_SIM_SAMPLE_CATALOGUE, {}, error);
        EXPECT_TRUE(server) << error;
        if (!server) return;
        const std::string password = "karn-demo";
        dtpDBInterface::it()->userDetail = std::make_unique<dtpUserDetail>(
            L"editor", dtpBase64Utils::encode(reinterpret_cast<const unsigned char*>(password.data()), password.size()),
            dtpKARNStringUtils::fromUTF8(server->url()), L"", 0, L"", "");
    }
    ~RepeatTagFixture() override {
        forgetServer();
        dtpUpdateCounts::it()->reset();
    }

    static void forgetServer() {
        dtpDBInterface::it()->userDetail.reset();
        dtpDBInterface::it()->clearCache();
        dtpObjectRetrievalInterface::it()->clearPrefetchCache(false);
    }

    // A frame of the text, bound to the products of the footwear range: its tags are not
    // re-addressed as those of a template section.
    UIDRef frameWith(const std::string& content) {
        const UIDRef frame = text.TextFrame(0, PMRect(10, 10, 400, 700), content);
        EXPECT_EQ(text.GetLastError(), "");
        dtpKARNPageItemDataHolder data;
        data.object = dtpKARNObjectRef(L"CL-FOOT", L"Classification");
        data.attribID = dtpAttribID::Factory::createChildrenSource(L"Products");
        inKARNPageItemHelper(frame).setKARNPageItemData(data);
        return frame;
    }
    std::string storyOf(const UIDRef& frame) { return docfixture::StoryText(text.Story(frame)); }
    std::string elementsOf(const UIDRef& frame) { return logictest::elementsOf(text.Story(frame)); }

    // The name of the paragraph style at the story index.
    std::string paragraphStyleAt(const UIDRef& frame, TextIndex index) {
        InterfacePtr<ITextModel> model = Query<ITextModel>(text.Story(frame));
        InterfacePtr<IAttributeStrand> strand(model->QueryStrand(kParaAttrStrandBoss));
        InterfacePtr<IStyleInfo> info(UIDRef(db(), strand->GetStyleUID(index)), IID_ISTYLEINFO);
        return info ? info->GetName().GetUTF8String() : std::string();
    }

    static int count(dtpUpdateCounts::UpdateType type) { return dtpUpdateCounts::it()->getCount(type); }

    std::unique_ptr<karnsim::Server> server;
};

}  // namespace repeattest
