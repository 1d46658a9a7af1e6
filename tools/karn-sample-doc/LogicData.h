#pragma once

// The logic plug-in's records on a sample layout, set through the plug-in's own set-data
// commands as the plug-in sets them: the document record (KARNDOCDATA), an item's server
// binding (KARNPAGEDATA) and an item's place record (KARNPLACE). The session must have the
// logic plug-in loaded. Each false, with the host's reason in `error`, when the command fails.

#include "generic/dtpKARNDocDataHolder.h"
#include "generic/dtpKARNPageItemDataHolder.h"
#include "generic/dtpKARNPlaceDataHolder.h"
#include "host/db/UIDList.h"

#include <string>

namespace karnsample {

bool setDocData(const UIDRef& document, const dtpKARNDocDataHolder& record, std::string& error);
// A record that says no more than the data level.
bool setDataLevel(const UIDRef& document, dtpKARNDocDataHolder::DataChoice level, std::string& error);
// The record of an ordinary document (data level 3): the server's document object below its
// parent, laid out in the version.
bool setDocumentRecord(const UIDRef& document, const dtpKARNObjectRef& object, const dtpKARNObjectRef& parent,
                       const std::wstring& version, std::string& error);
bool setPageItemData(const UIDList& items, const dtpKARNPageItemDataHolder& binding, std::string& error);
// The frames' placement, recorded as the plug-in records its own: a place element above them.
bool setPlaceData(const UIDList& items, const dtpKARNPlaceDataHolder& record, std::string& error);

}  // namespace karnsample
