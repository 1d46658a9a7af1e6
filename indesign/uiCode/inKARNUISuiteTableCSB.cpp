/*
 * Answers for a table selection by treating the table model itself as the single item that carries
 * the page-item data. The table comes from the table target on the suite's own object, and
 * reading, storing and the server-table test are passed on to the shared story functions. Whether
 * it may be edited is left to the host's editability interface.
 */
#include "indesign/uiCode/inKARNUISuiteTableCSB.h"

#include "generic/dtpLogFrontEnds.h"
#include "host/core/InterfacePtr.h"
#include "host/text/ITableModel.h"
#include "host/ui/ISelectionTargets.h"
#include "indesign/uiCode/inKARNUISuiteStory.h"

UIDList inKARNUISuiteTableCSB::getTemplateTarget() const {
    bool present = false;
    const UIDRef table = inKARNUISuiteStory::tableModelRef(*this, present);
    if (!present) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "tableTarget");
        return UIDList();
    }
    // Checks that the reference really leads to a table before it is handed out; otherwise the
    // list is empty and readData leaves its holder alone.
    if (!InterfacePtr<ITableModel>(table, IID_ITABLEMODEL)) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "tableModel");
        return UIDList();
    }
    return UIDList(table);
}

void inKARNUISuiteTableCSB::getinKARNPageItemData(dtpKARNPageItemDataHolder& holder) {
    inKARNUISuiteStory::readData(getTemplateTarget(), holder);
}

// Calls storeData directly and not the virtual applyTo, so an override of applyTo takes effect
// through applyToEach but not here.
int32_t inKARNUISuiteTableCSB::applyinKARNPageItemData(const dtpKARNPageItemDataHolder& holder) {
    return inKARNUISuiteStory::storeData(getTemplateTarget(), holder);
}

// The table suite has no text range of its own: it asks with what its base leaves, the null
// reference, so a table selection alone never goes to an object.
bool inKARNUISuiteTableCSB::isGotoSelectionPossible() {
    UIDRef ref;
    int64_t start = 0;
    int64_t end = 0;
    // The starting values matter: the base version of getCreateTextTag writes nothing, and
    // hasObject then receives exactly these.
    getCreateTextTag(ref, start, end);
    return inKARNUISuiteStory::hasObject(ref, start, end);
}

void inKARNUISuiteTableCSB::getSelectionProperties(bool, UIDRef& ref, int64_t& start, int64_t& end) {
    // The caller's flag is ignored; whether the table is a server table decides what is passed to
    // getTextSelection in its place.
    getTextSelection(isVarelTable(), ref, start, end);
}

bool inKARNUISuiteTableCSB::canEdit() {
    InterfacePtr<ISelectionEditability> editability(
        static_cast<ISelectionEditability*>(QueryInterface(IID_ISELECTIONEDITABILITY)));
    // A missing editability interface counts as not editable, without an assertion.
    return editability && editability->IsEditable() != 0;
}

// The answer rests on the tag of the table's XML element, so it can change when the table is
// tagged anew.
bool inKARNUISuiteTableCSB::isVarelTable() const {
    bool present = false;
    const UIDRef table = inKARNUISuiteStory::tableModelRef(*this, present);
    if (!present) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "tableTarget");
        return false;
    }
    return inKARNUISuiteStory::isServerTable(table);
}
