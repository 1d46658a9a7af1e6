#pragma once

#include "host/db/UIDRef.h"
#include "host/doc/IMultiColumnTextFrame.h"
#include "host/doc/IPageSetupPrefs.h"
#include "host/doc/PMRect.h"

#include <cstdint>
#include <string>
#include <vector>

class Database;

namespace docfixture {

// Builds fixture documents through the model's own commands. Set the document up, Build
// it, then add items; each step leaves the undo history empty, so that a test's own
// commands are the only ones to undo. A step that fails returns the null reference and
// keeps the reason in GetLastError.
//
// Rectangles of items are in the coordinates of the page they go on (0, 0 is the page's
// top-left corner), or of the spread for SpreadRectangle. A layer name of "" is the
// document's first user layer ("Layer 1").
class DocumentBuilder {
public:
    DocumentBuilder();

    DocumentBuilder& PageSize(PMReal width, PMReal height);
    DocumentBuilder& Pages(int32_t count);
    DocumentBuilder& Facing(bool facing = true);
    DocumentBuilder& Margins(PMReal left, PMReal top, PMReal right, PMReal bottom);
    DocumentBuilder& Columns(int32_t count, PMReal gutter = 12);
    // Further user layers, each on top of the ones before.
    DocumentBuilder& Layer(const std::string& name, bool visible = true);
    // A section from the page index on; index 0 changes the first section.
    DocumentBuilder& Section(int32_t pageIndex, int32_t startNumber, const std::string& prefix = "",
                             const std::string& name = "");

    // Makes the document in the current session and puts it in front.
    UIDRef Build();
    Database* GetDataBase() const { return fDb; }
    UIDRef GetDocument() const;

    UIDRef Rectangle(int32_t pageIndex, const PMRect& rect, const std::string& layer = "");
    UIDRef Oval(int32_t pageIndex, const PMRect& rect, const std::string& layer = "");
    // A straight line from the rectangle's top-left to its bottom-right corner.
    UIDRef Line(int32_t pageIndex, const PMRect& rect, const std::string& layer = "");
    UIDRef TextFrame(int32_t pageIndex, const PMRect& rect, int32_t columns = 1, const PMRect& inset = PMRect(),
                     const std::string& layer = "");
    // A rectangle frame holding the image file at its native size, at the frame's top-left.
    UIDRef ImageFrame(int32_t pageIndex, const PMRect& rect, const std::string& file, const std::string& layer = "");
    // A rectangle in the spread's coordinates (for items on the pasteboard or across pages).
    UIDRef SpreadRectangle(int32_t spreadIndex, const PMRect& rect, const std::string& layer = "");
    UIDRef Group(const std::vector<UIDRef>& items);
    UIDRef Button(const std::vector<UIDRef>& items);
    UIDRef MultiState(const std::vector<UIDRef>& items);
    bool Fill(const UIDRef& item, const std::string& swatch, PMReal tint = 100);
    bool LockLayer(const std::string& layer, bool locked = true);
    bool HideLayer(const std::string& layer, bool hidden = true);
    // Flags the document as a template.
    bool MakeTemplate();

    UID GetPage(int32_t pageIndex) const;
    UID GetSpread(int32_t spreadIndex) const;
    UID GetLayer(const std::string& name) const;
    // The spread layer of the layer on the page's spread.
    UIDRef GetSpreadLayer(int32_t pageIndex, const std::string& layer = "") const;
    const std::string& GetLastError() const { return fError; }

private:
    struct SectionStart {
        int32_t pageIndex;
        int32_t startNumber;
        std::string prefix;
        std::string name;
    };
    UIDRef NewItem(int32_t pageIndex, const PMRect& rect, int32_t kind, int32_t columns, const PMRect& inset,
                   const std::string& layer);
    UIDRef InSpread(UID spread, const PMRect& spreadRect, int32_t kind, int32_t columns, const PMRect& inset,
                    const std::string& layer);
    UIDRef Enclose(const std::vector<UIDRef>& items, int32_t what);
    bool Check(bool ok, const std::string& reason);
    void Settle();

    PageSetup fSetup;
    int32_t fPages = 1;
    std::vector<std::pair<std::string, bool>> fLayers;
    std::vector<SectionStart> fSections;
    Database* fDb = nullptr;
    std::string fError;
};

}  // namespace docfixture
