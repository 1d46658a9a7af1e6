// A resource line's initial 16-bit data for a persistent implementation of the widget: read
// with its implementation and value, refused when either is missing or the value does not
// fit in 16 bits.

#include "host/ui/ViewResource.h"

#include <gtest/gtest.h>

#include <string>

namespace viewresourceint16test {
namespace {

bool parse(const std::string& line, ViewResource& view, std::string& fault) {
    const std::string text = "view 7\npanel 0x10 frame 0 0 100 100\n  " + line + "\n";
    return ViewResources::Parse("test.view", text, view, fault);
}

TEST(ViewResourceInt16, TheValueGoesWithItsImplementation) {
    ViewResource view;
    std::string fault;
    ASSERT_TRUE(parse("treeview 0x20 frame 0 0 10 10 adapter 0x30 widgetmgr 0x31 interface 0x40 0x41 int16 0x41 -2",
                      view, fault))
        << fault;
    ASSERT_EQ(view.root.children.size(), 1u);
    const WidgetSpec& tree = view.root.children.front();
    ASSERT_EQ(tree.int16Data.size(), 1u);
    EXPECT_EQ(tree.int16Data.front().first, ImplementationID(0x41));
    EXPECT_EQ(tree.int16Data.front().second, -2);
}

TEST(ViewResourceInt16, AMissingOrTooLargeValueIsRefused) {
    for (const std::string& attribute : {"int16 0x41", "int16 0x41 32768", "int16 0x41 -32769", "int16 0 1",
                                         "int16 0x41 \"2\""}) {
        ViewResource view;
        std::string fault;
        EXPECT_FALSE(parse("statictext 0x20 frame 0 0 10 10 " + attribute, view, fault)) << attribute;
        EXPECT_NE(fault.find("int16"), std::string::npos) << fault;
    }
}

}  // namespace
}  // namespace viewresourceint16test
