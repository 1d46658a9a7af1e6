/*
 * Tests the object model, in which implementations are registered with factories, classes map
 * interface identifiers to implementations and may inherit from a parent, and CreateObject hands
 * out one interface together with one reference. InterfacePtr takes over that reference and
 * reaches the object's other interfaces from it. The test implementations count their live
 * instances in gLive, and the fixture's teardown expects that count to be zero. A test therefore
 * has to give back each reference it takes, mostly by letting its pointers go out of scope.
 */
#include "host/core/HostImpl.h"
#include "host/core/ImplementationRegistrar.h"
#include "host/core/InterfacePtr.h"
#include "host/core/ObjectModel.h"

#include <gtest/gtest.h>

#include <string>
#include <type_traits>

namespace objectmodeltest {

// The same number names different kinds; none converts into another, nor from a number.
static_assert(!std::is_convertible_v<ClassID, PMIID>);
static_assert(!std::is_convertible_v<PMIID, ImplementationID>);
// A bare number has to be wrapped explicitly, as in ClassID(0x9100), before it can be passed as an
// identifier.
static_assert(!std::is_convertible_v<uint32_t, ClassID>);
static_assert(!std::is_convertible_v<WidgetID, ActionID>);

namespace {
// 0x9001 is an interface, an implementation and a class at once. They do not clash because each
// kind of identifier is a type of its own.
constexpr PMIID IID_IALPHA{0x9001};
constexpr PMIID IID_IBETA{0x9002};
constexpr ImplementationID kAlphaImpl{0x9001};
constexpr ImplementationID kOtherAlphaImpl{0x9002};
constexpr ImplementationID kBetaImpl{0x9003};
constexpr ClassID kBaseClass{0x9001};
constexpr ClassID kDerivedClass{0x9002};

// Counts implementation instances, not objects: one object of the derived class with both its
// interfaces in use counts two.
int gLive = 0;

class IAlpha : public IPMUnknown {
public:
    virtual int Which() const = 0;
};
// Adds no methods; it matters as a type distinct from IAlpha, so that a cast from one to the other
// can fail.
class IBeta : public IPMUnknown {};

// N comes back from Which, so a test can tell which of two implementations of the same interface
// it was given.
template <int N>
class Alpha : public HostImpl<IAlpha> {
public:
    explicit Alpha(HostObject& owner) : HostImpl<IAlpha>(owner) { ++gLive; }
    ~Alpha() override { --gLive; }
    int Which() const override { return N; }
};

class Beta : public HostImpl<IBeta> {
public:
    explicit Beta(HostObject& owner) : HostImpl<IBeta>(owner) { ++gLive; }
    ~Beta() override { --gLive; }
};

// One implementation carrying both interfaces, each over an IPMUnknown of its own: which of the
// two its object hands out depends on the factory, so the same dynamic type is reached from two
// subobjects at different distances from its interfaces.
class TwoFaced : public HostImpl<IAlpha>, public HostImpl<IBeta> {
public:
    explicit TwoFaced(HostObject& owner) : HostImpl<IAlpha>(owner), HostImpl<IBeta>(owner) { ++gLive; }
    ~TwoFaced() override { --gLive; }
    int Which() const override { return 3; }
    // Both bases bring their own version of these four methods. The overrides send calls arriving
    // through either subobject to the IAlpha side, so references are counted and interfaces looked
    // up in one way whichever subobject was handed out.
    IPMUnknown* QueryInterface(PMIID iid) const override { return HostImpl<IAlpha>::QueryInterface(iid); }
    void AddRef() const override { HostImpl<IAlpha>::AddRef(); }
    void Release() const override { HostImpl<IAlpha>::Release(); }
    HostObject* GetHostObject() const override { return HostImpl<IAlpha>::GetHostObject(); }
};
// The cast picks the subobject. TwoFaced contains two IPMUnknown bases, so converting it to
// IPMUnknown directly would be ambiguous and would not compile.
IPMUnknown* MakeTwoFacedAsAlpha(HostObject& owner) { return static_cast<IAlpha*>(new TwoFaced(owner)); }
IPMUnknown* MakeTwoFacedAsBeta(HostObject& owner) { return static_cast<IBeta*>(new TwoFaced(owner)); }

class HostObjectModel : public ::testing::Test {
protected:
    void SetUp() override {
        // Starts from zero so that instances leaked by an earlier failing test are not blamed on
        // this one.
        gLive = 0;
        ASSERT_TRUE(model.RegisterImplementation(kAlphaImpl, "kAlphaImpl", &MakeImplementation<Alpha<1>>));
        ASSERT_TRUE(model.RegisterImplementation(kOtherAlphaImpl, "kOtherAlphaImpl", &MakeImplementation<Alpha<2>>));
        ASSERT_TRUE(model.RegisterImplementation(kBetaImpl, "kBetaImpl", &MakeImplementation<Beta>));
        ASSERT_TRUE(model.RegisterClass({kBaseClass, kInvalidClass, "base", {{IID_IALPHA, kAlphaImpl}}}));
        // The parent has to be registered first, since a class with an unknown parent is refused.
        // This class replaces the inherited IAlpha implementation, so Which gives 2 instead of 1,
        // and adds IBeta.
        ASSERT_TRUE(model.RegisterClass({kDerivedClass, kBaseClass, "derived", {{IID_IALPHA, kOtherAlphaImpl}, {IID_IBETA, kBetaImpl}}}));
    }
    void TearDown() override { EXPECT_EQ(gLive, 0) << "an object outlived its references"; }

    ObjectModel model;
};

TEST_F(HostObjectModel, InvalidOrDuplicateRegistrationsAreRefusedAndChangeNothing) {
    // A number already taken is refused even though the name and the factory differ; the check of
    // the name further down shows that the first registration still stands.
    EXPECT_FALSE(model.RegisterImplementation(kAlphaImpl, "again", &MakeImplementation<Beta>));
    EXPECT_FALSE(model.RegisterImplementation(kInvalidImpl, "none", &MakeImplementation<Beta>));
    EXPECT_FALSE(model.RegisterImplementation(ImplementationID(0x9100), "no factory", nullptr));
    EXPECT_FALSE(model.RegisterClass({kBaseClass, kInvalidClass, "again", {}}));
    EXPECT_FALSE(model.RegisterClass({ClassID(0x9100), ClassID(0x9999), "unknown parent", {}}));
    // One entry with the invalid interface identifier is enough to refuse the class as a whole.
    EXPECT_FALSE(model.RegisterClass({ClassID(0x9101), kInvalidClass, "bad entry", {{kInvalidInterfaceID, kAlphaImpl}}}));
    EXPECT_FALSE(model.AddInterfaces(ClassID(0x9999), {{IID_IBETA, kBetaImpl}}));
    EXPECT_EQ(model.GetImplementationName(kAlphaImpl), "kAlphaImpl");
    // Just the two classes of SetUp remain, so the refused calls left no half-made entries.
    EXPECT_EQ(model.GetClasses().size(), 2u);
    EXPECT_FALSE(model.IsClassRegistered(ClassID(0x9100)));
}

TEST_F(HostObjectModel, AClassInheritsItsParentsInterfacesAndReplacesThoseItNames) {
    // CreateObject returns an IPMUnknown. The static cast is valid because the implementation
    // behind this identifier derives from IAlpha, and the pointer then owns the reference that
    // came with the object.
    InterfacePtr<IAlpha> base(static_cast<IAlpha*>(model.CreateObject(kBaseClass, IID_IALPHA)));
    InterfacePtr<IAlpha> derived(static_cast<IAlpha*>(model.CreateObject(kDerivedClass, IID_IALPHA)));
    ASSERT_TRUE(base && derived);
    EXPECT_EQ(base->Which(), 1);
    EXPECT_EQ(derived->Which(), 2);
    EXPECT_TRUE(InterfacePtr<IBeta>(derived, IID_IBETA));
    EXPECT_FALSE(InterfacePtr<IBeta>(base, IID_IBETA));
}

TEST_F(HostObjectModel, InterfacesOfAnObjectShareOneCountAndGoWithTheLastReference) {
    IPMUnknown* made = model.CreateObject(kDerivedClass, IID_IALPHA);
    ASSERT_TRUE(made);
    InterfacePtr<IAlpha> alpha(static_cast<IAlpha*>(made));
    // This raw pointer holds no reference, so it may be used only while alpha or beta keeps the
    // object alive. It is not touched after alpha is reset.
    HostObject* object = alpha->GetHostObject();
    {
        InterfacePtr<IBeta> beta(alpha, IID_IBETA);
        ASSERT_TRUE(beta);
        EXPECT_EQ(beta->GetHostObject(), object);
        // One reference from alpha and one from beta, both counted on the object they belong to.
        EXPECT_EQ(object->GetRefCount(), 2);
    }
    EXPECT_EQ(object->GetRefCount(), 1);
    // The Beta stays alive although no pointer to it is left: implementations live as long as
    // their object, not as long as the pointers to them.
    EXPECT_EQ(gLive, 2);
    alpha.reset();
    EXPECT_EQ(gLive, 0);
}

TEST_F(HostObjectModel, AnObjectLackingTheAskedInterfaceIsNotMade) {
    EXPECT_EQ(model.CreateObject(kBaseClass, IID_IBETA), nullptr);
    EXPECT_EQ(model.CreateObject(ClassID(0x9999), IID_IALPHA), nullptr);
    // Neither refused creation may leave an implementation behind.
    EXPECT_EQ(gLive, 0);
}

TEST_F(HostObjectModel, AnInterfaceOfAnotherKindThanAskedGivesAnEmptyPointer) {
    InterfacePtr<IAlpha> alpha(static_cast<IAlpha*>(model.CreateObject(kDerivedClass, IID_IALPHA)));
    // Asking for IBeta's identifier into an IAlpha pointer must not hand out a Beta.
    InterfacePtr<IAlpha> wrong(alpha, IID_IBETA);
    EXPECT_FALSE(wrong);
    // The query had found the Beta and taken a reference before the cast to IAlpha failed. That
    // reference has to be given back, leaving alpha's alone.
    EXPECT_EQ(alpha->GetHostObject()->GetRefCount(), 1);
}

TEST_F(HostObjectModel, AnyObjectAnswersTheUnknownIdentifier) {
    InterfacePtr<IAlpha> alpha(static_cast<IAlpha*>(model.CreateObject(kBaseClass, IID_IALPHA)));
    // IID_IUNKNOWN appears in no class registered here, yet the query succeeds.
    InterfacePtr<IPMUnknown> unknown(alpha, IID_IUNKNOWN);
    ASSERT_TRUE(unknown);
    EXPECT_EQ(unknown->GetHostObject()->GetClass(), kBaseClass);
}

TEST_F(HostObjectModel, InterfacesAddedToAClassReachObjectsMadeBefore) {
    InterfacePtr<IAlpha> alpha(static_cast<IAlpha*>(model.CreateObject(kBaseClass, IID_IALPHA)));
    // This refusal must not be remembered: the same question on the same object succeeds once the
    // class has been extended.
    EXPECT_FALSE(InterfacePtr<IBeta>(alpha, IID_IBETA));
    ASSERT_TRUE(model.AddInterfaces(kBaseClass, {{IID_IBETA, kBetaImpl}}));
    EXPECT_TRUE(InterfacePtr<IBeta>(alpha, IID_IBETA));
    // The derived class inherits the addition.
    EXPECT_EQ(model.FindImplementation(kDerivedClass, IID_IBETA), kBetaImpl);
}

// The casts an interface pointer keeps per dynamic type answer as the first one did, whichever
// subobject of an implementation the object hands out, for interfaces an implementation has and
// lacks, and for interfaces added to a class after its objects were made.
TEST_F(HostObjectModel, InterfacePointersReachTheRightSubobjectEveryTime) {
    constexpr ImplementationID kTwoAsAlpha{0x9020};
    constexpr ImplementationID kTwoAsBeta{0x9021};
    constexpr ClassID kTwoAlpha{0x9020};
    constexpr ClassID kTwoBeta{0x9021};
    ASSERT_TRUE(model.RegisterImplementation(kTwoAsAlpha, "kTwoAsAlpha", &MakeTwoFacedAsAlpha));
    ASSERT_TRUE(model.RegisterImplementation(kTwoAsBeta, "kTwoAsBeta", &MakeTwoFacedAsBeta));
    ASSERT_TRUE(model.RegisterClass({kTwoAlpha, kInvalidClass, "two as alpha", {{IID_IALPHA, kTwoAsAlpha}}}));
    ASSERT_TRUE(model.RegisterClass({kTwoBeta, kInvalidClass, "two as beta", {{IID_IBETA, kTwoAsBeta}}}));
    struct Case {
        const char* what;
        ClassID cls;
        PMIID made;  // the interface the object is made and asked through
        bool alpha;  // whether the handed-out interface is an IAlpha
        bool beta;   // whether it is an IBeta
    };
    // In the last two rows one identifier fills pointers of both kinds, because the cast goes by
    // the dynamic type of what is handed out and not by the identifier. An object of kTwoBeta
    // asked for IID_IBETA gives a TwoFaced, which is an IAlpha as well.
    const Case cases[] = {
        {"a plain alpha", kBaseClass, IID_IALPHA, true, false},
        {"a plain beta", kDerivedClass, IID_IBETA, false, true},
        {"both, handed out as alpha", kTwoAlpha, IID_IALPHA, true, true},
        {"both, handed out as beta", kTwoBeta, IID_IBETA, true, true},
    };
    // Twice over: the first round fills what is kept, the second answers from it.
    for (int round = 0; round < 2; ++round) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.what) + (round == 0 ? ", first" : ", again"));
            IPMUnknown* made = model.CreateObject(c.cls, c.made);
            ASSERT_TRUE(made);
            // Takes over the reference from CreateObject, so made stays valid for the raw uses
            // below and the object goes at the end of each pass.
            InterfacePtr<IPMUnknown> object(made);
            const HostObject* host = made->GetHostObject();
            InterfacePtr<IAlpha> alpha(object, c.made);
            InterfacePtr<IBeta> beta(object, c.made);
            // A dynamic_cast made on the spot is the yardstick. Comparing addresses, not just
            // success, catches a pointer offset that was kept for the other subobject.
            EXPECT_EQ(alpha.get(), dynamic_cast<IAlpha*>(made));
            EXPECT_EQ(beta.get(), dynamic_cast<IBeta*>(made));
            EXPECT_EQ(static_cast<bool>(alpha), c.alpha);
            EXPECT_EQ(static_cast<bool>(beta), c.beta);
            if (alpha) EXPECT_EQ(alpha->Which(), c.cls == kBaseClass ? 1 : 3);
            // For a TwoFaced both pointers are filled and the count is 1 + 1 + 1 = 3; for a plain
            // Alpha or Beta it is 2.
            if (beta) EXPECT_EQ(beta->GetHostObject(), host);
            // A refused cast hands its reference back.
            EXPECT_EQ(host->GetRefCount(), 1 + (alpha ? 1 : 0) + (beta ? 1 : 0));
        }
    }
    // An interface added after objects exist reaches them, once refused and once asked into
    // the wrong kind of pointer first.
    InterfacePtr<IAlpha> before(static_cast<IAlpha*>(model.CreateObject(kTwoAlpha, IID_IALPHA)));
    ASSERT_TRUE(before);
    EXPECT_FALSE(InterfacePtr<IBeta>(before, IID_IBETA));
    ASSERT_TRUE(model.AddInterfaces(kTwoAlpha, {{IID_IBETA, kBetaImpl}}));
    // The identifier now leads to a separate Beta, which is no IAlpha, so the pointer stays empty
    // although the query itself succeeds.
    EXPECT_FALSE(InterfacePtr<IAlpha>(before, IID_IBETA));
    InterfacePtr<IBeta> added(before, IID_IBETA);
    ASSERT_TRUE(added);
    // The TwoFaced behind before contains an IBeta of its own. The class names kBetaImpl for
    // IID_IBETA, however, so the answer has to be that other instance, at another address.
    EXPECT_NE(static_cast<const void*>(added.get()), static_cast<const void*>(before.get()));
    EXPECT_EQ(added.get(), dynamic_cast<IBeta*>(before->QueryInterface(IID_IBETA)));
    before->Release();  // the reference of the query just above
    EXPECT_EQ(added->GetHostObject(), before->GetHostObject());
}

TEST_F(HostObjectModel, AHiddenInterfaceIsNotFoundUntilRevealed) {
    InterfacePtr<IAlpha> alpha(static_cast<IAlpha*>(model.CreateObject(kDerivedClass, IID_IALPHA)));
    HostObject* object = alpha->GetHostObject();
    // Hiding is asked of this one object. The pointer query and HasInterface both have to respect
    // it.
    object->HideInterface(IID_IBETA);
    EXPECT_FALSE(InterfacePtr<IBeta>(alpha, IID_IBETA));
    EXPECT_FALSE(object->HasInterface(IID_IBETA));
    object->RevealInterface(IID_IBETA);
    EXPECT_TRUE(InterfacePtr<IBeta>(alpha, IID_IBETA));
}

TEST_F(HostObjectModel, ImplementationsAnnouncedAtLoadAreRegisteredOnce) {
    constexpr ImplementationID kLateImpl{0x9010};
    ImplementationRegistrar announce(kLateImpl, "kLateImpl", &MakeImplementation<Beta>);
    // kAlphaImpl was registered in SetUp already, so this entry is queued like the other but
    // refused by the model: two are pending, one gets registered, and the queue is empty
    // afterwards all the same.
    ImplementationRegistrar duplicate(kAlphaImpl, "kAlphaImpl", &MakeImplementation<Beta>);
    // The queue is reached through static calls, so the counts hold only if nothing else is
    // waiting in it.
    EXPECT_EQ(ImplementationRegistrar::PendingCount(), 2u);
    EXPECT_EQ(ImplementationRegistrar::RegisterPending(model), 1u);
    EXPECT_TRUE(model.IsImplementationRegistered(kLateImpl));
    EXPECT_EQ(ImplementationRegistrar::PendingCount(), 0u);
}

TEST(HostInterfacePtr, CopiesCountAndMovesDoNot) {
    ObjectModel model;
    ASSERT_TRUE(model.RegisterImplementation(kBetaImpl, "kBetaImpl", &MakeImplementation<Beta>));
    ASSERT_TRUE(model.RegisterClass({kBaseClass, kInvalidClass, "c", {{IID_IBETA, kBetaImpl}}}));
    // This test runs without the fixture, so it resets the counter itself.
    gLive = 0;
    InterfacePtr<IBeta> first(static_cast<IBeta*>(model.CreateObject(kBaseClass, IID_IBETA)));
    InterfacePtr<IBeta> copy = first;
    InterfacePtr<IBeta> moved = std::move(first);
    EXPECT_FALSE(first);
    // The copy added a reference while the move took over the one first had, so two remain and
    // first is empty.
    EXPECT_EQ(moved->GetHostObject()->GetRefCount(), 2);
    copy.reset();
    moved.reset();
    EXPECT_EQ(gLive, 0);
}
}  // namespace

}  // namespace objectmodeltest
