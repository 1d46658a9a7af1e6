// The decoration of managed frames, drawn by the host's headless drawing of a layout view
// into a recording port.

#include "generic/dtpKARNAppDataHolder.h"
#include "host/core/HostObject.h"
#include "host/doc/DocAccess.h"
#include "host/doc/DocQuery.h"
#include "host/doc/GenericCmdData.h"
#include "host/doc/IFrameType.h"
#include "host/doc/IGeometry.h"
#include "host/doc/IGeometryUtils.h"
#include "host/doc/LayoutHelper.h"
#include "host/doc/ITransform.h"
#include "host/doc/QueryUtils.h"
#include "host/doc/testsupport/TestImages.h"
#include "host/session/ISession.h"
#include "host/session/Session.h"
#include "host/ui/GraphicsData.h"
#include "host/ui/IAdornmentShape.h"
#include "host/ui/LayoutView.h"
#include "host/ui/RecordingGraphicsPort.h"
#include "host/ui/UIClasses.h"
#include "indesign/logicCode/inKARNLogicAdornment.h"
#include "indesign/logicCode/inKARNLogicIDs.h"
#include "tests/generic/LoggedOutput.h"
#include "tests/indesign/logicCode/LogicDataFixture.h"

#include <gtest/gtest.h>

namespace inkarnlogicadornmenttest {

using logictest::LogicDataFixture;

namespace {

using Records = std::vector<std::string>;

// Every frame below is 100 x 60 at (20, 30) of its page: its inner bounds are (0, 0, 100, 60).
const PMRect kFrameRect(20, 30, 120, 90);

// The label "A1" at (0.5 m, 1.5 m) of the inner bounds, m the font's ascent at 12 points
// (0.8 x 12 = 9.6): the baseline starts at (4.8, 14.4).
const Records kLabel = {"gsave", "setrgbcolor 0.79296875 0.16796875 0.5390625", "selectfont Host Sans 12",
                        "show 4.8 14.4 A1", "grestore"};
// The frame's path filled grey at 0.7 opacity.
const Records kGreyedOut = {"gsave",        "newpath",     "moveto 0 0",     "lineto 100 0",
                            "lineto 100 60", "lineto 0 60", "closepath",      "setgray 0.7",
                            "setopacity 0.7", "fill",       "grestore"};

// Whether the log holds the software assertion of that text.
bool asserted(const std::string& logged, const std::string& text) {
    // The text has to close a log line: it is sought with ", " before it and a newline after it,
    // so "frameType" does not match a longer expression that merely starts that way. The search
    // runs on past the first assertion's own line, so a later assertion in the same log is found
    // too.
    const std::string::size_type at = logged.find("software assert: ");
    return at != std::string::npos && logged.find(", " + text + "\n", at) != std::string::npos;
}

// Selects the builder call in makeFrame. The group and the button carry data and adornment like
// the others, which lets the tests show that the kind of item alone can rule the label out.
enum class Kind { unassigned, graphic, text, group, button };

// Fixture for drawing one decorated frame: makeFrame or labelledFrame builds it, showAdornments
// sets the preference, draw runs the layout view, and the test then compares the port's records
// with kLabel or kGreyedOut. Document and preference must be in the wanted state before draw,
// since the records show just what that one drawing produced.
class AdornmentTest : public LogicDataFixture {
protected:
    AdornmentTest() {
        RegisterUIClasses(session->GetObjectModel());
        imageFile = (home / "picture.png").string();
        // EXPECT and not ASSERT, because a fatal assertion returns from the function and cannot be
        // used in a constructor.
        EXPECT_TRUE(docfixture::WritePNG(imageFile, 20, 10));
    }

    // A new front document of the data level with a frame of the kind holding the data; the
    // frame carries the adornment, added as the application facade adds it.
    UIDRef makeFrame(docfixture::DocumentBuilder& documents, Kind kind, dtpKARNDocDataHolder::DataChoice level,
                     const dtpKARNPageItemDataHolder& data) {
        // A document that could not be built gives a reference without a database, and the same
        // goes back to the caller. Callers therefore test GetDataBase() before they use the frame.
        const UIDRef document = documents.Pages(1).Build();
        if (!document.GetDataBase()) return UIDRef();
        dtpKARNDocDataHolder docData;
        docData.dataLevel = level;
        EXPECT_EQ(setDocData(docData, UIDList(document)), kSuccess);
        docfixture::TextBuilder texts(documents);
        UIDRef frame;
        // Whatever is built, frame ends up as the outermost item. For a group or a button the data
        // and the adornment go on the container, while the rectangles inside it get neither.
        switch (kind) {
            case Kind::unassigned: frame = documents.Rectangle(0, kFrameRect); break;
            case Kind::graphic: frame = documents.ImageFrame(0, kFrameRect, imageFile); break;
            case Kind::text: frame = texts.TextFrame(0, kFrameRect, "text"); break;
            case Kind::group:
                frame = documents.Group({documents.Rectangle(0, kFrameRect), documents.Rectangle(0, PMRect(0, 0, 5, 5))});
                break;
            case Kind::button: frame = documents.Button({documents.Rectangle(0, kFrameRect)}); break;
        }
        // Failures here are only recorded, as a fatal assertion cannot be used in a function that
        // returns a value. The frame is returned even if storing the data or adding the adornment
        // failed.
        EXPECT_EQ(setPageItemData(data, UIDList(frame)), kSuccess);
        EXPECT_EQ(adorn(frame), kSuccess);
        return frame;
    }

    // A graphic frame of a page template labelled "A1", in a window, with the preference on.
    UIDRef labelledFrame(docfixture::DocumentBuilder& documents) {
        // Page template, attribute set, no object and no lock, together with the window and the
        // preference below, are what the label needs. Tests that start from here take away or
        // change one of these and look at the difference.
        const UIDRef frame =
            makeFrame(documents, Kind::graphic, dtpKARNDocDataHolder::PAGE_TEMPLATE, itemData(L"A1"));
        if (frame.GetDataBase()) LayoutHelper::OpenLayoutWindow(documents.GetDocument());
        showAdornments(true);
        return frame;
    }

    // An adornment outside any document, for calling its methods directly with chosen arguments
    // instead of through a layout view. The interface ID asked for has to be the one of the type
    // cast to, because static_cast checks nothing at run time.
    InterfacePtr<IAdornmentShape> makeAdornment() const {
        return InterfacePtr<IAdornmentShape>(static_cast<IAdornmentShape*>(
            session->GetObjectModel().CreateObject(kinKARNLogicAdornmentBoss, IID_IADORNMENTSHAPE)));
    }

    // Class and item list are both set before the command is processed. The item is given the
    // adornment by its class ID, not as an object, so no instance is needed here. Without the
    // command's class data the result is kFailure, which makeFrame reports.
    static ErrorCode adorn(const UIDRef& item) {
        InterfacePtr<ICommand> cmd(CmdUtils::CreateCommand(kAddPageItemAdornmentCmdBoss));
        InterfacePtr<IClassIDData> cls = QueryOn<IClassIDData>(cmd);
        if (!cls) return kFailure;
        cls->Set(kinKARNLogicAdornmentBoss);
        cmd->SetItemList(UIDList(item));
        return CmdUtils::ProcessCommand(cmd);
    }

    // Reads the current application data, changes the one field and writes the whole holder back,
    // so the other settings keep their values.
    static void showAdornments(bool on) {
        dtpKARNAppDataHolder data(dtpKARNUtils::getKARNAppDataHolder(false));
        data.showAdornments = on;
        dtpKARNUtils::setKARNAppDataHolder(data);
    }

    // With the defaults the item has an attribute but no object and no lock, the state that gets a
    // label. bound adds an object reference, which removes the label; locked asks for greying,
    // whether bound or not.
    static dtpKARNPageItemDataHolder itemData(const std::wstring& attribute, bool bound = false, bool locked = false) {
        dtpKARNPageItemDataHolder data;
        data.attribID.id = attribute;
        if (bound) data.object = dtpKARNObjectRef(L"P1", L"PRD");
        data.setLockState(locked);
        return data;
    }

    // The port is emptied first, so its records belong to this drawing alone. The two results
    // answer different questions: the returned calls tell which adornments the view invoked, the
    // port tells what they painted. An adornment can be called and still paint nothing.
    std::vector<LayoutView::AdornmentCall> draw(const UIDRef& document, int32_t flags = IAdornmentShape::kDrawScreen) {
        port.ClearRecords();
        return LayoutView(document).DrawAdornments(&port, flags);
    }

    // In pasteboard coordinates, the space in which the adornment receives and returns bounds.
    // kFrameRect is relative to the page and cannot be compared with them directly.
    static PMRect pasteboardBounds(const UIDRef& item) {
        return QueryUtils<IGeometryUtils>()->GetPasteboardBounds(item);
    }

    std::string imageFile;
    // A member rather than a local of draw, so that the records can still be read after the
    // drawing has returned.
    RecordingGraphicsPort port;
};

// Greying comes first and needs little: a locked item, a window and no preview, whatever the
// preference, level or object. The label needs an unlocked item and all its other conditions at
// once. From "preference off" on, the rows differ from the labelled graphic frame in one point, or
// in two where the item is also locked, so the name in the trace points to the rule that failed.
TEST_F(AdornmentTest, LockedFramesAreGreyedOutAndTemplateFramesBoundToAnAttributeOnlyShowTheirLabel) {
    using Level = dtpKARNDocDataHolder::DataChoice;
    const struct {
        const char* name;
        Kind kind;
        Level level;
        dtpKARNPageItemDataHolder data;
        // Value handed to showAdornments for this row.
        bool sad;
        int32_t flags;
        int windows;  // layout windows open on the document
        Records expected;
    } cases[] = {
        {"locked, preference on", Kind::graphic, Level::PAGE_TEMPLATE, itemData(L"A1", false, true), true, 0, 1,
         kGreyedOut},
        {"locked, preference off", Kind::graphic, Level::PAGE_DATA, itemData(L"A1", true, true), false, 0, 1,
         kGreyedOut},
        {"graphic frame of a page template", Kind::graphic, Level::PAGE_TEMPLATE, itemData(L"A1"), true, 0, 1, kLabel},
        {"unassigned frame", Kind::unassigned, Level::PAGE_TEMPLATE, itemData(L"A1"), true, 0, 1, kLabel},
        {"text frame", Kind::text, Level::PAGE_TEMPLATE, itemData(L"A1"), true, 0, 1, kLabel},
        {"product template", Kind::graphic, Level::PRODUCT_TEMPLATE, itemData(L"A1"), true, 0, 1, kLabel},
        {"publication template", Kind::graphic, Level::PUBLICATION_TEMPLATE, itemData(L"A1"), true, 0, 1, kLabel},
        {"price template", Kind::graphic, Level::PRICE_TEMPLATE, itemData(L"A1"), true, 0, 1, kLabel},
        {"preference off", Kind::graphic, Level::PAGE_TEMPLATE, itemData(L"A1"), false, 0, 1, {}},
        {"page data", Kind::graphic, Level::PAGE_DATA, itemData(L"A1"), true, 0, 1, {}},
        {"document and page data", Kind::graphic, Level::DOCUMENT_AND_PAGE_DATA, itemData(L"A1"), true, 0, 1, {}},
        {"no document data", Kind::graphic, Level::NO_DATA, itemData(L"A1"), true, 0, 1, {}},
        {"bound to an object", Kind::graphic, Level::PAGE_TEMPLATE, itemData(L"A1", true), true, 0, 1, {}},
        {"no attribute", Kind::graphic, Level::PAGE_TEMPLATE, itemData(L""), true, 0, 1, {}},
        {"off-screen preview", Kind::graphic, Level::PAGE_TEMPLATE, itemData(L"A1"), true,
         IAdornmentShape::kDrawPreview, 1, {}},
        {"locked, off-screen preview", Kind::graphic, Level::PAGE_TEMPLATE, itemData(L"A1", false, true), true,
         IAdornmentShape::kDrawPreview, 1, {}},
        {"group", Kind::group, Level::PAGE_TEMPLATE, itemData(L"A1"), true, 0, 1, {}},
        {"button", Kind::button, Level::PAGE_TEMPLATE, itemData(L"A1"), true, 0, 1, {}},
        {"no window", Kind::graphic, Level::PAGE_TEMPLATE, itemData(L"A1"), true, 0, 0, {}},
        {"locked, no window", Kind::graphic, Level::PAGE_TEMPLATE, itemData(L"A1", false, true), true, 0, 0, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new builder for each row, so windows and data of one row do not carry over into the
        // next document.
        docfixture::DocumentBuilder documents;
        const UIDRef frame = makeFrame(documents, c.kind, c.level, c.data);
        ASSERT_TRUE(frame.GetDataBase()) << documents.GetLastError();
        // With a count of 0 the loop opens nothing. Those rows show that both label and greying
        // depend on a window, even though the view is drawn into the port all the same.
        for (int i = 0; i < c.windows; ++i) LayoutHelper::OpenLayoutWindow(documents.GetDocument());
        showAdornments(c.sad);

        std::vector<LayoutView::AdornmentCall> calls;
        // loggedWhile returns the log text, so the calls have to leave the lambda through the
        // captured variable.
        const std::string logged = loggedWhile([&] { calls = draw(documents.GetDocument(), c.flags); });
        EXPECT_EQ(port.GetRecords(), c.expected);
        // Each gsave must be matched by a grestore; otherwise the adornment's colour, font or
        // opacity would leak into whatever is drawn next.
        EXPECT_EQ(port.GetSaveDepth(), 0);
        // Rows that expect no records must get there by a quiet decision. Without this check an
        // adornment that gave up on a missing interface would pass them as well.
        EXPECT_EQ(logged.find("software assert"), std::string::npos) << logged;
        // Called once, after the item and what it holds.
        ASSERT_EQ(calls.size(), 1u);
        // This holds for the rows with empty records too: the view calls the adornment, and the
        // adornment itself decides to paint nothing. For the group and the button the single call
        // is for the container.
        EXPECT_EQ(calls[0].item, frame);
        EXPECT_EQ(calls[0].adornment, kinKARNLogicAdornmentBoss);
        EXPECT_EQ(calls[0].drawOrder, uint32_t(IAdornmentShape::kAfterContent));
    }
}

// The drawing reads everything again each time: a change shows at the next redraw.
TEST_F(AdornmentTest, EachDrawingReadsTheDataAnew) {
    docfixture::DocumentBuilder documents;
    const UIDRef frame = labelledFrame(documents);
    ASSERT_TRUE(frame.GetDataBase()) << documents.GetLastError();
    draw(documents.GetDocument());
    EXPECT_EQ(port.GetRecords(), kLabel);
    // Only the lock changes, attribute and preference stay as they were, so the label has to give
    // way to the greying.
    ASSERT_EQ(setPageItemData(itemData(L"A1", false, true), UIDList(frame)), kSuccess);
    draw(documents.GetDocument());
    EXPECT_EQ(port.GetRecords(), kGreyedOut);
    // The lock is taken off before the preference is switched off. A locked frame is greyed
    // whatever the preference says, so the last drawing would otherwise still show records.
    ASSERT_EQ(setPageItemData(itemData(L"A1"), UIDList(frame)), kSuccess);
    showAdornments(false);
    draw(documents.GetDocument());
    EXPECT_TRUE(port.GetRecords().empty());
}

// The frame would show its label on screen, so only the print flag or the hidden layer can stop
// it. Here the list of calls is empty too: the view does not reach the adornment at all, unlike
// the empty rows of the table test above.
TEST_F(AdornmentTest, NothingIsPrintedAndNothingIsDrawnOnHiddenLayers) {
    docfixture::DocumentBuilder documents;
    const UIDRef frame = labelledFrame(documents);
    ASSERT_TRUE(frame.GetDataBase()) << documents.GetLastError();
    EXPECT_TRUE(draw(documents.GetDocument(), IAdornmentShape::kDrawPrinting).empty());
    EXPECT_TRUE(port.GetRecords().empty());
    // Fatal on failure, because with the layer still visible the next drawing would rightly paint
    // the label. That drawing uses the default screen flag, which leaves the layer as the sole
    // reason for the empty result.
    ASSERT_TRUE(documents.HideLayer("Layer 1"));
    EXPECT_TRUE(draw(documents.GetDocument()).empty());
    EXPECT_TRUE(port.GetRecords().empty());
}

// The bounds are the label's box at the item's top-left corner whatever is drawn: as wide as
// the label plus its height, as high as the label (ascent plus descent, 12 at 12 points).
TEST_F(AdornmentTest, ThePaintedBoundsAreTheLabelBox) {
    // The label's width is 6 per character at this size: "A1" is 12 wide and its box 12 + 12 = 24
    // by 12, "ABCD" is 24 wide and its box 36 by 12. Lock and object make no difference to the
    // box.
    const struct {
        const char* name;
        dtpKARNPageItemDataHolder data;
        bool hideData;
        // A negative width stands for the whole bounds of the item, the answer when the item has
        // no data to take a label from.
        PMReal width;  // of the box; its height is 12, or 0 when the width is 0
    } cases[] = {
        {"label", itemData(L"A1"), false, 12 + 12},
        {"locked, bound, longer label", itemData(L"ABCD", true, true), false, 24 + 12},
        {"empty label", itemData(L""), false, 0},
        {"no page-item data", itemData(L"A1"), true, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        docfixture::DocumentBuilder documents;
        // Not a template, preference off: nothing is drawn, the bounds are still asked.
        const UIDRef frame = makeFrame(documents, Kind::graphic, dtpKARNDocDataHolder::PAGE_DATA, c.data);
        ASSERT_TRUE(frame.GetDataBase()) << documents.GetLastError();
        showAdornments(false);
        // Hidden only after makeFrame has stored the data, so that the preparation itself still
        // succeeds.
        if (c.hideData) frame.GetDataBase()->GetObject(frame.GetUID())->HideInterface(IID_IINKARNPAGEITEMDATA);
        const PMRect item = pasteboardBounds(frame);
        const std::vector<LayoutView::AdornmentCall> calls = draw(documents.GetDocument());
        ASSERT_EQ(calls.size(), 1u);
        // An empty label yields an empty rectangle at the top-left corner, with left equal to
        // right and top equal to bottom, and not the item's bounds.
        const PMRect expected =
            c.width < 0 ? item
                        : PMRect(item.Left(), item.Top(), item.Left() + c.width, item.Top() + (c.width > 0 ? 12 : 0));
        EXPECT_EQ(calls[0].bounds, expected);
        // Printing asks the same.
        InterfacePtr<IAdornmentShape> adornment = makeAdornment();
        ASSERT_TRUE(adornment);
        InterfacePtr<IGeometry> geometry = Query<IGeometry>(frame);
        // A direct call has to supply what the view otherwise passes along: the item's pasteboard
        // bounds and the matrix from its inner coordinates to the pasteboard.
        const PMMatrix matrix = Query<ITransform>(frame)->GetInnerToPasteboardMatrix();
        EXPECT_EQ(adornment->GetPrintedAdornmentBounds(geometry.get(), IAdornmentShape::kAfterContent, item, matrix),
                  expected);
    }
}

TEST_F(AdornmentTest, OnlyFramesGetTheAdornmentAndOnlyUnassignedGraphicAndTextFramesTheLabel) {
    docfixture::DocumentBuilder documents;
    ASSERT_TRUE(documents.Pages(1).Build().GetDataBase());
    docfixture::TextBuilder texts(documents);
    // Built ahead of the table because two rows need it: the frame itself and, as its first child,
    // the graphic placed in it.
    const UIDRef graphicFrame = documents.ImageFrame(0, kFrameRect, imageFile);
    const UIDRef rectangle = documents.Rectangle(0, PMRect(0, 0, 10, 10));
    const struct {
        const char* name;
        UIDRef item;
        IFrameType::FrameType type;
        // Expected answer when the second argument is true, which lets groups and buttons through;
        // the next field is the answer for false, the narrower set of frames that can show a
        // label.
        bool withGroups;
        bool alone;
    } cases[] = {
        {"unassigned", documents.Rectangle(0, kFrameRect), IFrameType::kUnassignedFrame, true, true},
        {"graphic frame", graphicFrame, IFrameType::kGraphicFrame, true, true},
        {"text frame", texts.TextFrame(0, kFrameRect, "text"), IFrameType::kTextFrame, true, true},
        {"group", documents.Group({rectangle, documents.Rectangle(0, PMRect(20, 0, 30, 10))}), IFrameType::kGroup,
         true, false},
        {"button", documents.Button({documents.Rectangle(0, kFrameRect)}), IFrameType::kInteractive, true, false},
        {"placed graphic", UIDRef(graphicFrame.GetDataBase(), DocAccess::GetChildren(graphicFrame.GetDataBase(),
                                                                                    graphicFrame.GetUID())[0]),
         IFrameType::kOtherType, false, false},
        {"line", documents.Line(0, kFrameRect), IFrameType::kLine, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(c.item.GetDataBase()) << documents.GetLastError();
        // Confirms that the builder produced the intended type, so a wrong answer below comes from
        // adornmentApplies and not from the preparation.
        ASSERT_EQ(Query<IFrameType>(c.item)->GetFrameType(), c.type);
        EXPECT_EQ(inKARNLogicAdornment::adornmentApplies(c.item, true), c.withGroups);
        EXPECT_EQ(inKARNLogicAdornment::adornmentApplies(c.item, false), c.alone);
    }
    // A null reference is answered with false. An item that exists but has no frame type also
    // gives false, and is asserted in addition.
    EXPECT_FALSE(inKARNLogicAdornment::adornmentApplies(UIDRef(), true));
    rectangle.GetDataBase()->GetObject(rectangle.GetUID())->HideInterface(IID_IFRAMETYPE);
    const std::string logged = loggedWhile([&] { EXPECT_FALSE(inKARNLogicAdornment::adornmentApplies(rectangle, true)); });
    EXPECT_TRUE(asserted(logged, "frameType")) << logged;
}

// A missing host piece is asserted by name and nothing is drawn; a saved state is restored.
TEST_F(AdornmentTest, MissingHostPiecesAreAssertedAndDrawNothing) {
    docfixture::DocumentBuilder documents;
    const UIDRef frame = labelledFrame(documents);
    // This rectangle is never given the adornment. That does not matter here, since DrawAdornment
    // is called directly with the item's geometry and reads the lock from the item's data.
    const UIDRef locked = documents.Rectangle(0, PMRect(200, 30, 300, 90));
    ASSERT_TRUE(frame.GetDataBase() && locked.GetDataBase()) << documents.GetLastError();
    ASSERT_EQ(setPageItemData(itemData(L"A1", false, true), UIDList(locked)), kSuccess);
    InterfacePtr<IAdornmentShape> adornment = makeAdornment();
    ASSERT_TRUE(adornment);
    InterfacePtr<IGeometry> geometry = Query<IGeometry>(frame);
    // Empties the port, calls the adornment without a view and returns the log, so each step below
    // sees only its own records and assertions.
    const auto drawn = [&](IPMUnknown* shape, GraphicsData* gd) {
        port.ClearRecords();
        return loggedWhile([&] { adornment->DrawAdornment(shape, IAdornmentShape::kAfterContent, gd, 0); });
    };
    // The two objects separate the checks: a null GraphicsData is asserted as "pGD", one that
    // exists but holds no port as "gPort".
    GraphicsData withPort(&port, nullptr);
    GraphicsData withoutPort(nullptr, nullptr);
    EXPECT_TRUE(asserted(drawn(geometry.get(), nullptr), "pGD"));
    EXPECT_TRUE(asserted(drawn(geometry.get(), &withoutPort), "gPort"));
    EXPECT_TRUE(port.GetRecords().empty());

    // Without a path the greying saves and restores the state and draws nothing else.
    locked.GetDataBase()->GetObject(locked.GetUID())->HideInterface(IID_IPATHGEOMETRY);
    InterfacePtr<IGeometry> lockedGeometry = Query<IGeometry>(locked);
    EXPECT_TRUE(asserted(drawn(lockedGeometry.get(), &withPort), "itemPath"));
    // Just the first and last entries of kGreyedOut: the path is looked up after the state was
    // saved, and the early way out still restores it.
    EXPECT_EQ(port.GetRecords(), (Records{"gsave", "grestore"}));

    // Without the font manager neither the label nor its box.
    Session::CurrentISession()->GetHostObject()->HideInterface(IID_IFONTMGR);
    EXPECT_TRUE(asserted(drawn(geometry.get(), &withPort), "fontMgr"));
    // Not even a gsave is recorded, unlike the missing path above: the font manager is needed
    // before the state is saved.
    EXPECT_TRUE(port.GetRecords().empty());
    const PMRect item = pasteboardBounds(frame);
    const PMMatrix matrix = Query<ITransform>(frame)->GetInnerToPasteboardMatrix();
    PMRect bounds;
    const std::string logged = loggedWhile([&] {
        // With no font manager the label cannot be measured, and the bounds fall back to those of
        // the item passed in.
        bounds = adornment->GetPaintedAdornmentBounds(geometry.get(), IAdornmentShape::kAfterContent, item, matrix);
    });
    EXPECT_EQ(bounds, item);
    EXPECT_TRUE(asserted(logged, "fontMgr")) << logged;
}

}  // namespace

}  // namespace inkarnlogicadornmenttest
