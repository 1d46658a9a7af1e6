#pragma once

template <class T>
class dtpProcessSingleton;

// The one process-wide source of the logic plug-in's events. Each raise publishes the data of
// its moment on the event object, tells every attached observer (update with the event object
// as subject), runs the event-handler scripts, and then takes the data back down, so that
// outside a raise the event number is 0 and nothing is published. Raises nest: an observer may
// raise again from inside its notice, on the same thread; the inner raise overwrites the one
// shared record and resets it when it ends.
//
// The document reference is the host's; the host half of the class keeps it.

#include "generic/dtpSubjectObserver.h"

#include <map>
#include <memory>
#include <mutex>
#include <string>

class dtpFilteredTable;
class dtpPageItem;
class dtpTable;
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

    // Value keys.
    static const std::wstring EVENT;
    static const std::wstring PARAGRAPH_STYLE_NAME;

    // The single instance, made on the first call.
    static dtpKARNLogicEvent* it();

    ~dtpKARNLogicEvent() override;

    // Page creation: the document is the event's for the raise; afterwards the reference that
    // was there before comes back.
    void beforeAddPage(const UIDRef& document);
    void afterAddPage(const UIDRef& document);
    // Page insertion: the document is the event's for the raise and cleared afterwards.
    void beforeInsertPages(const UIDRef& document);
    void afterInsertPages(const UIDRef& document);
    // A missing paragraph style being made: the document and the style's name are the event's
    // for the raise; afterwards both are cleared.
    void beforeParagraphStyleCreation(const UIDRef& document, const std::wstring& styleName);
    void afterParagraphStyleCreation(const UIDRef& document, const std::wstring& styleName);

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
    dtpPageItem* getEventPageItem() const { return fPageItem; }
    dtpFilteredTable* getEventTable() const { return fTable; }
    long getEventRow() const { return fRow; }

    // The event being raised; NoEvent outside a raise.
    Event getEvent() const { return fEvent; }
    // The event's name; the custom event's name for CustomEvent; empty for a number without one.
    std::wstring getEventName(Event event) const;
    // "event" gives the name of the event being raised (empty outside a raise),
    // "paragraphStyleName" the style name of the style events; every other key gives empty.
    std::wstring getValue(const std::wstring& key) const;
    // The host reference of the event's document; the null reference when there is none.
    UIDRef getDocument() const;

private:
    friend class dtpProcessSingleton<dtpKARNLogicEvent>;
    dtpKARNLogicEvent();

    static std::map<Event, std::wstring> eventTable();

    // Tells the observers and runs the handler scripts for the event, then clears the event
    // number. The caller holds the lock and has published the event's data.
    void tell(Event event);
    void raisePlatformEvent();

    void raiseAddPageEvent(Event event, const UIDRef& document);
    void raiseInsertPagesEvent(Event event, const UIDRef& document);
    void raiseParagraphStyleEvent(Event event, const UIDRef& document, const std::wstring& styleName);

    // Publishes the page item, table and row of a table or split event for the raise and puts
    // back what an enclosing raise had published.
    void raiseTableEvent(Event event, dtpPageItem* item, dtpFilteredTable* table, long row);

    static std::recursive_mutex sEventMutex;

    std::unique_ptr<UIDRef> fDocumentRef;
    Event fEvent = NoEvent;
    std::wstring fParagraphStyleName;
    const std::map<Event, std::wstring> fEventNames;
    std::wstring fCustomEventName;
    dtpPageItem* fPageItem = nullptr;
    dtpFilteredTable* fTable = nullptr;
    long fRow = -1;
};
