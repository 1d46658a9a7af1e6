/*
 * Checks document layers, each of which has a matching spread layer on the spreads and the master.
 * The fixture builds three facing pages with the layers Text and Images in front of the default
 * Layer 1 and the Pages layer. The tests run layer and item commands, then compare layer names,
 * parents and text dumps. Where a request must be refused, a dump or a later look-up shows that
 * the document has stayed as it was.
 */
#include "tests/host/doc/DocTestSupport.h"

#include "host/cmd/IStringData.h"
#include "host/doc/IDocumentLayer.h"
#include "host/doc/IHierarchy.h"
#include "host/doc/ILayerList.h"
#include "host/doc/ISpread.h"
#include "host/doc/testsupport/TestImages.h"

namespace layertest {

using namespace doctests;

namespace {
class HostDocLayers : public DocFixture {
protected:
    void SetUp() override {
        ASSERT_TRUE(builder.Pages(3).Facing().Layer("Text").Layer("Images").Build().GetDataBase())
            << builder.GetLastError();
    }
    InterfacePtr<ILayerList> Layers() { return Query<ILayerList>(builder.GetDocument()); }
    // Turns layer names into document layer UIDs, the form that the layer commands take as their
    // item list.
    UIDList LayerList(std::initializer_list<const char*> names) {
        UIDList list(DB());
        for (const char* name : names)
            list.Append(builder.GetLayer(name));
        return list;
    }
    // Names a spread's layers from back to front by going from each child to the document layer it
    // stands for. A child without one shows as "?", so a mismatch is visible in the test output
    // instead of being dropped.
    std::vector<std::string> SpreadLayerNames(UID spread) {
        std::vector<std::string> names;
        for (UID child : DocAccess::GetChildren(DB(), spread)) {
            InterfacePtr<IDocumentLayer> layer = Query<IDocumentLayer>(DB(), DocAccess::GetDocumentLayerOf(DB(), child));
            names.push_back(layer ? layer->GetName().GetUTF8String() : "?");
        }
        return names;
    }
};

// Every way of putting a new item on a locked layer is refused and leaves the document as
// it was.
TEST_F(HostDocLayers, LockedLayersRefuseNewItems) {
    // The items the refused commands need are all made while the layer is still unlocked.
    const UIDRef onText = builder.Rectangle(0, PMRect(10, 10, 50, 50), "Text");
    const UIDRef onText2 = builder.Rectangle(0, PMRect(60, 10, 90, 50), "Text");
    const UIDRef onImages = builder.Rectangle(0, PMRect(10, 60, 50, 90), "Images");
    const UIDRef frame = builder.Rectangle(0, PMRect(100, 100, 200, 200), "Text");
    ASSERT_TRUE(docfixture::WritePNG(env.Path("a.png"), 4, 3));
    UIDList image;
    // The imported image is kept in a list of its own, to be placed in the locked frame later.
    ASSERT_EQ(Run(kImportCmdBoss, UIDList(), With<IImportCmdData>(ImportCmdData{builder.GetDocument(), IDFile(env.Path("a.png"))}),
                  &image),
              kSuccess);
    ASSERT_TRUE(builder.LockLayer("Text"));
    // Taken after locking, because the dump itself shows the locked flag and an earlier one would
    // differ.
    const std::string before = Dump();
    const UIDRef textLayer = builder.GetSpreadLayer(0, "Text");

    NewPageItemCmdData item;
    item.parent = textLayer;
    item.bounds = PMRect(0, 0, 10, 10);
    EXPECT_EQ(Run(kNewPageItemCmdBoss, UIDList(), With<INewPageItemCmdData>(item)), kLayerLockedError);
    // The source lies on the unlocked Images layer; the lock on the target is what counts, here
    // and in the move below.
    EXPECT_EQ(Run(kCopyCmdBoss, UIDList(), With<ICopyCmdData>(CopyCmdData{UIDList(onImages), textLayer, {}, {}})),
              kLayerLockedError);
    EXPECT_EQ(Run(kMoveToLayerCmdBoss, UIDList(onImages), With<IUIDData>(UIDRef(DB(), builder.GetLayer("Text")))),
              kLayerLockedError);
    // The parent is a frame and not the layer, yet the lock of the layer the frame lies on still
    // applies.
    EXPECT_EQ(Run(kPlaceItemInGraphicFrameCmdBoss, image, With<IPlacePIData>(PlacePIData{frame, {}, {}})),
              kLayerLockedError);
    // Both rectangles are on the layer already, but the group would be a new item there. The same
    // goes for the button below.
    EXPECT_EQ(Run(kGroupCmdBoss, Items({onText, onText2})), kLayerLockedError);
    EXPECT_EQ(Run(kCreateButtonCmdBoss, Items({onText})), kLayerLockedError);
    // The second reference names the existing layer that receives the duplicates, and that one is
    // locked.
    EXPECT_EQ(Run(kDuplicateLayerCmdBoss, UIDList(),
                  With<IDuplicateLayerCmdData>(DuplicateLayerCmdData{UIDRef(DB(), builder.GetLayer("Images")),
                                                                     UIDRef(DB(), builder.GetLayer("Text"))})),
              kLayerLockedError);
    EXPECT_EQ(Dump(), before);
    // The lock lifted, the same request is served.
    ASSERT_TRUE(builder.LockLayer("Text", false));
    EXPECT_EQ(Run(kNewPageItemCmdBoss, UIDList(), With<INewPageItemCmdData>(item)), kSuccess);
}

TEST_F(HostDocLayers, NewLayersReachEverySpreadInTheirStackingPlace) {
    UIDList made;
    // The last value is the place in the stacking order, counted from the Pages layer at 0: Layer
    // 1 is 1, so Notes lands at 2 and pushes Text and Images forward.
    NewLayerCmdData data{builder.GetDocument(), PMString("Notes", false), true, false, 2};
    ASSERT_EQ(Run(kNewLayerCmdBoss, UIDList(), With<INewLayerCmdData>(data), &made), kSuccess) << lastError;
    const std::vector<std::string> expected = {"Pages", "Layer 1", "Notes", "Text", "Images"};
    EXPECT_EQ(SpreadLayerNames(builder.GetSpread(0)), expected);
    EXPECT_EQ(SpreadLayerNames(builder.GetSpread(1)), expected);
    // The master spread must gain the layer as well, not just the spreads with document pages.
    const UID master = DocAccess::GetMasterSpreads(DB()).front();
    EXPECT_EQ(SpreadLayerNames(master), expected);
    // Names are unique among user layers.
    EXPECT_EQ(Run(kNewLayerCmdBoss, UIDList(), With<INewLayerCmdData>(data)), kNameInUseError);
    // Renaming obeys the same rule as creating: Text is taken, so the layer keeps its name until
    // the free name Remarks is set.
    EXPECT_EQ(Run(kRenameLayerCmdBoss, made,
                  [](ICommand* cmd) { InterfacePtr<IStringData>(cmd, IID_ISTRINGDATA)->Set(PMString("Text", false)); }),
              kNameInUseError);
    ASSERT_EQ(Run(kRenameLayerCmdBoss, made,
                  [](ICommand* cmd) { InterfacePtr<IStringData>(cmd, IID_ISTRINGDATA)->Set(PMString("Remarks", false)); }),
              kSuccess);
    // The UID is the one returned at creation; a rename does not replace the layer.
    EXPECT_EQ(Layers()->FindLayer(PMString("Remarks", false)), made.At(0));
}

TEST_F(HostDocLayers, DeletingALayerDeletesItsItemsButNeverTheLastOne) {
    // Both rectangles have the same bounds on the same page, so the layer is all that decides
    // which of them goes.
    const UIDRef item = builder.Rectangle(1, PMRect(10, 10, 50, 50), "Images");
    const UIDRef kept = builder.Rectangle(1, PMRect(10, 10, 50, 50), "Text");
    ASSERT_EQ(Run(kDeleteLayerCmdBoss, LayerList({"Images"})), kSuccess);
    EXPECT_FALSE(DB()->GetObject(item.GetUID()));
    EXPECT_TRUE(DB()->GetObject(kept.GetUID()));
    EXPECT_EQ(SpreadLayerNames(builder.GetSpread(1)), (std::vector<std::string>{"Pages", "Layer 1", "Text"}));
    // These two are the last user layers, as Pages does not count. The request is refused as a
    // whole: Text is still there to be removed further down.
    EXPECT_EQ(Run(kDeleteLayerCmdBoss, LayerList({"Text", "Layer 1"})), kLastLayerError);
    UIDList pages(DB());
    pages.Append(Layers()->GetPagesLayerUID());
    EXPECT_EQ(Run(kDeleteLayerCmdBoss, pages), kBadItemListError);
    // The list's own removal takes a layer out with its items, as flattening does.
    EXPECT_TRUE(Layers()->RemoveLayer(builder.GetLayer("Text")));
    EXPECT_FALSE(DB()->GetObject(kept.GetUID()));
    // The list's own method also protects the Pages layer, but answers with false where the
    // command gives an error code.
    EXPECT_FALSE(Layers()->RemoveLayer(Layers()->GetPagesLayerUID()));
}

TEST_F(HostDocLayers, FlagsShowInTheDumpAndDuplicatesCopyEverySpread) {
    // The two rectangles lie on pages of different spreads, to show that duplicating is not
    // confined to one spread.
    builder.Rectangle(0, PMRect(10, 10, 50, 50), "Images");
    builder.Rectangle(2, PMRect(20, 20, 60, 60), "Images");
    // False hides the layers here, whereas true in the next command locks them.
    ASSERT_EQ(Run(kShowHideLayerCmdBoss, LayerList({"Images"}), With<IBoolData>(false)), kSuccess);
    ASSERT_EQ(Run(kLockLayerCmdBoss, LayerList({"Layer 1"}), With<IBoolData>(true)), kSuccess);
    // The first line of the dump lists the user layers with their flags; Pages is left out.
    EXPECT_EQ(Dump().substr(0, Dump().find('\n')), "layers: Layer 1 (locked), Text, Images (hidden)");
    // The duplicates go into the existing Text layer. That Images is hidden does not stop its
    // items from being copied.
    ASSERT_EQ(Run(kDuplicateLayerCmdBoss, UIDList(),
                  With<IDuplicateLayerCmdData>(DuplicateLayerCmdData{UIDRef(DB(), builder.GetLayer("Images")),
                                                                     UIDRef(DB(), builder.GetLayer("Text"))})),
              kSuccess);
    const std::string dump = Dump();
    EXPECT_NE(dump.find("  Text: rectangle [10 10 50 50]"), std::string::npos) << dump;
    EXPECT_NE(dump.find("  Text: rectangle [20 20 60 60]"), std::string::npos) << dump;
}

TEST_F(HostDocLayers, MovingToALayerKeepsThePlaceAndGoesInFront) {
    const UIDRef item = builder.Rectangle(1, PMRect(10, 10, 50, 50), "Layer 1");
    const UIDRef front = builder.Rectangle(1, PMRect(30, 30, 70, 70), "Text");
    const std::string before = docfixture::DumpPage(DB(), 1);
    ASSERT_EQ(Run(kMoveToLayerCmdBoss, UIDList(item), With<IUIDData>(UIDRef(DB(), builder.GetLayer("Text")))), kSuccess);
    // The item moves to the Text layer of its own spread, not to that of another one.
    EXPECT_EQ(DocAccess::GetParent(DB(), item.GetUID()), builder.GetSpreadLayer(1, "Text").GetUID());
    // The moved item comes last in the list, in front of the rectangle that was there before.
    EXPECT_EQ(Query<IHierarchy>(builder.GetSpreadLayer(1, "Text"))->GetChildren(),
              (std::vector<UID>{front.GetUID(), item.GetUID()}));
    // The expected dump is made from the old one: the 7 characters of "Layer 1" before the
    // rectangle give way to "Text". All else, the coordinates included, has to match exactly.
    std::string moved = before;
    moved.replace(moved.find("Layer 1: rectangle"), 7, "Text");
    EXPECT_EQ(docfixture::DumpPage(DB(), 1), moved);
    // Only top-level items move between layers.
    const UIDRef group = builder.Group({front, item});
    // The item now has the group as its parent instead of a spread layer, which makes it unfit for
    // this command.
    EXPECT_EQ(Run(kMoveToLayerCmdBoss, UIDList(item), With<IUIDData>(UIDRef(DB(), builder.GetLayer("Images")))),
              kBadItemListError);
    EXPECT_TRUE(group.GetDataBase());
}
}  // namespace

}  // namespace layertest
