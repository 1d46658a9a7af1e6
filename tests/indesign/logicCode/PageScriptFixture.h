#pragma once

// Scripts run by the host's runner against the front document of four facing three-column
// pages, with karn-sim serving the sample catalogue. The scripting engine starts after the
// plug-in here, so the page and page-item members are added to its table as the plug-in's
// registration adds them on a host whose engine is there first. A script finds a page item
// by its id with item(id) and a page by its index with page(index).

#include "host/core/IDFile.h"
#include "host/script/IScriptRunner.h"
#include "host/script/ScriptClasses.h"
#include "host/script/ScriptInfoManager.h"
#include "host/session/IScriptUtils.h"
#include "indesign/logicCode/inKARNLogicPageItemDataHolderScriptProvider.h"
#include "indesign/logicCode/inKARNLogicPageItemScriptProvider.h"
#include "indesign/logicCode/inKARNLogicPageScriptProvider.h"
#include "tests/generic/functionHandling/PlaceActionFixture.h"

#include <string>

namespace pagescripttest {

struct ScriptRun {
    ErrorCode code = kFailure;
    std::string result;
    std::string error;
};

// Writes the script into the file and runs it with the host's runner, no alert for its error.
inline ScriptRun runScriptFile(IScriptUtils* utils, const std::filesystem::path& file, const std::string& script) {
    logictest::writeFile(file, script);
    InterfacePtr<IScriptRunner> runner(utils != nullptr ? utils->QueryScriptRunner(IDFile(file.string())) : nullptr);
    ScriptRun out;
    if (runner == nullptr) return out;
    RunScriptParams params(runner);
    params.SetShowErrorAlert(false);
    out.code = runner->RunFile(IDFile(file.string()), params);
    out.result = params.GetResult().GetUTF8String();
    out.error = params.GetErrorMessage().GetUTF8String();
    return out;
}

class PageScriptFixture : public placeactiontest::PerformPlaceFixture {
protected:
    PageScriptFixture() : scriptFolder(logictest::makeTemporaryFolder("scripts")) {
        RegisterScriptClasses(session->GetObjectModel());
        scriptUtils.reset(dynamic_cast<IScriptUtils*>(session->QueryUtils(IID_ISCRIPTUTILS)));
        if (scriptUtils == nullptr || scriptUtils->GetScriptInfoTable() == nullptr) return;
        ScriptInfoManager& table = *scriptUtils->GetScriptInfoTable();
        inKARNLogicPageItemDataHolderScriptProvider::registerScriptInfo(table);
        inKARNLogicPageItemScriptProvider::registerScriptInfo(table);
        inKARNLogicPageScriptProvider::registerScriptInfo(table);
    }
    ~PageScriptFixture() override {
        std::error_code ignored;
        std::filesystem::remove_all(scriptFolder.parent_path(), ignored);
    }

    ScriptRun run(const std::string& body) {
        static const char* const kFinders =
            "function item(id) { var all = app.activeDocument.allPageItems;"
            " for (var i = 0; i < all.length; i++) if (all[i].id == id) return all[i]; }\n"
            "function page(index) { return app.activeDocument.pages[index]; }\n";
        return runScriptFile(scriptUtils.get(), scriptFolder / "run.jsx", std::string(kFinders) + body);
    }

    static std::string id(const UIDRef& object) { return std::to_string(object.GetUID().Get()); }
    std::size_t undoDepth() const { return session->GetCommandProcessor().GetUndoDepth(destination.GetDataBase()); }
    bool undo() { return session->GetCommandProcessor().Undo(destination.GetDataBase()); }

    std::filesystem::path scriptFolder;
    InterfacePtr<IScriptUtils> scriptUtils;
};

}  // namespace pagescripttest
