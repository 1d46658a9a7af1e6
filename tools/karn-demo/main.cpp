// karn-demo: logs in to a KARN server with the connector's own login (version, build-stamp and
// asset-path checks, conversion-table check), lists the contexts, workspaces, conversion table
// and table types, then does what a document update does for a page of products: collects the
// reads of every product below a classification, prefetches them in batched calls and reads
// each value back through the cached getters. Given a document, it then updates a copy of it
// from the server, writes a new short description of one product and updates it again
// (DocumentUpdateDemo.h). Then it makes a new document from the planned page PG-2 and paginates
// the classification into it as one module (AutoPaginationDemo.h). Runs headless over the
// stand-in host in a temporary home folder; exits non-zero when the login, a read, the
// document's update or the placement of one of the classification's products fails.
//
//   karn-demo URL [--user NAME] [--password TEXT] [--classification ID] [--document FILE]
//
// In its "ui" mode it plays a designer's whole session through the user-interface plug-in
// instead (UISessionDemo.h), starting karn-sim itself on a copy of the catalogue, and exits
// non-zero naming the first step whose effect is missing:
//
//   karn-demo ui --catalogue FOLDER [--pictures FOLDER]

#include "generic/dbInterface/dtpBase64Utils.h"
#include "generic/dbInterface/dtpConvInterface.h"
#include "generic/dbInterface/dtpDBInterface.h"
#include "generic/dbInterface/dtpObjectRetrievalInterface.h"
#include "generic/dbInterface/dtpTableTypeInterface.h"
#include "generic/dtpKARNStringUtils.h"
#include "generic/dtpLog.h"
#include "host/doc/DocumentClasses.h"
#include "host/layout/LayoutClasses.h"
#include "host/session/Session.h"
#include "host/session/UserInteraction.h"
#include "host/text/TextClasses.h"
#include "indesign/logicCode/inKARNLogicRegistration.h"
#include "tools/karn-demo/AutoPaginationDemo.h"
#include "tools/karn-demo/DocumentUpdateDemo.h"
#include "tools/karn-demo/UISessionDemo.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

struct Options {
    std::string url;
    std::string user = "editor";
    std::string password = "karn-demo";
    std::string classification = "CL-FOOT";
    std::string document;
};

bool parse(int argc, char** argv, Options& options) {
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        std::string* target = argument == "--user"             ? &options.user
                              : argument == "--password"       ? &options.password
                              : argument == "--classification" ? &options.classification
                              : argument == "--document"       ? &options.document
                                                               : nullptr;
        if (target != nullptr) {
            if (i + 1 >= argc) return false;
            *target = argv[++i];
        } else if (argument.rfind("--", 0) == 0 || !options.url.empty()) {
            return false;
        } else {
            options.url = argument;
        }
    }
    return !options.url.empty();
}

std::string narrow(const std::wstring& text) {
    return dtpKARNStringUtils::toUTF8(text);
}

// A home folder of its own, so that nothing reaches the user's preferences or logs.
class TemporaryHome {
public:
    TemporaryHome() {
        char pattern[] = "/tmp/karn-demo-XXXXXX";
        if (const char* made = ::mkdtemp(pattern)) folder = made;
    }
    ~TemporaryHome() {
        std::error_code ignored;
        if (!folder.empty()) fs::remove_all(folder, ignored);
    }
    fs::path folder;
};

const wchar_t* const kAttributes[] = {L"A-Name", L"A-ArticleNo", L"A-ShortDesc", L"A-Colour"};

// Prices are read in euros: the tag names the transformation, and so does the key.
dtpAttribID euroPrice() {
    return dtpAttribID(L"A-Price", 0, dtpTransformation::ID(L"TR-EUR"));
}

}  // namespace

namespace {

int playUISession(int argc, char** argv) {
    UISessionOptions options;
    for (int i = 2; i < argc; ++i) {
        const std::string argument = argv[i];
        if ((argument == "--catalogue" || argument == "--pictures") && i + 1 < argc) {
            (argument == "--catalogue" ? options.catalogue : options.pictures) = argv[++i];
        } else {
            options.catalogue.clear();
            break;
        }
    }
    if (options.catalogue.empty()) {
        std::fprintf(stderr, "usage: karn-demo ui --catalogue FOLDER [--pictures FOLDER]\n");
        return 2;
    }
    TemporaryHome home;
    if (home.folder.empty()) {
        std::fprintf(stderr, "karn-demo: no temporary home folder could be made\n");
        return 1;
    }
    ::setenv("HOME", home.folder.c_str(), 1);
    const UISessionResult result = runUISession(options, std::cout);
    std::cout.flush();
    if (result.ok()) return 0;
    std::fprintf(stderr, "karn-demo ui: %s\n", result.failures.front().c_str());
    return 1;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc >= 2 && std::string(argv[1]) == "ui") return playUISession(argc, argv);
    Options options;
    if (!parse(argc, argv, options)) {
        std::fprintf(stderr,
                     "usage: karn-demo URL [--user NAME] [--password TEXT] [--classification ID] [--document FILE]\n");
        return 2;
    }
    TemporaryHome home;
    if (home.folder.empty()) {
        std::fprintf(stderr, "karn-demo: no temporary home folder could be made\n");
        return 1;
    }
    ::setenv("HOME", home.folder.c_str(), 1);

    int status = 0;
    {
        SessionOptions sessionOptions;
        sessionOptions.homeFolder = home.folder.string();
        Session session(sessionOptions);
        // The host's own models first, as the host loads them before any plug-in.
        RegisterDocumentClasses(session.GetObjectModel());
        RegisterTextClasses(session.GetObjectModel());
        RegisterLayoutClasses(session.GetObjectModel());
        if (!session.LoadPlugIn("inKARNLogic", &registerInKARNLogic)) {
            std::fprintf(stderr, "karn-demo: the logic plug-in did not load\n");
            return 1;
        }

        dtpDBInterface& facade = *dtpDBInterface::it();
        const std::string password = dtpBase64Utils::encode(
            reinterpret_cast<const unsigned char*>(options.password.data()), options.password.size());
        const bool loggedIn = facade.authenticate(dtpKARNStringUtils::fromUTF8(options.url),
                                                  dtpKARNStringUtils::fromUTF8(options.user), password, L"", 0, L"",
                                                  "");
        std::printf("login as %s: %s\n", options.user.c_str(), loggedIn ? "OK" : "failed");
        for (const AlertRecord& alert : session.GetUserInteraction().GetAlerts()) {
            std::printf("  alert: %s\n", alert.message.c_str());
        }
        if (!loggedIn) return 1;

        std::printf("contexts:");
        for (const dtpContextDetail& context : facade.getContextDetail()) {
            std::printf(" %s (%s)", narrow(context.contextID.id).c_str(), narrow(context.name).c_str());
        }
        std::printf("\nworkspaces:");
        for (const dtpWorkspaceDetail& workspace : facade.getWorkspaceDetail()) {
            std::printf(" %s", narrow(workspace.name).c_str());
        }
        std::printf("\nconversion table: %zu entries\n", dtpConvInterface::it()->getConvList().size());
        if (facade.getContextDetail().empty()) {
            std::fprintf(stderr, "karn-demo: the server lists no context\n");
            return 1;
        }
        const dtpContextID context = facade.getContextDetail().front().contextID;
        const dtpWorkspaceID workspace = dtpDBInterface::getMainWorkspaceID();
        std::printf("table types:");
        for (const dtpTableTypeDetail& type : dtpTableTypeInterface::it()->getTableTypeList(context, workspace, L"")) {
            std::printf(" %s", narrow(type.name).c_str());
        }
        std::printf("\n");

        dtpObjectRetrievalInterface& retrieval = *dtpObjectRetrievalInterface::it();
        const dtpKARNObjectRef classification(dtpKARNStringUtils::fromUTF8(options.classification), L"Classification");
        const std::vector<dtpObjectDetail> products =
            retrieval.getRefObjects(context, workspace, classification, L"", L"Products", L"");
        std::printf("%s holds %zu products\n", options.classification.c_str(), products.size());

        // What a document update does: every read of the page first, in one prefetch.
        std::vector<dtpObjectDetailRequest> requests;
        for (const dtpObjectDetail& product : products) {
            dtpObjectDetailRequest request(workspace, context, product.object, context, L"", L"");
            dtpObjectDetailSelector* selector = request.setGetObjectDetails();
            for (const wchar_t* attribute : kAttributes) selector->attribSelectors.insert(dtpAttribID(attribute));
            selector->attribSelectors.insert(euroPrice());
            selector->assetForm = retrieval.getImageType();
            requests.push_back(std::move(request));
        }
        const auto start = std::chrono::steady_clock::now();
        retrieval.prefetchData(requests, true);
        const auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(
            std::chrono::steady_clock::now() - start);
        std::printf("prefetched %zu products in %lld ms\n", requests.size(),
                    static_cast<long long>(elapsed.count()));
        for (const dtpObjectDetail& product : products) {
            const std::wstring& name =
                retrieval.getAttributeValue(context, workspace, product.object, dtpAttribID(L"A-Name"), L"", L"")
                    .getValueString(L", ");
            const std::wstring article = retrieval
                                             .getAttributeValue(context, workspace, product.object,
                                                                dtpAttribID(L"A-ArticleNo"), L"", L"")
                                             .getValueString(L", ");
            const std::wstring price =
                retrieval.getAttributeValue(context, workspace, product.object, euroPrice(), L"", L"")
                    .getValueString(L", ");
            if (name.empty()) status = 1;
            std::printf("  %-8s %-10s %-40s %s\n", narrow(product.object.objectID).c_str(), narrow(article).c_str(),
                        narrow(name).c_str(), narrow(price).c_str());
        }
        retrieval.clearPrefetchCache(false);

        if (!options.document.empty()) {
            DocumentUpdateDemo demo;
            demo.document = options.document;
            demo.workFolder = home.folder;
            demo.context = context;
            demo.workspace = workspace;
            if (demo.run() != 0) status = 1;
        }

        AutoPaginationDemo pagination;
        pagination.classification = classification.objectID;
        pagination.context = context;
        pagination.workspace = workspace;
        if (pagination.run() != 0) status = 1;
        dtpLog::resetInstance();
    }
    return status;
}
