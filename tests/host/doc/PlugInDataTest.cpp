/*
 * Registers a small plug-in that keeps one number, its note, on documents, pages and page items,
 * and follows that number through setting, undo, copying, saving and relinking. The value goes
 * into the set command's own note, and the command writes it from there to the objects in its item
 * list. A second plug-in answers link update signals and logs in a global list which object and
 * note it met before and after the update. The plug-in has to be loaded before a document is built
 * or opened for its objects to show the note; the last test leaves it out of one session on
 * purpose.
 */
#include "tests/host/doc/DocTestSupport.h"

#include "host/cmd/Command.h"
#include "host/core/HostImpl.h"
#include "host/core/IPMStream.h"
#include "host/doc/IDataLink.h"
#include "host/doc/IGeometry.h"
#include "host/doc/IGeometryUtils.h"
#include "host/doc/ILink.h"
#include "host/doc/ILinkManager.h"
#include "host/doc/ILinkUtils.h"
#include "host/doc/IRelinkUtils.h"
#include "host/doc/LayoutHelper.h"
#include "host/doc/QueryUtils.h"
#include "host/doc/testsupport/TestImages.h"
#include "host/session/ILinkCmdSignalData.h"
#include "host/session/ISignalMgr.h"
#include "host/session/Responder.h"
#include "host/session/ServiceProvider.h"
#include "host/session/SessionIDs.h"

#include <cstdlib>
#include <filesystem>

namespace plugindatatest {

using namespace doctests;

namespace {
// A plug-in's data on documents, pages and page items, and its set-data command.
constexpr PMIID IID_IPLUGINNOTE{0x7E90};
// Numbers are unique within a kind of id but shared between kinds: 0x7E91 is both an
// implementation and a class. The link watcher's ids further down carry on from these.
constexpr ImplementationID kPlugInNoteImpl{0x7E90};
constexpr ImplementationID kSetNoteCmdImpl{0x7E91};
constexpr ClassID kSetNoteCmdBoss{0x7E91};

// kIID ties the type to its interface id; the queries below name the type alone.
class IPlugInNote : public IPMUnknown {
public:
    static constexpr PMIID kIID = IID_IPLUGINNOTE;
    virtual int32_t Get() const = 0;
    virtual void Set(int32_t value) = 0;
};

// The same implementation serves the objects that keep a note and the command that carries the
// value to set.
class PlugInNote : public HostPersistImpl<IPlugInNote> {
public:
    using HostPersistImpl<IPlugInNote>::HostPersistImpl;
    int32_t Get() const override { return fValue; }
    // PreDirty is called while the field still holds the old value, which is what an undo has to
    // bring back.
    void Set(int32_t value) override {
        PreDirty();
        fValue = value;
    }
    // One method does both directions: the stream either fills the field or writes it out. The
    // stored form is a single 32-bit integer.
    void ReadWrite(IPMStream* stream, ImplementationID) override { stream->XferInt32(fValue); }

private:
    // Zero is what an object shows until a note is set, and the tests rely on it after undo and on
    // new objects.
    int32_t fValue = 0;
};

// Writes its own note's value into each object of its item list.
class SetNoteCmd : public Command {
public:
    using Command::Command;
    // The command's own note is there because its class is registered with both interfaces. An
    // object in the list without a note is skipped without an error.
    void Do() override {
        InterfacePtr<IPlugInNote> data = QueryOn<IPlugInNote>(this);
        for (int32_t i = 0; i < GetItemList().Length(); ++i)
            if (InterfacePtr<IPlugInNote> note = Query<IPlugInNote>(GetItemList().GetRef(i)); note)
                note->Set(data->Get());
    }
};

// The implementations are registered before the classes that refer to them. The chain stops at the
// first call that fails and reports false for the whole plug-in.
bool RegisterPlugIn(ObjectModel& model) {
    return model.RegisterImplementation(kPlugInNoteImpl, "kPlugInNoteImpl", &MakeImplementation<PlugInNote>) &&
           model.RegisterImplementation(kSetNoteCmdImpl, "kSetNoteCmdImpl", &MakeImplementation<SetNoteCmd>) &&
           model.RegisterClass({kSetNoteCmdBoss, kInvalidClass, "kSetNoteCmdBoss",
                                {{IID_ICOMMAND, kSetNoteCmdImpl}, {IID_IPLUGINNOTE, kPlugInNoteImpl}}}) &&
           model.AddInterfaces(kDocumentClass, {{IID_IPLUGINNOTE, kPlugInNoteImpl}}) &&
           model.AddInterfaces(kPageClass, {{IID_IPLUGINNOTE, kPlugInNoteImpl}}) &&
           model.AddInterfaces(kPageItemClass, {{IID_IPLUGINNOTE, kPlugInNoteImpl}});
}

// A responder to link updates that writes down, for each link of the update, the object
// it meets and that object's note.
constexpr ClassID kLinkWatcherClass{0x7E92};
constexpr ImplementationID kLinkServicesImpl{0x7E92};
constexpr ImplementationID kLinkWatcherImpl{0x7E93};
// Global because the object model creates the responder itself, leaving the test no instance to
// ask.
std::vector<std::string> gLinkUpdates;

class LinkServices : public ServiceProvider {
public:
    using ServiceProvider::ServiceProvider;
    void GetServiceIDs(K2Vector<ServiceID>& ids) override {
        ids.push_back(kBeforeUpdateLinkSignalResponderService);
        ids.push_back(kAfterUpdateLinkSignalResponderService);
    }
    // Has to agree with GetServiceIDs, which gives two ids.
    bool HasMultipleIDs() const override { return true; }
};

class LinkWatcher : public Responder {
public:
    using Responder::Responder;
    // Called for both services. A signal without link command data, or without a command in it, is
    // ignored.
    void Respond(ISignalMgr* signal) override {
        InterfacePtr<ILinkCmdSignalData> data(signal, IID_ILINKCMDSIGNALDATA);
        ICommand* cmd = data ? data->GetCommand() : nullptr;
        if (!cmd)
            return;
        const UIDList links = cmd->GetItemList();
        for (int32_t i = 0; i < links.Length(); ++i) {
            // The link is asked for its object at the moment of the signal, so the entries before
            // and after an update can name different objects.
            const UID object = Query<ILink>(links.GetRef(i))->GetObjectUID();
            InterfacePtr<IPlugInNote> note = Query<IPlugInNote>(links.GetDataBase(), object);
            // An entry reads like "before 41 note 5", with "-" in place of the number if the
            // object has no note interface at all.
            gLinkUpdates.push_back(
                std::string(signal->GetServiceID() == kBeforeUpdateLinkSignalResponderService ? "before " : "after ") +
                std::to_string(object.Get()) + " note " + (note ? std::to_string(note->Get()) : "-"));
        }
    }
};

// A single class holds both parts: the provider names the services and the responder is called for
// them.
bool RegisterLinkWatcher(ObjectModel& model) {
    return model.RegisterImplementation(kLinkServicesImpl, "kLinkServicesImpl", &MakeImplementation<LinkServices>) &&
           model.RegisterImplementation(kLinkWatcherImpl, "kLinkWatcherImpl", &MakeImplementation<LinkWatcher>) &&
           model.RegisterClass({kLinkWatcherClass, kInvalidClass, "kLinkWatcherClass",
                                {{IID_ISERVICEPROVIDER, kLinkServicesImpl}, {IID_IRESPONDER, kLinkWatcherImpl}}});
}

class HostDocPlugInData : public DocFixture {
protected:
    // The plug-in comes first, so that the document, its pages and the frame are made with the
    // note in place.
    void SetUp() override {
        ASSERT_TRUE(GetSession().LoadPlugIn("notes", &RegisterPlugIn));
        ASSERT_TRUE(builder.Pages(2).Build().GetDataBase());
        item = builder.TextFrame(0, PMRect(10, 10, 100, 100));
    }
    // The list is bound to the fixture's database and takes just the UIDs, so the targets must
    // belong to that document.
    ErrorCode SetNote(std::initializer_list<UIDRef> targets, int32_t value) {
        UIDList list(DB());
        for (const UIDRef& t : targets)
            list.Append(t.GetUID());
        return Run(kSetNoteCmdBoss, list, [value](ICommand* cmd) { QueryOn<IPlugInNote>(cmd)->Set(value); });
    }
    // Returns -1 for an object without the interface, which keeps it apart from 0, a note that was
    // never set.
    static int32_t Note(const UIDRef& ref) {
        InterfacePtr<IPlugInNote> note = Query<IPlugInNote>(ref);
        return note ? note->Get() : -1;
    }
    // The callback gives the dump a text for notes above zero and an empty one otherwise, so
    // untouched objects add no value.
    static docfixture::DumpOptions WithNotes() {
        return {[](const UIDRef& ref) { return Note(ref) > 0 ? std::to_string(Note(ref)) : std::string(); }, false};
    }
    UIDRef item;
};

TEST_F(HostDocPlugInData, DocumentsPagesAndItemsCarryThePlugInsData) {
    const UIDRef page(DB(), builder.GetPage(1));
    ASSERT_EQ(SetNote({builder.GetDocument(), page, item}, 7), kSuccess);
    EXPECT_EQ(Note(builder.GetDocument()), 7);
    EXPECT_EQ(Note(page), 7);
    EXPECT_EQ(Note(item), 7);
    EXPECT_NE(Dump(nullptr, WithNotes()).find("text [10 10 100 100] columns=1 gutter=12 inset=0,0,0,0 data=7"),
              std::string::npos);
    // One command set all three notes, so one undo takes them all back.
    ASSERT_TRUE(Processor().Undo(DB()));
    EXPECT_EQ(Note(builder.GetDocument()), 0);
    EXPECT_EQ(Note(item), 0);
    // Every kind of item inherits the slot.
    const UIDRef group = builder.Group({builder.Oval(1, PMRect(0, 0, 5, 5))});
    // Expecting 0 and not -1 shows that the group does have the interface.
    EXPECT_EQ(Note(group), 0);
}

TEST_F(HostDocPlugInData, TheDataIsSavedAndCopiedWithItsObject) {
    ASSERT_EQ(SetNote({builder.GetDocument(), item}, 3), kSuccess);
    UIDList copies;
    ASSERT_EQ(Run(kCopyCmdBoss, UIDList(), With<ICopyCmdData>(CopyCmdData{UIDList(item), builder.GetSpreadLayer(1), {}, {}}),
                  &copies),
              kSuccess);
    EXPECT_EQ(Note(copies.GetRef(0)), 3);
    // Taken before the document is saved and closed, with the copied frame in it, to be compared
    // with the dump of the reopened file.
    const std::string dump = Dump(nullptr, WithNotes());
    const IDFile file(env.Path("notes.kdoc"));
    ASSERT_EQ(LayoutHelper::SaveDocumentAs(builder.GetDocument(), file), kSuccess);
    ASSERT_EQ(LayoutHelper::CloseDocument(builder.GetDocument()), kSuccess);
    const UIDRef opened = LayoutHelper::OpenDocument(file);
    EXPECT_EQ(Note(opened), 3);
    EXPECT_EQ(Dump(opened.GetDataBase(), WithNotes()), dump);
}

// A relink to a file of the same format keeps the graphic and what the plug-in kept on it;
// another format imports the file anew: a new graphic without the plug-in's data.
TEST_F(HostDocPlugInData, ARelinkToAnotherFormatReplacesTheGraphicAndItsData) {
    // The three images differ in size, so the graphic's bounding box tells which file it was read
    // from.
    ASSERT_TRUE(docfixture::WritePNG(env.Path("a.png"), 10, 10));
    ASSERT_TRUE(docfixture::WritePNG(env.Path("b.png"), 20, 15));
    ASSERT_TRUE(docfixture::WriteJPEG(env.Path("c.jpg"), 30, 20));
    const UIDRef frame = builder.ImageFrame(1, PMRect(20, 30, 120, 130), env.Path("a.png"));
    // Looks up the frame's child anew on each call, since a relink may put another object there.
    // Anything but exactly one child gives an empty reference.
    const auto content = [&] {
        const std::vector<UID> children = DocAccess::GetChildren(DB(), frame.GetUID());
        return children.size() == 1 ? UIDRef(DB(), children[0]) : UIDRef();
    };
    const UIDRef graphic = content();
    ASSERT_TRUE(graphic.GetDataBase());
    ASSERT_EQ(SetNote({graphic}, 5), kSuccess);
    const UIDRef link(DB(), QueryUtils<ILinkUtils>()->GetLinkOfItem(graphic));
    InterfacePtr<IRelinkUtils> relink = QueryUtils<IRelinkUtils>();
    InterfacePtr<IGeometryUtils> geometry = QueryUtils<IGeometryUtils>();
    // Remembered before the first relink; the replacing graphic must later sit at the same top
    // left corner although its size is different.
    const PMPoint place = geometry->GetPasteboardBounds(graphic).LeftTop();
    ASSERT_TRUE(GetSession().LoadPlugIn("link watcher", &RegisterLinkWatcher));
    gLinkUpdates.clear();

    ASSERT_EQ(relink->RelinkLink(link, IDFile(env.Path("b.png"))), kSuccess);
    // The same object is still in the frame, and its box has changed from 10 by 10 to the new
    // file's 20 by 15.
    EXPECT_EQ(content(), graphic);
    EXPECT_EQ(Note(graphic), 5);
    EXPECT_EQ(Query<IGeometry>(graphic)->GetPathBoundingBox(), PMRect(0, 0, 20, 15));

    EXPECT_EQ(gLinkUpdates, (std::vector<std::string>{"before " + std::to_string(graphic.GetUID().Get()) + " note 5",
                                                      "after " + std::to_string(graphic.GetUID().Get()) + " note 5"}));
    gLinkUpdates.clear();
    // Forgets the signals of the first relink, so that the count of two below belongs to the
    // second alone.
    GetSession().ClearRecords();
    ASSERT_EQ(relink->RelinkLink(link, IDFile(env.Path("c.jpg"))), kSuccess);
    const UIDRef replaced = content();
    ASSERT_TRUE(replaced.GetDataBase());
    EXPECT_NE(replaced, graphic);
    // The old graphic is gone from the database, not merely taken out of the frame.
    EXPECT_FALSE(DB()->GetObject(graphic.GetUID()));
    EXPECT_EQ(Note(replaced), 0);
    // The link itself stays and is pointed at the new graphic, which refers back to it; the link
    // count of 1 shows that no second link was made.
    EXPECT_EQ(Query<ILink>(link)->GetObjectUID(), replaced.GetUID());
    EXPECT_EQ(Query<IDataLink>(replaced)->GetLinkUID(), link.GetUID());
    EXPECT_EQ(Query<ILinkManager>(builder.GetDocument())->GetLinkCount(), 1);
    EXPECT_EQ(Query<IGeometry>(replaced)->GetPathBoundingBox(), PMRect(0, 0, 30, 20));
    EXPECT_EQ(geometry->GetPasteboardBounds(replaced).LeftTop(), place);
    ASSERT_EQ(GetSession().GetSignals().size(), 2u);
    EXPECT_EQ(GetSession().GetSignals()[1].service, kAfterUpdateLinkSignalResponderService);
    // The responders met the graphic with its data before, and the new one without after.
    EXPECT_EQ(gLinkUpdates, (std::vector<std::string>{"before " + std::to_string(graphic.GetUID().Get()) + " note 5",
                                                      "after " + std::to_string(replaced.GetUID().Get()) + " note 0"}));

    // One undo reverses the whole replacement: the old graphic returns under its former UID with
    // its note, and the link has its former object and file again.
    ASSERT_TRUE(Processor().Undo(DB()));
    EXPECT_EQ(content(), graphic);
    EXPECT_EQ(Note(graphic), 5);
    EXPECT_EQ(Query<ILink>(link)->GetObjectUID(), graphic.GetUID());
    EXPECT_EQ(Query<ILink>(link)->GetFile(), IDFile(env.Path("b.png")));
    // A missing file of the old format's name is known by its name.
    std::filesystem::remove(env.Path("b.png"));
    ASSERT_EQ(relink->RelinkLink(link, IDFile(env.Path("c.jpg"))), kSuccess);
    EXPECT_NE(content(), graphic);
}

// A host without the plug-in keeps its data and writes it back unchanged.
TEST(HostDocPlugInDataForeign, AHostWithoutThePlugInKeepsItsData) {
    // mkdtemp writes the folder's name over the X characters, so this must be an array that can be
    // changed.
    char pattern[] = "/tmp/host-doc-foreign-XXXXXX";
    ASSERT_TRUE(::mkdtemp(pattern));
    const std::string folder = pattern;
    std::string first;
    {
        // The braces end this session before the next one begins, so nothing but the file passes
        // between them.
        docfixture::DocumentSession env;
        ASSERT_TRUE(env.GetSession().LoadPlugIn("notes", &RegisterPlugIn));
        DocumentBuilder builder;
        ASSERT_TRUE(builder.Pages(1).Build().GetDataBase());
        Query<IPlugInNote>(builder.GetDocument())->Set(11);
        ASSERT_EQ(LayoutHelper::SaveDocumentAs(builder.GetDocument(), IDFile(folder + "/a.kdoc")), kSuccess);
    }
    {
        docfixture::DocumentSession env;
        const UIDRef opened = LayoutHelper::OpenDocument(IDFile(folder + "/a.kdoc"));
        ASSERT_TRUE(opened.GetDataBase());
        // In this session the document's class was never given the interface, so the query comes
        // back empty although the file holds the note.
        EXPECT_FALSE(Query<IPlugInNote>(opened));
        // Saved under a second name, so that the last session reads what the host without the
        // plug-in has written.
        ASSERT_EQ(LayoutHelper::SaveDocumentAs(opened, IDFile(folder + "/b.kdoc")), kSuccess);
    }
    {
        docfixture::DocumentSession env;
        ASSERT_TRUE(env.GetSession().LoadPlugIn("notes", &RegisterPlugIn));
        const UIDRef opened = LayoutHelper::OpenDocument(IDFile(folder + "/b.kdoc"));
        ASSERT_TRUE(opened.GetDataBase());
        EXPECT_EQ(Query<IPlugInNote>(opened)->Get(), 11);
    }
    std::filesystem::remove_all(folder);
}
}  // namespace

}  // namespace plugindatatest
