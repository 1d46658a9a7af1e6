#pragma once

// The document's undo history as the user sees it in the Edit menu (how many steps Undo can
// take back, and the step Redo would make again), for tables of roads that must leave it as
// it was when they fail; and a step the user made and undid, so that a road starts with Redo
// offered.

#include "host/cmd/CommandProcessor.h"
#include "host/db/Database.h"
#include "host/doc/DocAccess.h"
#include "host/doc/DocQuery.h"
#include "host/doc/ILayerList.h"
#include "host/doc/ISpread.h"
#include "host/doc/LayoutHelper.h"

#include <string>
#include <vector>

namespace uitest {

// The step Redo would make again.
inline std::string redoOffered(const Database* db) {
    const CommandProcessor* processor = CommandProcessor::Current();
    if (!processor || !db) return "no history\n";
    return "redo: " + (processor->CanRedo(db) ? processor->GetRedoName(db).GetUTF8String() : std::string("none")) + "\n";
}

// The step Undo would take back, named as the Edit menu shows it; "none" when there is none.
inline std::string undoShown(const Database* db) {
    const CommandProcessor* processor = CommandProcessor::Current();
    if (!processor || !db) return "no history";
    return processor->CanUndo(db) ? processor->GetShownUndoName(db).GetUTF8String() : std::string("none");
}

inline std::string undoHistory(const Database* db) {
    const CommandProcessor* processor = CommandProcessor::Current();
    if (!processor || !db) return "no history\n";
    return "undo steps: " + std::to_string(processor->GetUndoDepth(db)) + ", " + redoOffered(db);
}

// A frame made on the first spread's pasteboard, far from every page, and taken back with Undo:
// Redo offers it. False when the document has no spread or layer to make it on.
inline bool leaveAStepToRedo(Database* db) {
    CommandProcessor* processor = CommandProcessor::Current();
    const std::vector<UID> spreads = DocAccess::GetSpreads(db);
    if (!processor || spreads.empty()) return false;
    InterfacePtr<ILayerList> layers = Query<ILayerList>(DocAccess::GetDocument(db));
    InterfacePtr<ISpread> spread = Query<ISpread>(db, spreads.front());
    if (!layers || !spread || layers->GetCount() < 2) return false;
    // The top layer is a user's layer (the first is the pages layer), whatever it is called.
    const UID layer = spread->GetSpreadLayerUID(layers->GetNthLayerUID(layers->GetCount() - 1));
    if (!layer.IsValid()) return false;
    if (LayoutHelper::CreateRectangleFrame(UIDRef(db, layer), PMRect(-5000, -5000, -4990, -4990)).IsNull()) return false;
    return processor->Undo(db) && processor->CanRedo(db);
}

}  // namespace uitest
