#pragma once

template <class T>
class dtpProcessSingleton;

// The one process-wide source of the logic plug-in's events. Each raise publishes the data of
// its moment on the event object, tells every attached observer (update with the event object
// as subject), runs the event-handler scripts, and then takes the data back down, so that
// outside a raise the event number is 0 and nothing is published. Raises nest: an observer may
// raise again from inside its notice, on the same thread; the inner raise overwrites the one
// shared record and, when it ends, puts back what the enclosing raise had published, so that
// the enclosing raise's remaining observers and scripts see their own data.
//
// The document reference is the host's; the host half of the class keeps it.

#include "generic/dtpSubjectObserver.h"

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

class dtpDocument;
class dtpFilteredTable;
class dtpObjectDetail;
class dtpObjectWriteDetail;
class dtpPageItem;
class dtpPlaceData;
class dtpPlaceHandler;
class dtpTable;
class dtpTemplateItem;
class UIDRef;

class dtpKARNLogicEvent : public Subject {
public:
    enum Event : int {
        NoEvent = 0,
        AfterAddPageEvent = 1,
        AfterAutopageEvent = 2,
        AfterMountEvent = 3,
        AfterMountAdjustEvent = 4,
        AfterMountPlanEvent = 5,
        AfterMountPlanCellEvent = 6,
        BeforeAddPageEvent = 7,
        BeforeMountEvent = 8,
        BeforeMountAdjustEvent = 9,
        BeforeMountPlanEvent = 10,
        BeforeMountPlanCellEvent = 11,
        CompletedMountItemsEvent = 12,
        BeforeDocumentWriteEvent = 13,
        BeforeRelocateMountItemsEvent = 14,
        AfterRelocateMountItemsEvent = 15,
        SplitMountedItemEvent = 16,
        SplitRemainderItemEvent = 17,
        BeforeUnmountEvent = 18,
        BeforeInsertPagesEvent = 19,
        AfterInsertPagesEvent = 20,
        BeforeParagraphStyleCreationEvent = 21,
        AfterParagraphStyleCreationEvent = 22,
        BeforePagePickupEvent = 23,
        AfterPagePickupEvent = 24,
        BeforeLayoutPickupEvent = 25,
        AfterLayoutPickupEvent = 26,
        NotifyItemPickupEvent = 27,
        AfterApplyToTemplateEvent = 28,
        BeforeTableMountEvent = 29,
        PerformTableMountPluginEvent = 30,
        BeforeApplyToTemplateEvent = 31,
        CustomEvent = 32,
        StartApplyToTemplateEvent = 33,
        AfterColumnBalancingEvent = 34,
        BeforeCopyTemplateToDestinationEvent = 35,
        AfterCopyTemplateToDestinationEvent = 36,
        AfterSetRowDataEvent = 37,
    };

    // Answers value keys before the built-in ones, in the order of registration.
    class ValueHandler {
    public:
        // (found, value); a handler that does not know the key answers not found.
        virtual std::pair<bool, std::wstring> getValue(const std::wstring& key) const = 0;
        // 0 not handled (the next handler is asked), 1 accepted, 2 refused.
        virtual int setValue(const std::wstring& key, const std::wstring& value);

    protected:
        ~ValueHandler() = default;
    };

    using TemplateItemList = std::vector<dtpTemplateItem*>;

    // Value keys.
    static const std::wstring EVENT;
    static const std::wstring HANDLER;
    static const std::wstring MOUNT_X;
    static const std::wstring MOUNT_Y;
    static const std::wstring OBJECT_BASETYPE;
    static const std::wstring OBJECT_ID;
    static const std::wstring OBJECT_TYPE;
    static const std::wstring VERSION;
    static const std::wstring PAGEID;
    static const std::wstring PARAGRAPH_STYLE_NAME;
    static const std::wstring PICKUP_ITEM_STATE;
    static const std::wstring RETRIGGER_EVENT;
    static const std::wstring TABLE_PLUGIN_XML;
    static const std::wstring TABLE_PLUGIN_DATA;
    static const std::wstring ROW_NUMBER;

    // A handler that raises again from inside its own handling would otherwise nest until the
    // stack runs out: a raise deeper than this is refused, logged as an error, and the raises
    // around it go on.
    static constexpr int kMaxRaiseDepth = 32;

    // The single instance, made on the first call.
    static dtpKARNLogicEvent* it();

    ~dtpKARNLogicEvent() override;

    // The handler scripts run for every event; empty runs the default handler.
    void setEventHandlers(const std::vector<std::wstring>& names);

    // Page creation: the document is the event's for the raise.
    void beforeAddPage(const UIDRef& document);
    void afterAddPage(const UIDRef& document);
    // Page insertion: the document is the event's for the raise.
    void beforeInsertPages(const UIDRef& document);
    void afterInsertPages(const UIDRef& document);
    // A missing paragraph style being made: the document and the style's name are the event's
    // for the raise.
    void beforeParagraphStyleCreation(const UIDRef& document, const std::wstring& styleName);
    void afterParagraphStyleCreation(const UIDRef& document, const std::wstring& styleName);

    // Auto-pagination: the document and the page index.
    void afterAutopage(const dtpDocument& document, int pageIndex);
    void beforeUnmount(const dtpDocument& document, int pageIndex);
    void afterColumnBalancing(const dtpDocument& document, dtpPlaceData& placeData);

    // Placement of an object. Handlers may move the destination or choose a template through
    // the place data, which the raiser then uses.
    void beforeMount(dtpPlaceData& placeData, const dtpDocument& document);
    void afterMount(dtpPlaceData& placeData, const dtpDocument& document, dtpPlaceHandler* handler);
    void beforePagePickup(const dtpDocument& document, dtpPlaceData& placeData, dtpPlaceHandler* handler);
    void afterPagePickup(const dtpDocument& document, dtpPlaceData& placeData);
    void beforeLayoutPickup(const dtpDocument& document, dtpPlaceData& placeData, dtpPlaceHandler* handler);
    void afterLayoutPickup(const dtpDocument& document, dtpPlaceData& placeData);
    // One candidate item of a pickup: the handlers' decision is written back into pickUp.
    void notifyItemPickup(dtpPlaceHandler* handler, dtpPageItem* item, bool& pickUp);

    // Modular placement: the template items, which handlers may change through getItemList.
    // The adjustment repeats its work when isRetriggerSet() after afterMountAdjust.
    void beforeMountAdjust(TemplateItemList& items);
    void afterMountAdjust(TemplateItemList& items);
    void completedMountItems(TemplateItemList& items, dtpPlaceHandler* handler);
    void beforeRelocateMountItems(TemplateItemList& items, dtpPlaceHandler* handler);
    void afterRelocateMountItems(TemplateItemList& items, dtpPlaceHandler* handler);
    void afterApplyToTemplate(TemplateItemList& items, dtpPlaceHandler* handler);
    void beforeApplyToTemplate(dtpPlaceData& placeData, TemplateItemList& items, dtpPlaceHandler* handler);
    void startApplyToTemplate(dtpPlaceData& placeData, TemplateItemList& items, dtpPlaceHandler* handler);
    void beforeCopyTemplateToDestination(dtpPlaceData& placeData, dtpPlaceHandler* handler);
    void afterCopyTemplateToDestination(dtpPlaceData& placeData, dtpPlaceHandler* handler);

    // Page plans: the plan object (copied for the raise).
    void beforeMountPlan(const dtpDocument& document, const dtpObjectDetail& plan);
    void afterMountPlan(const dtpDocument& document, const dtpObjectDetail& plan);
    void beforeMountPlanCell(const dtpDocument& document, const dtpObjectDetail& plan);
    void afterMountPlanCell(const dtpDocument& document, const dtpObjectDetail& plan);

    // A save: handlers add attribute values and further writes to the record.
    void beforeDocumentWrite(const dtpDocument& document, dtpObjectWriteDetail* writeDetail);

    // An event named by the caller (number 32); the name stays after the raise.
    void customEvent(const dtpDocument& document, const std::wstring& name);

    // Table placement. A table part is about to be mounted: observers see a filtered view of
    // the table, and one that answers it with useScriptMountPlugin="1" hands the table's
    // pagination to the script plug-in (the table's flag is set afterwards).
    void beforeTableMount(dtpTable& table);
    // The script plug-in's turn: observers answer through the view, which fills the response
    // that the view was given.
    void performTableMountPlugin(dtpPageItem* item, dtpFilteredTable& table);
    // A row of a table item has its cells filled.
    void afterSetRowData(dtpPageItem* item, unsigned long row);
    // A template frame was split: first its first part, then the remainder is the event's page
    // item for the raise.
    void splitMountedItem(dtpPageItem* item);
    void splitRemainderItem(dtpPageItem* item);

    // What the raise in progress publishes; null (and -1 for the row) when it publishes none.
    dtpPageItem* getPageItem() const { return fPageItem; }
    dtpPageItem* getEventPageItem() const { return fPageItem; }
    dtpPlaceData* getPlaceData() const { return fPlaceData; }
    dtpPlaceHandler* getPlaceHandler() const { return fPlaceHandler; }
    const TemplateItemList* getItemList() const { return fItemList; }
    TemplateItemList* getItemList() { return fItemList; }
    dtpFilteredTable* getEventTable() const { return fTable; }
    long getEventRow() const { return fRow; }
    // Whether a handler asked the raiser to repeat its work during the last raise.
    bool isRetriggerSet() const { return fRetrigger; }

    // The event being raised; NoEvent outside a raise.
    Event getEvent() const { return fEvent; }
    // The event's name; the custom event's name for CustomEvent; empty for a number without one.
    std::wstring getEventName(Event event) const;

    // The value of a key: the registered value handlers first, then the built-in keys; empty
    // when nothing answers.
    std::wstring getValue(const std::wstring& key) const;
    // False only when a value handler refuses, for "event", and for "objectID" and
    // "objectType" while place data is published.
    bool setValue(const std::wstring& key, const std::wstring& value);

    // A handler is registered once; null, repeated and unknown handlers are reported.
    void addValueHandler(ValueHandler* handler);
    void removeValueHandler(ValueHandler* handler);

    // Stores the host reference of the document; the null reference for null.
    void setPlatformDocumentRef(const dtpDocument* document);
    // The host reference of the event's document: the published one, else the document of the
    // first template item or of the page item held by the host; the null reference otherwise.
    UIDRef getDocument() const;
    // Whether a raise in progress, this one or one around it, may be working on the document:
    // the event's document and every document open when the raise began.
    bool isRaisingOn(const dtpDocument& document) const;

private:
    friend class dtpProcessSingleton<dtpKARNLogicEvent>;
    dtpKARNLogicEvent();

    // Everything one raise publishes (generic/dtpKARNLogicEventPublished.h); what an enclosing
    // raise published is put back from it.
    struct Published;
    Published published() const;
    void publish(const Published& state);
    // The host half's copy of the document reference, and its replacement.
    std::shared_ptr<const UIDRef> documentRefCopy() const;
    void setDocumentRef(const UIDRef& document);

    static std::map<Event, std::wstring> eventTable();

    // Clears the retrigger flag, publishes the raise's data, tells every observer, runs the
    // handler scripts and then puts back what was published before. A raise's data is what
    // published() gives with the raise's own arguments put in.
    void raise(Event event, const Published& state);
    bool mayRaise(Event event) const;
    // The host half notes the document of each raise in progress, so that it is not closed
    // under the operation that raised it.
    void enterRaisingDocument();
    void leaveRaisingDocument();
    void raisePlatformEvent();
    void raisePlanEvent(Event event, const dtpDocument& document, const dtpObjectDetail& plan);
    void raiseUIDRefEvent(Event event, const UIDRef& document, const std::wstring& styleName);
    void raiseTableEvent(Event event, dtpPageItem* item, dtpFilteredTable* table, long row);
    // A raise with the document, place data, template items and place handler given; what is
    // not given (null) stays as the enclosing raise published it.
    void raisePlacement(Event event, const dtpDocument* document, dtpPlaceData* placeData, TemplateItemList* items,
                        dtpPlaceHandler* handler);

    // The host keys of the handler scripts.
    bool getPlatformValue(const std::wstring& key, std::wstring& value) const;
    bool setPlatformValue(const std::wstring& key, const std::wstring& value);

    // The rules of the built-in keys.
    std::wstring getPageIDValue() const;
    std::wstring getPlaceDataValue(const std::wstring& key) const;
    std::wstring getWriteRecordValue(const std::wstring& attributeID) const;
    std::wstring getPlanParentValue(const std::wstring& attributeID) const;
    bool setPlaceDataValue(const std::wstring& key, const std::wstring& value);
    void setWriteRecordValue(const std::wstring& key, const std::wstring& value);

    static std::recursive_mutex sEventMutex;

    std::vector<std::wstring> fHandlerNames;
    std::unique_ptr<UIDRef> fDocumentRef;
    dtpPlaceData* fPlaceData = nullptr;
    TemplateItemList* fItemList = nullptr;
    dtpPageItem* fPageItem = nullptr;
    // None stands for the empty detail.
    std::shared_ptr<const dtpObjectDetail> fPlanObject;
    dtpObjectWriteDetail* fWriteDetail = nullptr;
    Event fEvent = NoEvent;
    dtpPlaceHandler* fPlaceHandler = nullptr;
    int fPageIndex = -1;
    std::wstring fParagraphStyleName;
    std::vector<ValueHandler*> fValueHandlers;
    bool fPickupState = false;
    const std::map<Event, std::wstring> fEventNames;
    bool fRetrigger = false;
    dtpFilteredTable* fTable = nullptr;
    std::wstring fCustomEventName;
    long fRow = -1;
    // How many raises are in progress, the outermost counted.
    int fRaiseDepth = 0;
    // Per raise in progress, outermost first: the serial numbers of the databases it may be
    // working on.
    std::vector<std::vector<std::uint64_t>> fRaisingDocuments;
};
