#pragma once

// Asks the server's mount plug-in once more what a placed part of a table should hold: the
// part is described as it stands (its rows' heights, its columns' widths, its frame and
// page), and the plug-in's answer gives the table for it. Lives for one question; what lasts
// is the tag's last response, which the answer replaces.

#include "generic/dbInterface/dtpTableMount.h"

#include <memory>

class dtpDocument;
class dtpObjectDetailRequest;
class dtpPageItemTable;
class dtpTable;
class dtpTableRef;

class AdaptTableToMountPlugin {
public:
    // The tag is not owned and outlives the object.
    explicit AdaptTableToMountPlugin(dtpTableRef& tag);
    AdaptTableToMountPlugin(const AdaptTableToMountPlugin&) = delete;
    AdaptTableToMountPlugin& operator=(const AdaptTableToMountPlugin&) = delete;
    ~AdaptTableToMountPlugin();

    // Builds the request for the part and the starting table; false, with the error logged,
    // when the part, its frame or the request cannot be made. rowLimit may be null.
    bool init(const dtpPageItemTable* table, const unsigned long* rowLimit);
    // The table the plug-in gives for the part; an empty table when nothing can be adapted.
    dtpTable processMountedTable(const dtpPageItemTable* table, const unsigned long* rowLimit);

private:
    dtpTableRef* fTag;
    std::unique_ptr<dtpDocument> fDocument;
    dtpTableMount::Request fRequest;
    std::unique_ptr<dtpObjectDetailRequest> fObjectRequest;
    std::unique_ptr<dtpTable> fStartingTable;
};
