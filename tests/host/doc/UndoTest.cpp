/*
 * Checks that commands on a document can be undone and redone without leaving a difference. The
 * fixture builds one document with text, an image, a group, a button and a multi-state item, and
 * keeps references to them that the cases in the table use. A case may first prepare the document;
 * then its command runs between two recordings of the document, and undo and redo must lead back
 * to the first and the second. Two further tests cover commands that fail and a sequence that is
 * aborted.
 */
#include "tests/host/doc/DocTestSupport.h"

#include "host/cmd/IStringData.h"
#include "host/doc/IBehaviorData.h"
#include "host/doc/IBehaviorList.h"
#include "host/doc/IDataLink.h"
#include "host/doc/IPageSetupPrefs.h"
#include "host/doc/ISection.h"
#include "host/doc/ISectionList.h"
#include "host/doc/testsupport/TestImages.h"

namespace undotest {

using namespace doctests;

namespace {
// A document with something of every kind, and one command case after another on it.
class HostDocUndo : public DocFixture {
public:
    // Called at the start of a test rather than from SetUp. The PNG has to be written before the
    // image frame refers to it, and the item members below are empty until this has run.
    void Build() {
        ASSERT_TRUE(docfixture::WritePNG(env.Path("one.png"), 40, 30));
        ASSERT_TRUE(docfixture::WriteJPEG(env.Path("two.jpg"), 20, 10));
        // Five facing pages make three spreads: page index 0 alone, then 1 and 2, then 3 and 4.
        // Spread(1) and Spread(2) in the cases are the last two.
        ASSERT_TRUE(builder.Pages(5).Facing().PageSize(600, 800).Columns(2).Layer("Text").Layer("Images").Build().GetDataBase())
            << builder.GetLastError();
        text = builder.TextFrame(0, PMRect(40, 40, 300, 200), 2, PMRect(), "Text");
        box = builder.Rectangle(1, PMRect(50, 50, 150, 150), "Text");
        image = builder.ImageFrame(2, PMRect(60, 60, 260, 260), env.Path("one.png"), "Images");
        const UIDRef a = builder.Rectangle(3, PMRect(10, 10, 60, 60));
        const UIDRef b = builder.Oval(3, PMRect(100, 10, 160, 60));
        group = builder.Group({a, b});
        button = builder.Button({builder.Rectangle(4, PMRect(10, 10, 60, 60))});
        multiState = builder.MultiState({builder.Rectangle(4, PMRect(100, 100, 200, 200))});
        // The tint of 50 gives the fill cases something to change: they clear the swatch, or set
        // the tint to 20 or 75.
        ASSERT_TRUE(builder.Fill(box, "Black", 50));
        ASSERT_TRUE(image.GetDataBase() && button.GetDataBase() && multiState.GetDataBase()) << builder.GetLastError();
    }
    UIDRef Layer(const char* name) { return UIDRef(DB(), builder.GetLayer(name)); }
    UIDRef Page(int32_t index) { return UIDRef(DB(), builder.GetPage(index)); }
    UIDRef Spread(int32_t index) { return UIDRef(DB(), builder.GetSpread(index)); }
    // An image frame's picture is its child, and cases such as placing it elsewhere or removing it
    // work on that child. at(0) throws when the frame is empty.
    UIDRef Content(const UIDRef& frame) { return UIDRef(DB(), DocAccess::GetChildren(DB(), frame.GetUID()).at(0)); }
    // The link hangs on the placed image, not on its frame, so it is reached through Content.
    UIDRef Link() { return UIDRef(DB(), Query<IDataLink>(Content(image))->GetLinkUID()); }
    // Makes the setup step for commands that take a string. The lambda keeps the bare pointer, so
    // the characters must outlive the call to Run; a temporary string in the argument list does,
    // since it lives to the end of the full expression.
    static std::function<void(ICommand*)> Text(const char* value) {
        return [value](ICommand* cmd) { InterfacePtr<IStringData>(cmd, IID_ISTRINGDATA)->Set(PMString(value, false)); };
    }

    UIDRef text, box, image, group, button, multiState;
};

struct UndoCase {
    const char* name;
    // A plain function pointer, to which a lambda converts if it captures nothing; hence a case
    // reaches the document, its items and Run through the fixture passed in.
    ErrorCode (*run)(HostDocUndo&);
    // What the case needs first, not part of the step undone.
    ErrorCode (*prepare)(HostDocUndo&) = nullptr;
};

// Used as a preparation: gives the button a behaviour so that the case has one to work on.
ErrorCode AddBehavior(HostDocUndo& t) {
    return t.Run(kCreateBehaviorCmdBoss, UIDList(t.button),
                 [](ICommand* cmd) { QueryOn<IBehaviorData>(cmd)->SetURL(PMString("https://example.com", false)); });
}

void PrintTo(const UndoCase& c, std::ostream* os) {
    *os << c.name;
}

// The names become parts of test names, so they must be unique and hold just letters, digits and
// underscores. A case must really change the document built above, or the test fails.
const UndoCase kCases[] = {
    {"NewPage", [](HostDocUndo& t) {
         return t.Run(kNewPageCmdBoss, UIDList(), With<IPageCmdData>(PageCmdData{t.Spread(1), 2, 1, kPMPageSizeNeighbor, {}}));
     }},
    {"DeletePage", [](HostDocUndo& t) { return t.Run(kDeletePageCmdBoss, UIDList(t.Page(1)), With<IBoolData>(false)); }},
    {"NewSpread", [](HostDocUndo& t) {
         return t.Run(kNewSpreadCmdBoss, UIDList(),
                      With<INewSpreadCmdData>(NewSpreadCmdData{t.builder.GetDocument(), 1, 1, 2, kPMPageSizeDefault, {}}));
     }},
    {"DeleteSpread", [](HostDocUndo& t) { return t.Run(kDeleteSpreadCmdBoss, UIDList(t.Spread(1))); }},
    {"DuplicateSpread", [](HostDocUndo& t) {
         return t.Run(kDuplicateSpreadCmdBoss, UIDList(),
                      With<IDuplicateSpreadCmdData>(DuplicateSpreadCmdData{t.Spread(1), t.Spread(2)}));
     }},
    {"PageSetup", [](HostDocUndo& t) {
         return t.Run(kPageSetupCmdBoss, UIDList(),
                      With<IPageSetupCmdData>(PageSetupCmdData{t.builder.GetDocument(), 500, 700}));
     }},
    {"SetPageColumns", [](HostDocUndo& t) {
         return t.Run(kSetPageColumnsCmdBoss, UIDList(t.Page(0)),
                      With<IPageColumnsCmdData>(PageColumnsCmdData{{0, 100, 120, 300}, false}));
     }},
    {"SetPageMargins", [](HostDocUndo& t) {
         return t.Run(kSetPageMarginsCmdBoss, UIDList(t.Page(2)), With<IMarginsCmdData>(MarginsCmdData{10, 20, 30, 40}));
     }},
    {"NewMasterSpread", [](HostDocUndo& t) {
         return t.Run(kNewMasterSpreadCmdBoss, UIDList(),
                      With<IMasterSpreadCmdData>(
                          MasterSpreadCmdData{t.builder.GetDocument(), PMString("B", false), PMString("Other", false), 2}));
     }},
    {"ApplyMaster", [](HostDocUndo& t) {
         // kInvalidUID stands for no master: the page loses the one it was created with.
         return t.Run(kApplyMasterCmdBoss, UIDList(t.Page(3)), With<IUIDData>(UIDRef(t.DB(), kInvalidUID)));
     }},
    {"NewSection", [](HostDocUndo& t) {
         SectionCmdData data;
         // The section starts at the second-to-last page, so page index 3 would read S8 and index
         // 4 S9.
         data.startPage = t.Page(3);
         data.settings.startNumber = 8;
         data.settings.prefix = PMString("S", false);
         return t.Run(kNewSectionCmdBoss, UIDList(), With<ISectionCmdData>(data));
     }},
    {"ModifySectionSettings", [](HostDocUndo& t) {
         // The section to change is named in the item list, so the start page in the data stays
         // unset.
         SectionCmdData data;
         data.settings.startNumber = 5;
         const UID first = Query<ISectionList>(t.builder.GetDocument())->GetNthSectionUID(0);
         return t.Run(kModifySectionSettingsCmdBoss, UIDList(UIDRef(t.DB(), first)),
                      [data](ICommand* cmd) {
                          // This command takes two data interfaces. With returns a function that
                          // fills one of them, so both are called on the same command.
                          With<ISectionCmdData>(data)(cmd);
                          With<IBoolData>(true)(cmd);
                      });
     }},
    {"NewLayer", [](HostDocUndo& t) {
         return t.Run(kNewLayerCmdBoss, UIDList(),
                      With<INewLayerCmdData>(NewLayerCmdData{t.builder.GetDocument(), PMString("New", false), true, true, 1}));
     }},
    {"DeleteLayer", [](HostDocUndo& t) { return t.Run(kDeleteLayerCmdBoss, UIDList(t.Layer("Images"))); }},
    {"ShowHideLayer", [](HostDocUndo& t) { return t.Run(kShowHideLayerCmdBoss, UIDList(t.Layer("Text")), With<IBoolData>(false)); }},
    {"LockLayer", [](HostDocUndo& t) { return t.Run(kLockLayerCmdBoss, UIDList(t.Layer("Text")), With<IBoolData>(true)); }},
    {"RenameLayer", [](HostDocUndo& t) { return t.Run(kRenameLayerCmdBoss, UIDList(t.Layer("Text")), HostDocUndo::Text("Copy")); }},
    {"DuplicateLayer", [](HostDocUndo& t) {
         // Build does not add "Layer 1" by name; the case relies on a new document having it.
         return t.Run(kDuplicateLayerCmdBoss, UIDList(),
                      With<IDuplicateLayerCmdData>(DuplicateLayerCmdData{t.Layer("Images"), t.Layer("Layer 1")}));
     }},
    {"MoveToLayer", [](HostDocUndo& t) { return t.Run(kMoveToLayerCmdBoss, UIDList(t.box), With<IUIDData>(t.Layer("Images"))); }},
    {"NewPageItem", [](HostDocUndo& t) {
         NewPageItemCmdData data;
         data.parent = t.builder.GetSpreadLayer(1, "Images");
         data.kind = NewPageItemCmdData::kTextFrame;
         data.bounds = PMRect(-500, -300, -100, -100);
         return t.Run(kNewPageItemCmdBoss, UIDList(), With<INewPageItemCmdData>(data));
     }},
    {"Group", [](HostDocUndo& t) { return t.Run(kGroupCmdBoss, t.Items({t.image})); }},
    {"Delete", [](HostDocUndo& t) { return t.Run(kDeleteCmdBoss, t.Items({t.group, t.image, t.multiState})); }},
    {"Copy", [](HostDocUndo& t) {
         return t.Run(kCopyCmdBoss, UIDList(),
                      With<ICopyCmdData>(CopyCmdData{t.Items({t.image, t.button}), t.builder.GetSpreadLayer(0, "Images"),
                                                     PMPoint(5, 5), {}}));
     }},
    {"CopyToDocument", [](HostDocUndo& t) {
         // The target is the document the group already lies in, so the copy shows in the same
         // snapshot.
         return t.Run(kCopyToDocumentCmdBoss, UIDList(),
                      With<ICopyCmdData>(CopyCmdData{t.Items({t.group}), t.builder.GetDocument(), {}, {}}));
     }},
    {"MoveToSpread", [](HostDocUndo& t) { return t.Run(kMoveToSpreadCmdBoss, UIDList(t.text), With<IUIDData>(t.Spread(2))); }},
    {"RemoveFromHierarchy", [](HostDocUndo& t) { return t.Run(kRemoveFromHierarchyCmdBoss, UIDList(t.Content(t.image))); }},
    {"Transform", [](HostDocUndo& t) {
         // The group and the box lie on different spreads, yet one command must give one undo
         // step.
         return t.Run(kTransformCmdBoss, t.Items({t.group, t.box}),
                      With<ITransformCmdData>(TransformCmdData{PMMatrix::Scale(2, 2), kInnerSpace, {}}));
     }},
    {"SetBoundingBox", [](HostDocUndo& t) {
         return t.Run(kSetBoundingBoxCmdBoss, t.Items({t.text}),
                      With<IBoundsData>(BoundsData{kPasteboardSpace, {PMRect(0, 0, 100, 100)}}));
     }},
    {"SendToBack", [](HostDocUndo& t) { return t.Run(kSendToBackCmdBoss, UIDList(t.multiState)); }},
    {"BringToFront", [](HostDocUndo& t) { return t.Run(kBringToFrontCmdBoss, UIDList(t.button)); }},
    {"SetFillSwatch", [](HostDocUndo& t) {
         return t.Run(kSetFillSwatchCmdBoss, UIDList(t.box), With<IUIDData>(UIDRef(t.DB(), kInvalidUID)));
     }},
    {"SetFillTint", [](HostDocUndo& t) { return t.Run(kSetFillTintCmdBoss, UIDList(t.box), With<IRealNumberData>(20)); }},
    {"SetTextFrameOptions", [](HostDocUndo& t) {
         return t.Run(kSetTextFrameOptionsCmdBoss, UIDList(t.text),
                      With<ITextFrameOptionsData>(TextFrameOptions{3, 9, PMRect(1, 2, 3, 4)}));
     }},
    {"SetLockPosition", [](HostDocUndo& t) { return t.Run(kSetLockPositionCmdBoss, UIDList(t.group), With<IBoolData>(true)); }},
    {"NewSwatch", [](HostDocUndo& t) {
         return t.Run(kNewSwatchCmdBoss, UIDList(),
                      With<ISwatchCmdData>(SwatchCmdData{t.builder.GetDocument(), PMString("Blue", false),
                                                         SwatchColor{SwatchColor::kRGB, {0, 0, 1, 0}}}));
     }},
    {"Import", [](HostDocUndo& t) {
         return t.Run(kImportCmdBoss, UIDList(),
                      With<IImportCmdData>(ImportCmdData{t.builder.GetDocument(), IDFile(t.env.Path("two.jpg"))}));
     }},
    {"PlaceItemInGraphicFrame", [](HostDocUndo& t) {
         // The item list holds the picture, not its frame, and the box is where it goes.
         return t.Run(kPlaceItemInGraphicFrameCmdBoss, UIDList(t.Content(t.image)),
                      With<IPlacePIData>(PlacePIData{t.box, PMPoint(10, 10), PMPoint(30, 30)}));
     }},
    {"Relink", [](HostDocUndo& t) { return t.Run(kRelinkCmdBoss, UIDList(t.Link()), HostDocUndo::Text(t.env.Path("two.jpg").c_str())); }},
    {"CreateButton", [](HostDocUndo& t) { return t.Run(kCreateButtonCmdBoss, UIDList(t.box)); }},
    {"CreateMultiState", [](HostDocUndo& t) { return t.Run(kCreateMultiStateCmdBoss, UIDList(t.group)); }},
    {"AddState", [](HostDocUndo& t) {
         return t.Run(kAddStateCmdBoss, UIDList(t.multiState),
                      With<IStateCmdData>(StateCmdData{-1, t.Items({t.box}), PMString("Second", false)}));
     }},
    {"CreateBehavior", [](HostDocUndo& t) {
         return t.Run(kCreateBehaviorCmdBoss, UIDList(t.button), [&t](ICommand* cmd) {
             InterfacePtr<IBehaviorData> data = QueryOn<IBehaviorData>(cmd);
             data->SetTargetObject(t.multiState.GetUID());
             data->SetTargetState(0);
         });
     }},
    {"AttachBehavior",
     [](HostDocUndo& t) {
         // The button is not passed as the item but through IUIDData, so the item list stays
         // empty.
         return t.Run(kAttachBehaviorCmdBoss, UIDList(), [&t](ICommand* cmd) {
             With<IUIDData>(t.button)(cmd);
             With<IBehaviorEventData>(kMouseReleaseEvent)(cmd);
         });
     },
     AddBehavior},
    {"SetURL",
     [](HostDocUndo& t) {
         // Looked up when the case runs, since AddBehavior has to create the behaviour first.
         const UIDRef behavior(t.DB(), Query<IBehaviorList>(t.button)->GetNthBehavior(0).behavior);
         return t.Run(kSetURLCmdBoss, UIDList(behavior),
                      [](ICommand* cmd) { QueryOn<IBehaviorData>(cmd)->SetURL(PMString("b", false)); });
     },
     AddBehavior},
    {"CommandCollection", [](HostDocUndo& t) {
         // The two commands are filled in but not processed here; the collection runs them. The
         // test then expects an undo depth of 1, so both must go back in a single step.
         InterfacePtr<ICommand> first(CmdUtils::CreateCommand(kDeleteCmdBoss));
         first->SetItemList(UIDList(t.text));
         InterfacePtr<ICommand> second(CmdUtils::CreateCommand(kSetFillTintCmdBoss));
         second->SetItemList(UIDList(t.box));
         With<IRealNumberData>(75)(second);
         return t.Run(kCommandCollectionCmdBoss, UIDList(), With<ICommandList>({first, second}));
     }},
};

class HostDocUndoCases : public HostDocUndo, public ::testing::WithParamInterface<UndoCase> {};

// Every command changes the document; its undo gives back exactly the document before it
// (dump and stored state), and its redo the document after it.
TEST_P(HostDocUndoCases, UndoRestoresTheDocumentExactly) {
    Build();
    if (GetParam().prepare) {
        ASSERT_EQ(GetParam().prepare(*this), kSuccess) << lastError;
        // The preparation leaves a step of its own in the history. Without clearing it, CanUndo
        // below would be true and the depth afterwards 2 rather than 1.
        Processor().ClearUndoHistory(DB());
    }
    const docfixture::DumpOptions all{nullptr, true};
    // Two recordings, as they serve different ends: a differing dump shows in the failure message
    // what changed, while the snapshot compares stored state and just says yes or no.
    const std::string dumpBefore = Dump(nullptr, all);
    const DatabaseSnapshot before = DB()->TakeSnapshot();
    ASSERT_FALSE(Processor().CanUndo(DB()));
    ASSERT_EQ(GetParam().run(*this), kSuccess) << lastError;
    const std::string dumpAfter = Dump(nullptr, all);
    const DatabaseSnapshot after = DB()->TakeSnapshot();
    // Without this check a command that did nothing would pass the comparisons after undo and
    // redo.
    EXPECT_FALSE(after == before) << "the command changed nothing";
    ASSERT_EQ(Processor().GetUndoDepth(DB()), 1u);
    ASSERT_TRUE(Processor().Undo(DB()));
    EXPECT_EQ(Dump(nullptr, all), dumpBefore);
    EXPECT_TRUE(DB()->TakeSnapshot() == before);
    ASSERT_TRUE(Processor().Redo(DB()));
    EXPECT_EQ(Dump(nullptr, all), dumpAfter);
    EXPECT_TRUE(DB()->TakeSnapshot() == after);
}

INSTANTIATE_TEST_SUITE_P(Commands, HostDocUndoCases, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A command that fails changes nothing and leaves no undo step.
TEST_F(HostDocUndo, AFailingCommandLeavesNoTrace) {
    Build();
    const DatabaseSnapshot before = DB()->TakeSnapshot();
    // Makes the next group command fail by order, although grouping a single item is accepted in
    // the cases above. The delete after it fails for a reason of its own: the UID 99999 is
    // expected not to be in the document.
    Processor().FailNextCommand(kGroupCmdBoss, kFailure, PMString("refused", false));
    EXPECT_EQ(Run(kGroupCmdBoss, Items({box})), kFailure);
    EXPECT_EQ(Run(kDeleteCmdBoss, UIDList(UIDRef(DB(), UID(99999)))), kBadItemListError);
    EXPECT_TRUE(DB()->TakeSnapshot() == before);
    EXPECT_FALSE(Processor().CanUndo(DB()));
}

// Commands inside an aborted sequence are undone together.
TEST_F(HostDocUndo, AnAbortedSequenceUndoesAllItsCommands) {
    Build();
    const DatabaseSnapshot before = DB()->TakeSnapshot();
    IAbortableCmdSeq* sequence = CmdUtils::BeginAbortableCmdSeq();
    ASSERT_EQ(Run(kDeleteCmdBoss, UIDList(text)), kSuccess);
    // Both commands succeed, so the document differs from the snapshot until the abort takes them
    // back.
    ASSERT_EQ(Run(kNewPageCmdBoss, UIDList(), With<IPageCmdData>(PageCmdData{Spread(0), 1, -1, kPMPageSizeDefault, {}})),
              kSuccess);
    CmdUtils::AbortCommandSequence(sequence);
    EXPECT_TRUE(DB()->TakeSnapshot() == before);
}
}  // namespace

}  // namespace undotest
