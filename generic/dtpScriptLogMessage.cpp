/*
 * Turns one start tag into one log entry: the constructor parses the text, tests the category at
 * its level and writes, keeping the write's outcome for the caller.
 */
#include "generic/dtpScriptLogMessage.h"

#include "generic/dtpKARNStringUtils.h"
#include "generic/dtpLog.h"
#include "generic/dtpXMLElement.h"

dtpScriptLogMessage::dtpScriptLogMessage(const std::wstring& elementText) {
    dtpXMLElement element;
    element.setString(elementText);
    // An ignored element, like a category that is off below, returns with fWritten still true, so
    // neither counts as a failed write.
    if (element.name != getElementName()) return;

    const std::wstring& levelName = element.getAttrValue(L"level");
    const std::string category = dtpKARNStringUtils::toUTF8(element.getAttrValue(L"category"));
    const std::wstring& scriptInfo = element.getAttrValue(L"scriptInfo");
    // Taken by value because a line feed may be added; an empty message becomes a line feed alone.
    std::wstring message = element.getAttrValue(L"message");
    // A message that ends in a blank or a line break is taken as the script ended it.
    if (message.empty() || static_cast<unsigned long>(message.back()) > 32) message += L'\n';

    const dtpLog::LogLevel level = dtpLog::getLogLevel(dtpKARNStringUtils::toUTF8(levelName));
    dtpLog& log = dtpLog::it();
    if (!log.isOn(level, category)) return;
    fWritten = log.log(level, category, scriptInfo.empty() ? std::string("SCRIPT") : dtpKARNStringUtils::toUTF8(scriptInfo),
            dtpKARNStringUtils::toUTF8(message), true);
}

std::wstring dtpScriptLogMessage::getElementName() {
    return L"log";
}
