#pragma once

#include "host/db/UIDRef.h"
#include "host/doc/PMPoint.h"

#include <cstdint>
#include <functional>
#include <string>

class Database;

namespace docfixture {

struct DumpOptions {
    // Text for the data a plug-in keeps on an item, shown as data=<text> when not empty.
    std::function<std::string(const UIDRef& item)> boundData;
    // Also dump the master spreads.
    bool masters = false;
    // The text a text frame shows, shown as text="<text>" when given (see WithFrameText).
    std::function<std::string(const UIDRef& frame)> frameText = nullptr;
};

// The canonical text of a document's pages, for short assertions. One line per page:
//   page <index> "<label with prefix>" <side> master=<name> size=<w>x<h> margins=<l,t,r,b> columns=<n>
// then the page's items (those that belong to it), layer by layer from the bottom and by
// position (top, then left) within a layer, one line each:
//   <layer>: <kind> [<left> <top> <right> <bottom>] <details>
// with bounds relative to the page's top-left, rounded to 0.01. Children (group members,
// frame contents, the active state) follow their item indented by two more spaces, in
// their stacking order. A spread's items that belong to no page follow as "pasteboard"
// with bounds relative to the spread's origin. The dump of a document starts with its
// layers: "layers: <name>[ (hidden)][ (locked)], ...".
std::string DumpDocument(const Database* db, const DumpOptions& options = {});
std::string DumpPage(const Database* db, int32_t pageIndex, const DumpOptions& options = {});
// One item and its children, relative to the origin given (pasteboard points).
std::string DumpItem(const Database* db, UID item, PMReal originX, PMReal originY, const DumpOptions& options = {});

}  // namespace docfixture
