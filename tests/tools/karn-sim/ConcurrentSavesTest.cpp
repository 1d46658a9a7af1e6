// Several clients saving new documents at once, as several hosts behind one server do: each is
// handed an id of its own, each upload is kept apart, and every document told stored is
// stored under its id with its own content.

#include "SampleServerFixture.h"
#include "SoapClient.h"
#include "TempFolder.h"

#include <barrier>
#include <set>
#include <thread>

namespace karnsim::test::concurrentsavestest {
namespace {

// What one client did: the id it was handed, where its upload went, and the write's answer.
struct Save {
    std::string content;
    std::string id;
    std::string path;
    std::string status;
};

class KarnSimConcurrentSaves : public SampleServer {
protected:
    void SetUp() override
    {
        SampleServer::SetUp();
        fServer->state().catalogue.modify([](Catalogue& catalogue) { catalogue.users.push_back({"layout", "pw"}); });
    }

    std::string askId(const std::string& user, const std::string& password)
    {
        SoapClient<ObjectWriteWSBinding> writer(*fServer, "ObjectWriteWS");
        auto credentials = userDetail<objw__UserDetail>(user, password);
        std::string section = "SEC-FOOT", sectionType = "PublicationSection";
        objw__ObjectWriteDetail detail = newDocumentDetail(section, sectionType);
        objw__preDocumentWriteResponse check;
        EXPECT_EQ(writer->objw__preDocumentWrite(&credentials, &detail, "", check), SOAP_OK) << writer.fault();
        return check._result != nullptr && check._result->objectID != nullptr ? *check._result->objectID : "";
    }

    std::string upload(const std::string& bytes)
    {
        HttpResult uploaded =
            http("POST", "/IntegrationAPI/documentupload", {{"name", "2 Footwear.indd"}, {"data", bytes, true}});
        std::string path;
        for (char c : uploaded.body) {
            if (static_cast<unsigned char>(c) >= 0x20) {
                path.push_back(c);  // the client keeps no control characters of the answer
            }
        }
        return path;
    }

    std::string write(const std::string& user, const std::string& password, std::string id, std::string path)
    {
        SoapClient<ObjectWriteWSBinding> writer(*fServer, "ObjectWriteWS");
        auto credentials = userDetail<objw__UserDetail>(user, password);
        std::string section = "SEC-FOOT", sectionType = "PublicationSection";
        objw__ObjectWriteDetail detail = newDocumentDetail(section, sectionType);
        if (!id.empty()) {
            detail.objectID = &id;
        }
        if (!path.empty()) {
            detail.filePath = &path;
        }
        objw__documentWriteResponse stored;
        EXPECT_EQ(writer->objw__documentWrite(&credentials, &detail, stored), SOAP_OK) << writer.fault();
        return stored._result;
    }

    // The stored content of the document, "" when there is no such document.
    std::string storedContent(const std::string& id) const
    {
        return fServer->state().catalogue.read([&](const Catalogue& catalogue) {
            const CatalogueObject* object = catalogue.findObject(id);
            return object == nullptr ? std::string() : std::string(object->content.begin(), object->content.end());
        });
    }

    size_t childrenOf(const std::string& id) const
    {
        return fServer->state().catalogue.read(
            [&](const Catalogue& catalogue) { return catalogue.findObject(id)->children.size(); });
    }
};

// Every client asks for its id before any uploads, and every one uploads before any writes:
// the order in which saves of several hosts overlap.
TEST_F(KarnSimConcurrentSaves, EveryDocumentToldStoredIsStoredUnderItsOwnIdWithItsOwnContent)
{
    constexpr int kClients = 6;
    const size_t childrenBefore = childrenOf("SEC-FOOT");
    std::vector<Save> saves(kClients);
    std::barrier phase(kClients);
    std::vector<std::thread> clients;
    for (int n = 0; n < kClients; ++n) {
        clients.emplace_back([&, n] {
            Save& save = saves[n];
            save.content = "the document of client " + std::to_string(n);
            save.id = askId(kUser, kPassword);
            phase.arrive_and_wait();
            save.path = upload(save.content);
            phase.arrive_and_wait();
            save.status = write(kUser, kPassword, save.id, save.path);
        });
    }
    for (std::thread& client : clients) {
        client.join();
    }

    std::set<std::string> ids;
    std::set<std::string> paths;
    for (const Save& save : saves) {
        ids.insert(save.id);
        paths.insert(save.path);
        EXPECT_EQ(save.status, "OK") << save.id << " " << save.path;
        EXPECT_EQ(storedContent(save.id), save.content) << save.id;
        EXPECT_EQ(fServer->state().files.get(save.path), save.content) << save.path;
    }
    EXPECT_EQ(ids.size(), size_t{kClients});
    EXPECT_EQ(paths.size(), size_t{kClients});
    EXPECT_EQ(childrenOf("SEC-FOOT"), childrenBefore + kClients);
}

// The same saves with the server restarted in the middle, as a keeper restarts it while hosts
// save: half the hosts were handed their ids and uploaded before the restart, half after; every
// document told stored is stored under an id of its own, and served after another restart.
TEST_F(KarnSimConcurrentSaves, EveryDocumentToldStoredOutlivesARestartInTheMiddle)
{
    constexpr int kClients = 6;
    TempFolder folder;
    std::filesystem::copy(kSampleCatalogue, folder.path(), std::filesystem::copy_options::recursive);
    ServerOptions options;
    options.persist = true;
    fServer.reset();
    startServer(folder.path(), options);
    std::vector<Save> saves(kClients);
    std::barrier phase(kClients + 1);
    std::vector<std::thread> clients;
    for (int n = 0; n < kClients; ++n) {
        clients.emplace_back([&, n] {
            Save& save = saves[n];
            save.content = "the document of host " + std::to_string(n);
            const bool beforeRestart = n % 2 == 0;
            if (beforeRestart) {
                save.id = askId(kUser, kPassword);
                save.path = upload(save.content);
            }
            phase.arrive_and_wait();  // the restart
            phase.arrive_and_wait();
            if (!beforeRestart) {
                save.id = askId(kUser, kPassword);
                save.path = upload(save.content);
            }
            save.status = write(kUser, kPassword, save.id, save.path);
        });
    }
    phase.arrive_and_wait();
    fServer.reset();
    startServer(folder.path(), options);
    phase.arrive_and_wait();
    for (std::thread& client : clients) {
        client.join();
    }

    fServer.reset();
    startServer(folder.path(), options);
    std::set<std::string> ids;
    for (const Save& save : saves) {
        ids.insert(save.id);
        EXPECT_EQ(save.status, "OK") << save.id;
        EXPECT_EQ(storedContent(save.id), save.content) << save.id;
        EXPECT_EQ(fServer->state().files.get(save.path), save.content) << save.path;
    }
    EXPECT_EQ(ids.size(), size_t{kClients}) << "an id handed out before the restart was handed out again";
}

// An id handed out for a new document is another user's until their write: a write of a new
// document under it is refused and stores nothing; a write that names no id takes the next
// free one; the holder's own write then stores under its id.
TEST_F(KarnSimConcurrentSaves, ANewDocumentUnderAnIdHandedToAnotherUserIsRefused)
{
    const std::string held = askId(kUser, kPassword);
    ASSERT_EQ(held, "DOC-1");
    EXPECT_EQ(askId("layout", "pw"), "DOC-2") << "each check is handed an id of its own";

    EXPECT_EQ(write("layout", "pw", held, upload("the other user's")), "The id DOC-1 is held for another save");
    EXPECT_EQ(storedContent(held), "");
    EXPECT_EQ(write("layout", "pw", "", upload("without id")), "OK");
    EXPECT_EQ(storedContent("DOC-3"), "without id");

    EXPECT_EQ(write(kUser, kPassword, held, upload("the holder's")), "OK");
    EXPECT_EQ(storedContent(held), "the holder's");
    // Stored, the id is the document's: the next check hands out another.
    EXPECT_EQ(askId(kUser, kPassword), "DOC-4");
}

}  // namespace
}  // namespace karnsim::test::concurrentsavestest
