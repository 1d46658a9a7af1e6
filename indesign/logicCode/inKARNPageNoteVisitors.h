#pragma once

// Visits the frames of plan-note placements that lie on one page: the note settings to
// send back to the server, or the note frames of one layer to delete.

#include "generic/dbInterface/dtpObjectWriteDetail.h"
#include "generic/dtpKARNObjectRef.h"
#include "indesign/logicCode/inKARNPlaceTagVisitors.h"

#include <set>
#include <string>
#include <vector>

class AbstractPageNotePlaceTagVisitor : public AbstractPlaceTagVisitor {
public:
    // Plan-note placements only, whatever their object's id.
    bool processPlaceTag(InterfacePtr<IIDXMLElement>& placeElement) const override;
    // The frames of a note story that lie among the page's frames, from the last to the first.
    void processContent(InterfacePtr<IPMUnknown>& item, InterfacePtr<IIDXMLElement>& placeElement) override;
    // One note frame of the page and its place element.
    virtual void processNotePageItem(UIDRef frame, InterfacePtr<IIDXMLElement>& placeElement) = 0;

protected:
    // The spline items of the page's frames.
    AbstractPageNotePlaceTagVisitor(const UIDRef& document, const std::set<UID>& frames);

    dtpKARNObjectRef fNoteObject;
    std::set<UID> fFrames;
};

class NoteDeleteVisitor : public AbstractPageNotePlaceTagVisitor {
public:
    NoteDeleteVisitor(const UIDRef& document, const std::set<UID>& frames, const std::wstring& layer);

    // Deletes the frame when it lies on the layer of exactly that name.
    void processNotePageItem(UIDRef frame, InterfacePtr<IIDXMLElement>& placeElement) override;

private:
    std::wstring fLayer;
};

class NoteChangesVisitor : public AbstractPageNotePlaceTagVisitor {
public:
    NoteChangesVisitor(const UIDRef& document, const std::set<UID>& frames);

    // A setting for each frame whose status record marks a note.
    void processNotePageItem(UIDRef frame, InterfacePtr<IIDXMLElement>& placeElement) override;

    // Visits the page's note frames afresh; their settings in visiting order.
    std::vector<dtpObjectWriteDetail::NoteSetting> getChanges();

private:
    std::vector<dtpObjectWriteDetail::NoteSetting> fChanges;
};
