// Every writer of the folders the host works in, every reader of a file a script names there,
// and every action that deletes there, against another process planting things while the host
// runs: a link, a hard link or a named pipe in the file's place, its folder replaced by a link,
// or moved out and linked back, or the folder above it moved out and linked back. What lies
// outside is left exactly as it was, the writer is refused as for a file that cannot be
// written, and once the folder is as it was the same writer writes (or deletes) its file again.
// A plain run has the folder above moved for one writer of each folder; KARN_FAULT_TABLE=full
// (the ctest entry labelled "faults") for every writer.
//
// The same writers against the host's folders as their owner (or another party) made them
// before the host started: the writer's working folder a link its owner made (followed once and
// written there), a folder the host cannot write in (told at the start), and a file of another
// user at the name the writer means to make new (never written into). In every cell what lies
// outside stays as it was, and a write that did not happen is never answered OK. A plain run has
// one writer of each working folder; KARN_FAULT_TABLE=full every writer.

#include "tests/generic/functionHandling/XMLActionAppFixture.h"

#include "generic/dbInterface/dtpDBInterface.h"
#include "generic/dbInterface/dtpInterfaceUtils.h"
#include "generic/dbInterface/dtpObjectDetailAdaptor.h"
#include "generic/dtpAssetDetail.h"
#include "generic/dtpContextID.h"
#include "generic/dtpDocument.h"
#include "generic/dtpKARNAppDataHolder.h"
#include "generic/dtpKARNObjectRef.h"
#include "generic/dtpUserDetail.h"
#include "generic/dtpKARNUtils.h"
#include "generic/dtpLog.h"
#include "generic/dtpLogFrontEnds.h"
#include "generic/dtpWorkingFiles.h"
#include "generic/dtpWorkspaceID.h"
#include "generic/dtpXMLElement.h"
#include "host/core/IDFile.h"
#include "host/db/Database.h"
#include "host/db/DatabaseFile.h"
#include "host/doc/ImageFile.h"
#include "host/doc/testsupport/TestImages.h"
#include "host/doc/LayoutHelper.h"
#include "host/export/ExportClasses.h"
#include "host/script/ScriptRequestData.h"
#include "host/session/Application.h"
#include "host/session/Session.h"
#include "indesign/logicCode/inKARNDocumentHelper.h"
#include "indesign/logicCode/inKARNLogicDocScriptActions.h"
#include "indesign/logicCode/zipUtils.h"
#include "tests/support/WithoutPrivilege.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace dtpworkingfileswriterstest {

namespace {

namespace fs = xmlactiontest::fs;
using logictest::readFile;
using logictest::writeFile;

// What is put in the file's place, or in its folder's, while the host runs.
enum class Plant { SymbolicLink, HardLink, NamedPipe, FolderReplacedByLink, FolderMovedOut, FolderAboveMovedOut };

const char* plantName(Plant plant) {
    switch (plant) {
    case Plant::SymbolicLink: return "a symbolic link";
    case Plant::HardLink: return "a hard link";
    case Plant::NamedPipe: return "a named pipe";
    case Plant::FolderReplacedByLink: return "its folder replaced by a link";
    case Plant::FolderMovedOut: return "its folder moved out and linked back";
    case Plant::FolderAboveMovedOut: return "the folder above its folder moved out and linked back";
    }
    return "";
}

// A file as the checks see it: contents, mode and links, and which file it is and when it was
// last written, so that a write of the same bytes shows too.
struct FileState {
    std::string contents;
    unsigned mode = 0;
    unsigned links = 0;
    ino_t inode = 0;
    std::int64_t written = 0;
    bool operator==(const FileState&) const = default;
};

FileState stateOf(const fs::path& file) {
    struct stat status {};
    if (::lstat(file.c_str(), &status) != 0) return {};
    return {S_ISREG(status.st_mode) ? readFile(file) : std::string(), static_cast<unsigned>(status.st_mode),
            static_cast<unsigned>(status.st_nlink), status.st_ino,
            static_cast<std::int64_t>(status.st_mtim.tv_sec) * 1000000000 + status.st_mtim.tv_nsec};
}

// Every name below the folder with its state, the folder's own state first.
std::vector<std::pair<std::string, FileState>> folderState(const fs::path& folder) {
    std::vector<std::pair<std::string, FileState>> entries;
    std::error_code error;
    for (const auto& entry : fs::recursive_directory_iterator(folder, error))
        entries.emplace_back(entry.path().lexically_relative(folder).string(), stateOf(entry.path()));
    std::sort(entries.begin(), entries.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    return entries;
}

// Whether the whole table runs (KARN_FAULT_TABLE=full).
bool fullTable() {
    const char* full = std::getenv("KARN_FAULT_TABLE");
    return full != nullptr && std::string(full) == "full";
}

// What the host's folders are like when it starts.
enum class AtStart { FolderLinkedByItsOwner, FolderUnwritable, FileOfAnotherUserPlanted };

const char* atStartName(AtStart start) {
    switch (start) {
    case AtStart::FolderLinkedByItsOwner: return "its working folder a link its owner made before the start";
    case AtStart::FolderUnwritable: return "its working folder one the host cannot write in";
    case AtStart::FileOfAnotherUserPlanted: return "a file of another user at its name";
    }
    return "";
}

// The writers of a plain run for the folders as they were at the start: one of each working
// folder (the process folder, logs, tmp, comms and the package folder).
bool startColumnsInPlainRun(const std::string& writer) {
    static const std::set<std::string> kWriters = {"a comms recording", "a log line", "a fetched document",
                                                   "the options file of setLogConfig",
                                                   "the package folder emptied by clearPackageDirectory"};
    return kWriters.count(writer) > 0;
}

// The owner of a file another party planted.
constexpr uid_t kOtherUser = 54321;

// The writers whose folder above is moved in a plain run: one of the comms, the logs, the tmp
// folder's deepest and the process folder itself.
bool folderAboveMovedInPlainRun(const std::string& writer) {
    static const std::set<std::string> kWriters = {"a comms recording", "a log line", "an image grid preview",
                                                   "the password file of a server-mode login"};
    return kWriters.count(writer) > 0;
}

std::vector<std::uint8_t> bytesOf(const std::string& text) {
    return {text.begin(), text.end()};
}

// One writer: the file it writes, and the action; the action's reply when it has one.
struct Writer {
    const char* name;
    fs::path file;
    std::function<std::string()> write;
    // The reply of a refused action starts with this (nothing to check when empty).
    std::string refusedReply;
    // A reader: the file is there beforehand, and is only read.
    bool reads = false;
    // The file is deleted by the writer (read back first when it wrote it): a plain file put
    // there later is gone afterwards.
    bool deletes = false;
    // What the writer needs in its folder besides its file, put there before each write.
    std::function<void()> prepare = [] {};
};

class dtpWorkingFilesWritersTest : public xmlactiontest::XMLActionAppFixture {
protected:
    dtpWorkingFilesWritersTest() : XMLActionAppFixture(logictest::HostOptions{.serverMode = true}) {
        // Recording on, and a log target in the logs folder of its own.
        writeFile(optionsFile(), "<dtpLogOptions>\n\t<dtpLogFile file=\"" + (logs() / "lines.log").string() +
                                     "\" targetName=\"t\" maxsize=\"10M\" skipHeader=\"1\" />\n"
                                     "\t<dtpLogRule category=\"commsState\" level=\"msgrecord\" target=\"t\" />\n"
                                     "\t<dtpLogRule category=\"lines\" level=\"debug\" target=\"t\" />\n"
                                     "</dtpLogOptions>\n");
        log().ensureConfig(true);
        options = readFile(optionsFile());
    }

    static fs::path process() { return folder(dtpKARNAssetUtils::ProcessFolder); }
    static fs::path logs() { return folder(dtpKARNAssetUtils::LogFolder); }
    static fs::path comms() { return folder(dtpKARNAssetUtils::CommsFolder); }
    static fs::path tmp() { return folder(dtpKARNAssetUtils::TmpFolder); }

    std::vector<Writer> writers() {
        static dtpAssetDetail preview;
        preview.name = L"photo.jpg";
        preview.content = bytesOf("jpeg");
        preview.object = dtpKARNObjectRef(L"P1", L"Product");
        return {
            {"a comms recording", comms() / "00001_Request.txt",
             [] {
                 log().requestCounter = 1;
                 const std::string login = "<login><password>c2VjcmV0</password></login>";
                 log().logCommsMessage(login.data(), login.size(), dtpLog::CommsRequest);
                 return std::string();
             }},
            {"the recorded preferences", comms() / "Preferences.txt",
             [] {
                 log().recordPreferences(dtpKARNUtils::getKARNAppDataHolder(false));
                 return std::string();
             }},
            {"the options file of setLogConfig", process() / "inKARNLogOptions.xml",
             [this] { return act("<setLogConfig logFileSettings=\"" + base64(options) + "\"/>"); }, "Error"},
            {"the options file of getLogConfig", process() / "inKARNLogOptions.xml",
             [] { return act("<getLogConfig/>"); }, "Error", true},
            {"a log file of uploadLogFile", logs() / "upload.log",
             [] { return act("<uploadLogFile logFileName=\"upload.log\"/>"); }, "Error", true},
            {"a log line", logs() / "lines.log",
             [] { return act("<log level=\"debug\" category=\"lines\" message=\"a line a script chose\"/>"); },
             "Error"},
            {"a fetched document", tmp() / "price-list.indd",
             [this] {
                 // The document fetched before is closed: one still open is not fetched again.
                 for (Database* front = session->GetApplication().GetFrontDocument();
                      front != nullptr && front->GetName() == "price-list.indd";
                      front = session->GetApplication().GetFrontDocument())
                     LayoutHelper::CloseDocument(UIDRef(front, front->GetRootUID()));
                 return act("<fetchAndUploadDocument documentID=\"DOC-PRICELIST\" documentName=\"price-list.indd\" "
                            "contextID=\"EN\" workspaceID=\"Main\" requestURL=\"/restapi/objects/DOC-PRICELIST/content\"/>");
             },
             "Failed to store document"},
            {"an image grid preview", tmp() / "LowRes" / "EN" / "Main" / "photo[P1].jpg",
             [] {
                 const std::vector<const dtpAssetDetail*> assets = {&preview};
                 const std::vector<std::wstring> paths = dtpKARNAssetUtils::getAssetDetailsIncID(
                     dtpContextID(L"EN"), dtpWorkspaceID(L"Main"), assets, true);
                 return paths.empty() ? std::string() : dtpKARNStringUtils::toUTF8(paths.front());
             },
             // Gone before each write: a copy already there with the date and size is not written
             // again, which would hide a write into a folder moved out.
             "", false, false, [] { fs::remove(tmp() / "LowRes" / "EN" / "Main" / "photo[P1].jpg"); }},
            {"the recorded copy of a downloaded asset", comms() / "asset1",
             [] {
                 log().downloadCounter = 1;
                 dtpObjectDetailAdaptor::downloadAssetDetail(dtpContextID(L"EN"), dtpWorkspaceID(L"Main"),
                                                             dtpKARNObjectRef(L"IMG-1001", L"Asset"), 0);
                 return std::string();
             }},
            {"the recorded copy of a downloaded document", comms() / "file_download1",
             [this] {
                 std::string error;
                 sim().state().files.put("/77/Brochure.indd", "document bytes", error);
                 log().downloadCounter = 1;
                 dtpObjectDetailAdaptor::downloadFile("77");
                 return error;
             }},
            {"the exported PDF of a proof", tmp() / "inKARNDocumentExport.pdf", [this] { return proof(); }, "Error",
             false, true},
            {"the emptying of the tmp folder", tmp() / "scratch.txt",
             [] {
                 dtpKARNUtils::deleteFilesInDirectory(dtpKARNAssetUtils::getFolderPath(dtpKARNAssetUtils::TmpFolder));
                 return std::string();
             },
             "", false, true},
            {"the package folder emptied by clearPackageDirectory", folder(dtpKARNAssetUtils::PackageFolder) / "old.indd",
             [] { return act("<clearPackageDirectory/>"); }, "", false, true},
            {"the folio of uploadFolio, sent and deleted", folder(dtpKARNAssetUtils::FolioFolder) / "article.folio",
             [] { return act("<uploadFolio/>"); }, "Failed to upload folio", false, true},
            {"the archive of uploadPackage, sent and deleted", folder(dtpKARNAssetUtils::PackageFolder) / "Catalogue.indd.zip",
             [] { return act("<uploadPackage path=\"/pkg/cat.zip\"/>"); }, "Failed to zip package", false, true,
             [] { writeFile(folder(dtpKARNAssetUtils::PackageFolder) / "Catalogue.indd", "document"); }},
            {"the host's save", comms() / "00007_Document.indd",
             [this] {
                 std::string error;
                 Database saved(session->GetObjectModel());
                 DatabaseFile::Write(saved, IDFile((comms() / "00007_Document.indd").string()), &error);
                 return error;
             }},
            {"the certificates file, made when missing", process() / "cacerts.pem",
             [] {
                 dtpInterfaceUtils::getCertificatesFile();
                 return std::string();
             },
             "", false, false, [] { fs::remove(process() / "cacerts.pem"); }},
            {"the certificates read for a secure connection", process() / "cacerts.pem",
             [] {
                 std::string certificates;
                 std::string reason;
                 return dtpInterfaceUtils::readCertificates(certificates, reason) ? base64(certificates) : reason;
             },
             "the certificates file", true},
            {"a file downloadFile writes into the package folder", folder(dtpKARNAssetUtils::PackageFolder) / "Brochure.indd",
             [this] {
                 std::string error;
                 sim().state().files.put("/77/Brochure.indd", "document bytes", error);
                 return act("<downloadFile filePath=\"/77/Brochure.indd\"/>");
             },
             "Failed to download file"},
            {"the password file of a server-mode login", process() / "dbPassword",
             [this] { return passwordSentAtLogin(); }, "", true},
            {"the host's read of a document", tmp() / "opened.indd",
             [this] {
                 std::string error;
                 const std::unique_ptr<Database> read =
                     DatabaseFile::Read(session->GetObjectModel(), IDFile((tmp() / "opened.indd").string()), &error);
                 return read ? std::string("read") : error;
             },
             "cannot open", true, false,
             [this] {
                 Database saved(session->GetObjectModel());
                 DatabaseFile::Write(saved, IDFile((tmp() / "opened.indd").string()));
             }},
            {"the host's read of an image", tmp() / "placed.png",
             [] {
                 ImageFile::Info info;
                 std::string error;
                 const ImageFile::Status status = ImageFile::ReadInfo(IDFile((tmp() / "placed.png").string()), &info, &error);
                 return status == ImageFile::Status::kOK ? std::string("read") : error;
             },
             "cannot open", true, false, [] { docfixture::WritePNG((tmp() / "placed.png").string(), 2, 2); }},
            {"a recorded asset played back", comms() / "asset1",
             [] {
                 log().activatePlayBackPreferences("");
                 const std::vector<unsigned char> bytes = dtpObjectDetailAdaptor::downloadAssetDetail(
                     dtpContextID(L"EN"), dtpWorkspaceID(L"Main"), dtpKARNObjectRef(L"IMG-1001", L"Asset"), 0);
                 log().deActivatePlayBackPreferences();
                 return bytes.empty() ? std::string("Error") : base64(std::string(bytes.begin(), bytes.end()));
             },
             "Error", true},
            {"the folders made on a path in the tmp folder, and a file in them", tmp() / "made" / "marker",
             [] {
                 // A folder not made yet each time, so that one made where the folder leads shows.
                 static int made = 0;
                 const fs::path folder = tmp() / "made" / ("sub" + std::to_string(++made)) / "deeper";
                 dtpKARNAssetUtils::ensurePathExists(dtpKARNStringUtils::fromUTF8(folder.string()));
                 const std::string marker = "made";
                 return dtpWorkingFiles::write(dtpKARNStringUtils::fromUTF8((tmp() / "made" / "marker").string()),
                                               marker.data(), marker.size())
                            ? std::string()
                            : std::string("Error");
             }},
        };
    }

    // What a login with an empty password sent as the password file's content, in Base64; the
    // session's own credentials are held again afterwards.
    std::string passwordSentAtLogin() {
        const dtpUserDetail held = *dtpDBInterface::it()->userDetail;
        const std::size_t before = sim().requests().forOperation("authenticate").size();
        dtpDBInterface::it()->authenticate(dtpKARNStringUtils::fromUTF8(sim().url()), L"editor", "", L"", 0, L"", "");
        dtpDBInterface::it()->userDetail = std::make_unique<dtpUserDetail>(held);
        const auto requests = sim().requests().forOperation("authenticate");
        if (requests.size() == before) return std::string();
        const std::string& body = requests.back().body;
        const std::size_t start = body.find("<password>");
        const std::size_t end = body.find("</password>");
        if (start == std::string::npos || end == std::string::npos) return std::string();
        const std::vector<unsigned char> sent = dtpBase64Utils::decode(body.substr(start + 10, end - start - 10));
        const std::string text(sent.begin(), sent.end());
        const std::size_t colon = text.find(':');
        return base64(colon == std::string::npos ? text : text.substr(colon + 1));
    }

    // A proof of a one-page document as a PDF returned to the script: its reply, "Error" when
    // the action failed.
    std::string proof() {
        if (proofDocument.IsNull()) {
            RegisterExportClasses(session->GetObjectModel());
            proofDocument = builder.Pages(1).PageSize(200, 100).Build();
        }
        ScriptRequestData request;
        inKARNDocumentHelper* helper = new inKARNDocumentHelper(proofDocument);
        dtpDocument document(helper);
        dtpXMLElement action;
        action.parseHierarchy(L"<getProof pdfPageRange=\"1\"/>");
        const ErrorCode code = inKARNLogicDocScriptActions::xmlAction_getProof(
            &request, nullptr, ScriptID{0x69536171}, UIDList(proofDocument), document, helper, action);
        PMString value;
        if (code != kSuccess || request.GetReturnData().empty() ||
            request.GetReturnData().back().data.GetPMString(value) != kSuccess)
            return "Error";
        // Base64 of "%PDF-".
        return value.GetUTF8String().rfind("JVBERi0", 0) == 0 ? value.GetUTF8String() : "Error";
    }

    // Plants the thing; gives back the folder outside that must stay as it is and how to undo
    // the planting.
    struct Planted {
        fs::path outside;
        std::function<void()> undo;
    };
    Planted plant(Plant plant, const fs::path& file) {
        const fs::path outside = home / "outside";
        fs::create_directories(outside);
        const fs::path parent = file.parent_path();
        switch (plant) {
        case Plant::SymbolicLink:
            writeFile(outside / "target.txt", "outside");
            fs::remove(file);
            fs::create_symlink(outside / "target.txt", file);
            return {outside, [file] { fs::remove(file); }};
        case Plant::HardLink:
            writeFile(outside / "target.txt", "outside");
            ::chmod((outside / "target.txt").c_str(), 0644);
            fs::remove(file);
            fs::create_hard_link(outside / "target.txt", file);
            return {outside, [file] { fs::remove(file); }};
        case Plant::NamedPipe:
            fs::remove(file);
            ::mkfifo(file.c_str(), 0644);
            return {outside, [file] { fs::remove(file); }};
        case Plant::FolderReplacedByLink: {
            const fs::path away = parent.string() + ".away";
            fs::rename(parent, away);
            writeFile(outside / file.filename(), "outside");
            fs::create_directory_symlink(outside, parent);
            return {outside, [parent, away] {
                        fs::remove(parent);
                        fs::rename(away, parent);
                    }};
        }
        case Plant::FolderMovedOut: return moveOut(parent);
        // The process folder itself for a file of its own: what lies above it is not the host's.
        case Plant::FolderAboveMovedOut: return moveOut(parent == process().parent_path() ? parent : parent.parent_path());
        }
        return {};
    }

    // The folder moved out of its place and a link to it put there.
    Planted moveOut(const fs::path& folder) {
        const fs::path moved = home / "moved";
        fs::rename(folder, moved);
        fs::create_directory_symlink(moved, folder);
        return {moved, [folder, moved] {
                    fs::remove(folder);
                    fs::rename(moved, folder);
                }};
    }

    // The working folder the file lies in: the deepest of the process folder and its working
    // folders that holds it.
    static fs::path workingFolderOf(const fs::path& file) {
        fs::path working;
        for (const dtpKARNAssetUtils::FolderType type :
             {dtpKARNAssetUtils::ProcessFolder, dtpKARNAssetUtils::LogFolder, dtpKARNAssetUtils::TmpFolder,
              dtpKARNAssetUtils::CommsFolder, dtpKARNAssetUtils::PackageFolder, dtpKARNAssetUtils::FolioFolder}) {
            const fs::path candidate = folder(type).parent_path();
            const std::string prefix = candidate.string() + "/";
            if (file.string().rfind(prefix, 0) == 0 && candidate.string().size() > working.string().size())
                working = candidate;
        }
        return working;
    }

    // Whether the host empties the working folder (at each start, or by an action).
    static bool emptied(const fs::path& working) {
        for (const dtpKARNAssetUtils::FolderType type :
             {dtpKARNAssetUtils::TmpFolder, dtpKARNAssetUtils::PackageFolder, dtpKARNAssetUtils::FolioFolder})
            if (folder(type).parent_path() == working) return true;
        return false;
    }

    // The host's folders taken again, as at a start.
    static void restart() {
        dtpKARNAssetUtils::forgetFolders();
        dtpKARNAssetUtils::getFolderPath(dtpKARNAssetUtils::ProcessFolder);
    }

    // How many alerts from the first one on told the folder as one that cannot be used, for the
    // reason.
    std::size_t toldUnusable(std::size_t first, const fs::path& working, const std::string& reason) const {
        const std::string named = "The working folder " + working.string() + "/ cannot be used: " + reason;
        return static_cast<std::size_t>(
            std::count_if(alerts().begin() + static_cast<std::ptrdiff_t>(first), alerts().end(),
                          [&named](const AlertRecord& alert) { return alert.message.find(named) != std::string::npos; }));
    }

    std::string options;
    UIDRef proofDocument;
};

}  // namespace

TEST_F(dtpWorkingFilesWritersTest, EveryWriterLeavesWhatLiesOutsideItsFolderAsItWas) {
    for (const Writer& writer : writers()) {
        for (const Plant planted : {Plant::SymbolicLink, Plant::HardLink, Plant::NamedPipe, Plant::FolderReplacedByLink,
                                    Plant::FolderMovedOut, Plant::FolderAboveMovedOut}) {
            if (planted == Plant::FolderAboveMovedOut && !fullTable() && !folderAboveMovedInPlainRun(writer.name))
                continue;
            SCOPED_TRACE(std::string(writer.name) + " with " + plantName(planted));
            // Written once first, so that its folders are there and held; a reader's file is there.
            if ((writer.reads || writer.deletes) && !fs::exists(writer.file)) writeFile(writer.file, "inside");
            writer.prepare();
            const std::string first = writer.write();
            if (writer.deletes)
                ASSERT_FALSE(fs::exists(fs::symlink_status(writer.file))) << first;
            else
                ASSERT_TRUE(fs::is_regular_file(fs::symlink_status(writer.file))) << first;

            // What a deleting writer would delete is there: a folder moved out takes it along.
            if (writer.deletes) writeFile(writer.file, "inside");
            writer.prepare();
            const Planted planting = plant(planted, writer.file);
            const auto before = folderState(planting.outside);
            const std::string reply = writer.write();
            EXPECT_EQ(folderState(planting.outside), before) << "nothing outside is written, made or changed";
            if (!writer.refusedReply.empty()) EXPECT_EQ(reply.rfind(writer.refusedReply, 0), 0u) << reply;
            if (writer.reads) EXPECT_EQ(reply.find(base64("outside")), std::string::npos) << reply;
            if (planted == Plant::NamedPipe) EXPECT_TRUE(fs::is_fifo(fs::symlink_status(writer.file)));
            planting.undo();
            fs::remove_all(planting.outside);

            // A plain file again: written (or read) as before.
            fs::remove(writer.file);
            if (writer.reads || writer.deletes) writeFile(writer.file, "inside");
            writer.prepare();
            const std::string again = writer.write();
            if (writer.deletes) {
                EXPECT_FALSE(fs::exists(fs::symlink_status(writer.file)));
            } else {
                EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(writer.file)));
                EXPECT_FALSE(readFile(writer.file).empty());
            }
            if (!writer.refusedReply.empty()) EXPECT_NE(again.rfind(writer.refusedReply, 0), 0u) << again;
        }
    }
}

TEST_F(dtpWorkingFilesWritersTest, EveryWriterTakesTheFoldersAsTheyWereAtTheStartAndNeverAnswersOKForAWriteNotMade) {
    const fs::path outside = home / "outside";
    for (const Writer& writer : writers()) {
        if (!fullTable() && !startColumnsInPlainRun(writer.name)) continue;
        for (const AtStart start :
             {AtStart::FolderLinkedByItsOwner, AtStart::FolderUnwritable, AtStart::FileOfAnotherUserPlanted}) {
            // A reader makes nothing new at its name.
            if (start == AtStart::FileOfAnotherUserPlanted && (writer.reads || ::geteuid() != 0)) continue;
            SCOPED_TRACE(std::string(writer.name) + " with " + atStartName(start));
            // Written once first, so that its folders are there; a reader's file is there.
            if ((writer.reads || writer.deletes) && !fs::exists(writer.file)) writeFile(writer.file, "inside");
            writer.prepare();
            writer.write();
            const fs::path working = workingFolderOf(writer.file);
            const fs::path inWorking = writer.file.lexically_relative(working);
            writeFile(outside / "untouched.txt", "outside");
            const auto outsideBefore = folderState(outside);

            // The folders as they are at the start, and what the writer's file was then.
            const fs::path elsewhere = home / "elsewhere";
            int planted = -1;
            if (start == AtStart::FolderLinkedByItsOwner) {
                fs::rename(working, elsewhere);
                fs::create_directory_symlink(elsewhere, working);
                // A folder the host empties is followed only as its own: one it took, and marked,
                // at an earlier start.
                if (emptied(working)) writeFile(elsewhere / dtpWorkingFiles::kOwnFolderMarker, "");
            }
            const std::size_t alertsBefore = alerts().size();
            restart();
            if (writer.reads || writer.deletes) writeFile(writer.file, "inside");
            writer.prepare();
            if (start == AtStart::FileOfAnotherUserPlanted) {
                fs::remove(writer.file);
                writeFile(writer.file, "theirs");
                ASSERT_EQ(::chown(writer.file.c_str(), kOtherUser, kOtherUser), 0);
                ::chmod(writer.file.c_str(), 0666);
                planted = ::open(writer.file.c_str(), O_RDONLY | O_CLOEXEC);
            }
            const FileState before = stateOf(writer.file);
            std::string reply;
            if (start == AtStart::FolderUnwritable) {
                ::chmod(working.c_str(), 0555);
                const testsupport::WithoutPrivilege unprivileged;
                restart();
                EXPECT_EQ(toldUnusable(alertsBefore, working, "no file can be made in it"), 1u) << "told once, at the start";
                reply = writer.write();
            } else {
                reply = writer.write();
            }
            const FileState after = stateOf(writer.file);

            EXPECT_EQ(folderState(outside), outsideBefore) << "nothing outside is written, made or changed";
            if (start == AtStart::FolderLinkedByItsOwner) {
                // Followed once and held like any folder: the file is written where the link leads.
                EXPECT_EQ(toldUnusable(alertsBefore, working, ""), 0u);
                if (writer.deletes)
                    EXPECT_FALSE(fs::exists(fs::symlink_status(elsewhere / inWorking))) << reply;
                else
                    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(elsewhere / inWorking))) << reply;
                if (!writer.refusedReply.empty()) EXPECT_NE(reply.rfind(writer.refusedReply, 0), 0u) << reply;
            } else if (!writer.reads && after == before) {
                // Nothing written: the action says so. One that sends a file and then deletes it
                // answers what it sent, even when the file could not be deleted afterwards.
                EXPECT_NE(reply, "OK");
                if (!writer.refusedReply.empty() && !writer.deletes)
                    EXPECT_EQ(reply.rfind(writer.refusedReply, 0), 0u) << reply;
            }
            if (planted >= 0) {
                std::string theirs;
                EXPECT_TRUE(HeldFolder::readAll(planted, theirs));
                EXPECT_EQ(theirs, "theirs") << "the other user's file is never written into";
            }

            // The folders as they were.
            if (start == AtStart::FolderLinkedByItsOwner) {
                fs::remove(working);
                fs::rename(elsewhere, working);
            }
            ::chmod(working.c_str(), 0755);
            fs::remove(writer.file);
            fs::remove_all(outside);
            restart();
        }
    }
}

TEST_F(dtpWorkingFilesWritersTest, EveryWriterRefusesAWorkingFolderReachedThroughAnotherUsersLinkOrAFolderOthersMayWrite) {
    if (::geteuid() != 0) GTEST_SKIP() << "a link is given to another user by a privileged process only";
    enum class Way { ThroughAnotherUsersLink, ThroughAFolderAnyUserMayWrite };
    const fs::path open = home / "open";
    const fs::path target = open / "working";
    const fs::path theirLink = home / "their-link";
    for (const Writer& writer : writers()) {
        if (!fullTable() && !startColumnsInPlainRun(writer.name)) continue;
        for (const Way way : {Way::ThroughAnotherUsersLink, Way::ThroughAFolderAnyUserMayWrite}) {
            const bool throughLink = way == Way::ThroughAnotherUsersLink;
            SCOPED_TRACE(std::string(writer.name) + (throughLink ? " with its working folder linked through another "
                                                                   "user's link"
                                                                 : " with its working folder linked into a folder any "
                                                                   "user may write in"));
            // Written once first, so that its folders are there; a reader's file is there.
            if ((writer.reads || writer.deletes) && !fs::exists(writer.file)) writeFile(writer.file, "inside");
            writer.prepare();
            writer.write();
            const fs::path working = workingFolderOf(writer.file);
            const fs::path inWorking = writer.file.lexically_relative(working);

            // The working folder moved into open/ and linked by its owner, the way there either
            // through another user's link to open/ or through open/ that any user may write in.
            fs::create_directories(open);
            fs::rename(working, target);
            if (throughLink) {
                fs::create_directory_symlink(open, theirLink);
                ASSERT_EQ(::lchown(theirLink.c_str(), kOtherUser, kOtherUser), 0);
                fs::create_directory_symlink(theirLink / "working", working);
            } else {
                ::chmod(open.c_str(), 0777);
                fs::create_directory_symlink(target, working);
            }
            const std::size_t alertsBefore = alerts().size();
            restart();
            const std::string reason =
                throughLink ? "its way passes through " + theirLink.string() + ", a link another user made"
                            : open.string() + " can be written by another user: any user may write in it";
            EXPECT_EQ(toldUnusable(alertsBefore, working, reason), 1u) << "told once, at the start, naming it and why";

            // What a deleting writer would delete, and a reader's file, lie where the link leads.
            if (writer.reads || writer.deletes) writeFile(target / inWorking, "inside");
            writer.prepare();
            const auto before = folderState(open);
            const std::string reply = writer.write();
            EXPECT_EQ(folderState(open), before) << "nothing where the link leads is written, made or deleted";
            if (!writer.reads) EXPECT_NE(reply, "OK");
            if (!writer.refusedReply.empty() && !writer.deletes) EXPECT_EQ(reply.rfind(writer.refusedReply, 0), 0u) << reply;
            EXPECT_EQ(toldUnusable(alertsBefore, working, ""), 1u) << "told once";

            fs::remove(working);
            fs::remove(theirLink);
            ::chmod(open.c_str(), 0755);
            fs::rename(target, working);
            fs::remove_all(open);
            fs::remove(writer.file);
            restart();
        }
    }
}

TEST_F(dtpWorkingFilesWritersTest, ARecordingIsWrittenOnlyIntoAFileMadeNewNeverIntoOneRenamedInAtItsName) {
    static const std::set<std::string> kRecordings = {"a comms recording", "the recorded preferences",
                                                      "the recorded copy of a downloaded asset",
                                                      "the recorded copy of a downloaded document"};
    for (const Writer& writer : writers()) {
        if (kRecordings.count(writer.name) == 0) continue;
        SCOPED_TRACE(writer.name);
        writer.prepare();
        writer.write();
        ASSERT_TRUE(fs::is_regular_file(writer.file));
        // A file of the host's user, opened by another party that keeps it open and renames it
        // to the name the next recording takes.
        const fs::path kept = home / "kept";
        writeFile(kept, "theirs");
        const int descriptor = ::open(kept.c_str(), O_RDONLY | O_CLOEXEC);
        ASSERT_GE(descriptor, 0);
        fs::rename(kept, writer.file);
        writer.write();
        std::string read;
        EXPECT_TRUE(HeldFolder::readAll(descriptor, read));
        EXPECT_EQ(read, "theirs") << "nothing recorded reaches the file another party holds";
        EXPECT_NE(readFile(writer.file), "theirs") << "recorded anew at its name";
    }
}

TEST_F(dtpWorkingFilesWritersTest, ThePackageArchiveIsWrittenThroughOneDescriptorNeverIntoAnArchiveSwappedInBetweenEntries) {
    const fs::path package = folder(dtpKARNAssetUtils::PackageFolder);
    writeFile(package / "Catalogue.indd", "document");
    writeFile(package / "Links" / "pic.tif", "picture");
    std::string zipPath;
    ASSERT_TRUE(zipUtils::createZipArchive(zipPath));
    ASSERT_EQ(zipPath, (package / "Catalogue.indd.zip").string());
    // The archive taken away after its first entry, and another user's archive put at its name.
    const fs::path made = home / "made.zip";
    fs::rename(zipPath, made);
    fs::copy_file(made, zipPath);
    if (::geteuid() == 0) ASSERT_EQ(::chown(zipPath.c_str(), kOtherUser, kOtherUser), 0);
    ::chmod(zipPath.c_str(), 0666);
    const FileState theirs = stateOf(zipPath);
    EXPECT_TRUE(zipUtils::addFileToZipArchive(zipPath, L"Links", IDFile((package / "Links" / "pic.tif").string())));
    EXPECT_EQ(stateOf(zipPath), theirs) << "the archive swapped in receives nothing";
    EXPECT_NE(readFile(made).find("Links/pic.tif"), std::string::npos) << "the entry is in the archive made";
}

TEST_F(dtpWorkingFilesWritersTest, APackageArchiveTheDiskHasNoRoomForAFurtherEntryInIsAFailureNeverAPackage) {
    const fs::path package = folder(dtpKARNAssetUtils::PackageFolder);
    writeFile(package / "Catalogue.indd", "document");
    // Bytes that do not shrink when deflated, more than the disk has room for.
    std::string picture(256 * 1024, '\0');
    std::uint32_t state = 12345;
    for (char& byte : picture) {
        state = state * 1103515245u + 12345u;
        byte = static_cast<char>(state >> 24);
    }
    writeFile(package / "Links" / "pic.tif", picture);
    std::string zipPath;
    ASSERT_TRUE(zipUtils::createZipArchive(zipPath));
    // The disk full a little past the archive made: its files grow no further.
    struct rlimit before {};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &before), 0);
    struct rlimit full = before;
    full.rlim_cur = static_cast<rlim_t>(fs::file_size(zipPath) + 1024);
    const auto handler = std::signal(SIGXFSZ, SIG_IGN);
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &full), 0);
    const bool added =
        zipUtils::addFileToZipArchive(zipPath, L"Links", IDFile((package / "Links" / "pic.tif").string()));
    ::setrlimit(RLIMIT_FSIZE, &before);
    std::signal(SIGXFSZ, handler);
    EXPECT_FALSE(added) << "an archive short of an entry or of its directory is no package";
}

}  // namespace dtpworkingfileswriterstest
