#pragma once

// The tag that binds a place in a story to one table attribute of one server object
// ("KARNTABLE"). Once placed, the tag's element sits on the host table anchored there, and
// every part of a table split over several frames carries a copy of it.
//
// A tag object lives for one visit of one walk. While its table is not fully placed, the
// frame keeps it as its pending tag: the part still being filled (the fragment) and the rows
// placed so far carry the placement from frame to frame. A table whose server definition
// names a mount plug-in is placed part by part as that plug-in answers.

#include "generic/dtpAttribID.h"
#include "generic/dtpContextID.h"
#include "generic/dtpKARNObjectRef.h"
#include "generic/dtpPageItemIDData.h"
#include "generic/dtpVersionedRef.h"
#include "generic/dtpWorkspaceID.h"

#include <memory>
#include <set>
#include <string>
#include <vector>

class dtpDocument;
class dtpFilteredTable;
class dtpFrameUpdateDataManipulator;
class dtpPageItemTable;
class dtpPageItemText;
class dtpPlaceData;
class dtpQueryHolder;
class dtpTable;

namespace dtpTableMount {
class Request;
class Response;
}  // namespace dtpTableMount

class dtpTableRef : public dtpVersionedRef {
public:
    // What the last process did.
    enum ChangeKind : int {
        NoChange = 0,
        TagTextKept = 1,
        TablePlaced = 2,
        PresentationReplaced = 3,
        TaggingUpdated = 4,
        TableRemoved = 5,
    };

    // 0 placing, 1 updating (the continuation follows the frame that owns the fragment, and a
    // table that still does not fit the story's last frame goes overset), 2 splitting.
    using MountState = int;

    static const std::wstring ELEMENTNAME;       // "KARNTABLE"
    static const std::wstring OBJ_KEY;           // "O"
    static const std::wstring OBJTYPE_KEY;       // "OT"
    static const std::wstring TABLE_KEY;         // "TT"
    static const std::wstring PLACEDVALUE_KEY;   // "PV"
    static const std::wstring EMPTY_ROW;         // "ER"
    static const std::wstring PLUGIN_STATE_KEY;  // "PS"
    static const std::wstring TAG_END;           // "/>"

    static const std::wstring& getRefElementName() { return ELEMENTNAME; }

    // The tag as read from the story.
    explicit dtpTableRef(const dtpXMLElement& element, dtpRef* parent = nullptr);
    // The tag for the current item of a place request: its object and table attribute.
    dtpTableRef(const dtpPlaceData& place, dtpRef* parent);
    dtpTableRef(const dtpTableRef&) = delete;
    dtpTableRef& operator=(const dtpTableRef&) = delete;
    ~dtpTableRef() override;

    dtpPlaceData getAsDtpPlaceData() override;
    // "TT".
    dtpAttribID getAttribID() const override;
    // Writes "O" and "OT" from a reference that is not empty and differs; whether it wrote.
    bool setObjectInfo(const dtpKARNObjectRef& object) override;
    dtpKARNObjectRef getObjectRef() const override;
    // The apply walk; split asks that the first part hold only the rows up to the first row
    // break, so that the rest can flow into later frames.
    void process(TextIterator& iterator, dtpPageItemText* frame, bool split) override;
    // The query walk: the table read only; nested tags are not walked.
    void addDBQueryTo(dtpQueryHolder& holder, TextIterator& iterator, dtpPageItemText* frame, bool unused) override;
    void addPlacedObjects(std::set<dtpKARNObjectRef>& placed, TextIterator& iterator,
                          dtpPageItemText* frame) override;
    // The comparison walk; nothing when final is set.
    void getUpdateData(dtpFrameUpdateDataManipulator& manipulator, dtpQueryHolder& holder, TextIterator& iterator,
                       dtpPageItemText* frame, long location, bool final) override;
    // No fragment is still being filled.
    bool isFullyPlaced() const override;
    // Continues the placement in the frame, placing.
    bool continuePlace(dtpPageItemText* frame) override;
    // A table attribute is enough; the version keys are not required.
    bool isValid() const override;

    // Fetches and prepares the server table of this tag; the table stays as given without an
    // object or a table attribute.
    void getValue(dtpTable& table, dtpPageItemText* frame);
    // The same for explicit identifiers; the plan is the frame's planned page.
    static void getValue(dtpTable& table, const dtpContextID& context, const dtpWorkspaceID& workspace,
                         const dtpKARNObjectRef& object, const dtpAttribID& attribute, dtpPageItemText* frame,
                         const std::wstring& versionObjectID);
    // Adds the table read to the holder; for a template section without an object of its own
    // (the holder's current root object then applies).
    void addDBQueryTo(dtpQueryHolder& holder, const std::wstring& plan, bool forTemplateSection);

    // The three ways of writing a fetched table into a frame.
    void setDTPPresentation(dtpTable& table, TextIterator& iterator, dtpPageItemText* frame, bool split, bool plainTag,
                            bool performed, long location, long end);
    void replaceTablePresentation(dtpPageItemText* frame, bool split, dtpTable& table);
    void tagChange(const dtpTable& table, dtpPageItemText* frame, long location);

    // Whether the table stored in the tag's "PV" uses a mount plug-in.
    static bool usesMountPlugin(const dtpVersionedRef& tag);

    // Removes every table of this tag whose first piece lies in one of the story's frames;
    // the story position where they stood, 0 without a frame or text helper.
    long deleteRelatedMountPluginTables(dtpPageItemText* frame);
    // The tables of this tag in the frame's own text: with wholeTable each table once, where
    // its first piece lies; otherwise every piece by itself. With firstOnly the first only.
    std::vector<std::unique_ptr<dtpPageItemTable>> getTablesFromFrame(dtpPageItemText* frame, bool firstOnly,
                                                                      bool wholeTable) const;
    // The piece of this tag's table in the frame, a later piece of size zero not counting;
    // null when none.
    std::unique_ptr<dtpPageItemTable> getTableFromFrame(dtpPageItemText* frame) const;
    // Deletes each piece of this tag's tables in the frame, from the piece to its table's end.
    void deleteTableInFrame(dtpPageItemText* frame);

    // "PV": the table as last placed. The virtual getPlacedValue of the tag walks stays empty.
    void setPlacedValue(const std::wstring& value);
    std::wstring getPlacedValue();

    // Whether the last row of the table part is a spare empty row added while the server
    // table is still being placed; false when the tag does not say.
    bool hasEmptyLastRow() const;
    void setHasEmptyLastRow(bool emptyLastRow);

    // The state of the placement as the last process and the mount plug-in left it.
    unsigned long getMountedRowCount() const { return fMountedRowCount; }
    int getChangeKind() const { return fChangeKind; }
    // The action of the mount plug-in's last answer (5, done, before any).
    int getLastAction() const;
    const dtpTableMount::Response& getLastResponse() const { return *fLastResponse; }
    void setLastResponse(const dtpTableMount::Response& response);
    const dtpFilteredTable& getMountedTable() const { return *fMountedTable; }
    // The part still being filled; null when the table is fully placed.
    dtpPageItemTable* getFragment() const { return fFragment.get(); }

    // Defined in dtpTableRefPreparation.cpp: preparing a server table for the document.
    // Cleans the table, converts its sizes to document units and sizes its images, measuring
    // those of size 0.
    static void transformTableForDTP(dtpTable& table, dtpPageItemText* frame);
    // Turns the column widths into final widths in document units.
    static void setVariableSizes(dtpTable& table, dtpPageItemText* frame);
    // end = the end of the smallest group of rows from start after which a part may end;
    // start itself when start is not a row. The last argument is not used.
    static void getMountRange(const dtpTable& table, unsigned long start, unsigned long& end, double unused = 0);

    // Defined in dtpTableRefContinuation.cpp: continuing a table frame by frame.
    // Adds rows to the fragment while the frame has room, or hands over to the mount
    // plug-in; whether the table is fully placed.
    bool continuePlace(MountState state, dtpPageItemText* frame);
    // Asks the mount plug-in about the frame of the story where the fragment stands.
    bool callMountPlugin(dtpPageItemText* frame, MountState state, bool afterOverflow);
    // The frames are the story's, in story order, not owned.
    bool callMountPlugin(const std::vector<dtpPageItemText*>& frames, unsigned long index, dtpPageItemText* frame,
                         MountState state);
    void handleMountPlugin(dtpDocument& document, const std::vector<dtpPageItemText*>& frames, unsigned long index,
                           MountState state, dtpPageItemText* frame);
    dtpTableMount::Response getTableMountResponse(dtpDocument& document, dtpPageItemText* frame,
                                                  const std::wstring& state, bool deleteExtraRow);
    static void traceTableMountResponse(const dtpTableMount::Request& request,
                                        const dtpTableMount::Response& response);

    // Defined in AdaptTableToMountPlugin.cpp: what the server's mount plug-in gives for a
    // placed part; rowLimit may be null. An empty table when nothing can be adapted.
    dtpTable getTableAdaptedToMountPlugin(const dtpPageItemTable* table, const unsigned long* rowLimit);

private:
    // How far the placement has come: the part being filled, its rows, the rows placed.
    struct Progress {
        dtpPageItemIDData part;
        int hostRows = 0;
        unsigned long mountedRows = 0;
        bool operator==(const Progress&) const = default;
    };
    Progress progress() const;

    // Records the new first part: processed in this update, the fragment, the rows it holds
    // and the table it was cut from.
    void takeFirstPart(std::unique_ptr<dtpPageItemTable> part, const dtpTable& table, unsigned long rows);
    // The rows of the first part: up to the first row break when split or with a mount
    // plug-in, else all.
    static unsigned long firstPartRows(const dtpTable& table, bool split);
    // The frame's planned page ("PL"); empty without frame.
    static std::wstring getPlan(const dtpPageItemText* frame);
    // Defined in dtpTableRefFrames.cpp. A table is this tag's when its element carries the
    // attribute, object and version keys that this tag last wrote on its tables (or, read
    // from the story, that its table carried): a tag rebound to another object or version
    // still finds the table it has to replace or retag, and never another product's table
    // of the same attribute in the same story.
    bool isOwnTable(const dtpXMLElement& element) const;
    void rememberTableIdentity();

    // Order matters: the destructor releases the answer, the mounted table and the fragment
    // before the element.
    dtpXMLElement fTableIdentity;
    unsigned long fMountedRowCount = 0;
    std::unique_ptr<dtpPageItemTable> fFragment;
    std::unique_ptr<dtpFilteredTable> fMountedTable;
    bool fReadFromStory = false;
    int fChangeKind = NoChange;
    std::unique_ptr<dtpTableMount::Response> fLastResponse;
};
