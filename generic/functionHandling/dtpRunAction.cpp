#include "generic/functionHandling/dtpRunAction.h"

#include "generic/dbInterface/dtpDBInterface.h"
#include "generic/dbInterface/dtpObjectDetail.h"
#include "generic/dbInterface/dtpObjectDetailRequest.h"
#include "generic/dbInterface/dtpObjectRetrievalInterface.h"
#include "generic/dbInterface/dtpVersionInterface.h"
#include "generic/dtpDocument.h"
#include "generic/dtpDocumentHelper.h"
#include "generic/dtpKARNStringUtils.h"
#include "generic/dtpLog.h"
#include "generic/dtpLogFrontEnds.h"
#include "generic/dtpPageFactory.h"
#include "generic/dtpPlaceData.h"
#include "generic/dtpXMLElement.h"
#include "generic/functionHandling/dtpXMLActionHandler.h"
#include "generic/placeHandling/dtpFlatPlanHandler.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <limits>
#include <optional>

namespace {

constexpr int kCreateDocFromPlanAction = 0;
constexpr int kPlaceAction = 1;
// Stands for an instruction the action file did not deliver.
constexpr int kUnread = std::numeric_limits<int>::min();

std::string fileNumber(unsigned long number) {
    char text[32];
    std::snprintf(text, sizeof text, "%05lu", number);
    return text;
}

// The four lines of a plan's parameters, each ended by a line feed and shorter than 1024
// bytes; none when the text is not made so.
std::optional<std::array<std::wstring, 4>> planParameterLines(const std::string& text) {
    std::array<std::wstring, 4> lines;
    std::size_t start = 0;
    for (std::wstring& line : lines) {
        const std::size_t end = text.find('\n', start);
        if (end == std::string::npos || end - start >= 1024) return std::nullopt;
        line = dtpKARNStringUtils::fromUTF8(text.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

// A recorded place names at least one object and, when it names versions, no empty one: a
// request for an empty object would only bring a transport fault back.
bool isReplayablePlace(const dtpXMLElement& element, const dtpPlaceData& placeData) {
    if (element.name != L"placedata" || placeData.items.empty()) return false;
    for (const dtpPlaceData::VectorData& item : placeData.items)
        if (item.objectRef.empty()) return false;
    for (const std::wstring& version : placeData.versionObjectIDs)
        if (version.empty()) return false;
    return true;
}

void logInvalidParameters(const char* function, const std::string& parameterFileName) {
    dtpLogMessage::error(__FILE__, __LINE__, function, "Invalid action parameters %s", parameterFileName.c_str());
}

}  // namespace

bool dtpRunAction::runActionFile(const std::string& actionFileName, unsigned long number,
                                 std::unique_ptr<dtpDocument>& document) {
    dtpLog& log = dtpLog::it();
    int instruction = kUnread;
    log.readActionInstruction(actionFileName, instruction);
    if (instruction == kUnread) {
        dtpLogMessage::error(__FILE__, __LINE__, __func__, "No action read from %s: action %05lu skipped",
                             actionFileName.c_str(), number);
        return true;
    }
    const std::string parameterFileName = fileNumber(number) + "_ActionParameters.txt";
    // The replies the action's requests now read are those recorded after it.
    log.responseCounter = static_cast<std::int64_t>(number);
    switch (instruction) {
        case kCreateDocFromPlanAction: runCreateDocFromPlan(parameterFileName); break;
        case kPlaceAction: runPlace(parameterFileName, document); break;
        default:
            dtpLogMessage::warning(__FILE__, __LINE__, __func__, "Unknown action %d in %s skipped", instruction,
                                   actionFileName.c_str());
            break;
    }
    return true;
}

void dtpRunAction::runCreateDocFromPlan(const std::string& parameterFileName) {
    std::string parameters;
    dtpLog::it().readActionParameters(parameterFileName, parameters);
    const std::optional<std::array<std::wstring, 4>> lines = planParameterLines(parameters);
    if (!lines || std::any_of(lines->begin(), lines->end(), [](const std::wstring& line) { return line.empty(); })) {
        logInvalidParameters(__func__, parameterFileName);
        return;
    }
    const dtpContextID context((*lines)[0]);
    const dtpWorkspaceID workspace((*lines)[1]);
    const dtpObjectDetailRequest request(workspace, context, dtpKARNObjectRef((*lines)[2], (*lines)[3]), context, L"",
                                         L"");
    const dtpObjectDetail plan = dtpObjectRetrievalInterface::it()->getObjectDetail(request, true);
    // While playing back the creation is not recorded again; whether it worked is the plan
    // handler's to report. The document stays open in the host.
    const std::unique_ptr<dtpDocumentHelper> created(
        dtpFlatPlanHandler::createDocFromPlan(plan, request.context, request.workspace, L".indd"));
}

void dtpRunAction::runPlace(const std::string& parameterFileName, std::unique_ptr<dtpDocument>& document) {
    dtpLog& log = dtpLog::it();
    const unsigned long number = static_cast<unsigned long>(log.responseCounter);
    const std::wstring recordedDocument =
        dtpKARNStringUtils::fromUTF8(log.playBackFolder + fileNumber(number) + "_Document.indd");

    std::string parameters;
    log.readActionParameters(parameterFileName, parameters);
    dtpXMLElement element;
    element.parseHierarchy(dtpKARNStringUtils::fromUTF8(parameters));
    dtpPlaceData placeData(element);
    if (!isReplayablePlace(element, placeData)) {
        logInvalidParameters(__func__, parameterFileName);
        return;
    }
    // As the recording did before the place: the requests go out, not to the caches.
    dtpDBInterface::it()->notify();
    if (!placeData.versionObjectIDs.empty())
        placeData.setVersionDetail(dtpVersionInterface::it()->getVersionDetail(placeData.versionObjectIDs.front()));

    if (log.openRecordedDocument) {
        // The document opened stays open in the host when the playback lets it go.
        document = dtpPageFactory::openDocument(recordedDocument, false);
        log.openRecordedDocument = false;
    }
    if (!document) {
        dtpLogMessage::error(__FILE__, __LINE__, __func__, "No document to place into for action %05lu", number);
        return;
    }
    dtpXMLActionHandler::performPlace(*document, placeData, L"");
}
