/*
 * Checks how adornments are attached to page items, kept with the document and drawn. Three test
 * adornments are registered as a plug-in; commands put their class IDs on an item's list, and
 * LayoutView::DrawAdornments calls the listed ones and returns a record of item, class, draw order
 * and bounds. What they draw goes to a RecordingGraphicsPort, which keeps the calls as lines of
 * text to compare. An adornment whose class is not registered is passed over in drawing, so the
 * plug-in has to be loaded before anything is drawn. The font manager and the port are also tested
 * alone.
 */
#include "tests/host/doc/DocTestSupport.h"

#include "host/core/HostImpl.h"
#include "host/db/HostObjectUtils.h"
#include "host/doc/IGeometry.h"
#include "host/doc/IGeometryUtils.h"
#include "host/doc/IPageItemAdornmentList.h"
#include "host/doc/IPathGeometry.h"
#include "host/doc/LayoutHelper.h"
#include "host/doc/QueryUtils.h"
#include "host/session/ISession.h"
#include "host/ui/FontMgr.h"
#include "host/ui/GraphicsData.h"
#include "host/ui/IAdornmentShape.h"
#include "host/ui/IFontInstance.h"
#include "host/ui/IPMFont.h"
#include "host/ui/LayoutView.h"
#include "host/ui/RecordingGraphicsPort.h"
#include "host/ui/UIClasses.h"

namespace adornmenttest {

using namespace doctests;

namespace {
constexpr ClassID kMarkAdornmentClass{0x7E80};
constexpr ClassID kUnderlayAdornmentClass{0x7E81};
constexpr ClassID kScreenOnlyAdornmentClass{0x7E82};
// Class and implementation IDs are separate types, so the same numbers can serve for both.
constexpr ImplementationID kMarkAdornmentImpl{0x7E80};
constexpr ImplementationID kUnderlayAdornmentImpl{0x7E81};
constexpr ImplementationID kScreenOnlyAdornmentImpl{0x7E82};

// A mark over the item: its path filled grey and a label "A1" in its top-left corner in
// the default font at 12 points; nothing on previews. Its bounds are the label's.
class MarkAdornment : public HostImpl<IAdornmentShape> {
public:
    using HostImpl<IAdornmentShape>::HostImpl;
    uint32_t GetDrawOrderBits() override { return kAfterContent; }
    void DrawAdornment(IPMUnknown* shape, AdornmentDrawOrder, GraphicsData* gd, int32_t flags) override {
        // Leaves before the first port call, so a preview drawing records nothing at all.
        if ((flags & kDrawPreview) != 0)
            return;
        IGraphicsPort* port = gd->GetGraphicsPort();
        const UIDRef item = GetUIDRef(shape);
        InterfacePtr<IFontMgr> fonts(Session::CurrentISession(), IID_IFONTMGR);
        InterfacePtr<IPMFont> font(fonts->QueryFont(fonts->GetDefaultFontName()));
        const PMRect bounds = Query<IGeometry>(item)->GetPathBoundingBox();
        const PMReal m = font->GetAscent(12);
        // The grey, opacity, colour and font set below are undone by the grestore at the end, so
        // they do not leak into the next adornment. Both calls have to stay paired; the test
        // checks that the save depth is back at 0.
        port->gsave();
        port->newpath();
        InterfacePtr<IPathGeometry> path = Query<IPathGeometry>(item);
        // An item without path geometry gives an empty list, and then just the label is visible.
        const std::vector<PMPoint> vertices = path ? path->GetVertices() : std::vector<PMPoint>();
        // The first vertex starts the path and the others extend it; closepath draws the last
        // edge. A 100 by 60 rectangle gives one moveto and three linetos.
        for (size_t i = 0; i < vertices.size(); ++i)
            i == 0 ? port->moveto(vertices[i].x, vertices[i].y) : port->lineto(vertices[i].x, vertices[i].y);
        port->closepath();
        port->setgray(0.7);
        port->setopacity(0.7);
        port->fill();
        port->setrgbcolor(203 / 256.0, 43 / 256.0, 138 / 256.0);
        port->selectfont(font, 12);
        // The text starts half an ascent in from the left and one and a half down from the top.
        // With an ascent of 9.6 and a box at 0, 0 that is 4.8 and 14.4.
        port->show(bounds.Left() + 0.5 * m, bounds.Top() + 1.5 * m, PMString("A1"));
        port->grestore();
    }
    PMRect GetPaintedAdornmentBounds(IPMUnknown*, AdornmentDrawOrder, const PMRect& itemBounds,
                                     const PMMatrix& innerToBounds) override {
        PMMatrix inverse;
        // The bounds arrive in the outer coordinates, but the label is measured in the item's own.
        // The box is therefore taken back through the inverse, sized there and transformed out
        // again. A matrix that cannot be inverted gives the item's bounds unchanged.
        if (!innerToBounds.Invert(&inverse))
            return itemBounds;
        const PMRect inner = inverse.TransformBounds(itemBounds);
        InterfacePtr<IFontMgr> fonts(Session::CurrentISession(), IID_IFONTMGR);
        InterfacePtr<IPMFont> font(fonts->QueryFont(fonts->GetDefaultFontName()));
        InterfacePtr<IFontInstance> instance(fonts->QueryFontInstance(font, 12));
        PMReal w = 0, h = 0;
        instance->MeasureText(PMString("A1"), &w, &h);
        // The width is the text's width plus its height: "A1" at 12 points measures 12 by 12, so
        // the box is 24 wide and 12 high.
        return innerToBounds.TransformBounds(
            PMRect(inner.Left(), inner.Top(), inner.Left() + w + h, inner.Top() + h));
    }
    // Printing uses the item's own bounds and not the label box, which lets the test tell which of
    // the two methods was asked.
    PMRect GetPrintedAdornmentBounds(IPMUnknown*, AdornmentDrawOrder, const PMRect& b, const PMMatrix&) override {
        return b;
    }
    void AddToContentInkBounds(IPMUnknown*, PMRect*) override {}
    // At the same draw order the higher priority is called first, so this 0 puts the mark after
    // the underlay's 1.
    PMReal GetPriority() override { return 0; }
    void Inval(IPMUnknown*, AdornmentDrawOrder, GraphicsData*, ClassID, int32_t) override {}
    bool WillPrint() override { return true; }
    // False keeps the mark from being called for an item on a hidden layer.
    bool WillDraw(IPMUnknown*, AdornmentDrawOrder, GraphicsData*, int32_t) override { return false; }
    bool HitTest(IPMUnknown*, AdornmentDrawOrder, const LayoutView*, const PMRect&) override { return false; }
};

// Under and over the item, before the mark at the same position; records its order.
class UnderlayAdornment : public MarkAdornment {
public:
    using MarkAdornment::MarkAdornment;
    // Two bits mean two calls for one item, one before its shape and one after its content.
    uint32_t GetDrawOrderBits() override { return kBeforeShape | kAfterContent; }
    void DrawAdornment(IPMUnknown*, AdornmentDrawOrder order, GraphicsData* gd, int32_t) override {
        // Different greys tell the two passes apart in the port's record.
        gd->GetGraphicsPort()->setgray(order == kBeforeShape ? 0.1 : 0.9);
    }
    PMReal GetPriority() override { return 1; }
    // Asks to be called even where the item itself is not drawn, as on a hidden layer.
    bool WillDraw(IPMUnknown*, AdornmentDrawOrder, GraphicsData*, int32_t) override { return true; }
};

// Never printed.
class ScreenOnlyAdornment : public MarkAdornment {
public:
    using MarkAdornment::MarkAdornment;
    // Draw order and priority are inherited from the mark: after the content, with priority 0.
    void DrawAdornment(IPMUnknown*, AdornmentDrawOrder, GraphicsData* gd, int32_t) override {
        gd->GetGraphicsPort()->setgray(0.5);
    }
    bool WillPrint() override { return false; }
};

// Stops at the first registration that fails and returns false, which LoadPlugIn passes on to the
// assertion in SetUp. The implementations go in before the classes that name them.
bool RegisterAdornments(ObjectModel& model) {
    return model.RegisterImplementation(kMarkAdornmentImpl, "kMarkAdornmentImpl", &MakeImplementation<MarkAdornment>) &&
           model.RegisterImplementation(kUnderlayAdornmentImpl, "kUnderlayAdornmentImpl",
                                        &MakeImplementation<UnderlayAdornment>) &&
           model.RegisterImplementation(kScreenOnlyAdornmentImpl, "kScreenOnlyAdornmentImpl",
                                        &MakeImplementation<ScreenOnlyAdornment>) &&
           model.RegisterClass({kMarkAdornmentClass, kInvalidClass, "kMarkAdornmentClass",
                                {{IID_IADORNMENTSHAPE, kMarkAdornmentImpl}}}) &&
           model.RegisterClass({kUnderlayAdornmentClass, kInvalidClass, "kUnderlayAdornmentClass",
                                {{IID_IADORNMENTSHAPE, kUnderlayAdornmentImpl}}}) &&
           model.RegisterClass({kScreenOnlyAdornmentClass, kInvalidClass, "kScreenOnlyAdornmentClass",
                                {{IID_IADORNMENTSHAPE, kScreenOnlyAdornmentImpl}}});
}

class HostUIAdornments : public DocFixture {
protected:
    // The steps are asserted, which gtest does not allow in a constructor. The layer named
    // "Hidden" starts out visible; a test hides it when it needs to.
    void SetUp() override {
        RegisterUIClasses(GetSession().GetObjectModel());
        ASSERT_TRUE(GetSession().LoadPlugIn("adornments", &RegisterAdornments));
        ASSERT_TRUE(builder.Layer("Hidden").Pages(1).Build().GetDataBase()) << builder.GetLastError();
    }
    static PMRect QueryUtilsBounds(const UIDRef& item) {
        return QueryUtils<IGeometryUtils>()->GetPasteboardBounds(item);
    }
    ErrorCode Adorn(const UIDRef& item, ClassID adornment, bool add = true) {
        return Run(add ? kAddPageItemAdornmentCmdBoss : kRemovePageItemAdornmentCmdBoss, UIDList(item),
                   With<IClassIDData>(adornment));
    }
    std::vector<LayoutView::AdornmentCall> Draw(int32_t flags = IAdornmentShape::kDrawScreen) {
        // Clears the port first, so that a test reads the records of the latest drawing alone.
        port.ClearRecords();
        return LayoutView(builder.GetDocument()).DrawAdornments(&port, flags);
    }
    static std::vector<ClassID> Classes(const UIDRef& item) {
        std::vector<ClassID> classes;
        InterfacePtr<IPageItemAdornmentList> list = Query<IPageItemAdornmentList>(item);
        // An item without an adornment list gives an empty result, since the pointer is tested
        // before the count is read.
        for (int32_t i = 0; list && i < list->GetAdornmentCount(); ++i)
            classes.push_back(list->GetNthAdornmentClass(i));
        return classes;
    }
    RecordingGraphicsPort port;
};

TEST_F(HostUIAdornments, TheDrawingCallsEachAdornmentAtItsDrawOrderAndAsksItsBounds) {
    // The frame is 100 wide and 60 high, which gives the path coordinates expected below.
    const UIDRef frame = builder.Rectangle(0, PMRect(20, 30, 120, 90));
    builder.Rectangle(0, PMRect(200, 30, 250, 90));  // not adorned
    ASSERT_EQ(Adorn(frame, kMarkAdornmentClass), kSuccess);
    const std::vector<LayoutView::AdornmentCall> calls = Draw();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].item, frame);
    EXPECT_EQ(calls[0].adornment, kMarkAdornmentClass);
    EXPECT_EQ(calls[0].drawOrder, IAdornmentShape::kAfterContent);
    // The label box: 2 characters of 6 points, 12 high, at the frame's top-left on the
    // pasteboard.
    const PMRect onPasteboard = QueryUtilsBounds(frame);
    EXPECT_EQ(calls[0].bounds, PMRect(onPasteboard.Left(), onPasteboard.Top(), onPasteboard.Left() + 24,
                                      onPasteboard.Top() + 12));
    // The frame's path in its inner coordinates, then the label at (0.5 m, 1.5 m), m the
    // ascent at 12 points (9.6).
    const std::vector<std::string> expected = {
        "gsave",          "newpath",        "moveto 0 0",    "lineto 100 0",
        "lineto 100 60",  "lineto 0 60",    "closepath",     "setgray 0.7",
        "setopacity 0.7", "fill",           "setrgbcolor 0.79296875 0.16796875 0.5390625",
        "selectfont Host Sans 12",          "show 4.8 14.4 A1", "grestore"};
    // The path starts at 0 0 although the frame was placed at 20 30: the drawing works in the
    // item's inner coordinates, while the reported bounds are on the pasteboard.
    EXPECT_EQ(port.GetRecords(), expected);
    EXPECT_EQ(port.GetSaveDepth(), 0);
    // The draw flags reach the adornment.
    Draw(IAdornmentShape::kDrawPreview);
    EXPECT_TRUE(port.GetRecords().empty());
}

TEST_F(HostUIAdornments, OrderPriorityPrintingAndHiddenLayers) {
    const UIDRef inner = builder.Rectangle(0, PMRect(10, 10, 20, 20));
    const UIDRef group = builder.Group({inner, builder.Rectangle(0, PMRect(30, 10, 40, 20))});
    ASSERT_EQ(Adorn(group, kMarkAdornmentClass), kSuccess);
    // Added after the mark yet expected before it, so that the order seen comes from the priority
    // and not from the list.
    ASSERT_EQ(Adorn(group, kUnderlayAdornmentClass), kSuccess);
    ASSERT_EQ(Adorn(inner, kScreenOnlyAdornmentClass), kSuccess);
    // Reduces the calls to class and draw order, so that a whole sequence can be compared at once.
    const auto order = [](const std::vector<LayoutView::AdornmentCall>& calls) {
        std::vector<std::pair<ClassID, uint32_t>> seen;
        for (const auto& call : calls)
            seen.emplace_back(call.adornment, call.drawOrder);
        return seen;
    };
    using Seen = std::vector<std::pair<ClassID, uint32_t>>;
    // Before the group, its member, then after it: the underlay (higher priority) first.
    EXPECT_EQ(order(Draw()), (Seen{{kUnderlayAdornmentClass, IAdornmentShape::kBeforeShape},
                                  {kScreenOnlyAdornmentClass, IAdornmentShape::kAfterContent},
                                  {kUnderlayAdornmentClass, IAdornmentShape::kAfterContent},
                                  {kMarkAdornmentClass, IAdornmentShape::kAfterContent}}));
    // Printing leaves out what does not print and asks the printed bounds.
    const std::vector<LayoutView::AdornmentCall> printed = Draw(IAdornmentShape::kDrawPrinting);
    // The member's screen-only adornment is gone; the group's three calls keep their order.
    EXPECT_EQ(order(printed), (Seen{{kUnderlayAdornmentClass, IAdornmentShape::kBeforeShape},
                                    {kUnderlayAdornmentClass, IAdornmentShape::kAfterContent},
                                    {kMarkAdornmentClass, IAdornmentShape::kAfterContent}}));
    ASSERT_EQ(printed.size(), 3u);
    // The last printed call is the mark, whose printed bounds are the item's own. The label box
    // would be returned for the screen.
    EXPECT_EQ(printed[2].bounds, QueryUtilsBounds(group));
    // On a hidden layer only what draws anyway is called.
    const UIDRef hidden = builder.Rectangle(0, PMRect(10, 100, 20, 110), "Hidden");
    ASSERT_EQ(Adorn(hidden, kMarkAdornmentClass), kSuccess);
    ASSERT_EQ(Adorn(hidden, kUnderlayAdornmentClass), kSuccess);
    // Hidden after both adornments are attached, so what differs is the drawing and not the
    // commands.
    ASSERT_TRUE(builder.HideLayer("Hidden"));
    const std::vector<LayoutView::AdornmentCall> calls = Draw();
    // Four calls from the group and its member as before, then the underlay's two on the hidden
    // item, which was made last. The mark there is left out because its WillDraw returns false.
    ASSERT_EQ(calls.size(), 6u);
    EXPECT_EQ(calls[4].item, hidden);
    EXPECT_EQ(calls[4].adornment, kUnderlayAdornmentClass);
    EXPECT_EQ(calls[5].adornment, kUnderlayAdornmentClass);
}

TEST_F(HostUIAdornments, TheListIsChangedByCommandsUndoneAndSavedWithTheItem) {
    const UIDRef frame = builder.Rectangle(0, PMRect(20, 30, 120, 90));
    ASSERT_EQ(Adorn(frame, kMarkAdornmentClass), kSuccess);
    ASSERT_EQ(Adorn(frame, kUnderlayAdornmentClass), kSuccess);
    // Adding a class a second time succeeds but leaves a single entry in its old place.
    ASSERT_EQ(Adorn(frame, kMarkAdornmentClass), kSuccess);  // already there
    EXPECT_EQ(Classes(frame), (std::vector<ClassID>{kMarkAdornmentClass, kUnderlayAdornmentClass}));
    ASSERT_EQ(Adorn(frame, kMarkAdornmentClass, false), kSuccess);
    EXPECT_EQ(Classes(frame), (std::vector<ClassID>{kUnderlayAdornmentClass}));
    ASSERT_TRUE(Processor().Undo(DB()));
    // Undo brings the mark back to the front of the list, where it was before, and does not append
    // it.
    EXPECT_EQ(Classes(frame), (std::vector<ClassID>{kMarkAdornmentClass, kUnderlayAdornmentClass}));
    EXPECT_TRUE(Query<IPageItemAdornmentList>(frame)->HasAdornment(kUnderlayAdornmentClass));
    // Refused: no class, or not page items.
    EXPECT_EQ(Adorn(frame, kInvalidClass), kInvalidDataError);
    // The document itself is a UID but not a page item, so the item list is refused before the
    // class matters.
    EXPECT_EQ(Run(kAddPageItemAdornmentCmdBoss, UIDList(builder.GetDocument()), With<IClassIDData>(kMarkAdornmentClass)),
              kBadItemListError);

    const IDFile file(env.Path("adorned.kdoc"));
    ASSERT_EQ(LayoutHelper::SaveDocumentAs(builder.GetDocument(), file), kSuccess);
    ASSERT_EQ(LayoutHelper::CloseDocument(builder.GetDocument()), kSuccess);
    const UIDRef opened = LayoutHelper::OpenDocument(file);
    ASSERT_TRUE(opened.GetDataBase());
    // UIDs survive saving, so the frame is found under its old UID in the reopened database. The
    // order of the list is the one restored by the undo.
    EXPECT_EQ(Classes(UIDRef(opened.GetDataBase(), frame.GetUID())),
              (std::vector<ClassID>{kMarkAdornmentClass, kUnderlayAdornmentClass}));
}

// A class whose plug-in is not loaded stays on the list and draws nothing.
TEST(HostUIAdornmentsForeign, AnUnknownAdornmentClassIsKeptAndPassedOver) {
    // Uses a session of its own and not the fixture, whose SetUp would load the plug-in that has
    // to be absent here.
    docfixture::DocumentSession env;
    RegisterUIClasses(env.GetSession().GetObjectModel());
    DocumentBuilder builder;
    ASSERT_TRUE(builder.Pages(1).Build().GetDataBase());
    const UIDRef frame = builder.Rectangle(0, PMRect(0, 0, 10, 10));
    InterfacePtr<ICommand> cmd(CmdUtils::CreateCommand(kAddPageItemAdornmentCmdBoss));
    cmd->SetItemList(UIDList(frame));
    // The command accepts a class ID that nothing is registered for, because the list stores the
    // ID and makes no object from it.
    QueryOn<IClassIDData>(cmd)->Set(kMarkAdornmentClass);
    ASSERT_EQ(CmdUtils::ProcessCommand(cmd), kSuccess);
    EXPECT_TRUE(Query<IPageItemAdornmentList>(frame)->HasAdornment(kMarkAdornmentClass));
    // The entry is on the list, but asking for its object gives null, and the drawing below skips
    // it without reporting a call.
    EXPECT_FALSE(Query<IPageItemAdornmentList>(frame)->QueryNthAdornment(0, IID_IADORNMENTSHAPE));
    RecordingGraphicsPort port;
    EXPECT_TRUE(LayoutView(builder.GetDocument()).DrawAdornments(&port, 0).empty());
}

TEST(HostUIFonts, TheDefaultFontFollowsTheCompositionMetrics) {
    docfixture::DocumentSession env;
    RegisterUIClasses(env.GetSession().GetObjectModel());
    InterfacePtr<IFontMgr> fonts(Session::CurrentISession(), IID_IFONTMGR);
    ASSERT_TRUE(fonts);
    EXPECT_EQ(fonts->GetDefaultFontName().GetUTF8String(), "Host Sans");
    InterfacePtr<IPMFont> font(fonts->QueryFont(fonts->GetDefaultFontName()));
    ASSERT_TRUE(font);
    // The metrics scale with the size: the ascent is 0.8 of it, 9.6 at 12 points, and the descent
    // 0.2 of it, 2 at 10 points.
    EXPECT_DOUBLE_EQ(font->GetAscent(12), 9.6);
    EXPECT_DOUBLE_EQ(font->GetDescent(10), 2);
    // An unknown name, a size of 0 and a null font each give null; no substitute font is supplied.
    EXPECT_FALSE(InterfacePtr<IPMFont>(fonts->QueryFont(PMString("Nowhere Serif"))));
    EXPECT_FALSE(InterfacePtr<IFontInstance>(fonts->QueryFontInstance(font, 0)));
    EXPECT_FALSE(InterfacePtr<IFontInstance>(fonts->QueryFontInstance(nullptr, 12)));
    InterfacePtr<IFontInstance> instance(fonts->QueryFontInstance(font, 10));
    ASSERT_TRUE(instance);
    // At 10 points a character is 5 wide. U+FEFF and the carriage return add no width, so four
    // code units measure 10 in the third case, and the surrogate pair in the last counts once.
    // Empty text has no height either.
    const struct {
        std::u16string text;
        PMReal width;
        PMReal height;
    } cases[] = {{u"", 0, 0}, {u"abc", 15, 10}, {u"a\uFEFFb\r", 10, 10}, {u"\U0001F600", 5, 10}};
    for (const auto& c : cases) {
        // Starting from -1 shows that MeasureText writes both results, even when they are 0.
        PMReal width = -1, height = -1;
        instance->MeasureText(PMString(c.text), &width, &height);
        EXPECT_DOUBLE_EQ(width, c.width) << c.text.size();
        EXPECT_DOUBLE_EQ(height, c.height) << c.text.size();
    }
    // A server session has the same fonts.
    docfixture::DocumentSession server(true);
    RegisterUIClasses(server.GetSession().GetObjectModel());
    EXPECT_TRUE(InterfacePtr<IFontMgr>(Session::CurrentISession(), IID_IFONTMGR));
}

TEST(HostUIRecordingPort, SavedStatesComeBackAndEveryCallIsRecorded) {
    RecordingGraphicsPort port;
    port.setgray(0.25);
    port.gsave();
    port.setrgbcolor(1, 0, 0.5);
    port.setopacity(0.5);
    port.gsave();
    port.setgray(1);
    EXPECT_EQ(port.GetSaveDepth(), 2);
    port.grestore();
    // Back to the state at the second gsave: the colour and opacity set before it return, and the
    // grey set after it is gone.
    EXPECT_TRUE(port.GetState().rgb);
    EXPECT_DOUBLE_EQ(port.GetState().opacity, 0.5);
    port.grestore();
    // Back to the first gsave, where grey was 0.25 and opacity still at its initial 1.
    EXPECT_FALSE(port.GetState().rgb);
    EXPECT_DOUBLE_EQ(port.GetState().gray, 0.25);
    EXPECT_DOUBLE_EQ(port.GetState().opacity, 1);
    port.grestore();  // nothing saved: the state stays
    EXPECT_DOUBLE_EQ(port.GetState().gray, 0.25);
    port.newpath();
    port.moveto(-0.0, 1.5);
    port.lineto(3, 4);
    ASSERT_EQ(port.GetPath().size(), 2u);
    port.fill();
    // Filling uses up the path, so the next one starts empty even without a newpath.
    EXPECT_TRUE(port.GetPath().empty());
    port.show(1, 2, PMString(u"\u00E9t\u00E9"));
    // The third grestore is listed although it had nothing to restore, and the negative zero given
    // to moveto is written as plain 0.
    const std::vector<std::string> expected = {
        "setgray 0.25", "gsave",  "setrgbcolor 1 0 0.5", "setopacity 0.5", "gsave",      "setgray 1",
        "grestore",     "grestore", "grestore",          "newpath",        "moveto 0 1.5", "lineto 3 4",
        "fill",         "show 1 2 \u00E9t\u00E9"};
    EXPECT_EQ(port.GetRecords(), expected);
}
}  // namespace

}  // namespace adornmenttest
