#pragma once

// The logic plug-in over a stand-in host with the document models and the scripting engine
// registered before the plug-in, a document builder, handler scripts written into the
// "scripts" working folder, and what the scripts reported: a handler script reports by
// ending with an error, which the host shows as an error alert ("Error: " and the text).

#include "generic/dbInterface/dtpPerformance.h"
#include "generic/dtpKARNAssetUtils.h"
#include "generic/dtpKARNLogicEvent.h"
#include "generic/dtpPageItem.h"
#include "host/doc/DocumentClasses.h"
#include "host/doc/testsupport/DocumentBuilder.h"
#include "host/layout/LayoutClasses.h"
#include "host/script/ScriptClasses.h"
#include "host/text/TextClasses.h"
#include "indesign/logicCode/inKARNLogicUtils.h"
#include "tests/generic/LoggedOutput.h"
#include "tests/indesign/logicCode/LogicHostFixture.h"

#include <memory>
#include <string>
#include <vector>

namespace logictest {

class ScriptEventFixture : public LogicHostFixture {
protected:
    explicit ScriptEventFixture(bool serverMode = false)
        : LogicHostFixture(HostOptions{.serverMode = serverMode, .registerPlugIn = false}) {
        RegisterDocumentClasses(session->GetObjectModel());
        RegisterTextClasses(session->GetObjectModel());
        RegisterLayoutClasses(session->GetObjectModel());
        RegisterScriptClasses(session->GetObjectModel());
        EXPECT_TRUE(session->LoadPlugIn("inKARNLogic", &registerInKARNLogic));
    }

    static dtpKARNLogicEvent& events() { return *dtpKARNLogicEvent::it(); }

    static fs::path scriptsFolder() {
        return dtpKARNStringUtils::toUTF8(dtpKARNAssetUtils::getFolderPath(dtpKARNAssetUtils::ScriptFolder));
    }
    static void writeHandler(const std::string& name, const std::string& script) {
        writeFile(scriptsFolder() / name, script);
    }
    // A handler that reports its file name and the event it runs for.
    static void writeReportingHandler(const std::string& name, const std::string& before = "") {
        writeHandler(name, "var e = app.karnEvent;" + before + "throw new Error('" + name + " ' + e.getValue('event'));");
    }

    // The texts of the error alerts shown so far, without the "Error: " of the engine.
    std::vector<std::string> reports() const {
        std::vector<std::string> out;
        for (const AlertRecord& alert : alerts())
            if (alert.kind == AlertKind::Error)
                out.push_back(alert.message.rfind("Error: ", 0) == 0 ? alert.message.substr(7) : alert.message);
        return out;
    }
    // How many handler runs were timed for the event.
    static unsigned long runsOf(const std::wstring& event) {
        const auto& statistics = dtpPerformance::getStatistics();
        const auto calls = statistics.find(dtpPerformance::ScriptCall);
        if (calls == statistics.end()) return 0;
        const auto found = calls->second.find(event);
        return found != calls->second.end() ? found->second.count : 0;
    }

    std::unique_ptr<dtpPageItem> pageItem(const UIDRef& frame) { return inKARNLogicUtils::createPageItem(frame); }
    UIDRef frame(int32_t page, double top) { return builder.Rectangle(page, PMRect(20, top, 120, top + 40)); }

    docfixture::DocumentBuilder builder;
};

}  // namespace logictest
