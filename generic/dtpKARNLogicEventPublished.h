#pragma once

// What one raise of dtpKARNLogicEvent publishes, kept so that a raise can put back what the
// raise around it had published.

#include "generic/dtpKARNLogicEvent.h"

struct dtpKARNLogicEvent::Published {
    void publishDocument(const dtpDocument& published) {
        documentRef.reset();
        document = &published;
    }

    // The host reference of the event's document; none publishes the document below, and
    // without that the reference published already stays.
    std::shared_ptr<const UIDRef> documentRef;
    const dtpDocument* document = nullptr;
    dtpPlaceData* placeData = nullptr;
    TemplateItemList* itemList = nullptr;
    dtpPageItem* pageItem = nullptr;
    std::shared_ptr<const dtpObjectDetail> planObject;
    dtpObjectWriteDetail* writeDetail = nullptr;
    dtpPlaceHandler* placeHandler = nullptr;
    int pageIndex = -1;
    std::wstring paragraphStyleName;
    dtpFilteredTable* table = nullptr;
    long row = -1;
    Event event = NoEvent;
};
