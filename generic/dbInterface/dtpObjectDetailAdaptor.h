#pragma once

// Turns the reply records of the object-retrieval service into the program's own values, and
// makes the plain HTTP transfers of object retrieval: REST reads, the background export of an
// object and the downloads of documents and asset content. Reply records belong to the SOAP
// context of their call, so each conversion copies everything out; a null record gives the
// default value.

#include "generic/dtpAssetDetail.h"
#include "generic/dtpAttribID.h"
#include "generic/dtpContextID.h"
#include "generic/dtpKARNObjectRef.h"
#include "generic/dtpReference.h"
#include "generic/dtpKARNProgressBar.h"
#include "generic/dtpTable.h"
#include "generic/dtpWorkspaceID.h"
#include "generic/dbInterface/dtpAttributeValue.h"
#include "generic/dbInterface/dtpMount.h"
#include "generic/dbInterface/dtpObjectDetail.h"
#include "generic/dbInterface/dtpPagePlan.h"
#include "generic/dbInterface/dtpPagePlanState.h"
#include "generic/dbInterface/dtpTableMount.h"
#include "generic/dbInterface/dtpTypeAheadSearchResult.h"

#include <cstddef>
#include <ctime>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class obj__AssetDetail;
class obj__AttributeValue;
class obj__CellMount;
class obj__ComplexTable;
class obj__MountInfo;
class obj__MountResponse;
class obj__ObjectDetail;
class obj__ObjectRef;
class obj__PageCell;
class obj__PagePlan;
class obj__PagePlanState;
class obj__PlanVariant;
class obj__Reference;
class obj__TableCell;
class obj__TableColumn;
class obj__TableMountedResponse;
class obj__TableRow;
class obj__TypeAheadMatch;

class dtpObjectDetailAdaptor {
public:
    dtpObjectDetailAdaptor() = delete;

    // Text rules: the cleaned form drops every U+0001 before decoding; a text list drops empty
    // texts and cleans the others. A shown text (a value's, which is shown and placed) keeps
    // what is well-formed of ill-formed UTF-8, each bad byte a U+FFFD (fromUTF8Shown).
    static std::wstring convert(const std::string& text);
    static std::wstring convertShown(const std::string& text);
    static std::vector<std::wstring> convertTextList(const std::vector<std::string>& texts, bool shown = false);

    // Throws std::length_error for objects nested deeper than dtpReplyLimits::kMaxObjectDepth;
    // the client frame turns that into a failed call.
    static dtpObjectDetail convert(const obj__ObjectDetail* record);
    // The same into a default detail where it is to stay, such as the end of a list.
    static void convertInto(const obj__ObjectDetail& record, dtpObjectDetail& detail);
    // One record, or several for a term-valued attribute, appended to values.
    // Assets are converted with the context and workspace of the object holding the values.
    static void convertAttributeValues(const std::vector<obj__AttributeValue*>& records,
                                       std::vector<dtpAttributeValue>& values, const dtpContextID& context,
                                       const dtpWorkspaceID& workspace);
    static dtpAttributeValue convert(const obj__AttributeValue* record, const dtpContextID& context,
                                     const dtpWorkspaceID& workspace);
    // noDownload true keeps the content of the record and never downloads.
    static dtpAssetDetail convert(const obj__AssetDetail* record, const dtpContextID& context,
                                  const dtpWorkspaceID& workspace, bool noDownload = false);
    static dtpKARNObjectRef convert(const obj__ObjectRef* record);
    // Appends the converted assets of a reply list, downloads allowed; null entries are skipped.
    static void vectorConvert(const std::vector<obj__AssetDetail*>& records, std::vector<dtpAssetDetail>& assets,
                              const dtpContextID& context, const dtpWorkspaceID& workspace);
    // Files each converted object of the list under its source reference in the detail.
    static void handleRefObjectsConvertion(dtpObjectDetail& detail, const std::vector<obj__ObjectDetail*>& records);
    // "d.m.y h:m:s" with any single separators; a two-digit year below 50 is in the 2000s.
    static std::tm parseEditDate(const std::string& text);
    // The attribute id with its attribute reference replaced.
    static dtpAttribID createAttribID(const dtpAttribID& attribID, const std::wstring& attributeRefID,
                                      const dtpKARNObjectRef& target);

    // Plans, plan states, tables and table-mount answers.
    static dtpPagePlan convert(const obj__PagePlan* record);
    static dtpPagePlan::CellArea convert(const obj__PageCell* record);
    static dtpPagePlan::MountObject convert(const obj__CellMount* record);
    static dtpPagePlan::Variant convert(const obj__PlanVariant* record);
    static dtpPagePlanState convert(const obj__PagePlanState* record);
    static dtpTableMount::Response convert(const obj__TableMountedResponse* record, const dtpContextID& context,
                                           const dtpWorkspaceID& workspace);
    static dtpTable convert(const obj__ComplexTable* record, const dtpContextID& context,
                            const dtpWorkspaceID& workspace);
    static dtpTable::Column convert(const obj__TableColumn* record);
    static dtpTable::Row convert(const obj__TableRow* record, const dtpContextID& context,
                                 const dtpWorkspaceID& workspace);
    static dtpTable::Row::Cell convert(const obj__TableCell* record, const dtpContextID& context,
                                       const dtpWorkspaceID& workspace);
    static dtpReference convert(const obj__Reference* record, const dtpContextID& context,
                                const dtpWorkspaceID& workspace);
    // Mount settings: noDownload true keeps every asset of the reply from being downloaded.
    static dtpMount::Response convert(const obj__MountResponse* record, const dtpContextID& context,
                                      const dtpWorkspaceID& workspace, bool noDownload);
    static dtpMount::Info convert(const obj__MountInfo* record, const dtpContextID& context,
                                  const dtpWorkspaceID& workspace, bool noDownload);
    static dtpTypeAheadSearchResult convert(const obj__TypeAheadMatch* record);
    static dtpKARNObjectRef convertDocumentID(const std::string* id);
    static dtpKARNObjectRef convertActualPageID(const std::string* id);

    // HTTP transfers. Every one sends nothing without a complete login.
    // Appends the response to bytes; a path without a leading "/" gets one.
    static void executeRestAPIGet(const std::string& path, unsigned long expectedSize,
                                  std::vector<unsigned char>* bytes);
    // The location of the started export process ("/restapi/bgpinstance/..."), or empty.
    static std::wstring startExportProcess(const dtpKARNObjectRef& object, const dtpContextID& context,
                                           const dtpWorkspaceID& workspace);
    // True when the process reported itself finished; false on a failed or unexpected poll,
    // a location without a process id, or a cancelled wait.
    static bool waitForProcessToFinish(const std::wstring& location, const dtpContextID& context,
                                       const dtpWorkspaceID& workspace);
    // The output of the process as text, or empty.
    static std::wstring getExportResult(const std::wstring& location, const dtpContextID& context,
                                        const dtpWorkspaceID& workspace);
    // The document of a finished background process; empty when the download failed.
    static std::vector<unsigned char> downloadFile(const std::string& processID);
    // The asset's content; empty when the download failed.
    static std::vector<unsigned char> downloadAssetDetail(const dtpContextID& context, const dtpWorkspaceID& workspace,
                                                          const dtpKARNObjectRef& object, unsigned long expectedSize);
    // libcurl write callback appending to a std::vector<unsigned char> (nothing for null).
    static std::size_t DownloadWriteFunction(void* data, std::size_t size, std::size_t count, void* vector);

    // Seams of the export wait: the pause between two polls and the progress shown to the user
    // (by default the host's bar from dtpPageFactory).
    using ProgressBar = dtpKARNProgressBar;
    using Sleeper = std::function<void(int seconds)>;
    using ProgressBarFactory = std::function<std::unique_ptr<ProgressBar>(const std::wstring& title)>;
    // Empty functions restore the defaults (a real sleep; no progress bar).
    static void setSleeper(Sleeper sleeper);
    static void setProgressBarFactory(ProgressBarFactory factory);
};
