/*
 * Runs a script action while a performance item named after its element is alive, and returns the
 * action's text.
 */
#include "generic/functionHandling/dtpXMLActionHandler.h"

#include "generic/dbInterface/dtpPerformance.h"

std::wstring dtpXMLActionHandler::runTimed(const std::wstring& elementName,
                                           const std::function<std::wstring()>& action) {
    const dtpPerformance::Item timing(dtpPerformance::ScriptAction, elementName, std::wstring());
    return action();
}
