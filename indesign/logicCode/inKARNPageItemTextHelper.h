#pragma once

// The text adapter of a text frame: only the frame's host reference (its spline item). The
// story, its frame list and the frame's share of it are looked up again in every call, so
// the adapter stays valid as long as the UID lives; only while its caller keeps the range
// (keepTextRange) is the frame's share asked once and then moved by the story's growth.

#include "host/core/InterfacePtr.h"
#include "host/db/UIDRef.h"
#include "indesign/logicCode/inKARNPageItemBaseTextHelper.h"

#include <cstdint>
#include <optional>
#include <vector>

class Database;
class IFrameList;
class IHierarchy;
class IMultiColumnTextFrame;

class inKARNPageItemTextHelper : public inKARNPageItemBaseTextHelper {
public:
    explicit inKARNPageItemTextHelper(const UIDRef& frame) : fReference(frame) {}

    dtpPageItemTextHelper* clone() const override;
    void setPageItemIDData(const dtpPageItemIDData& identity) override;
    void getTextRange(long& start, long& end, long& storyEnd, long* fourth = nullptr,
                      long* shownEnd = nullptr) const override;
    void getComposedTextRange(long& start, long& end, long& storyEnd) const override;
    void keepTextRange(bool keep) override;
    void keepStoryTextRanges(bool keep) override;
    ITextModel* getTextModel() const override;
    UIDRef getFrameUIDRef() const override;
    // Geometry, styles and fit to content (inKARNPageItemTextHelperGeometry.cpp).
    long getInsertPos(double x, double y) const override;
    void copyInto(dtpPageItemTextHelper* target, double x, double y) override;
    bool adjust(double limit) override;
    bool getTemplateSectionPageItemDataHolder(dtpKARNPageItemDataHolder& holder) override;
    void applyStyle(const std::wstring& style, long start, long end) override;
    bool isSetHeightToContent() const override;
    void setIgnoreTextWrap() override;
    double getLeftRightInsets() const override;
    bool isRightToLeft() const override;
    double getTopBottomInsets() const override;

    // Overset and splitting (inKARNPageItemTextHelperSplit.cpp).
    int getOversetState() const override;
    int getOversetState(bool probe) const;
    std::unique_ptr<dtpPageItem> createSplitPart(double top, double bottom, bool probeOnly, bool* hasContent) override;
    std::vector<dtpPageItemIDData> getParts() const override;
    // The distinct spline items of the frame list's frames, in thread order.
    static std::vector<dtpPageItemIDData> getParts(const InterfacePtr<IFrameList>& frameList);

    // Retags the range's element, empties it and imports the index XML into it
    // (inKARNPageItemTextHelperIndex.cpp).
    bool insertIndexExport(const std::wstring& xml, const dtpXMLElement& tag, long start, long end) override;

    // The first child of the spline that is a multi-column text frame; null when none.
    InterfacePtr<IMultiColumnTextFrame> getTextFrame() const;
    // The spline item the adapter holds.
    const UIDRef& getSplineUIDRef() const { return fReference; }

private:
    // Fit to content (inKARNPageItemTextHelperGeometry.cpp).
    bool performFitToContentLogic(const InterfacePtr<IMultiColumnTextFrame>& frame, double bottomLimit);
    // Measures the depth of the frame's text when it has room: the mean over its columns.
    // False when a column could not be found (the caller then keeps the frame as it is).
    bool getHeightUsed(const InterfacePtr<IMultiColumnTextFrame>& frame, double& depth, double& firstLineHeight,
                       int32_t& columnCount) const;
    // Grows the frame from `height` until the story no longer overflows, then narrows down.
    void searchHeightWithoutOverflow(const InterfacePtr<IMultiColumnTextFrame>& frame, double height,
                                     double firstLineHeight, int32_t columns);
    // The height of the spline that holds the frame (insets included); 0 when unknown.
    static double getFrameHeight(const InterfacePtr<IMultiColumnTextFrame>& frame);
    static void setFrameHeight(const UIDRef& item, double height);
    // The height of the page the item lies on; 0 off the pages.
    static double getPageHeight(const UIDRef& item);
    // Adds the depth of one column (a parcel of the story) to `depth`.
    static void estimateParcelDepth(const UIDRef& story, int32_t parcelKey, double& depth, double* firstLineHeight,
                                    const UIDRef& item, bool fromColumnTop);
    // Whether the story of the frame shows in no frame at its final character.
    static bool getOverflow(const InterfacePtr<IMultiColumnTextFrame>& frame);
    // The rows the frame shows of the tables anchored in its text.
    static int getTableRowCount(InterfacePtr<IMultiColumnTextFrame> frame);
    // The hierarchy of the spline item that holds the frame, with a reference for the
    // caller; null when there is none.
    static IHierarchy* querySplineHier(const InterfacePtr<IMultiColumnTextFrame>& frame);

protected:
    // The story's length, read from its text: no composition.
    long getStoryLastIndex() const override;

private:
    // getTextRange, the range kept for the walk left out unless keptRangeAllowed.
    void readTextRange(long& start, long& end, long& storyEnd, long* fourth, long* shownEnd,
                       bool keptRangeAllowed) const;

    // The range the host gave while it is kept, with the story's length then.
    struct KeptTextRange {
        long start = 0;
        long end = 0;
        long storyEnd = 0;
        int32_t storyLength = 0;
    };

    // The text frame found last, kept while no object of the classes its search read (the
    // spline item and the children it looked at) changed: callers ask for it many times over
    // between two changes of the frame.
    struct KeptTextFrame {
        const Database* database = nullptr;
        UID frame;
        std::vector<ClassID> classes;
        uint64_t stamp = 0;
    };
    static uint64_t changeStamp(const Database& database, const std::vector<ClassID>& classes);

    UIDRef fReference;
    int fKeepTextRangeDepth = 0;
    mutable std::optional<KeptTextRange> fKeptTextRange;
    mutable std::optional<KeptTextFrame> fKeptTextFrame;
};
