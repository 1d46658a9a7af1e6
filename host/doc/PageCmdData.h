#pragma once

#include "host/core/PMString.h"
#include "host/db/UIDRef.h"
#include "host/doc/DocumentIDs.h"
#include "host/doc/ICommandData.h"
#include "host/doc/PMRect.h"

#include <cstdint>
#include <vector>

// A document holds at most this many pages, as desktop-publishing hosts allow; a command that
// would add pages beyond it fails and adds none.
inline constexpr int32_t kMaxDocumentPages = 9999;

// The size new pages take: the document's page size, the size of the page next to them,
// or the size given.
enum PMPageSize : int32_t { kPMPageSizeDefault = 0, kPMPageSizeNeighbor = 1, kPMPageSizeGiven = 2 };

struct PageCmdData {
    UIDRef spread;
    int32_t count = 1;
    int32_t position = -1;  // within the spread; -1 after its last page
    PMPageSize size = kPMPageSizeDefault;
    PMRect givenSize;       // width and height, with kPMPageSizeGiven
};
class IPageCmdData : public ICommandData<PageCmdData, IID_IPAGECMDDATA.Get()> {};

// The master the new pages show (an invalid reference: none).
struct ApplyMasterCmdData {
    UIDRef master;
    int32_t options = 0;
};
class IApplyMasterCmdData : public ICommandData<ApplyMasterCmdData, IID_IAPPLYMASTERCMDDATA.Get()> {};

struct NewSpreadCmdData {
    UIDRef document;
    int32_t spreadCount = 1;
    int32_t position = -1;  // index in the spread list; -1 after the last spread
    int32_t pagesPerSpread = 1;
    PMPageSize size = kPMPageSizeDefault;
    PMRect givenSize;
};
class INewSpreadCmdData : public ICommandData<NewSpreadCmdData, IID_INEWSPREADCMDDATA.Get()> {};

struct DuplicateSpreadCmdData {
    UIDRef source;
    UIDRef target;
};
class IDuplicateSpreadCmdData : public ICommandData<DuplicateSpreadCmdData, IID_IDUPLICATESPREADCMDDATA.Get()> {};

// A new page size for the document; pages that take the document's size follow it.
struct PageSetupCmdData {
    UIDRef document;
    PMReal width = 0;
    PMReal height = 0;
};
class IPageSetupCmdData : public ICommandData<PageSetupCmdData, IID_IPAGESETUPCMDDATA.Get()> {};

struct PageColumnsCmdData {
    std::vector<PMReal> edges;  // pairs, from the left (or top) margin
    bool horizontal = false;
};
class IPageColumnsCmdData : public ICommandData<PageColumnsCmdData, IID_IPAGECOLUMNSCMDDATA.Get()> {};

struct MarginsCmdData {
    PMReal left = 0;
    PMReal top = 0;
    PMReal right = 0;
    PMReal bottom = 0;
};
class IMarginsCmdData : public ICommandData<MarginsCmdData, IID_IMARGINSCMDDATA.Get()> {};

struct MasterSpreadCmdData {
    UIDRef document;
    PMString prefix;
    PMString name;
    int32_t pageCount = 1;
};
class IMasterSpreadCmdData : public ICommandData<MasterSpreadCmdData, IID_IMASTERSPREADCMDDATA.Get()> {};
