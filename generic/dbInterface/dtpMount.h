#pragma once

// Automatic pagination asks the server, object by object, how to mount the next object
// (Request: the object, the version and where pagination stands) and gets the template spreads,
// continuation notes, justification, minimum page count and section, with one Info per thing
// to mount (Response).
//
// An Info owns the document that the document cache opens for its mount object. Infos, and
// so responses, are moved, never copied: each document is released exactly once.

#include "generic/dtpAssetDetail.h"
#include "generic/dtpKARNObjectRef.h"
#include "generic/dtpMountContinuationNotes.h"
#include "generic/dtpServiceResult.h"
#include "generic/dtpVersionDetail.h"

#include <memory>
#include <string>
#include <vector>

class dtpCachedDoc;

namespace dtpMount {

// The fixed place of a mount on the page, 0 to 7.
enum Position : int {};
// 0 none; the justify action reads 0 top, 1 bottom, 2 balance.
enum JustifyOption : int {};

class Request {
public:
    // "Req: O=<id> OT=<type> P=<page> Pn=<on page> C=<column> Cn=<in column> S=<section id>
    // Sn=<in section> pID=<process id>"; the page number in full.
    std::wstring toString() const;

    dtpKARNObjectRef object;
    // Only its version id is sent.
    dtpVersionDetail version;
    // Sent as its low 32 bits.
    long pageNumber = 0;
    int nthOnPage = 0;
    int column = 0;
    int nthInColumn = 0;
    // Only its object id is sent.
    dtpKARNObjectRef section;
    int nthInSection = 0;
    std::wstring processID;
    std::wstring previousErrorMessages;
};

class Info {
public:
    // Releases a document the way its maker allocated it (the document cache deletes it
    // through its virtual destructor).
    using ReleaseCachedDoc = void (*)(dtpCachedDoc*);
    using CachedDocPtr = std::unique_ptr<dtpCachedDoc, ReleaseCachedDoc>;

    Info() = default;
    Info(Info&&) noexcept = default;
    Info& operator=(Info&&) noexcept = default;
    Info(const Info&) = delete;
    Info& operator=(const Info&) = delete;
    virtual ~Info() = default;

    // Any difference but mount type and document; a size that is not a number differs.
    bool operator!=(const Info& other) const;
    bool operator==(const Info& other) const { return !(*this != other); }

    // "NO MOUNT" for mount type 3; otherwise object ("'request'" when empty), mount object
    // name, type, position, gaps, column handling, split sizes and the scripts.
    std::wstring toString() const;

    // Takes the document, releasing the one held before; refused (false, nothing taken) for a
    // document without a way to release it.
    bool attachCachedDoc(dtpCachedDoc* document, ReleaseCachedDoc release);
    dtpCachedDoc* getCachedDoc() const { return cachedDoc.get(); }

    // May be empty: the object of the request itself.
    dtpKARNObjectRef object;
    // The document to mount with.
    dtpAssetDetail mountObject;
    // Event-handler scripts to run for this mount.
    std::vector<std::wstring> scripts;
    // 1 or 2 from the server; 3 no mount.
    int mountType = 0;
    Position position{};
    double gap = 0;
    int gapMethod = 0;
    double overrideGap = 0;
    int columnHandling = 1;
    double balanceGap = 0;
    CachedDocPtr cachedDoc{nullptr, nullptr};
    double minFirstSplitSize = 0;
    double minLastSplitSize = 0;
};

class Response : public dtpServiceResult {
public:
    Response() : dtpServiceResult(L"") {}
    Response(Response&&) noexcept = default;
    Response& operator=(Response&&) noexcept = default;
    Response(const Response&) = delete;
    Response& operator=(const Response&) = delete;
    ~Response() = default;

    // Spreads, continuation notes, section side, justify and the infos pairwise; status,
    // minimum pages and section id do not take part.
    bool operator==(const Response& other) const;
    bool operator!=(const Response& other) const { return !(*this == other); }

    // One line of the values and the number of infos, then one indented line per info.
    std::wstring toString() const override;

    int leftSpread = 0;
    int rightSpread = 0;
    int continuationNotesSpread = 0;
    ContinuationNotesPosition continuationNotesPosition{};
    // 0 none, 1 and 2 from the section rule "SectionEndPageSide" (values 0 and 1).
    int endOfSectionPageSide = 0;
    JustifyOption justify{};
    std::vector<Info> infos;
    int minPages = 2;
    std::wstring docSectionID;
};

}  // namespace dtpMount
