// A story threaded through several frames is locked while one of its frames is locked in
// position or lies on a locked layer. The answer is kept between questions; every change
// that can move it (a frame's lock, a layer's lock, undo and redo, a frame threaded on) is
// seen at the next question, and changes of the text are not.

#include "tests/host/text/TextTestSupport.h"

#include "host/doc/GenericCmdData.h"
#include "host/doc/IItemLockData.h"

#include <vector>

namespace storyinsertlocktest {

using namespace texttests;

namespace {
class HostTextStoryInsertLock : public TextFixture {
public:
    void SetUp() override {
        builder.Layer("Side");
        TextFixture::SetUp();
        story = NewStory("first frame text", PMRect(36, 36, 236, 136));
        frames.push_back(frame);
        frames.push_back(text_.TextFrame(0, PMRect(36, 200, 236, 300), ""));
        frames.push_back(text_.TextFrame(0, PMRect(36, 400, 236, 500), "", 1, PMRect(), "Side"));
        ASSERT_TRUE(text_.Thread(frames)) << text_.GetLastError();
        lock = Query<IItemLockData>(story);
        ASSERT_TRUE(lock);
    }
    ErrorCode LockPosition(const UIDRef& item, bool locked) {
        return Run(kSetLockPositionCmdBoss, UIDList(item), [locked](ICommand* cmd) { QueryOn<IBoolData>(cmd)->Set(locked); });
    }

    UIDRef story;
    std::vector<UIDRef> frames;
    InterfacePtr<IItemLockData> lock;
};
}  // namespace

TEST_F(HostTextStoryInsertLock, EveryChangeOfALockOfAFrameOrLayerIsSeenAtTheNextQuestion) {
    EXPECT_FALSE(lock->GetInsertLock());
    ASSERT_TRUE(text_.Insert(story, 3, "more "));
    EXPECT_FALSE(lock->GetInsertLock());

    ASSERT_EQ(LockPosition(frames[2], true), kSuccess);
    EXPECT_TRUE(lock->GetInsertLock());
    ASSERT_TRUE(Processor().Undo(DB()));
    EXPECT_FALSE(lock->GetInsertLock());
    ASSERT_TRUE(Processor().Redo(DB()));
    EXPECT_TRUE(lock->GetInsertLock());
    ASSERT_EQ(LockPosition(frames[2], false), kSuccess);
    EXPECT_FALSE(lock->GetInsertLock());

    ASSERT_TRUE(builder.LockLayer("Side"));
    EXPECT_TRUE(lock->GetInsertLock());
    ASSERT_TRUE(builder.LockLayer("Side", false));
    EXPECT_FALSE(lock->GetInsertLock());

    // After many edits of the text the answer is read again, and still seen to change.
    for (int i = 0; i < 40; ++i)
        ASSERT_TRUE(text_.Insert(story, 1, "x"));
    EXPECT_FALSE(lock->GetInsertLock());
    ASSERT_EQ(LockPosition(frames[1], true), kSuccess);
    EXPECT_TRUE(lock->GetInsertLock());
    ASSERT_EQ(LockPosition(frames[1], false), kSuccess);

    // A locked frame threaded on locks the story.
    const UIDRef fourth = text_.TextFrame(0, PMRect(300, 36, 500, 136), "");
    ASSERT_EQ(LockPosition(fourth, true), kSuccess);
    EXPECT_FALSE(lock->GetInsertLock());
    frames.push_back(fourth);
    ASSERT_TRUE(text_.Thread(frames)) << text_.GetLastError();
    EXPECT_TRUE(lock->GetInsertLock());
}

}  // namespace storyinsertlocktest
