// What the host gives views that draw themselves: its interface font measured as the raster
// port draws it, texts shortened with an ellipsis and clipped to their rectangle, and the
// interface colours they paint with.

#include "host/core/InterfacePtr.h"
#include "host/core/StandaloneImpl.h"
#include "host/session/Session.h"
#include "host/ui/DrawStringUtils.h"
#include "host/ui/IFontInstance.h"
#include "host/ui/IFontMgr.h"
#include "host/ui/IInterfaceColors.h"
#include "host/ui/IInterfaceFonts.h"
#include "host/ui/IPMFont.h"
#include "host/ui/RasterGraphicsPort.h"
#include "host/ui/RecordingGraphicsPort.h"
#include "host/ui/UIClasses.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

namespace interfacedrawingtest {
namespace {

// Every UTF-16 code unit one unit wide.
class UnitFont : public StandaloneImpl<IFontInstance> {
public:
    // One size does for this font, because the tests that use it compare counts of code units and
    // not real widths.
    UnitFont() : StandaloneImpl<IFontInstance>(IID_IFONTINSTANCE) {}
    PMReal GetSize() const override { return 1; }
    // Either result can be left out by passing null, as the fixture's Width does with the height.
    void MeasureText(const PMString& text, PMReal* width, PMReal* height) const override {
        if (width) *width = text.CharCount();
        if (height) *height = 1;
    }
};

// Looks up the panel text font once for each test, together with its size and a font instance at
// that size, and gives the tests two short ways to measure and shorten a text.
class InterfaceDrawing : public ::testing::Test {
protected:
    // The UI classes go into the session's object model before the fonts and the font manager are
    // asked for. A lookup that fails leaves its pointer null, and SetUp reports it.
    InterfaceDrawing() {
        RegisterUIClasses(session.GetObjectModel());
        InterfacePtr<IInterfaceFonts> fonts(Session::CurrentISession(), IID_IINTERFACEFONTS);
        if (fonts) {
            font.reset(fonts->QueryFont(kPanelTextFontID));
            size = fonts->GetFontSize(kPanelTextFontID);
        }
        InterfacePtr<IFontMgr> manager(Session::CurrentISession(), IID_IFONTMGR);
        // Needs the font as well as the manager, so a missing font also leaves the instance null.
        if (manager && font) instance.reset(manager->QueryFontInstance(font, size));
    }
    // The check stands here because a fatal gtest assertion returns from its function and so
    // cannot be used in a constructor. When it fails, the test body is not run and cannot use a
    // null font.
    void SetUp() override { ASSERT_TRUE(font && instance); }
    // Measures at the panel font's own size, with the text taken as it is and not as a string key.
    PMReal Width(const char* text) const {
        PMReal width = 0;
        instance->MeasureText(PMString(text, false), &width, nullptr);
        return width;
    }
    // Gives the result as UTF-8, in which the ellipsis takes three bytes; the tests below count on
    // that when they cut it off.
    std::string Shortened(const char* text, PMReal width, int32_t style = kEllipsisAtEnd) const {
        return DrawStringUtils::Shortened(PMString(text, false), width, *instance, style).GetUTF8String();
    }

    // Declared first, so it exists before the lookups in the constructor and outlives the pointers
    // below, which are destroyed in reverse order.
    Session session;
    InterfacePtr<IPMFont> font;
    PMReal size = 0;
    InterfacePtr<IFontInstance> instance;
};

}  // namespace

TEST_F(InterfaceDrawing, ThePanelFontMeasuresTextsAsTheRasterPortDrawsThem) {
    EXPECT_EQ(font->GetFontName().GetUTF8String(), "DejaVu Sans");
    EXPECT_EQ(size, 10);
    InterfacePtr<IInterfaceFonts> fonts(Session::CurrentISession(), IID_IINTERFACEFONTS);
    // An unknown font ID gives a null font, and a size of 0 on the next line.
    EXPECT_FALSE(InterfacePtr<IPMFont>(fonts->QueryFont(0x108))) << "a font the host does not have";
    EXPECT_EQ(fonts->GetFontSize(0x108), 0);

    RasterGraphicsPort port(100, 20);
    port.selectfont(font, size);
    // Narrow letters, wide letters, a mixed text, a digit and characters outside ASCII. The last
    // literal is split because the b and e of \"ber\" would otherwise be read as part of the hex
    // escape.
    for (const char* text : {"iiiiiiii", "MMMMMMMM", "Ridge GTX hiking boot", "7 products", "\xC3\x9C" "ber \xE2\x80\xA6"}) {
        SCOPED_TRACE(text);
        EXPECT_DOUBLE_EQ(Width(text), port.TextWidth(PMString(text, false)));
    }
    // Both texts have eight characters, so a font with one fixed advance would fail here.
    EXPECT_LT(Width("iiiiiiii") * 2, Width("MMMMMMMM")) << "each character its own advance";
    EXPECT_EQ(Width(""), 0);
    // A line is as high as the face says, at least the size.
    const PMReal line = font->GetAscent(size) + font->GetDescent(size) + font->GetLeading(size);
    EXPECT_GE(line, size);
    EXPECT_LT(line, 2 * size);
    EXPECT_GT(font->GetAscent(size), font->GetDescent(size));
}

TEST_F(InterfaceDrawing, ATextWiderThanItsRoomLosesItsEndToAnEllipsis) {
    // The room is exactly that of the first nine characters, so the ellipsis has to push out at
    // least one of them.
    const PMReal room = Width("Ridge GTX");
    const std::string cut = Shortened("Ridge GTX hiking boot", room);
    // Fatal, because the size less 3 would wrap around for a shorter string and substr would
    // throw.
    ASSERT_GE(cut.size(), 3u);
    EXPECT_EQ(cut.substr(cut.size() - 3), "\xE2\x80\xA6");
    // The small allowance is for rounding in the summed widths.
    EXPECT_LE(Width(cut.c_str()), room + 1e-8);
    // The longest beginning that fits: one character more would not.
    const std::string kept = cut.substr(0, cut.size() - 3);
    // Cutting by bytes is right here since each character of the text is a single byte.
    const std::string longer = std::string("Ridge GTX hiking boot").substr(0, kept.size() + 1) + "\xE2\x80\xA6";
    EXPECT_GT(Width(longer.c_str()), room);

    struct Case {
        const char* text;
        PMReal width;
        int32_t style;
        std::string expected;
    };
    // In turn: an exact fit is unchanged; without an ellipsis the text stays whole though it is
    // half a unit too wide; room below the ellipsis gives nothing; room for just the ellipsis
    // gives just that; and a space before the ellipsis is dropped, even though \"ab \" with the
    // ellipsis would fit.
    const std::vector<Case> cases = {
        {"Gaiters", Width("Gaiters"), kEllipsisAtEnd, "Gaiters"},
        {"Gaiters", Width("Gaiters") - 0.5, kNoEllipsis, "Gaiters"},
        {"Gaiters", Width("\xE2\x80\xA6") - 0.5, kEllipsisAtEnd, ""},
        {"Gaiters", Width("\xE2\x80\xA6"), kEllipsisAtEnd, "\xE2\x80\xA6"},
        {"ab cd", Width("ab \xE2\x80\xA6") + 0.1, kEllipsisAtEnd, "ab\xE2\x80\xA6"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(Shortened(c.text, c.width, c.style), c.expected);
    }
    // Characters beyond 16 bits are kept or dropped whole: measured a unit a code unit, "a",
    // two such characters and "b" are six units, and three units hold "a" and the ellipsis only.
    const UnitFont units;
    // Each four-byte sequence is one character that takes two UTF-16 code units. The literal is
    // split before b because b is a hex digit.
    const PMString wide(std::string_view("a\xF0\x90\x8C\xB0\xF0\x90\x8C\xB0" "b"), false);
    // \"a\" and the ellipsis take two units. The third unit would hold half of the next character,
    // so it stays unused.
    EXPECT_EQ(DrawStringUtils::Shortened(wide, 3, units, kEllipsisAtEnd).GetUTF8String(), "a\xE2\x80\xA6");
    // One unit for \"a\", two for the first wide character and one for the ellipsis make exactly
    // four.
    EXPECT_EQ(DrawStringUtils::Shortened(wide, 4, units, kEllipsisAtEnd).GetUTF8String(),
              "a\xF0\x90\x8C\xB0\xE2\x80\xA6");
}

TEST_F(InterfaceDrawing, ATextIsDrawnShortenedAndClippedToItsRectangle) {
    RecordingGraphicsPort recording;
    // The rectangle is as wide as \"Ridge GTX\", so the longer text has to be shortened before it
    // is shown.
    DrawStringUtils::DrawStringInRect(&recording, font, size, PMRect(10, 20, 10 + Width("Ridge GTX"), 35),
                                      PMString("Ridge GTX hiking boot", false), kEllipsisAtEnd, kAlignLeftTop);
    const std::vector<std::string>& records = recording.GetRecords();
    // Fatal, because the lines below index the records. Their order matters too: the state is
    // saved before the clip is set, and restored after the text is shown.
    ASSERT_EQ(records.size(), 5u);
    EXPECT_EQ(records[0], "gsave");
    // A search from the end that may start no later than 0 tests for a prefix. The numbers after
    // it depend on the font's widths, so they are not compared.
    EXPECT_EQ(records[1].rfind("rectclip 10 20 ", 0), 0u) << records[1];
    EXPECT_EQ(records[2], "selectfont DejaVu Sans 10");
    EXPECT_EQ(records[3].rfind("show 10 ", 0), 0u) << records[3];
    EXPECT_NE(records[3].find("\xE2\x80\xA6"), std::string::npos) << records[3];
    EXPECT_EQ(records[4], "grestore");
    EXPECT_EQ(recording.GetSaveDepth(), 0);

    // Without an ellipsis the text runs to the rectangle's edge and no further.
    RasterGraphicsPort port(120, 30);
    port.setgray(0);
    // Sixteen wide letters go into a rectangle 35 units wide, so without the clip they would run
    // on to the right.
    DrawStringUtils::DrawStringInRect(&port, font, size, PMRect(5, 5, 40, 25), PMString("MMMMMMMMMMMMMMMM", false),
                                      kNoEllipsis, kAlignLeftTop);
    // Counts dark pixels. The rectangle's right and bottom edges are exclusive: columns 5 to 39
    // and rows 5 to 24 are inside.
    int inside = 0, outside = 0;
    for (int32_t y = 0; y < 30; ++y)
        for (int32_t x = 0; x < 120; ++x)
            (x >= 5 && x < 40 && y >= 5 && y < 25 ? inside : outside) += port.GrayAt(x, y) < 128 ? 1 : 0;
    // Shows that something was drawn at all; a blank picture would pass the next check as well.
    EXPECT_GT(inside, 20);
    EXPECT_EQ(outside, 0);
    // The clip went with the drawing's saved state.
    port.FillRect(0, 0, 120, 30);
    // This point lies outside the text's rectangle, so it turns black only if the clip no longer
    // holds.
    EXPECT_EQ(port.GrayAt(100, 2), 0);
}

TEST_F(InterfaceDrawing, TheInterfaceColoursOfListsAndTheirLines) {
    InterfacePtr<IInterfaceColors> colours(Session::CurrentISession(), IID_IINTERFACECOLORS);
    ASSERT_TRUE(colours);
    struct Case {
        int32_t index;
        double red, green, blue;
    };
    // Three greys from the table, and a high index, 99, for which black is expected.
    for (const Case& c : {Case{0, 0.92, 0.92, 0.92}, Case{3, 1, 1, 1}, Case{12, 0.2, 0.2, 0.2}, Case{99, 0, 0, 0}}) {
        SCOPED_TRACE(c.index);
        const RealAGMColor colour = colours->GetRealAGMColor(c.index);
        EXPECT_DOUBLE_EQ(colour.red, c.red);
        EXPECT_DOUBLE_EQ(colour.green, c.green);
        EXPECT_DOUBLE_EQ(colour.blue, c.blue);
    }
}

}  // namespace interfacedrawingtest
