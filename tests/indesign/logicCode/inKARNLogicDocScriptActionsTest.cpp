// The document's own script actions against karn-sim serving the sample catalogue: proofs as
// JPEG or PDF with a version's layers, the page save information, PDFs uploaded to server
// paths, and the PDF export's presets and pages, read back with poppler's tools.

#include "generic/dbInterface/dtpBase64Utils.h"
#include "generic/dbInterface/dtpDBInterface.h"
#include "generic/dtpDocument.h"
#include "generic/dtpXMLElement.h"
#include "host/cmd/CmdUtils.h"
#include "host/cmd/ErrorUtils.h"
#include "host/cmd/ICommandSequence.h"
#include "host/db/UIDList.h"
#include "host/export/ExportClasses.h"
#include "host/export/IPDFExportPrefs.h"
#include "host/export/IPDFPresetList.h"
#include "host/export/testsupport/DecodedJPEG.h"
#include "host/export/testsupport/PdfTools.h"
#include "host/script/ScriptRequestData.h"
#include "host/session/ISession.h"
#include "host/session/IWorkspace.h"
#include "indesign/common/inKARNStringUtils.h"
#include "indesign/logicCode/inKARNDocumentHelper.h"
#include "indesign/logicCode/inKARNLogicDocScriptActions.h"
#include "indesign/logicCode/inKARNLogicPdfExport.h"
#include "indesign/logicCode/inKARNLogicScriptUtils.h"
#include "tests/generic/LoggedOutput.h"
#include "tests/indesign/logicCode/LogicDocumentFixture.h"
#include "tests/indesign/logicCode/SampleServerSession.h"
#include "tools/karn-sim/FaultInjector.h"

#include <filesystem>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace inkarnlogicdocscriptactionstest {

namespace {

// Handed to each action as the script method being called. The tests read the reply as the last
// record of the request and do not look at this ID.
constexpr ScriptID kDocActionsTestMethod{0x69536171};  // 'iSaq'

// Four pages of 200 x 100 points, each on its own spread, with a frame naming the page on
// "Text", and on page 1 a price frame on each of the two price layers of the catalogue's
// editions ("Prices EUR" for V-BASE, "Prices GBP" for V-UK) and one on "Notes", which no
// edition maps.
class DocScriptActionsTest : public logictest::LogicDocumentFixture {
protected:
    DocScriptActionsTest() {
        // Done before anything is exported, as the proofs and PDFs below are made through the
        // export classes of this session's object model.
        RegisterExportClasses(session->GetObjectModel());
        builder.Pages(4).PageSize(200, 100).Layer("Text").Layer("Prices EUR").Layer("Prices GBP").Layer("Notes");
        document = builder.Build();
        EXPECT_FALSE(document.IsNull()) << builder.GetLastError();
        const char* const names[] = {"PageOne", "PageTwo", "PageThree", "PageFour"};
        for (int32_t page = 0; page < 4; ++page)
            EXPECT_TRUE(text.TextFrame(page, PMRect(10, 10, 190, 40), names[page], 1, PMRect(), "Text").ExistsInDB());
        // Each of the words Euro, Pound and Memo stands on one layer only, so finding it in the
        // text of an exported PDF tells whether that layer was exported.
        EXPECT_TRUE(text.TextFrame(0, PMRect(10, 45, 90, 68), "Euro", 1, PMRect(), "Prices EUR").ExistsInDB());
        EXPECT_TRUE(text.TextFrame(0, PMRect(100, 45, 190, 68), "Pound", 1, PMRect(), "Prices GBP").ExistsInDB());
        EXPECT_TRUE(text.TextFrame(0, PMRect(10, 72, 190, 98), "Memo", 1, PMRect(), "Notes").ExistsInDB());
        // Alerts are counted from here, so nothing from building the document gets into a test's
        // count.
        session->GetUserInteraction().ClearRecords();
    }

    static dtpXMLElement element(const std::wstring& xml) {
        dtpXMLElement parsed;
        parsed.parseHierarchy(xml);
        return parsed;
    }

    // The document and the action share one helper, so both work on the same document. The wrapper
    // is made anew for each call, while replies collect in the request; a test that runs several
    // actions therefore replaces the request in between.
    ErrorCode getProof(const std::wstring& xml) {
        inKARNDocumentHelper* helper = new inKARNDocumentHelper(document);
        dtpDocument doc(helper);
        return inKARNLogicDocScriptActions::xmlAction_getProof(&request, nullptr, kDocActionsTestMethod,
                                                               UIDList(document), doc, helper, element(xml));
    }
    ErrorCode getDocInfo(const std::wstring& xml) {
        dtpDocument doc(new inKARNDocumentHelper(document));
        return inKARNLogicDocScriptActions::xmlAction_getDocInfo(&request, nullptr, kDocActionsTestMethod, doc,
                                                                 element(xml));
    }
    ErrorCode savePDFToPath(const std::wstring& xml) {
        return inKARNLogicDocScriptActions::xmlAction_savePDFToPath(&request, nullptr, kDocActionsTestMethod, document,
                                                                    element(xml));
    }

    // The text the last action returned; none when it returned nothing.
    std::optional<std::string> returned() const {
        // Only the last record counts. No record and a record that is not text both give nullopt,
        // which is distinct from an empty text: the no_pdf test needs that difference.
        const auto& records = request.GetReturnData();
        if (records.empty()) return std::nullopt;
        PMString value;
        if (records.back().data.GetPMString(value) != kSuccess) return std::nullopt;
        return value.GetUTF8String();
    }
    // Base64 PDF text written where poppler reads it.
    std::string pdfFile(const std::string& base64) {
        const std::vector<unsigned char> bytes = dtpBase64Utils::decode(base64);
        // The counter gives each proof its own file, proof-1.pdf, proof-2.pdf and so on, so a
        // later proof cannot be mistaken for an earlier one.
        const std::filesystem::path path = home / ("proof-" + std::to_string(++pdfCount) + ".pdf");
        logictest::writeFile(path, std::string(bytes.begin(), bytes.end()));
        return path.string();
    }
    // The list is held in the member so that the raw pointer stays valid after the local workspace
    // pointer is gone. It is good until the next call.
    IPDFPresetList* presets() {
        InterfacePtr<IWorkspace> workspace(session->GetISession()->QueryWorkspace());
        presetList = InterfacePtr<IPDFPresetList>(workspace.get(), IID_IPDFPRESETLIST);
        return presetList.get();
    }
    // Hidden layers are missing here but present in allLayers(). The pair tells a layer that was
    // switched off from one that was taken out of the document.
    std::set<std::wstring> visibleLayers() const { return inKARNDocumentHelper(document).getLayers(true); }
    std::set<std::wstring> allLayers() const { return inKARNDocumentHelper(document).getLayers(false); }

    logictest::SampleServerSession server;
    UIDRef document;
    ScriptRequestData request;
    InterfacePtr<IPDFPresetList> presetList;
    int pdfCount = 0;
};

TEST_F(DocScriptActionsTest, APageRangeExportsThePagesWithThoseNumbers) {
    struct Case {
        const wchar_t* range;
        const char* pages;  // pdfinfo's count
        std::vector<std::string> shown;
        std::vector<std::string> absent;
    };
    // An empty range means all four pages. In "4,2,4,9" the second 4 adds no page and 9 names
    // none, which leaves two. In " 3x," the leading space, the letter after the digit and the
    // empty end are ignored, which leaves page 3.
    const Case cases[] = {
        {L"", "4", {"PageOne", "PageFour"}, {}},
        {L"2,4", "2", {"PageTwo", "PageFour"}, {"PageOne", "PageThree"}},
        {L"4,2,4,9", "2", {"PageTwo", "PageFour"}, {"PageOne", "PageThree"}},
        {L" 3x,", "1", {"PageThree"}, {"PageTwo"}},
    };
    for (const Case& c : cases) {
        // A new request per round, so that a round without a reply cannot pass with the PDF of the
        // round before.
        request = ScriptRequestData();
        ASSERT_EQ(getProof(std::wstring(L"<getProof pdfPageRange=\"") + c.range + L"\"/>"), kSuccess) << c.pages;
        const std::optional<std::string> base64 = returned();
        ASSERT_TRUE(base64.has_value());
        const std::string pdf = pdfFile(*base64);
        // The count shows that no page came twice, which the text alone would not; the words then
        // show which pages they are.
        EXPECT_EQ(exportfixture::PdfInfoField(pdf, "Pages"), c.pages);
        const std::string words = exportfixture::PdfText(pdf);
        for (const std::string& shown : c.shown) EXPECT_NE(words.find(shown), std::string::npos) << shown;
        for (const std::string& absent : c.absent) EXPECT_EQ(words.find(absent), std::string::npos) << absent;
    }
    EXPECT_FALSE(std::filesystem::exists(inKARNLogicPdfExport::getPdfFileInfo().GetPath())) << "the export file is deleted";

    // Letters only give page number 0, which no page has: nothing is exported and nothing
    // comes back, yet the action succeeds.
    request = ScriptRequestData();
    // Both pieces of "a,b" give page 0, so the range selects nothing. That differs from the empty
    // range above, which selects everything.
    EXPECT_EQ(getProof(L"<getProof pdfPageRange=\"a,b\"/>"), kSuccess);
    EXPECT_FALSE(returned().has_value());
}

TEST_F(DocScriptActionsTest, APdfPathGetsTheBase64TextAndSavePdfToPathTheBytes) {
    // With a pdfPath the PDF text goes to the server and the script gets only "OK"; without one
    // the text itself is the reply.
    ASSERT_EQ(getProof(L"<getProof pdfPath=\"/proofs/p.txt\" pdfPageRange=\"1\"/>"), kSuccess);
    EXPECT_EQ(returned(), std::optional<std::string>("OK"));
    const std::optional<std::string> stored = server.server->state().files.get("/proofs/p.txt");
    ASSERT_TRUE(stored.has_value());
    // Five bytes fill six characters and four bits of the seventh. The other two bits come from
    // the byte after the dash, and they are zero for a digit such as '1', so the seventh character
    // is fixed as well.
    EXPECT_EQ(stored->rfind("JVBERi0", 0), 0u) << "Base64 of \"%PDF-\"";
    EXPECT_EQ(exportfixture::PdfInfoField(pdfFile(*stored), "Pages"), "1");

    request = ScriptRequestData();
    ASSERT_EQ(savePDFToPath(L"<savePDFToPath path=\"/proofs/all.pdf\"/>"), kSuccess);
    EXPECT_EQ(returned(), std::optional<std::string>("OK"));
    // What is stored here are the bytes themselves, so the file is handed to poppler without
    // decoding.
    const std::optional<std::string> bytes = server.server->state().files.get("/proofs/all.pdf");
    ASSERT_TRUE(bytes.has_value());
    EXPECT_EQ(bytes->rfind("%PDF-", 0), 0u);
    const std::filesystem::path copy = home / "all.pdf";
    logictest::writeFile(copy, *bytes);
    // Neither a range nor a version was given, so all four pages and the words of all three extra
    // layers are expected.
    EXPECT_EQ(exportfixture::PdfInfoField(copy.string(), "Pages"), "4");
    const std::string words = exportfixture::PdfText(copy.string());
    for (const char* shown : {"Euro", "Pound", "Memo"}) EXPECT_NE(words.find(shown), std::string::npos) << shown;
}

TEST_F(DocScriptActionsTest, AnUploadTheServerRefusesIsReportedToTheScript) {
    // The fault covers the two uploads that follow. The third has to get through to the server's
    // own path check, which answers 400 instead of the injected 500.
    server.server->faults().add(karnsim::FaultTarget::pathNamed("/IntegrationAPI/fileupload"),
                                karnsim::Fault::httpStatus(500), 2);
    const std::string injected = "Failed to upload PDF: the server refused it (HTTP 500: Injected status)";
    // A refused upload is no failure of the action: the code stays kSuccess and only the reply
    // names the reason. A script that looks at the code alone would miss it.
    ASSERT_EQ(getProof(L"<getProof pdfPath=\"/proofs/p.txt\"/>"), kSuccess);
    EXPECT_EQ(returned(), std::optional<std::string>(injected));
    request = ScriptRequestData();
    ASSERT_EQ(savePDFToPath(L"<savePDFToPath path=\"/proofs/all.pdf\"/>"), kSuccess);
    EXPECT_EQ(returned(), std::optional<std::string>(injected));
    // The refused upload must leave nothing behind at its path.
    EXPECT_FALSE(server.server->state().files.get("/proofs/all.pdf").has_value());

    // A path that would leave the server's store is refused there, and the script hears why.
    request = ScriptRequestData();
    ASSERT_EQ(savePDFToPath(L"<savePDFToPath path=\"/proofs/../../etc/x.pdf\"/>"), kSuccess);
    EXPECT_EQ(returned(), std::optional<std::string>("Failed to upload PDF: the server refused it (HTTP 400: Not "
                                                     "a valid server path: /proofs/../../etc/x.pdf)"));
    // Logged out, nothing is sent, and the script hears that too.
    dtpDBInterface::it()->userDetail.reset();
    request = ScriptRequestData();
    ASSERT_EQ(savePDFToPath(L"<savePDFToPath path=\"/proofs/all.pdf\"/>"), kSuccess);
    // The reason differs from the two above in that it names no HTTP status, as there was no
    // answer from a server.
    EXPECT_EQ(returned(), std::optional<std::string>("Failed to upload PDF: not logged in"));
}

TEST_F(DocScriptActionsTest, SavingWithAVersionKeepsOnlyItsLayersUntilTheSequenceIsAborted) {
    // Exporting for a version changes the document itself. The enclosing sequence is what makes
    // that change reversible, so the caller has to open it before the action and abort it
    // afterwards.
    IAbortableCmdSeq* sequence = CmdUtils::BeginAbortableCmdSeq();
    ASSERT_EQ(savePDFToPath(L"<savePDFToPath path=\"/proofs/uk.pdf\" versionID=\"V-UK\"/>"), kSuccess);
    // All layers are asked for, hidden ones included, so the others were really taken out and not
    // just switched off. Only the two layers of V-UK are left.
    EXPECT_EQ(allLayers(), (std::set<std::wstring>{L"Prices GBP", L"Text"}));
    CmdUtils::AbortCommandSequence(sequence);
    EXPECT_EQ(allLayers().count(L"Prices EUR"), 1u) << "the layers are back in the document";
    EXPECT_EQ(allLayers().count(L"Notes"), 1u);

    // The upload is outside the document's undo, so the file is still on the server after the
    // abort and can be checked now.
    const std::optional<std::string> bytes = server.server->state().files.get("/proofs/uk.pdf");
    ASSERT_TRUE(bytes.has_value());
    const std::filesystem::path copy = home / "uk.pdf";
    logictest::writeFile(copy, *bytes);
    const std::string words = exportfixture::PdfText(copy.string());
    EXPECT_NE(words.find("Pound"), std::string::npos) << words;
    EXPECT_NE(words.find("PageOne"), std::string::npos) << words;
    // The words of the removed layers must be missing from the PDF too, which shows that the
    // layers were gone before the export was made.
    EXPECT_EQ(words.find("Euro"), std::string::npos) << words;
    EXPECT_EQ(words.find("Memo"), std::string::npos) << words;
}

TEST_F(DocScriptActionsTest, AProofShowsTheVersionsLayersAndTheOneNamed) {
    struct Case {
        const wchar_t* xml;
        std::set<std::wstring> visible;
    };
    // "Layer 1" is in the document although the fixture does not name it to the builder. A version
    // that maps its layers hides this one as well.
    const std::set<std::wstring> everything{L"Layer 1", L"Notes", L"Prices EUR", L"Prices GBP", L"Text"};
    // The second row gets the two layers of V-UK plus the one named in the layer attribute, so
    // "Prices EUR" and "Layer 1" are hidden. In the third row the named layer changes nothing, as
    // it is visible already.
    const Case cases[] = {
        {L"<getProof pdfPageRange=\"1\"/>", everything},
        {L"<getProof versionID=\"V-UK\" layer=\"Notes\" pdfPageRange=\"1\"/>", {L"Notes", L"Prices GBP", L"Text"}},
        // A version without a layer mapping keeps what is visible.
        {L"<getProof versionID=\"V-EUR\" layer=\"Notes\" pdfPageRange=\"1\"/>", everything},
    };
    for (const Case& c : cases) {
        IAbortableCmdSeq* sequence = CmdUtils::BeginAbortableCmdSeq();
        request = ScriptRequestData();
        ASSERT_EQ(getProof(c.xml), kSuccess);
        // Checked before the abort, because the abort brings back the visibility that the action
        // changed.
        EXPECT_EQ(visibleLayers(), c.visible);
        // Restores all layers, so each row starts from the full set and the rows do not depend on
        // their order.
        CmdUtils::AbortCommandSequence(sequence);
        EXPECT_EQ(visibleLayers(), everything);
    }
}

TEST_F(DocScriptActionsTest, AJpegZoomOutsideTenTo800IsLoggedAndTakenAs200) {
    struct Case {
        const wchar_t* zoom;  // null: absent
        bool logged;
        int reference;  // the zoom the image is made at
    };
    // Both limits belong to the range: 10 and 800 are used as given, while 5 and 801 are replaced
    // by 200. A missing zoom is treated and logged like one out of range.
    const Case cases[] = {
        {L"5", true, 200}, {nullptr, true, 200}, {L"10", false, 10}, {L"800", false, 800}, {L"801", true, 200},
    };
    // Holds the width of the first image made at 200. A row with that reference has to come before
    // the rows for 10 and 800, which are measured against it.
    std::optional<int32_t> widthAt200;
    for (const Case& c : cases) {
        request = ScriptRequestData();
        const std::wstring xml = std::wstring(L"<getProof jpeg=\"1\" pageIndex=\"1\"") +
                                 (c.zoom ? std::wstring(L" zoom=\"") + c.zoom + L"\"" : std::wstring()) + L"/>";
        // loggedWhile returns the log, so the action's code has to leave the lambda through this
        // variable. It starts as a failure so that success can only come from the action.
        ErrorCode code = kFailure;
        const std::string log = loggedWhile([&] { code = getProof(xml); });
        ASSERT_EQ(code, kSuccess);
        // The message of the proof has two blanks after "800.", that of the document info only
        // one. The two texts cannot be shared as they stand.
        EXPECT_EQ(log.find("Zoom should be in range 10 to 800.  Received zoom") != std::string::npos, c.logged) << log;
        const std::optional<std::string> base64 = returned();
        ASSERT_TRUE(base64.has_value());
        const exportfixture::DecodedJPEG image = exportfixture::DecodeJPEG(dtpBase64Utils::decode(*base64));
        ASSERT_TRUE(image.IsValid()) << "zoom " << c.reference;
        if (c.reference == 200) {
            if (!widthAt200) widthAt200 = image.width;
            EXPECT_EQ(image.width, *widthAt200);
        } else {
            ASSERT_TRUE(widthAt200.has_value());
            // The width grows in proportion to the zoom: if the image were 400 pixels wide at 200,
            // it would be 20 at zoom 10 and 1600 at 800. One pixel is allowed for rounding.
            EXPECT_NEAR(image.width, *widthAt200 * c.reference / 200.0, 1.0) << "zoom " << c.reference;
        }
    }
    // "true" is no 1: a PDF comes back.
    request = ScriptRequestData();
    // No page index is given here, only a PDF page range, and the first characters of the reply
    // show that it was the PDF branch that ran.
    ASSERT_EQ(getProof(L"<getProof jpeg=\"true\" pdfPageRange=\"1\"/>"), kSuccess);
    ASSERT_TRUE(returned().has_value());
    EXPECT_EQ(returned()->rfind("JVBERi0", 0), 0u);
}

TEST_F(DocScriptActionsTest, TheDocumentInfoAtAZoomOutOfRangeIsTheInfoAt200) {
    ASSERT_EQ(getDocInfo(L"<getDocInfo zoom=\"200\"/>"), kSuccess);
    const std::optional<std::string> at200 = returned();
    ASSERT_TRUE(at200.has_value());
    // Makes sure the reference reply has content, so that the comparison at the end does not pass
    // on two empty replies.
    EXPECT_NE(at200->find("VSDI"), std::string::npos) << *at200;

    request = ScriptRequestData();
    ErrorCode code = kFailure;
    const std::string log = loggedWhile([&] { code = getDocInfo(L"<getDocInfo zoom=\"1000\"/>"); });
    EXPECT_EQ(code, kSuccess);
    EXPECT_NE(log.find("Zoom should be in range 10 to 800. Received zoom 1000. Defaulting to 200."),
              std::string::npos)
        << log;
    // The whole reply is compared, so no part of it may still carry the zoom of 1000 that was
    // asked for.
    EXPECT_EQ(returned(), at200);
}

// The export is written, read back and deleted in the tmp folder: a link planted in its place
// that leads out is refused, and the file it leads to is neither written, read nor deleted.
TEST_F(DocScriptActionsTest, AnExportFileLinkedOutOfTheTmpFolderIsRefused) {
    const std::filesystem::path outside = home / "outside.txt";
    logictest::writeFile(outside, "outside-secret");
    const std::filesystem::path exportFile = inKARNLogicPdfExport::getPdfFileInfo().GetPath();
    // The folder need not exist yet, as no export has run in this test, and the link cannot be
    // created without it.
    std::filesystem::create_directories(exportFile.parent_path());
    std::filesystem::create_symlink(outside, exportFile);
    EXPECT_EQ(getProof(L"<getProof pdfPageRange=\"1\"/>"), kinKARNScriptFailure);
    // The unchanged text proves two things at once: the export did not write through the link, and
    // the clean-up did not delete the target.
    EXPECT_EQ(logictest::readFile(outside), "outside-secret");
    const std::optional<std::string> reply = returned();
    // No reply at all is fine. If there is one, it must not contain the file's 14 bytes in Base64,
    // the form in which a proof would be returned.
    EXPECT_TRUE(!reply || reply->find(dtpBase64Utils::encode(reinterpret_cast<const unsigned char*>("outside-secret"), 14)) ==
                              std::string::npos);
}

TEST_F(DocScriptActionsTest, ThePresetIsTheNamedOneKARNworkflowOrTheSessionsPreferences) {
    // Each preset leaves its mark in the file: its version and whether it has a title.
    presets()->AddPreset(PMString("Press"), PDFExportSettings{15, 0});
    // Takes just the preset name and proofs page 1, so the files differ only in the settings under
    // test. The request is replaced each time, which keeps an earlier PDF from being read again.
    const auto proof = [&](const std::wstring& preset) {
        request = ScriptRequestData();
        std::string log;
        const ErrorCode code = getProof(L"<getProof pdfPageRange=\"1\" pdfPreset=\"" + preset + L"\"/>");
        EXPECT_EQ(code, kSuccess);
        return returned();
    };
    std::optional<std::string> pdf = proof(L"Press");
    ASSERT_TRUE(pdf.has_value());
    std::string file = pdfFile(*pdf);
    // "Press" was added with 15 and 0, which shows up as version 1.5 and no title.
    EXPECT_EQ(exportfixture::PdfInfoField(file, "PDF version"), "1.5");
    EXPECT_EQ(exportfixture::PdfInfoField(file, "Title"), "");

    // No preset named and no "KARNworkflow": the session's preferences with version 1.5 and
    // the document's name as title.
    pdf = proof(L"");
    ASSERT_TRUE(pdf.has_value());
    file = pdfFile(*pdf);
    // The version is 1.5 here as well, just as with "Press", so it is the title that tells the
    // session's preferences from that preset.
    EXPECT_EQ(exportfixture::PdfInfoField(file, "PDF version"), "1.5");
    EXPECT_NE(exportfixture::PdfInfoField(file, "Title"), "");

    // Added only after the fallback has been checked, because from now on the same call without a
    // name finds this preset. The change to version 1.4 and no title also shows that presets are
    // looked up for each export.
    presets()->AddPreset(PMString("KARNworkflow"), PDFExportSettings{14, 0});
    pdf = proof(L"");
    ASSERT_TRUE(pdf.has_value());
    file = pdfFile(*pdf);
    EXPECT_EQ(exportfixture::PdfInfoField(file, "PDF version"), "1.4");
    EXPECT_EQ(exportfixture::PdfInfoField(file, "Title"), "");

}

// A preset or profile the workspace does not have is reported and fails the action; nothing is
// exported, nothing reaches the server.
TEST_F(DocScriptActionsTest, AnUnknownPresetOrProfileFailsAndWritesNothing) {
    // The two actions take the name from different attributes, pdfPreset and profile, but report
    // an unknown one with the same message.
    const struct {
        const char* name;
        std::function<ErrorCode()> action;
        const char* serverPath;
    } cases[] = {
        {"getProof", [&] { return getProof(L"<getProof pdfPath=\"/proofs/p.txt\" pdfPreset=\"Missing\"/>"); },
         "/proofs/p.txt"},
        {"savePDFToPath", [&] { return savePDFToPath(L"<savePDFToPath path=\"/proofs/all.pdf\" profile=\"Missing\"/>"); },
         "/proofs/all.pdf"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        request = ScriptRequestData();
        session->GetUserInteraction().ClearRecords();
        // Unlike a refused upload, which succeeds and explains itself in the reply, this fails the
        // action: the message goes to an alert and the script gets no reply.
        EXPECT_EQ(c.action(), kinKARNScriptFailure);
        EXPECT_FALSE(returned().has_value());
        // Must be an ASSERT, since the next line reads the first alert.
        ASSERT_EQ(alerts().size(), 1u);
        EXPECT_NE(alerts()[0].message.find("Unknown PDF Preset: Missing"), std::string::npos) << alerts()[0].message;
        EXPECT_FALSE(std::filesystem::exists(inKARNLogicPdfExport::getPdfFileInfo().GetPath()));
        EXPECT_FALSE(server.server->state().files.get(c.serverPath).has_value());
    }
}

TEST_F(DocScriptActionsTest, NoPdfRunsTheExportButReturnsNothingOfIt) {
    logictest::writeFile(optionsFile(), "<dtpLogOptions>\n\t<dtpDynamicConfig name=\"getPDFReturnData\" "
                                        "value=\"no_pdf\" />\n</dtpLogOptions>\n");
    // The setting is read from the options file when the log is initialised, so the file has to be
    // written first. The check that follows stops the test if the setting did not arrive, as an
    // ordinary proof would then come back.
    log().initialise();
    ASSERT_EQ(log().getDynamicConfigSetting("getPDFReturnData"), "no_pdf");
    ASSERT_EQ(getProof(L"<getProof/>"), kSuccess);
    // An empty text is returned, which is not the same as no reply: nullopt would fail here.
    EXPECT_EQ(returned(), std::optional<std::string>(""));
    EXPECT_FALSE(std::filesystem::exists(inKARNLogicPdfExport::getPdfFileInfo().GetPath())) << "the export ran and was deleted";

    request = ScriptRequestData();
    ASSERT_EQ(getProof(L"<getProof pdfPath=\"/proofs/empty.txt\"/>"), kSuccess);
    EXPECT_EQ(returned(), std::optional<std::string>("OK"));
    // With a path the empty text is uploaded all the same, so the script hears "OK" and an empty
    // file lies on the server.
    EXPECT_EQ(server.server->state().files.get("/proofs/empty.txt"), std::optional<std::string>(""));
}

TEST_F(DocScriptActionsTest, CreateFolioDoesNothing) {
    // The answer is "not done", a code of its own beside success and kinKARNScriptFailure, so a
    // script can tell an action without effect from one that failed.
    EXPECT_EQ(inKARNLogicDocScriptActions::xmlAction_createFolio(), kinKARNScriptNotDone);
}

TEST(DocScriptActionsSplit, PiecesLieBetweenTheDelimiters) {
    struct Case {
        const char* text;
        std::vector<std::string> pieces;
    };
    // An empty piece counts if a delimiter follows it, so "2,,4" gives three pieces and "," gives
    // one. What follows the last delimiter counts only if it is not empty: "2,4," gives two pieces
    // and an empty text gives none.
    const Case cases[] = {
        {"", {}},
        {"2,4", {"2", "4"}},
        {"2,,4", {"2", "", "4"}},
        {"2,4,", {"2", "4"}},
        {",", {""}},
        {"abc", {"abc"}},
    };
    for (const Case& c : cases) {
        // The list is not empty beforehand because split appends to what it is given. A caller
        // that reuses a list has to clear it first.
        std::vector<std::string> pieces{"kept"};
        inKARNLogicDocScriptActions::split(c.text, ',', pieces);
        std::vector<std::string> expected{"kept"};
        expected.insert(expected.end(), c.pieces.begin(), c.pieces.end());
        EXPECT_EQ(pieces, expected) << c.text;
    }
}

}  // namespace

}  // namespace inkarnlogicdocscriptactionstest
