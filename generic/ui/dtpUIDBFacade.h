#pragma once

// The user interface's one way to the server. It keeps the version the user works in, the
// context names and values are displayed in, and the icons of the server's object types;
// every request it forwards to the bridge carries the current workspace and the display
// context. Logins, reloads and context changes are announced through the three subjects.

#include "generic/dbInterface/dtpAttributeDetail.h"
#include "generic/dbInterface/dtpAttributeGroupDetail.h"
#include "generic/dbInterface/dtpObjectDetail.h"
#include "generic/dbInterface/dtpObjectDetailRequest.h"
#include "generic/dbInterface/dtpTableTypeDetail.h"
#include "generic/dbInterface/dtpTypeAheadSearchParams.h"
#include "generic/dbInterface/dtpTypeAheadSearchResult.h"
#include "generic/dtpAttribID.h"
#include "generic/dtpContextID.h"
#include "generic/dtpKARNObjectRef.h"
#include "generic/dtpKARNURL.h"
#include "generic/dtpSearchParameters.h"
#include "generic/dtpSubjectObserver.h"
#include "generic/dtpTransformation.h"
#include "generic/dtpUserTypeDetail.h"
#include "generic/dtpVersionDetail.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

template <class T>
class dtpProcessSingleton;
class dtpPlaceData;

// A login or a reload happened.
class DbConnectionChange : public Subject {
public:
    ~DbConnectionChange() override = default;
    static DbConnectionChange it;
};

// The version or the display context changed.
class DbContextWorkspaceChange : public Subject {
public:
    ~DbContextWorkspaceChange() override = default;
    static DbContextWorkspaceChange it;
};

// The template type of the front document changed (the template panel tells).
class DbTemplateTypeChange : public Subject {
public:
    ~DbTemplateTypeChange() override = default;
    static DbTemplateTypeChange it;
};

class dtpUIDBFacade {
public:
    // The base of every cached icon: the bytes of its file.
    class UIData {
    public:
        explicit UIData(std::vector<std::uint8_t> bytes = {}) : fileBytes(std::move(bytes)) {}
        virtual ~UIData() = default;
        std::vector<std::uint8_t> fileBytes;
    };

    // Makes the icon data of an icon file's bytes; the facade owns what it makes.
    class UIDataFactory {
    public:
        virtual ~UIDataFactory() = default;
        virtual UIData* createUIDData(std::vector<std::uint8_t> bytes) = 0;
    };

    static dtpUIDBFacade* it();

    dtpUIDBFacade(const dtpUIDBFacade&) = delete;
    dtpUIDBFacade& operator=(const dtpUIDBFacade&) = delete;
    ~dtpUIDBFacade();

    // The icon of a built-in icon name or of a server object type: the built-ins are there
    // without a connection; a type is asked of the server once and kept; null when it has
    // none or there is no connection.
    UIData* getUIData(const std::wstring& name, UIDataFactory& factory);
    // Maps the name to a new icon made from the bytes, at the end of the list.
    UIData* cacheUIData(const std::wstring& name, std::vector<std::uint8_t> bytes, UIDataFactory& factory);
    // Deletes every cached icon, last to first, and empties the index.
    void clearIconCache();
    // How many icons are cached (names sharing one icon count once).
    std::size_t iconCount() const { return fIcons.size(); }
    // The server calls rows make while they are filled or drawn (their icons, attribute names,
    // term names): a failed one is told by the call itself; after it none is asked of the
    // server (an icon not cached answers null, a name not cached its identifier) until
    // something changes: the icons are dropped (a login, a reload) or rows are filled again
    // after they were drawn, which is the next user action. So a failing server is told once
    // per action, not once per row, name or draw.
    void rowsDrawn() const { fRowsDrawnSinceFailure = fRowCallFailed; }
    // The user opened a group or node (again): its rows ask the server again for what failed
    // calls could not bring them before.
    void rowsOpened() const;
    void rowsFilled() const {
        if (fRowsDrawnSinceFailure) fRowCallFailed = fRowsDrawnSinceFailure = false;
    }
    // Makes a server call that fills a row (so it counts as a fill), unless one failed in this
    // action; false when it was not made or failed.
    bool askForRow(const std::function<void()>& call) const;

    // Makes the version current with the display context (see the definition for the flags).
    // A version the server does not know empties the current version. False when the server
    // could not be asked: the version and the display context then stay as they were.
    bool setVersion(const std::wstring& versionID, const dtpContextID& displayContext, bool notify, bool silent,
                    bool updateFollow);
    // As setVersion, but a version the server does not know leaves everything as it was, and
    // the answer is false then too.
    bool setKnownVersion(const std::wstring& versionID, const dtpContextID& displayContext, bool notify,
                         bool silent, bool updateFollow);
    const dtpVersionDetail& getCurrentVersion() const { return fVersion; }
    // The display context member when set, else the current version's context.
    const dtpContextID& getDisplayContextID() const;
    // True while the display context follows the version's.
    bool followsVersionContext() const { return fFollowVersionContext; }

    // Logs in through the bridge; on success the icons are dropped, the version and display
    // context of the preferences are restored and DbConnectionChange is told. A failed login
    // changes nothing. A login whose version cannot be read from the server after the
    // credentials were accepted (the restored one, or the one to choose) is undone: logged
    // out, panels emptied, false, and loginFailureKey names the step that failed.
    bool authenticate(const std::wstring& server, const std::wstring& user, const std::string& password,
                      const std::wstring& proxyServer, int proxyPort, const std::wstring& proxyUser,
                      const std::string& proxyPassword);
    void reload();
    // The message key of the step that undid the last login; empty when it did not fail so.
    const std::string& loginFailureKey() const { return fLoginFailureKey; }
    // Why the last login failed, in words, one reason a line (what the server calls and the
    // logic plug-in reported on the way, which they did not show); empty when they said nothing.
    const std::wstring& loginFailureDetail() const { return fLoginFailureDetail; }

    dtpObjectDetailRequest createObjectDetailRequest(const dtpKARNObjectRef& object) const;
    dtpObjectDetailRequest createPublicationObjectDetailRequest(const dtpKARNObjectRef& object) const;
    std::vector<dtpObjectDetail> getObjectList(const std::vector<dtpObjectDetailRequest>& requests) const;
    // The detail of the one request; an empty answer gives a detail whose status is empty,
    // so that callers testing the status see that nothing came.
    dtpObjectDetail getObjectDetail(const dtpObjectDetailRequest& request) const;
    std::vector<dtpObjectDetail> search(dtpSearchParameters& parameters, bool mainWorkspace) const;
    std::vector<dtpTypeAheadSearchResult> typeAheadSearch(const dtpTypeAheadSearchParams& parameters) const;
    dtpAttributeGroupDetail getAttributeGroupDetail(const dtpAttribID& group, bool recursive) const;
    dtpAttributeGroupDetail getPathForTemplate(const std::wstring& id, bool isGroup) const;
    // Names asked for rows (askForRow): after a failed call in the same action, only the names
    // known without the server are given, every other one its identifier text.
    void cacheAttributeNames(const std::set<dtpAttribID>& attributes) const;
    std::wstring getAttributeName(const dtpAttribID& attribute) const;
    std::vector<dtpAttributeDetail> getRefAttributes(const dtpAttribID& referenceType) const;
    std::vector<dtpTableTypeDetail> getTableTypeDetail(const std::wstring& parentID) const;
    std::vector<dtpTransformation> getTransformations(const std::wstring& typeID, bool typeIsAttribute) const;
    dtpUserTypeDetail getUserTypeDetail(const dtpUserTypeDetail::ID& userType) const;

    // Prepares the place data of a drag: the current version, or the front document's drop
    // versions when it lists some.
    void init(dtpPlaceData& placeData) const;

    // The "karn://" link the user edits and applies: empty at first use, gone with the facade.
    dtpKARNURL& uiURL() { return fUiURL; }

    // Shown by the publication view as publication name, " / ", version name.
    std::wstring versionName;
    std::wstring publicationName;

private:
    friend class dtpProcessSingleton<dtpUIDBFacade>;
    dtpUIDBFacade() = default;

    // The current version's workspace.
    const dtpWorkspaceID& workspace() const { return fVersion.workspace; }
    void registerBuiltInIcons(UIDataFactory& factory);
    bool changeVersion(const std::wstring& versionID, const dtpContextID& displayContext, bool notify, bool silent,
                       bool updateFollow, bool keepUnknown);
    bool abandonLogin(const char* step);

    std::vector<UIData*> fIcons;
    std::map<std::wstring, std::uint64_t> fIconIndex;
    // A row's server call (askForRow without counting as a fill, as an icon asked at a draw).
    bool askServerForRow(const std::function<void()>& call) const;
    // Whether a row's server call failed in the current action, and whether rows were drawn
    // since; kept by the const lookups too.
    mutable bool fRowCallFailed = false;
    mutable bool fRowsDrawnSinceFailure = false;
    dtpVersionDetail fVersion;
    bool fFollowVersionContext = false;
    dtpContextID fDisplayContext;
    dtpKARNURL fUiURL;
    std::string fLoginFailureKey;
    std::wstring fLoginFailureDetail;
};
