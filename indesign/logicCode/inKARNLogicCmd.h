/*
 * Carries calls made through the host interface to the server clients and hands back their
 * answers. All instances work on the same shared state, which lies behind them: the connection,
 * the clients' caches and the failure collection. Some calls belong together in a fixed order. A
 * reader number is taken before beginReading, and endReading closes the reading; a collection runs
 * from beginCollectingFailures to the matching endCollectingFailures, with marks taken and used in
 * between. References and pointers handed out do not belong to this object.
 */
#pragma once

// The command facade of the logic plug-in; it keeps no state of its own. Most operations
// hand the call to the server clients unchanged; the others are in files of their own by
// concern: tags and selections, documents, adornment, auto-pagination, log playback.

#include "host/core/HostImpl.h"
#include "indesign/logicCode/IinKARNLogicCmd.h"

// Each method overrides one of the interface, so a new operation starts in IinKARNLogicCmd, and
// override turns a signature that has drifted from it into a compile error. Construction is left
// to the inherited constructors.
class inKARNLogicCmd : public HostImpl<IinKARNLogicCmd> {
public:
    using HostImpl<IinKARNLogicCmd>::HostImpl;

    bool isConnected() override;
    bool authenticate(const std::wstring& server, const std::wstring& user, const std::string& password,
                      const std::wstring& proxyServer, int proxyPort, const std::wstring& proxyUser,
                      const std::string& proxyPassword) override;
    void reload() override;
    // Has no effect when called; it only fills the interface's entry of that name.
    void reserved6() override {}
    const std::vector<dtpWorkspaceDetail>& getWorkspaceDetail() override;
    const std::vector<dtpContextDetail>& getContextDetail() override;
    std::wstring getContextName(const dtpContextID& context) override;
    std::wstring getWorkspaceName(const dtpWorkspaceID& workspace) override;

    std::vector<dtpObjectTypeDetail> getObjectTypeList(const std::vector<std::wstring>& userTypeIDs,
                                                       bool standardIcons) override;
    dtpUserTypeDetail getUserTypeDetail(const dtpContextID& context, const dtpWorkspaceID& workspace,
                                        const dtpUserTypeDetail::ID& userType) override;
    const std::vector<dtpAttributeDetail>& getAssetReferenceList(const dtpContextID& context) override;
    const std::vector<dtpAttributeDetail>& getProductReferenceList(const dtpContextID& context) override;
    const std::vector<dtpAttributeDetail>& getClassificationReferenceList(const dtpContextID& context) override;
    const std::vector<dtpAttributeDetail>& getEntityReferenceList(const dtpContextID& context) override;
    // Returned by value, unlike the four lists above: the caller owns the result and may keep it
    // across a reload.
    std::vector<dtpAttributeDetail> getRefAttributes(const dtpContextID& context, const dtpWorkspaceID& workspace,
                                                     const dtpAttribID& referenceType) override;
    std::vector<dtpObjectDetail> getObjectList(const std::vector<dtpObjectDetailRequest>& requests) override;
    std::vector<dtpObjectDetail> search(const dtpSearchParameters& parameters) override;
    std::vector<std::vector<dtpObjectDetail>> getPathsToObject(const dtpObjectDetailRequest& request) override;
    dtpAttributeGroupDetail getAttributeGroupDetail(const dtpAttribID& group, const dtpContextID& context,
                                                    const dtpWorkspaceID& workspace, bool recursive) override;
    dtpAttributeGroupDetail getPathForTemplate(const std::wstring& id, bool isGroup, const dtpContextID& context,
                                               const dtpWorkspaceID& workspace) override;
    std::vector<dtpTypeAheadSearchResult> typeAheadSearch(const dtpTypeAheadSearchParams& parameters) override;
    void cacheAttributeNames(const dtpContextID& context, const dtpWorkspaceID& workspace,
                             const std::set<dtpAttribID>& attributes) override;
    const std::wstring& getAttributeName(const dtpContextID& context, const dtpWorkspaceID& workspace,
                                         const dtpAttribID& attribute) override;
    void askUnreadAttributeNamesAgain() override;
    const std::wstring* knownAttributeName(const dtpContextID& context, const dtpWorkspaceID& workspace,
                                           const dtpAttribID& attribute) override;
    std::vector<dtpTransformation> getTransformations(const dtpContextID& context, const dtpWorkspaceID& workspace,
                                                      const std::wstring& typeID, bool typeIsAttribute) override;

    std::vector<dtpTaskInfo> getTaskList(const std::wstring& versionID) override;
    dtpTaskInfo lockTask(const dtpTaskInfo::ID& task) override;
    dtpTaskInfo releaseTask(const dtpTaskInfo::ID& task, bool cancel,
                            const std::vector<dtpTaskInfo::Variable>& variables, const std::wstring& note) override;
    dtpVersionDetail getVersionDetail(const std::wstring& versionID) override;

    // placeData is not const: the call can change the caller's object, so a caller that still
    // needs the old values copies them first.
    bool createTag(const UIDRef& item, long start, long end, dtpPlaceData::TagType tagType,
                   dtpPlaceData& placeData) override;
    bool callWorkbench(const dtpKARNPageItemDataHolder& item) override;
    dtpKARNPageItemDataHolder getDataForSelection(const UIDRef& item, long start, long end) override;
    std::vector<dtpTableTypeDetail> getTableTypeDetail(const dtpContextID& context, const dtpWorkspaceID& workspace,
                                                       const std::wstring& parentID) override;
    void flushTemplateCache() override;
    // The kind is a bare int, so the compiler does not check what it is compared with.
    int getObjectTypeKind(const dtpKARNObjectRef& object) override;
    const std::wstring& getPrefetchedObjectUserType(const dtpKARNObjectRef& object) override;
    // Only this form takes a context and a workspace; createDocForVariant has just the plan and
    // the variant's string to go by.
    UIDRef createDocFromPlan(const dtpObjectDetail& plan, const dtpContextID& context,
                             const dtpWorkspaceID& workspace) override;
    UIDRef createDocForVariant(const dtpObjectDetail& plan, const std::wstring& variant) override;
    dtpObjectWriteDetail writeObject(const dtpObjectWriteDetail& detail) override;
    dtpObjectDetail getStoredObjectDetail(const dtpObjectDetailRequest& request) override;
    bool storesAsWritten(const std::wstring& written, const std::wstring& stored) override;
    dtpWorkspaceID getMainWorkspaceID() const override;
    void adornPageItems(const UIDList& items, bool add) override;
    int setForTemplateSection(const UIDRef& item) override;
    UIDRef openDBDocumentForActualPage(const dtpObjectDetail& actualPage) override;
    UIDRef openDBDocument(const dtpKARNObjectRef& object, const dtpContextID& context) override;
    // Keyed by the item's identity, so the result holds at most one update for an identity and is
    // walked in the order of the keys, not of the text range.
    std::map<dtpPageItemIDData, dtpFrameUpdateData> getWritebackData(const UIDRef& item, long start,
                                                                     long end) override;
    // There is no return value; whether a server call failed meanwhile can be asked with
    // getFailedCallCount and hasFailedCallSince.
    void autoPlaceBelow(const dtpKARNObjectRef& object, const dtpVersionDetail& version) override;
    std::string getLogicBuild() const override;
    std::wstring getAssetLocation() const override;
    // The folder is a narrow string, unlike the wide ids and names in this class, so a wide path
    // must be converted first.
    void runRecordedMessages(const std::string& folder) override;
    std::wstring getConfigValue(const std::wstring& key) override;
    std::vector<std::wstring> getNodeFilters() override;
    // Takes the same item and range as createTag and is const, so a range can be checked before a
    // tag is asked for.
    bool isValidTagRange(const UIDRef& item, long start, long end) const override;
    unsigned long getFailedCallCount() const override;
    bool hasFailedCallSince(unsigned long count) const override;
    unsigned long getLostAnswerCount() const override;
    void logout() override;
    void beginCollectingFailures() override;
    bool collectedFailuresStand() const override;
    inKARNFailureMark collectedFailuresMark() const override;
    void completedSince(const inKARNFailureMark& mark) override;
    unsigned long newReader() override;
    void beginReading(unsigned long reader) override;
    void endReading() override;
    // The collection empties its lists in the same call, so the outermost result is the only copy
    // left: ignoring it loses the failures and the notes, which were not shown when they arose.
    inKARNCollectedFailures endCollectingFailures() override;
};
