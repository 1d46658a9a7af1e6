/*
 * Runs the XML actions that need no open document. The element name of the request is looked up in
 * a table, and the function found there gets both the raw text and the parsed element; actions
 * that read the text themselves are reached through a small template adaptor. Text that names no
 * action or is not well formed is answered before the lookup. Replies are plain text or XML. The
 * actions work on the shared log, database interface and performance statistics, so one request
 * can depend on an earlier one, as when log messages are collected after monitoring was started.
 */
#include "generic/functionHandling/dtpXMLActionHandler.h"

#include "generic/dbInterface/dtpDBInterface.h"
#include "generic/dbInterface/dtpPerformance.h"
#include "generic/dtpKARNStringUtils.h"
#include "generic/dtpLog.h"
#include "generic/dtpLogFrontEnds.h"
#include "generic/dtpPasswordMask.h"
#include "generic/dtpScriptLogMessage.h"
#include "generic/dtpXMLElement.h"
#include "generic/functionHandling/dtpXMLActionText.h"
#include "generic/placeHandling/dtpAutoPlaceHandler2.h"

#include <list>
#include <utility>
#include <vector>

DTP_LOG_AS_PART_OF("dtpXMLActionHandler.cpp");

namespace {

const char* const kCategory = "dtpXMLActionHandler";

using Action = std::wstring (*)(const std::wstring& xml, const dtpXMLElement& request);

std::wstring autoPaginate(const std::wstring& xml, const dtpXMLElement&) {
    // There is no document at this level, so the run gets a null one and page index 0.
    dtpAutoPlaceHandler2 run(dtpAutoPlaceHandler2::Params(xml), false, nullptr, 0);
    return run.perform();
}

std::wstring logScriptMessage(const std::wstring& xml, const dtpXMLElement&) {
    const dtpScriptLogMessage message(xml);
    return message.written() ? L"OK" : L"Error: the message could not be written to its log file";
}

// A script sends "*start*" first, then a label of its own to collect what was logged since, which
// also ends the monitoring. "*stop*" ends it without a report.
std::wstring monitorLog(const std::wstring&, const dtpXMLElement& request) {
    const std::wstring& label = request.getAttrValue(L"request");
    dtpLog& log = dtpLog::it();
    if (label == L"*start*") {
        log.startLogMonitoring();
        return L"";
    }
    if (label == L"*stop*") {
        log.stopLogMonitoring(true);
        return L"";
    }

    // Working on a copy keeps the report to what was collected up to here, even if more is logged
    // meanwhile.
    const std::list<dtpLog::LogMessage> messages = log.monitoredMessages;
    dtpXMLElement groups[3];
    groups[0].setElement(L"FailedLogs", true);
    groups[1].setElement(L"WarningLogs", true);
    groups[2].setElement(L"InfoLogs", true);
    for (const dtpLog::LogMessage& message : messages) {
        const int level = static_cast<int>(message.level);
        // The level number is the index into groups, so the order above has to follow the log's
        // levels: 0 failed, 1 warning, 2 info. Anything beyond, such as 3, has no group and is
        // dropped.
        if (level < 0 || level > 2) continue;
        dtpXMLElement entry;
        entry.setElement(L"Log", true);
        // Set directly: an empty message still names its level.
        entry.attributes[dtpLog::getLogLevelWString(message.level)] = message.text;
        groups[level].addChild(entry);
    }
    dtpXMLElement report;
    report.setElement(L"ScriptLogs", true);
    for (const dtpXMLElement& group : groups) {
        if (!group.children.empty()) report.addChild(group);
    }

    // The label comes back in front so that the script can match the reply to its request. With
    // nothing logged, the label "step1" is answered by "step1;" alone.
    std::wstring reply = label + L";";
    if (!report.children.empty()) reply += report.toString(dtpXMLElement::Hierarchy);
    // Stopped before the trace below, which therefore does not end up among the monitored
    // messages.
    log.stopLogMonitoring(true);
    dtpTraceFlow::method(__FILE__, __LINE__, __func__, kCategory, "result(%s)",
                         dtpKARNStringUtils::toUTF8(reply).c_str());
    return reply;
}

std::wstring reportPerformance(const std::wstring&, const dtpXMLElement& request) {
    // Without the attribute the limit in force stays; a plain report does not reset it.
    if (request.hasAttrKey(L"recordLimit")) {
        unsigned long limit = 0;
        request.getAttrValue(L"recordLimit", limit);
        dtpPerformance::setRecordLimit(limit);
    }
    const std::wstring& unit = request.getAttrValue(L"timeUnit");
    // The divisors imply times kept in microseconds: 1500 is reported as 1.5 for "ms" and as
    // 0.0015 for "s". Any other unit, or none, leaves the figures as they are.
    const unsigned long divisor = unit == L"ms" ? 1000 : unit == L"s" ? 1000000 : 1;

    dtpXMLElement statistics;
    statistics.setElement(L"statistics", true);
    for (const auto& [category, byName] : dtpPerformance::getStatistics()) {
        dtpXMLElement categoryElement;
        categoryElement.setElement(L"category", true);
        categoryElement.setAttrValue(L"name", dtpPerformance::toString(category));
        for (const auto& [name, statistic] : byName) {
            dtpXMLElement sub;
            sub.setElement(L"subCategory", true);
            sub.setAttrValue(L"name", name);
            sub.setAttrValue(L"count", statistic.count);
            // Guards against dividing by a zero count. The division is a whole-number one and
            // comes before the unit conversion, so a total of 10 over 4 calls averages 2, or 0.002
            // in "ms".
            const unsigned long average = statistic.count != 0 ? statistic.total / statistic.count : 0;
            if (divisor == 1) {
                sub.setAttrValue(L"min", statistic.minimum);
                sub.setAttrValue(L"max", statistic.maximum);
                sub.setAttrValue(L"avg", average);
            } else {
                // Converted to floating point first, as a whole-number division would turn every
                // time below one unit into 0.
                const double by = static_cast<double>(divisor);
                sub.setAttrValue(L"min", static_cast<double>(statistic.minimum) / by);
                sub.setAttrValue(L"max", static_cast<double>(statistic.maximum) / by);
                sub.setAttrValue(L"avg", static_cast<double>(average) / by);
            }
            categoryElement.addChild(sub);
        }
        statistics.addChild(categoryElement);
    }

    dtpXMLElement reply;
    // The reply repeats the element name of the request and holds the statistics followed by the
    // single records, both in the same unit.
    reply.setElement(request.name, true);
    reply.addChild(statistics);
    reply.addChild(dtpPerformance::getRecords(static_cast<double>(divisor)));
    return reply.toString(dtpXMLElement::Hierarchy);
}

// A failed login is answered with an empty text, not with an error message, so a script has to
// test for "OK".
std::wstring connectToDatabase(const std::wstring&, const dtpXMLElement& request) {
    int proxyPort = 0;
    request.getAttrValue(L"prPN", proxyPort);
    // The passwords stay in their Base64 form: the login holds them so.
    const bool connected = dtpDBInterface::it()->authenticate(
        request.getAttrValue(L"dbIP"), request.getAttrValue(L"user"),
        dtpKARNStringUtils::toUTF8(request.getAttrValue(L"encPass")), request.getAttrValue(L"prIP"), proxyPort,
        request.getAttrValue(L"prUS"), dtpKARNStringUtils::toUTF8(request.getAttrValue(L"encPrPW")));
    return connected ? L"OK" : L"";
}

// Gives a handler that takes only the text the signature the table needs. The handler is a
// template argument, so each one gets its own plain function whose address fits Action.
template <std::wstring (*Operation)(const std::wstring&)>
std::wstring readsItsOwnRequest(const std::wstring& xml, const dtpXMLElement&) {
    return Operation(xml);
}

// The names in the order they are tried; the first two belong to the readers of those
// requests.
const std::vector<std::pair<std::wstring, Action>>& actions() {
    // Built on the first call and kept, so the element names are not fetched while the program's
    // static objects are still being set up.
    static const std::vector<std::pair<std::wstring, Action>> table = {
        {dtpAutoPlaceHandler2::Params::getElementName(), &autoPaginate},
        {dtpScriptLogMessage::getElementName(), &logScriptMessage},
        {L"fetchAndUploadDocument", &readsItsOwnRequest<&dtpXMLActionHandler::xmlAction_fetchAndUploadDocument>},
        {L"uploadPackage", &readsItsOwnRequest<&dtpXMLActionHandler::xmlAction_uploadPackage>},
        {L"downloadFile", &readsItsOwnRequest<&dtpXMLActionHandler::xmlAction_downloadFile>},
        {L"clearPackageDirectory", &readsItsOwnRequest<&dtpXMLActionHandler::xmlAction_clearPackageDirectory>},
        {L"logMonitoring", &monitorLog},
        {L"uploadFolio", &readsItsOwnRequest<&dtpXMLActionHandler::xmlAction_uploadFolio>},
        {L"performance", &reportPerformance},
        {L"connectToDatabase", &connectToDatabase},
        {L"setLogConfig", &readsItsOwnRequest<&dtpXMLActionHandler::xmlAction_setLogConfig>},
        {L"getLogConfig", &readsItsOwnRequest<&dtpXMLActionHandler::xmlAction_getLogConfig>},
        {L"uploadLogFile", &readsItsOwnRequest<&dtpXMLActionHandler::xmlAction_uploadLogFile>},
        {L"getLogFileNames", &readsItsOwnRequest<&dtpXMLActionHandler::xmlAction_getLogFileNames>},
    };
    return table;
}

}  // namespace

std::wstring intToString(int number) { return std::to_wstring(number); }

std::wstring dtpXMLActionHandler::perform(const std::wstring& xml) {
    // Masking reads the whole text three times over: only for a trace that is written.
    if (dtpLog::it().isOn(dtpLog::Debug, kCategory)) {
        dtpTraceFlow::method(__FILE__, __LINE__, __func__, kCategory, "global perform action\n %ls\n",
                             dtpPasswordMask::masked(xml).c_str());
    }
    dtpXMLElement request;
    request.setString(xml);
    // A text without a start tag names no action; one that names an action is read whole, or
    // answered with the reason it cannot be.
    if (request.name.empty()) return L"Action not mapped";
    // Checked before the lookup so that no action starts on a text that is broken further down,
    // after a readable start tag.
    const std::string malformed = dtpXMLActionText::malformedReason(xml);
    if (!malformed.empty()) {
        dtpReportError::method(__FILE__, __LINE__, __func__, "The XML action %ls is not well-formed XML: %s",
                               request.name.c_str(), malformed.c_str());
        return L"Malformed XML: " + dtpKARNStringUtils::fromUTF8(malformed);
    }
    // The lookup runs inside the timed call, so an unknown name is timed as well. The return type
    // is spelled out because the two returns, a string and a literal, would otherwise give
    // different types.
    return runTimed(request.name, [&]() -> std::wstring {
        for (const auto& [name, action] : actions()) {
            if (name == request.name) return action(xml, request);
        }
        return L"Action not mapped";
    });
}
