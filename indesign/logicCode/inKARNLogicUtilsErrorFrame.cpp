#include "indesign/logicCode/inKARNLogicUtils.h"

#include "generic/dtpDocument.h"
#include "generic/dtpLog.h"
#include "generic/dtpPageFactory.h"
#include "generic/dtpPageItemTextNew.h"
#include "generic/dtpSpaceUsageModel.h"
#include "indesign/logicCode/inKARNDocumentHelper.h"

#include <iterator>
#include <list>
#include <mutex>
#include <set>

namespace {

constexpr const wchar_t* kDefaultLayerName = L"Layer 1";

}  // namespace

std::size_t inKARNLogicUtils::monitoredMark() {
    std::lock_guard<std::recursive_mutex> lock(dtpLog::logMutex());
    return dtpLog::it().monitoredMessages.size();
}

void inKARNLogicUtils::createErrorFrame(const UIDRef& document, std::size_t since) {
    std::unique_ptr<dtpPageItemTextNew> frame = dtpPageFactory::createTextPageItem();
    dtpDocument errorDocument(new inKARNDocumentHelper(document));
    dtpDocumentHelper* helper = errorDocument.getDocumentHelper();

    dtpSpaceUsageModel::PageInfo page;
    // Without a first page there is no place for the frame that anyone would look at.
    if (!helper->getPageInfo(page, 0)) return;
    frame->setLocation(dtpLocation{page.margin.left, page.margin.top}, page.margin.right, page.margin.bottom);
    frame->setDocument(errorDocument);
    const std::set<std::wstring> layers = helper->getLayers(false);
    frame->setLayer(layers.empty() ? std::wstring(kDefaultLayerName) : *layers.begin(), true);
    if (!frame->create()) return;
    dtpPageItemTextHelper* text = frame->getPageItemTextHelper();
    if (text == nullptr) return;

    std::list<dtpLog::LogMessage> messages;
    {
        std::lock_guard<std::recursive_mutex> lock(dtpLog::logMutex());
        messages = dtpLog::it().monitoredMessages;
    }
    // What was collected before the operation began is another operation's (another document's).
    // A collection begun anew since holds this operation's alone.
    if (since <= messages.size()) messages.erase(messages.begin(), std::next(messages.begin(), static_cast<long>(since)));
    // Newest first, each inserted at the start: every distinct text ends up once, where it
    // was last logged.
    std::set<std::wstring> shown;
    for (auto message = messages.rbegin(); message != messages.rend(); ++message) {
        if (message->level != dtpLog::Error) continue;
        const std::wstring line = message->text + L"\r\n";
        if (!shown.insert(line).second) continue;
        text->insertText(line, 0, true);
    }
}
