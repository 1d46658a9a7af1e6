#include "tests/host/layout/LayoutTestSupport.h"

#include "host/doc/ITextColumnSettings.h"
#include "host/layout/ILayoutInterfaces.h"
#include "host/text/TextAccess.h"

namespace columnsettingstest {

using namespace texttests;

namespace {
class HostColumnSettings : public TextFixture {
public:
    UID ColumnItem() { return TextAccess::GetColumnItem(DB(), frame.GetUID()); }
    InterfacePtr<ITextColumnSettings> Settings() { return Query<ITextColumnSettings>(DB(), ColumnItem()); }
    std::vector<PMRect> Columns() { return Query<ITextFrameColumn>(DB(), ColumnItem())->GetColumnBounds(); }
};
}  // namespace

// Count and gutter are the frame's options seen through the settings: changing them here
// changes the columns composition makes, and out-of-range values are brought into range.
TEST_F(HostColumnSettings, CountAndGutterAreTheFramesOwnOptions) {
    NewStory("text", PMRect(36, 36, 336, 136), 2);
    InterfacePtr<ITextColumnSettings> settings = Settings();
    ASSERT_TRUE(settings);
    EXPECT_EQ(settings->GetNumberOfColumns(), 2);
    EXPECT_DOUBLE_EQ(settings->GetGutter(), 12);

    settings->SetColumns(3, 6);
    EXPECT_EQ(Query<IMultiColumnTextFrame>(DB(), ColumnItem())->GetColumnCount(), 3);
    std::vector<PMRect> columns = Columns();
    ASSERT_EQ(columns.size(), 3u);
    // (300 - 2 x 6) / 3 = 96 points each.
    EXPECT_DOUBLE_EQ(columns[0].Width(), 96);
    EXPECT_DOUBLE_EQ(columns[1].Left() - columns[0].Right(), 6);

    settings->SetColumns(0, -4);
    EXPECT_EQ(settings->GetNumberOfColumns(), 1);
    EXPECT_DOUBLE_EQ(settings->GetGutter(), 0);
}

// A fixed column width makes every column that wide from the left inset on, whatever the
// frame's width; a width not above 0 turns it off again.
TEST_F(HostColumnSettings, AFixedWidthSetsEachColumnsWidth) {
    NewStory("text", PMRect(36, 36, 336, 136), 2);
    InterfacePtr<ITextColumnSettings> settings = Settings();
    ASSERT_TRUE(settings);
    EXPECT_FALSE(settings->GetUseFixedColumnWidth());

    settings->SetFixedColumnWidth(true, 50);
    EXPECT_TRUE(settings->GetUseFixedColumnWidth());
    EXPECT_DOUBLE_EQ(settings->GetFixedWidth(), 50);
    std::vector<PMRect> columns = Columns();
    ASSERT_EQ(columns.size(), 2u);
    EXPECT_DOUBLE_EQ(columns[0].Width(), 50);
    EXPECT_DOUBLE_EQ(columns[1].Left() - columns[0].Right(), 12);
    EXPECT_DOUBLE_EQ(columns[1].Width(), 50);

    settings->SetFixedColumnWidth(true, 0);
    EXPECT_FALSE(settings->GetUseFixedColumnWidth());
    columns = Columns();
    ASSERT_EQ(columns.size(), 2u);
    EXPECT_DOUBLE_EQ(columns[0].Width(), 144);
}

// The depth origin is a reader's setting: it is kept, and composition does not change.
TEST_F(HostColumnSettings, TheDepthOriginChangesNoComposition) {
    NewStory("text", PMRect(36, 36, 336, 136), 2);
    InterfacePtr<ITextColumnSettings> settings = Settings();
    ASSERT_TRUE(settings);
    EXPECT_EQ(settings->GetDepthOrigin(), ITextColumnSettings::kFromColumnTop);
    const std::vector<PMRect> before = Columns();
    settings->SetDepthOrigin(ITextColumnSettings::kFromFirstLine);
    EXPECT_EQ(settings->GetDepthOrigin(), ITextColumnSettings::kFromFirstLine);
    EXPECT_EQ(Columns(), before);
}

}  // namespace columnsettingstest
