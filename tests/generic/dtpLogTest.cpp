/*
 * Runs the log against a host with a process folder on disk and a clock the tests move by hand,
 * then judges it by the files it leaves behind. A typical test writes an options file, initialises
 * the log, logs a few messages and compares the log files and the options file with the exact text
 * expected. The options file, the logs folder, the clock `now` and the log instance are the shared
 * state; `dtpLog::resetInstance` stands for a second plug-in or a restart. Options have to be on
 * disk before `initialise`, and a later change is noticed only once the file's time has changed
 * and the clock has moved ten seconds.
 */
#include "generic/dtpLog.h"

#include "generic/dtpLogFrontEnds.h"
#include "generic/dtpProcessFolderChange.h"
#include "tests/generic/LoggedOutput.h"
#include "tests/indesign/logicCode/RecordSpellings.h"
#include "tests/indesign/logicCode/LogicHostFixture.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <utime.h>

#include <functional>
#include <regex>
#include <string>
#include <vector>

namespace dtplogtest {

using logictest::fs::path;
using logictest::HostOptions;
using logictest::LogicHostFixture;
using logictest::readFile;
using logictest::writeFile;

namespace {

constexpr const char* kSource = "inKARN/generic/sample.cpp";  // category "generic/sample.cpp"

// Builds options files out of text fragments: `target` and `rule` each return one complete line,
// and `writeOptions` wraps the joined lines in the root element. Nothing is escaped on the way, so
// a caller passes text that is already fit for an XML attribute.
class dtpLogTest : public LogicHostFixture {
protected:
    explicit dtpLogTest(HostOptions options = {}) : LogicHostFixture(options) {}

    // An options file in the process folder before the log reads it, with the logs folder
    // its targets write to (only the default options make that folder themselves).
    void writeOptions(const std::string& body) {
        // The whole file is replaced, which also sets its modification time back to the present. A
        // test that needs the change noticed therefore calls `touchOptionsLater` after this, not
        // before.
        writeFile(optionsFile(), "<dtpLogOptions>\n" + body + "</dtpLogOptions>\n");
        logictest::fs::create_directories(logs());
    }
    // A target with a size limit unless told otherwise: without one every message to a
    // file that is not empty starts it afresh.
    std::string target(const std::string& name, const path& file, const std::string& more = "maxsize=\"10M\" ") {
        // `more` goes in as raw attributes. The default limit of 10M keeps a test's few lines in
        // one file, so tests can read everything logged so far from it; passing an empty string
        // takes the limit away.
        return "\t<dtpLogFile file=\"" + file.string() + "\" targetName=\"" + name + "\" " + more + "/>\n";
    }
    static std::string rule(const std::string& category, const std::string& level, const std::string& target) {
        return "\t<dtpLogRule category=\"" + category + "\" level=\"" + level + "\" target=\"" + target + "\" />\n";
    }
    // Makes the options file look changed to the next check.
    void touchOptionsLater(int seconds) {
        // The offset is added to the file's present time, not to the test clock. After a rewrite
        // that time is roughly the real one, so loops pass a growing offset (100, 200, 300) to
        // give each round a time different from the last; a constant offset could repeat the same
        // second and the change would go unseen.
        struct stat status {};
        ::stat(optionsFile().c_str(), &status);
        utimbuf times{status.st_atime, status.st_mtime + seconds};
        ::utime(optionsFile().c_str(), &times);
    }
    // Gives the local time to the second, as a log line begins. The milliseconds are left out, so
    // callers match them with a pattern of three digits.
    std::string dateOf(std::time_t at) const {
        char text[32];
        std::tm local{};
        localtime_r(&at, &local);
        std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &local);
        return text;
    }
    path logs() const { return processFolder() / "logs"; }
};

// The 2 is the instance number, which shows up in the process folder `indesign-2` and in the name
// of the legacy options file.
class dtpLogNumberedHostTest : public dtpLogTest {
protected:
    dtpLogNumberedHostTest() : dtpLogTest(HostOptions{false, 2, true}) {}
};

class dtpLogServerTest : public dtpLogTest {
protected:
    dtpLogServerTest() : dtpLogTest(HostOptions{true, -1, true}) {}
};

}  // namespace

TEST_F(dtpLogTest, WithoutAnOptionsFileTheDefaultOneIsCreated) {
    log().initialise();
    // Compared as a whole, so the attribute order counts: the log writes attributes sorted by
    // name, from `cycle` to `targetName`. The values are also the defaults other tests lean on, a
    // history of 20 files and a cycle at start.
    EXPECT_EQ(readFile(optionsFile()), "<dtpLogOptions>\n\t<dtpLogFile cycle=\"1\" file=\"" + logFile().string() +
                                           "\" history=\"20\" maxsize=\"10M\" targetName=\"dtpLog\" />\n"
                                           "</dtpLogOptions>\n");
    EXPECT_TRUE(logictest::fs::exists(logFile()));
    EXPECT_EQ(readFile(logFile()), "");
    EXPECT_TRUE(logictest::fs::is_directory(processFolder() / "comms"));
    // Only a server gets the package folder, so its absence here is the counterpart of the server
    // test below.
    EXPECT_FALSE(logictest::fs::exists(processFolder() / "tmp" / "package"));
}

TEST_F(dtpLogServerTest, AServerAlsoGetsItsPackageFolder) {
    log().initialise();
    EXPECT_TRUE(logictest::fs::is_directory(processFolder() / "tmp" / "package"));
}

TEST_F(dtpLogTest, ANewCategoryGainsAWarningRuleAndItsMessageIsWritten) {
    log().initialise();
    // No rule names this category yet. The warning makes the log add one at level warning for the
    // default target, and the debug message that follows is then measured against that new rule
    // and left out.
    dtpLogMessage::warning(kSource, 12, "load", "value %d", 7);
    dtpLogMessage::debug(kSource, 13, "load", "too chatty");

    // `regex_match` has to cover the whole file, so a second line, such as the debug message,
    // would fail the test as surely as a wrong first one.
    const std::regex line(dateOf(now) + "\\.\\d{3} WRN generic/sample\\.cpp\\(12:load\\) value 7\n");
    const std::string written = readFile(logFile());
    EXPECT_TRUE(std::regex_match(written, line)) << written;
    // The rule has to stand right after the target and before the closing tag, which shows that it
    // is saved as soon as the message is logged, without waiting for a shutdown.
    EXPECT_NE(readFile(optionsFile()).find("targetName=\"dtpLog\" />\n\t<dtpLogRule category=\"generic/sample.cpp\" "
                                           "level=\"warning\" target=\"dtpLog\" />\n</dtpLogOptions>\n"),
              std::string::npos)
        << readFile(optionsFile());
    EXPECT_TRUE(log().isOn(dtpLog::Warning, "generic/sample.cpp"));
    EXPECT_FALSE(log().isOn(dtpLog::Debug, "generic/sample.cpp"));
}

TEST_F(dtpLogTest, TheFirstOfTwoRulesForACategoryApplies) {
    // `twice` has a debug rule and then an error rule. Were the last one to count, debug would be
    // off for it.
    writeOptions(target("main", logs() / "main.log") + rule("twice", "debug", "main") + rule("twice", "error", "main") +
                 rule("other", "Debug", "main"));
    log().initialise();
    EXPECT_TRUE(log().isOn(dtpLog::Debug, "twice"));
    EXPECT_TRUE(log().isOn(dtpLog::Debug, "other")) << "a level name in capitals reads as that level";
}

// Each level name in any case is read as its level; a name that is no level is refused, naming
// it, told once however often the options are looked at, and the options in force are kept.
TEST_F(dtpLogTest, LevelNamesAreReadInAnyCaseAndAnUnknownOneIsRefusedOnceWithTheOptionsKept) {
    const path mainLog = logs() / "main.log";
    // Each row gives a spelling, the level it must switch on and the next chattier one it must
    // leave off. Debug has nothing chattier, so its rows repeat the level in `below` and the
    // second check is skipped for them. `warn` is accepted as a short form of `warning`.
    const struct {
        const char* name;
        dtpLog::LogLevel level;
        dtpLog::LogLevel below;  // the next chattier level, off
    } known[] = {
        {"debug", dtpLog::Debug, dtpLog::Debug},   {"DEBUG", dtpLog::Debug, dtpLog::Debug},
        {"Info", dtpLog::Info, dtpLog::Debug},     {"warn", dtpLog::Warning, dtpLog::Info},
        {"WARNING", dtpLog::Warning, dtpLog::Info}, {"Error", dtpLog::Error, dtpLog::Warning},
        {"error", dtpLog::Error, dtpLog::Warning},
    };
    int round = 0;
    for (const auto& row : known) {
        SCOPED_TRACE(row.name);
        writeOptions(target("main", mainLog) + rule("mine", row.name, "main"));
        // Both steps belong to each round: the new file time marks the file as changed, and ten
        // seconds on the clock make the log due for another look.
        touchOptionsLater(++round * 100);
        now += 10;
        log().initialise();
        EXPECT_TRUE(log().isOn(row.level, "mine"));
        if (row.below != row.level) EXPECT_FALSE(log().isOn(row.below, "mine"));
    }
    // These two names are tested only for not being refused. Which messages they let through is
    // left open here.
    for (const char* name : {"MsgRecord", "MSGPLAYBACK"}) {
        SCOPED_TRACE(name);
        writeOptions(target("main", mainLog) + rule("mine", name, "main"));
        touchOptionsLater(++round * 100);
        now += 10;
        log().initialise();
        EXPECT_EQ(readFile(mainLog).find("is no level"), std::string::npos) << name << " is a level";
    }

    // Puts known good options in force before the refusals begin, so that there is something to
    // keep. The log writes warnings of its own under the category `dtpLog`, and the rule for it
    // sends them to the same file without a new category having to be added.
    writeOptions(target("main", mainLog) + rule("mine", "debug", "main") + rule("dtpLog", "warning", "main"));
    touchOptionsLater(++round * 100);
    now += 10;
    log().initialise();
    ASSERT_TRUE(log().isOn(dtpLog::Debug, "mine"));
    const std::string optionsPath = optionsFile().string();
    // The names mark the edges of what is accepted: a longer word that starts with a level, a
    // leading space, which is not trimmed away, and a digit.
    for (const char* name : {"verbose", "debugging", "trace", " debug", "0"}) {
        SCOPED_TRACE(name);
        const std::string text = "<dtpLogOptions>\n" + target("main", mainLog) + rule("mine", name, "main") +
                                 rule("dtpLog", "warning", "main") + "</dtpLogOptions>\n";
        writeFile(optionsPath, text);
        touchOptionsLater(++round * 100);
        // Remembers how long the log is, so that `substr` later yields only what this round
        // appended. That works because the 10M limit keeps the file growing instead of starting
        // afresh.
        const std::string before = readFile(mainLog);
        now += 10;
        // The first message is due for a check and meets the bad file; the second, twenty seconds
        // on, is due again and finds the same file. Both have to be written by the old rule, while
        // the refusal may appear only once between them.
        dtpLogMessage::debug("inKARN/mine", 2, "kept", "still in force");
        now += 20;
        dtpLogMessage::debug("inKARN/mine", 3, "kept", "looked at again");
        const std::string written = readFile(mainLog).substr(before.size());
        EXPECT_NE(written.find("still in force"), std::string::npos) << written;
        const std::string refusal = "The log options file >" + optionsPath + "< names the level \"" + name +
                                    "\" for the category \"mine\", which is no level: debug, info, warning, error, "
                                    "msgrecord or msgplayback; the options in force are kept";
        const std::size_t at = written.find(refusal);
        EXPECT_NE(at, std::string::npos) << written;
        EXPECT_EQ(written.find("The log options file", at + 1), std::string::npos) << "told once:\n" << written;
        EXPECT_EQ(readFile(optionsPath), text) << "the file is the user's to mend";
    }
}

TEST_F(dtpLogTest, WithoutTargetsNothingIsWrittenAndNoRuleIsAdded) {
    // The rule points at a target that no line defines. An options file that exists is taken as it
    // stands: no default target is put in for it, so even errors have nowhere to go and `isOn`
    // answers no for every level asked.
    writeOptions(rule("cat", "debug", "missing"));
    const std::string before = readFile(optionsFile());
    log().initialise();
    log().log(dtpLog::Error, "cat", "", std::string("lost"), true);
    log().log(dtpLog::Error, "new", "", std::string("lost"), true);
    for (const auto level : {dtpLog::Error, dtpLog::Warning, dtpLog::Debug}) {
        EXPECT_FALSE(log().isOn(level, "cat"));
        EXPECT_FALSE(log().isOn(level, "new"));
    }
    // A new category normally gains a rule and has the file saved. Without a target that step is
    // skipped, so the text stays the same although `new` was met for the first time.
    EXPECT_EQ(readFile(optionsFile()), before);
    EXPECT_TRUE(logictest::fs::is_empty(logs()));
}

TEST_F(dtpLogTest, MessagesBeforeInitialisationAreWrittenInOrderWhenTheirCategoryIsOn) {
    writeOptions(target("main", logs() / "main.log") + rule("quiet", "error", "main") + rule("loud", "debug", "main"));
    EXPECT_TRUE(log().isOn(dtpLog::Debug, "anything")) << "before initialisation every message is wanted";
    // Before `initialise` no rule is known, so all four messages are held. Their fate is decided
    // later: `loud` passes both of its messages, `quiet` drops a warning because it takes errors
    // only, and `unnamed` gets the usual warning rule, which a debug message does not reach.
    log().log(dtpLog::Info, "loud", "1", std::string("first"), true);
    log().log(dtpLog::Warning, "quiet", "2", std::string("dropped"), true);
    log().log(dtpLog::Debug, "unnamed", "3", std::string("dropped too"), true);
    log().log(dtpLog::Debug, "loud", "", std::wstring(L"second"), true);
    EXPECT_FALSE(logictest::fs::exists(logs() / "main.log"));

    // The hour between logging and initialising shows which time a held message carries: the lines
    // bear the time at which they are written out, not the time they were logged.
    now += 3600;
    log().initialise();
    const std::string date = dateOf(now);
    // The third argument of `log` appears in parentheses after the category, as in `loud(1)`. When
    // it is empty the parentheses go as well.
    const std::regex lines(date + "\\.\\d{3} INF loud\\(1\\) first\n" + date + "\\.\\d{3} DBG loud second\n");
    const std::string written = readFile(logs() / "main.log");
    EXPECT_TRUE(std::regex_match(written, lines)) << written;
    EXPECT_TRUE(log().getCachedMessages().empty());
}

TEST_F(dtpLogTest, MessagesBeforeInitialisationAreBoundedToTheLatestOnes) {
    writeOptions(target("main", logs() / "main.log") + rule("dtpLog", "warning", "main") +
                 rule("late", "debug", "main"));
    constexpr std::size_t kDropped = 3;
    // Fills the store to its limit first, so that each of the three `late` messages pushes out the
    // oldest one. Messages 0, 1 and 2 go, the front becomes `message 3` and the size stays at the
    // limit.
    for (std::size_t n = 0; n < dtpLog::MAX_CACHED_MESSAGES; ++n) {
        log().log(dtpLog::Debug, "early", "", "message " + std::to_string(n), true);
    }
    for (std::size_t n = 0; n < kDropped; ++n) {
        log().log(dtpLog::Debug, "late", "", "late " + std::to_string(n), true);
    }
    ASSERT_EQ(log().getCachedMessages().size(), dtpLog::MAX_CACHED_MESSAGES);
    EXPECT_EQ(log().getCachedMessages().front().text, "message " + std::to_string(kDropped));
    EXPECT_EQ(log().getCachedMessages().back().text, "late " + std::to_string(kDropped - 1));
    EXPECT_EQ(log().getDroppedCachedMessages(), kDropped);

    log().initialise();
    const std::string written = readFile(logs() / "main.log");
    // The warning about the three dropped messages comes before the held ones. The remaining
    // `early` messages do not show up because their category has no rule and a debug message falls
    // below the warning level it is given.
    const std::regex lines("[^\n]* WRN dtpLog\\(initialise\\) 3 older messages logged before the log was "
                           "initialised were dropped\n"
                           "[^\n]* DBG late late 0\n[^\n]* DBG late late 1\n[^\n]* DBG late late 2\n");
    EXPECT_TRUE(std::regex_match(written, lines)) << written;
    EXPECT_TRUE(log().getCachedMessages().empty());
    // The count goes back to zero once it has been reported, along with the emptied store.
    EXPECT_EQ(log().getDroppedCachedMessages(), 0u);
}

TEST_F(dtpLogTest, WideTextIsWrittenAsUTF8AndAHeaderCanBeSkipped) {
    // Only the value `1` leaves the header out. `true` and `2` look as if they should do the same,
    // but lines for those targets keep their date, level and category.
    writeOptions(target("plain", logs() / "plain.log", "skipHeader=\"1\" maxsize=\"1M\" ") +
                 target("headed", logs() / "headed.log", "skipHeader=\"true\" maxsize=\"1M\" ") +
                 target("two", logs() / "two.log", "skipHeader=\"2\" maxsize=\"1M\" ") +
                 rule("p", "info", "plain") + rule("h", "info", "headed") + rule("t", "info", "two"));
    log().initialise();
    log().log(dtpLog::Info, "p", "here", std::wstring(L"Grüße \u20ac"), true);
    log().log(dtpLog::Info, "p", "here", std::string("ends\n"), true);
    log().log(dtpLog::Info, "h", "", std::string("headed"), true);
    // The literal is split after `\x9F` because the following `e` is a hex digit and would be read
    // as part of the escape. Text that already ends in a line break gets no second one.
    EXPECT_EQ(readFile(logs() / "plain.log"), "Gr\xC3\xBC\xC3\x9F" "e \xE2\x82\xAC\nends\n");
    EXPECT_NE(readFile(logs() / "headed.log").find(" INF h headed\n"), std::string::npos);
    log().log(dtpLog::Info, "t", "", std::string("only 1 skips"), true);
    EXPECT_NE(readFile(logs() / "two.log").find(" INF t only 1 skips\n"), std::string::npos);
}

TEST_F(dtpLogTest, EveryInitialisationCyclesTheDefaultLogFile) {
    // Each file holds its own number, so its content tells where it came from. With a history of
    // 20 every file moves up by one: 0 becomes 1, 19 becomes 20, and the old 20 is overwritten,
    // not moved on to 21.
    for (int n = 0; n <= 20; ++n) writeFile(logs() / ("inKARN." + std::to_string(n) + ".log"), std::to_string(n));
    log().initialise();
    EXPECT_EQ(readFile(logFile()), "");
    EXPECT_EQ(readFile(logs() / "inKARN.1.log"), "0");
    EXPECT_EQ(readFile(logs() / "inKARN.19.log"), "18");
    EXPECT_EQ(readFile(logs() / "inKARN.20.log"), "19");
    EXPECT_FALSE(logictest::fs::exists(logs() / "inKARN.21.log"));
}

// Each plug-in initialises its own copy of the log over the same files: the second copy of a
// process must not push the first one's start-up lines into history.
TEST_F(dtpLogTest, AFileIsCycledOncePerProcessWhateverTheCopiesOfTheLog) {
    writeFile(logs() / "inKARN.0.log", "previous run");
    log().initialise();
    log().log(dtpLog::Error, "first", "", std::string("first copy starts"), true);
    dtpLog::resetInstance();  // the other plug-in's copy, fresh in the same process
    log().initialise();
    log().log(dtpLog::Error, "second", "", std::string("second copy starts"), true);
    const std::string current = readFile(logFile());
    EXPECT_NE(current.find("first copy starts"), std::string::npos);
    EXPECT_NE(current.find("second copy starts"), std::string::npos);
    // A second cycle would have pushed this file on to number 2 and the first copy's lines into
    // number 1. What stops it therefore has to be remembered outside the log instance, which
    // `resetInstance` has just replaced.
    EXPECT_EQ(readFile(logs() / "inKARN.1.log"), "previous run");
    EXPECT_FALSE(logictest::fs::exists(logs() / "inKARN.2.log"));
}

// Both copies read the one options file at start: its refusal is told once a process, and told
// again, once, when the file changes.
TEST_F(dtpLogTest, ARefusedOptionsFileIsToldOncePerProcessWhateverTheCopiesOfTheLog) {
    const std::string refusal = "The log options file >" + optionsFile().string() + "<";
    // Counts how often the refusal begins in the default log file. It is a lambda so that the file
    // is read anew at each call.
    const auto told = [&] {
        const std::string written = readFile(logFile());
        std::size_t count = 0;
        for (std::size_t at = written.find(refusal); at != std::string::npos; at = written.find(refusal, at + 1)) ++count;
        return count;
    };
    const auto startBothCopies = [] {
        for (int copy = 0; copy < 2; ++copy) {
            dtpLog::resetInstance();
            log().initialise();
        }
    };
    // The options hold a bad level, so the file is refused as a whole and the default target
    // serves meanwhile. That is why the refusal is looked for in the default log file.
    writeOptions(rule("x", "Verbose", "dtpLog"));
    startBothCopies();
    EXPECT_EQ(told(), 1u) << readFile(logFile());
    writeOptions(rule("y", "Verbose", "dtpLog"));
    // Without a new file time the second text could pass for the one already refused. The expected
    // count then rises from 1 to 2, not back to 1, because the log file is cycled once a process
    // and still holds the first refusal.
    touchOptionsLater(100);
    startBothCopies();
    EXPECT_EQ(told(), 2u) << readFile(logFile());
}

TEST_F(dtpLogTest, WithoutASizeLimitEachMessageStartsAFreshFile) {
    writeOptions(target("kept", logs() / "kept.log", "history=\"2\" ") + target("single", logs() / "single.log", "") +
                 rule("k", "info", "kept") + rule("s", "info", "single"));
    log().initialise();
    // Without a limit each message moves the earlier ones along. After `three`, `kept.log` holds
    // three, `kept.1.log` two and `kept.2.log` one; the number goes in before the extension.
    // `single` has no history, so only its last message survives.
    for (const char* text : {"one", "two", "three"}) {
        log().log(dtpLog::Info, "k", "", std::string(text), true);
        log().log(dtpLog::Info, "s", "", std::string(text), true);
    }
    EXPECT_NE(readFile(logs() / "kept.log").find("three\n"), std::string::npos);
    EXPECT_NE(readFile(logs() / "kept.1.log").find("two\n"), std::string::npos);
    EXPECT_NE(readFile(logs() / "kept.2.log").find("one\n"), std::string::npos);
    EXPECT_EQ(readFile(logs() / "kept.2.log").find("two"), std::string::npos);

    const std::string single = readFile(logs() / "single.log");
    EXPECT_NE(single.find("three\n"), std::string::npos);
    EXPECT_EQ(single.find("two"), std::string::npos) << "history 0 empties the file instead";
    EXPECT_FALSE(logictest::fs::exists(logs() / "single.1.log"));
}

// The file a line goes to is taken anew for every line: something put in its place while the
// host runs (a link, a hard link, a link in place of a folder on its path) must not take the
// line out of the logs folder. The line is lost instead, as for a file that cannot be opened,
// whatever is put there stays as it is, and the log writes again once its file is a plain file
// of the logs folder again.
TEST_F(dtpLogTest, ALineIsWrittenOnlyToAFileThatStillLiesInsideTheLogsFolder) {
    namespace fs = logictest::fs;
    const path outside = home / "outside";
    const path secret = outside / "secret.txt";
    const std::string kept = "outside, kept as it is\n";
    // Each case runs the same sequence: one line to a good file, the replacement, a line that must
    // be lost, the clean-up, and a line that must arrive again. A new way of leading a line astray
    // needs only a new row.
    const struct {
        const char* what;
        const char* file;  // below the logs folder; the default target when empty
        const char* more;  // the target's settings
        std::function<void(const path& file)> replace;
        const char* cleanUp;  // what the replacement put in the file's path, below the logs folder
    } cases[] = {
        {"the default log file replaced by a link", "", "",
         [&](const path& file) {
             fs::remove(file);
             fs::create_symlink(secret, file);
         },
         "inKARN.0.log"},
        {"a script's target replaced by a link", "mine.log", "maxsize=\"10M\" ",
         [&](const path& file) {
             fs::remove(file);
             fs::create_symlink(secret, file);
         },
         "mine.log"},
        {"a link to a file not made yet", "mine.log", "maxsize=\"10M\" ",
         [&](const path& file) {
             // The link points to nothing yet. An ordinary open that creates its file would follow
             // it and make `made.log` outside, so checking that the target exists would not be
             // enough.
             fs::remove(file);
             fs::create_symlink(outside / "made.log", file);
         },
         "mine.log"},
        {"a hard link to a file outside", "mine.log", "maxsize=\"10M\" ",
         [&](const path& file) {
             // By its type a hard link is an ordinary file, so turning away symbolic links does
             // not catch it. Appending to it would change the file outside, as both names share
             // the same content.
             fs::remove(file);
             fs::create_hard_link(secret, file);
         },
         "mine.log"},
        // Over its size limit the file is emptied before the line: through the link that would
        // empty the file outside.
        {"a full file without history replaced by a link", "full.log", "maxsize=\"1\" ",
         [&](const path& file) {
             fs::remove(file);
             fs::create_symlink(secret, file);
         },
         "full.log"},
        {"a full file with history replaced by a link", "full.log", "maxsize=\"1\" history=\"2\" ",
         [&](const path& file) {
             // A limit of 1 is passed by the first line alone, so the second line is due to shift
             // the file into history before it is written. The link has to be noticed before that
             // happens.
             fs::remove(file);
             fs::create_symlink(secret, file);
         },
         "full.log"},
        {"a folder on the path replaced by a link", "sub/deep.log", "maxsize=\"10M\" ",
         [&](const path& file) {
             // Here the file's own name is no link; the folder above it is. Looking only at the
             // last part of the path would let `deep.log` be created in the folder outside.
             fs::rename(file.parent_path(), logs() / "moved");
             fs::create_directory_symlink(outside, file.parent_path());
         },
         "sub"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case needs a log that knows nothing of the one before. The fresh instance also has
        // no test clock, so the clock is set again before anything is logged.
        dtpLog::resetInstance();
        log().setClock([this] { return now; });
        fs::remove_all(logs());
        fs::create_directories(logs());
        // With the options file gone, the default case gets the default target. The other cases
        // write their own options a few lines further on.
        fs::remove(optionsFile());
        fs::remove_all(outside);
        writeFile(secret, kept);
        const bool byDefault = *c.file == '\0';
        const path file = byDefault ? logFile() : logs() / c.file;
        if (!byDefault) {
            // The target names its file by a relative path, which the log takes as lying below the
            // logs folder. That is the same place `file` points to.
            writeOptions(target("t", c.file, c.more) + rule("probe", "debug", "t"));
            fs::create_directories(file.parent_path());
        }
        log().initialise();

        // Shows that the target works before it is tampered with. Otherwise a line lost for some
        // other reason would pass for a line held back on purpose.
        log().log(dtpLog::Error, "probe", "", std::string("first line"), true);
        ASSERT_NE(readFile(file).find("first line"), std::string::npos);
        c.replace(file);
        log().log(dtpLog::Error, "probe", "", std::string("second line"), true);

        EXPECT_EQ(readFile(secret), kept);
        EXPECT_FALSE(fs::exists(outside / "made.log"));
        EXPECT_FALSE(fs::exists(outside / "deep.log"));
        // Goes through the whole folder, so a line that ended up under a name the checks above do
        // not expect is found too.
        for (const auto& entry : fs::recursive_directory_iterator(outside))
            EXPECT_EQ(readFile(entry.path()).find("second line"), std::string::npos) << entry.path();
        // `symlink_status` looks at the link itself. Following it would report nothing there in
        // the case of the link to a file not made yet, although the link is still in place.
        EXPECT_TRUE(fs::exists(fs::symlink_status(logs() / c.cleanUp))) << "what was put there stays";

        // Taken away again, the next line goes to a new plain file in the logs folder.
        fs::remove(logs() / c.cleanUp);
        // Needed for the case with the folder: its link has just been removed and the real folder
        // was moved away, so the path has to exist again before the next line.
        fs::create_directories(file.parent_path());
        log().log(dtpLog::Error, "probe", "", std::string("third line"), true);
        EXPECT_FALSE(fs::is_symlink(file));
        EXPECT_NE(readFile(file).find("third line"), std::string::npos);
        // The lost line stays lost. It is not held back and written later, once the file is in
        // order again.
        EXPECT_EQ(readFile(file).find("second line"), std::string::npos);
        EXPECT_EQ(readFile(secret), kept);
    }
}

// A category met for the first time makes the log save its options: only into the options file
// itself, never through a link or a hard link put in its place while the host runs.
TEST_F(dtpLogTest, TheOptionsAreSavedOnlyIntoTheOptionsFileItself) {
    namespace fs = logictest::fs;
    const path secret = home / "outside" / "secret.txt";
    const std::string kept = "outside, kept as it is\n";
    const struct {
        const char* what;
        bool hard;
    } cases[] = {{"replaced by a link", false}, {"replaced by a hard link", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        dtpLog::resetInstance();
        log().setClock([this] { return now; });
        fs::remove_all(secret.parent_path());
        writeFile(secret, kept);
        writeOptions(target("t", "mine.log", "maxsize=\"10M\" ") + rule("probe", "debug", "t"));
        log().initialise();
        // The category has no rule, so logging it forces a save. This proves that saving works
        // here before the file is swapped for a link.
        log().log(dtpLog::Error, "first met", "", std::string("a line"), true);
        ASSERT_NE(readFile(optionsFile()).find("first met"), std::string::npos) << "the options are saved";

        fs::remove(optionsFile());
        if (c.hard)
            fs::create_hard_link(secret, optionsFile());
        else
            fs::create_symlink(secret, optionsFile());
        // Needs another category that has not been met, since only then does the log try to save
        // again. Reusing `first met` would test nothing.
        log().log(dtpLog::Error, "met later", "", std::string("a line"), true);
        EXPECT_EQ(readFile(secret), kept);
        fs::remove(optionsFile());

        // Taken away again, the options are saved into a plain file once more.
        log().log(dtpLog::Error, "met last", "", std::string("a line"), true);
        EXPECT_FALSE(fs::is_symlink(optionsFile()));
        EXPECT_NE(readFile(optionsFile()).find("met last"), std::string::npos);
        EXPECT_EQ(readFile(secret), kept);
    }
}

TEST_F(dtpLogTest, AChangedOptionsFileIsSeenAtTheFirstCheckTenSecondsLater) {
    writeOptions(target("main", logs() / "main.log") + rule("cat", "error", "main"));
    log().initialise();
    writeOptions(target("main", logs() / "main.log") + rule("cat", "debug", "main"));
    touchOptionsLater(100);

    // `initialise` read the file at the starting time, so nine seconds later the old rule still
    // counts although the file has changed. The tenth second makes the check due, and `isOn` is
    // enough to carry it out; no message is needed.
    now += 9;
    EXPECT_FALSE(log().isOn(dtpLog::Debug, "cat"));
    now += 1;
    EXPECT_TRUE(log().isOn(dtpLog::Debug, "cat"));

    // The file is changed and the clock is far past the ten seconds, so the flag alone is what
    // keeps the debug rule in force.
    log().shuttingDown = true;
    writeOptions(target("main", logs() / "main.log") + rule("cat", "error", "main"));
    touchOptionsLater(200);
    now += 60;
    EXPECT_TRUE(log().isOn(dtpLog::Debug, "cat")) << "the options are not read again while shutting down";
}

// The options file is read by the reader that checks what a user writes: every spelling of it
// is read whole (the user's target and rule in force), and a file that is no options file is
// refused in the log's own words naming the file and the line, the options in force kept and
// the file left as the user wrote it.
TEST_F(dtpLogTest, EverySpellingOfTheOptionsIsReadWholeAndABrokenFileIsRefusedAndKept) {
    logictest::fs::create_directories(logs());
    // The path holds a letter outside ASCII, two bytes in UTF-8. Reading a spelling with the wrong
    // encoding would then send the log to a different file name, and the checks below would
    // notice.
    const std::string userLog = (logs() / "Z\xC3\xBCrich.log").string();
    const recordspellings::Element options{
        "dtpLogOptions",
        {},
        {{"dtpLogFile", {{"file", userLog}, {"targetName", "user"}, {"maxsize", "10M"}}, {}},
         {"dtpLogRule", {{"category", "mine"}, {"level", "debug"}, {"target", "user"}}, {}}}};
    std::vector<recordspellings::Spelling> spellings;
    for (const recordspellings::Spelling& spelling : recordspellings::wellFormed(options))
        if (spelling.name.find("ISO-8859-1") == std::string::npos) spellings.push_back(spelling);  // a script's text
    std::string latin1 = recordspellings::written(options, '\'');
    // Turns the two UTF-8 bytes C3 BC into the single byte FC, so that the text agrees with the
    // encoding it declares. The reader has to turn it back into UTF-8 for the line to reach
    // `userLog`.
    latin1.replace(latin1.find("\xC3\xBC"), 2, "\xFC");
    spellings.push_back({"declared ISO-8859-1 with a Latin-1 byte in the log path",
                         "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n" + latin1});
    int round = 0;
    for (const recordspellings::Spelling& spelling : spellings) {
        SCOPED_TRACE(spelling.name + ": " + spelling.text);
        // Removed in each round, so the line found afterwards can come only from the spelling
        // under test and not from an earlier one.
        logictest::fs::remove(userLog);
        writeFile(optionsFile(), spelling.text);
        touchOptionsLater(++round * 100);
        now += 10;
        log().initialise();
        dtpLogMessage::debug("inKARN/mine", 1, "spelt", "read as written");
        EXPECT_NE(readFile(userLog).find("read as written"), std::string::npos) << "the user's target and rule";
        EXPECT_EQ(readFile(optionsFile()), spelling.text) << "read, not written over";
    }

    writeOptions(target("main", logs() / "main.log") + rule("mine", "debug", "main") + rule("dtpLog", "warning", "main"));
    touchOptionsLater(++round * 100);
    now += 10;
    // This call does more than check: with the new file time and the ten seconds gone by, it makes
    // the log read the options that the broken files below are to leave in force.
    ASSERT_TRUE(log().isOn(dtpLog::Debug, "mine"));
    // Named before: asking for the folders traces, and a trace would read the changed options
    // before the messages below do.
    const path mainLog = logs() / "main.log";
    const std::string optionsPath = optionsFile().string();
    for (const recordspellings::Spelling& spelling : recordspellings::broken(options)) {
        // Another root is read: its elements are recognised by name at any depth.
        if (spelling.name == "another element" || spelling.name == "the element in a namespace") continue;
        SCOPED_TRACE(spelling.name + ": " + spelling.text);
        writeFile(optionsPath, spelling.text);
        touchOptionsLater(++round * 100);
        const std::string before = readFile(mainLog);
        now += 10;
        dtpLogMessage::debug("inKARN/mine", 2, "kept", "still in force");
        // A warning of an unnamed category is what would normally save the options. Here that save
        // would replace the user's broken text, which the comparison at the end of the round rules
        // out.
        dtpLogMessage::warning("inKARN/unnamed", 3, "new", "a category the options do not name");
        const std::string written = readFile(mainLog).substr(before.size());
        EXPECT_NE(written.find("still in force"), std::string::npos) << written;
        // The trailing `line ` is part of the search, so a refusal that names the file but no
        // place in it does not count.
        const std::size_t told = written.find("The log options file >" + optionsPath + "< line ");
        EXPECT_NE(told, std::string::npos) << written;
        EXPECT_EQ(written.find("The log options file", told + 1), std::string::npos) << "told once:\n" << written;
        // The process folder's change announced (a script's preferences loaded), the folder the
        // same: the file is read again, and its refusal is not told again.
        const std::string beforeChange = readFile(mainLog);
        dtpProcessFolderChange::it.notify();
        dtpLogMessage::debug("inKARN/mine", 4, "kept", "after the change");
        const std::string afterChange = readFile(mainLog).substr(beforeChange.size());
        EXPECT_NE(afterChange.find("after the change"), std::string::npos) << afterChange;
        EXPECT_EQ(afterChange.find("The log options file"), std::string::npos) << "told again:\n" << afterChange;
        EXPECT_EQ(readFile(optionsPath), spelling.text) << "the file is the user's to mend";
    }

    // Options beyond what a user writes by hand, well-formed as they are, are refused before the
    // file is read.
    const std::string huge = recordspellings::written(options, '"') + std::string(16u << 20, ' ');
    // The 16 MiB added are spaces after the root element, which XML allows. The size is thus the
    // only reason left to refuse the file.
    writeFile(optionsPath, huge);
    touchOptionsLater(++round * 100);
    const std::string before = readFile(mainLog);
    now += 10;
    dtpLogMessage::debug("inKARN/mine", 2, "kept", "still in force");
    const std::string written = readFile(mainLog).substr(before.size());
    EXPECT_NE(written.find("still in force"), std::string::npos) << written;
    EXPECT_NE(written.find("The log options file >" + optionsPath + "< is larger than a log options file can be"),
              std::string::npos)
        << written;
    EXPECT_EQ(readFile(optionsPath).size(), huge.size()) << "the file is the user's to mend";
}

TEST_F(dtpLogTest, DynamicSettingsKeepAnyTextThroughARewrite) {
    writeOptions(target("main", logs() / "main.log") +
                 "\t<dtpDynamicConfig name=\"q&quot;x\" value=\"a&lt;b&amp;c &quot;d&quot;\" />\n"
                 "\t<dtpDynamicConfig name=\"disablePrefetch\" value=\"1\" />\n"
                 "\n");
    log().initialise();
    // Reading turns the entities back into characters, in the name as well as in the value, so a
    // setting is asked for by its plain text. A name that is not set gives an empty string.
    EXPECT_EQ(log().getDynamicConfigSetting("q\"x"), "a<b&c \"d\"");
    EXPECT_EQ(log().getDynamicConfigSetting("disablePrefetch"), "1");
    EXPECT_EQ(log().getDynamicConfigSetting("absent"), "");

    // A new category rewrites the file; a fresh log reads it back.
    log().log(dtpLog::Error, "new", "", std::string("x"), true);
    // The settings come back sorted by name, so `disablePrefetch` now stands before the quoted
    // name although the file had them the other way round. Both names and values are escaped
    // again.
    const std::string escaped = "\t<dtpDynamicConfig name=\"disablePrefetch\" value=\"1\" />\n"
                                "\t<dtpDynamicConfig name=\"q&quot;x\" value=\"a&lt;b&amp;c &quot;d&quot;\" />\n";
    EXPECT_NE(readFile(optionsFile()).find(escaped), std::string::npos)
        << readFile(optionsFile());
    // A fresh instance has nothing in memory, so these values can only come from the file just
    // rewritten.
    dtpLog::resetInstance();
    log().initialise();
    EXPECT_EQ(log().getDynamicConfigSetting("q\"x"), "a<b&c \"d\"");
    EXPECT_EQ(log().getDynamicConfigSetting("disablePrefetch"), "1");

    // Removing a setting reaches the file at once; no new category is needed to bring about the
    // save.
    log().removeDynamicConfigSetting("disablePrefetch");
    EXPECT_EQ(log().getDynamicConfigSetting("disablePrefetch"), "");
    EXPECT_EQ(readFile(optionsFile()).find("disablePrefetch"), std::string::npos);
}

// Found by fuzzing: a NUL inside a value cut the written value short and left its element
// open, so the next read lost it and the elements after it. A NUL is no character of XML: the
// file is refused as it is and never written over, so that nothing after the NUL is lost, and
// what is in force is written by the options' own writer whole.
TEST_F(dtpLogTest, ValuesHoldingANulAreWrittenWholeAndReadBack) {
    // The length is given because a string built from the literal alone would end at the NUL and
    // hold just `a`.
    const std::string withNul("a\0b", 3);
    writeOptions(target("main", logs() / "main.log") + "\t<dtpDynamicConfig name=\"n\" value=\"" + withNul +
                 "\" />\n" + "\t<dtpDynamicConfig name=\"zlater\" value=\"kept\" />\n");
    const std::string written = readFile(optionsFile());
    log().initialise();
    // The file is refused as a whole, so none of it is in force, and the setting reads as one that
    // is not set.
    EXPECT_EQ(log().getDynamicConfigSetting("n"), "");

    log().log(dtpLog::Error, "new", "", std::string("rewrites"), true);
    EXPECT_EQ(readFile(optionsFile()), written) << "the file is the user's to mend";
    EXPECT_NE(readFile(logFile()).find("The log options file >" + optionsFile().string() + "< line "), std::string::npos)
        << readFile(logFile());
    EXPECT_NE(readFile(logFile()).find("rewrites"), std::string::npos) << "logged by the default target meanwhile";
}

TEST_F(dtpLogTest, ASettingDeletedByHandStaysUntilTheNextRewrite) {
    writeOptions(target("main", logs() / "main.log") +
                 "\t<dtpDynamicConfig name=\"leaveTaggedTextSet\" value=\"y\" />\n");
    log().initialise();
    writeOptions(target("main", logs() / "main.log"));
    touchOptionsLater(100);
    now += 10;
    // This one message does two things in order: it rereads the changed file, in which the setting
    // is gone, and then saves because its category is new. A reread adds to the settings held in
    // memory and takes none away, so the save writes the deleted one back.
    log().log(dtpLog::Error, "new", "", std::string("rewrites"), true);
    EXPECT_EQ(log().getDynamicConfigSetting("leaveTaggedTextSet"), "y");
    EXPECT_NE(readFile(optionsFile()).find("leaveTaggedTextSet"), std::string::npos);
}

TEST_F(dtpLogTest, MonitoringCollectsKeptErrorsWarningsAndBackgroundMessages) {
    writeOptions(target("main", logs() / "main.log") + rule("generic/sample.cpp", "warning", "main"));
    log().initialise();
    log().startLogMonitoring();
    // The five calls and the direct one below differ in where they end up. Errors, warnings and
    // background information are collected, plain information is not, and the assertion only
    // leaves its text in `lastError`.
    dtpLogMessage::error(kSource, 1, nullptr, "e \"1\"");
    dtpLogMessage::warning(kSource, 2, nullptr, "w1");
    dtpLogMessage::bgpInfo(kSource, 3, nullptr, "b1");
    dtpLogMessage::info(kSource, 4, nullptr, "i1");
    dtpAssert::method(kSource, 5, "f", "not kept");
    log().log(dtpLog::Warning, "unruled", "", std::string("kept without a target"), true);

    const std::wstring expected = L"\t<Log error=\"e &quot;1&quot;\" />\n"
                                  L"\t<Log warning=\"w1\" />\n"
                                  L"\t<Log info=\"b1\" />\n"
                                  L"\t<Log warning=\"kept without a target\" />\n";
    // The argument decides whether the collected entries are cleared after they are returned. The
    // first call leaves them, the second returns the same text and clears it, and the third finds
    // nothing.
    EXPECT_EQ(log().getAutopageLogsForAppServer(false), expected);
    EXPECT_EQ(log().getAutopageLogsForAppServer(true), expected);
    EXPECT_EQ(log().getAutopageLogsForAppServer(false), L"");
    EXPECT_EQ(log().lastError, L"software assert: generic/sample.cpp, 5, f, not kept");

    const std::string written = readFile(logs() / "main.log");
    EXPECT_EQ(written.find("b1"), std::string::npos) << "background information needs a rule of level 2 or more";
    EXPECT_NE(written.find("w1"), std::string::npos);

    log().stopLogMonitoring(false);
    dtpLogMessage::error(kSource, 6, nullptr, "after");
    EXPECT_EQ(log().getAutopageLogsForAppServer(false), L"");
    // `lastError` is kept up to date whether or not monitoring is on; only the collecting stops.
    EXPECT_EQ(log().lastError, L"after");
}

// A process folder changed while the host runs (a script may name any folder) neither feeds the
// log options nor receives its files: the log stays in the folder it started with.
TEST_F(dtpLogTest, ANewProcessFolderLeavesTheLogInTheFolderItStartedWith) {
    log().initialise();
    dtpLogMessage::error(kSource, 1, nullptr, "before the move");
    const path oldLog = logFile();
    const path oldOptions = optionsFile();

    const path moved = home / "moved";
    // The new folder holds valid options with a target of their own. Were they read after the
    // move, `moved/logs` would appear and the second message would go there.
    writeFile(moved / "inKARNLogOptions.xml",
              "<dtpLogOptions>\n" + target("moved", moved / "logs" / "moved.log") + "</dtpLogOptions>\n");
    moveProcessFolder(moved);
    EXPECT_EQ(processFolder(), moved);
    dtpLogMessage::error(kSource, 2, nullptr, "after the move");

    EXPECT_FALSE(logictest::fs::exists(moved / "logs"));
    EXPECT_FALSE(logictest::fs::exists(moved / "comms"));
    const std::string old = readFile(oldLog);
    EXPECT_NE(old.find("before the move"), std::string::npos);
    EXPECT_NE(old.find("after the move"), std::string::npos);
    EXPECT_NE(readFile(oldOptions).find("generic/sample.cpp"), std::string::npos) << "its rules are kept there";
}

TEST_F(dtpLogTest, ALegacyOptionsFileInTheHomeFolderIsAdopted) {
    // The old file differs in three ways that adoption has to settle: its path points to a folder
    // that is not the logs folder, its size is written as `1k`, and the target is called by
    // `name`. They become the present log file, 1024 and `targetName`.
    writeFile(home / "inKARNLogOptions.xml",
              "<dtpLogOptions>\n\t<dtpLogFile file=\"/nowhere/inKARN.0.log\" maxsize=\"1k\" name=\"old\" />\n" +
                  rule("kept", "debug", "old") + "</dtpLogOptions>\n");
    writeFile(home / "inKARN.0.log", "legacy line\n");
    log().initialise();

    EXPECT_EQ(readFile(optionsFile()), "<dtpLogOptions>\n\t<dtpLogFile file=\"" + logFile().string() +
                                           "\" maxsize=\"1024\" targetName=\"old\" />\n" +
                                           rule("kept", "debug", "old") + "</dtpLogOptions>\n");
    log().log(dtpLog::Debug, "kept", "", std::string("new line"), true);
    const std::string written = readFile(logFile());
    // `rfind` with position 0 asks whether the text starts with the old line. The copied content
    // comes first and the new line is added after it, as both together stay below the 1024 bytes.
    EXPECT_EQ(written.rfind("legacy line\n", 0), 0u) << written;
    EXPECT_NE(written.find("new line"), std::string::npos);
    EXPECT_TRUE(logictest::fs::exists(home / "inKARNLogOptions.xml"));
    EXPECT_EQ(readFile(home / "inKARN.0.log"), "legacy line\n");
}

// The legacy log is copied into the logs folder as a line is written there: a link put in the
// log file's place leads the copy nowhere.
TEST_F(dtpLogTest, ALegacyLogIsNotCopiedThroughALinkInTheLogsFolder) {
    writeFile(home / "inKARNLogOptions.xml",
              "<dtpLogOptions>\n\t<dtpLogFile file=\"/nowhere/inKARN.0.log\" maxsize=\"1k\" name=\"old\" />\n" +
                  rule("kept", "debug", "old") + "</dtpLogOptions>\n");
    writeFile(home / "inKARN.0.log", "legacy line\n");
    const path outside = home / "outside" / "secret.txt";
    writeFile(outside, "outside, kept as it is\n");
    logictest::fs::create_directories(logs());
    // The link is in place before the log starts, so it is the copying of the old log that meets
    // it first, before any line is written.
    logictest::fs::create_symlink(outside, logFile());
    log().initialise();
    log().log(dtpLog::Debug, "kept", "", std::string("new line"), true);

    EXPECT_EQ(readFile(outside), "outside, kept as it is\n");
    EXPECT_TRUE(logictest::fs::is_symlink(logFile()));
    EXPECT_NE(readFile(optionsFile()).find("targetName=\"old\""), std::string::npos) << "the options are adopted";
    EXPECT_EQ(readFile(home / "inKARN.0.log"), "legacy line\n");
}

TEST_F(dtpLogNumberedHostTest, TheLegacyOptionsFileCarriesTheInstanceNumber) {
    writeFile(home / "inKARNLogOptions.xml",
              "<dtpLogOptions>\n" + rule("unnumbered", "debug", "x") + "</dtpLogOptions>\n");
    writeFile(home / "inKARNLogOptions.2.xml",
              "<dtpLogOptions>\n" + rule("numbered", "debug", "x") + "</dtpLogOptions>\n");
    log().initialise();
    // The empty last part gives the expected path a trailing separator. Paths are compared part by
    // part, so leaving it out would make the two unequal.
    EXPECT_EQ(processFolder(), home / "karn-dtp" / "indesign-2" / "");
    const std::string options = readFile(optionsFile());
    EXPECT_NE(options.find("numbered"), std::string::npos) << options;
    // The word `numbered` is also contained in `unnumbered`, so the check before this one holds
    // for either file. This one tells them apart.
    EXPECT_EQ(options.find("unnumbered"), std::string::npos) << options;
}

TEST_F(dtpLogTest, ARelinkSettingSwitchesAutomaticRelinkingOn) {
    writeOptions(target("main", logs() / "main.log") +
                 "\t<dtpDynamicConfig name=\"relinkAssetsWhenOpeningDocument\" value=\"1\" />\n");
    // Makes sure that the switch is off beforehand, so that its being on afterwards is the work of
    // `initialise` reading the setting.
    ASSERT_FALSE(dtpKARNUtils::getKARNAppDataHolder().autoRelinkAssets);
    log().initialise();
    EXPECT_TRUE(dtpKARNUtils::getKARNAppDataHolder().autoRelinkAssets);
}

TEST_F(dtpLogTest, RemovingASettingKeepsWhatTheFileGainedSinceItWasReadAndAnAbsentOneWritesNothing) {
    writeOptions(target("main", logs() / "main.log") +
                 "\t<dtpDynamicConfig name=\"relinkAssetsWhenOpeningDocument\" value=\"1\" />\n");
    log().initialise();
    // The other plug-in's log, or the user, adds a rule after this copy read the file.
    writeOptions(target("main", logs() / "main.log") + rule("added/elsewhere.cpp", "debug", "main") +
                 "\t<dtpDynamicConfig name=\"relinkAssetsWhenOpeningDocument\" value=\"1\" />\n");

    // Neither the file time nor the clock was moved, so the regular check would not notice the
    // added rule. The removal has to read the file again itself before it writes; saving from
    // memory would wipe out the rule.
    log().removeDynamicConfigSetting("relinkAssetsWhenOpeningDocument");
    const std::string options = readFile(optionsFile());
    EXPECT_NE(options.find("added/elsewhere.cpp"), std::string::npos) << options;
    EXPECT_EQ(options.find("relinkAssetsWhenOpeningDocument"), std::string::npos) << options;
    EXPECT_EQ(log().getDynamicConfigSetting("relinkAssetsWhenOpeningDocument"), "");

    // The XML comment would not survive a rewrite from the log's own data, so an unchanged text
    // shows that nothing was written at all.
    const std::string untouched = "<dtpLogOptions>\n" + target("main", logs() / "main.log") + "<!-- kept -->\n</dtpLogOptions>\n";
    writeFile(optionsFile(), untouched);
    log().removeDynamicConfigSetting("relinkAssetsWhenOpeningDocument");
    EXPECT_EQ(readFile(optionsFile()), untouched);
}

TEST_F(dtpLogTest, AFileWithAnotherRootAddsItsTargetsAtEveryRead) {
    writeFile(optionsFile(), "<options>\n" + target("main", logs() / "main.log") + rule("cat", "info", "main") +
                                 "</options>\n");
    logictest::fs::create_directories(logs());
    log().initialise();
    log().log(dtpLog::Info, "cat", "", std::string("one"), true);
    // With this root a read adds to the targets held instead of replacing them. One read at start
    // and five in the loop give the six copies counted below, and the new category at the end
    // writes them all out.
    for (int read = 0; read < 5; ++read) {
        touchOptionsLater(100 * (read + 1));
        now += 10;
        log().log(dtpLog::Info, "cat", "", std::string("again"), true);
    }
    log().log(dtpLog::Error, "new", "", std::string("rewrites"), true);
    const std::string options = readFile(optionsFile());
    std::size_t targets = 0;
    for (std::size_t at = options.find("<dtpLogFile"); at != std::string::npos;
         at = options.find("<dtpLogFile", at + 1)) {
        ++targets;
    }
    EXPECT_EQ(targets, 6u) << options;
    EXPECT_NE(readFile(logs() / "main.log").find("again"), std::string::npos);
}

namespace {

// The arguments of a lazy message, counted as they are built.
int gArgumentsBuilt = 0;
const char* built(const char* text) {
    ++gArgumentsBuilt;
    return text;
}
// Each of these functions holds one logging call, so calling it repeatedly goes through the same
// place in the code and uses the answer remembered there. The trace names its category `lazy`; the
// other two use the category of this source file.
void traceOnce() { DTP_TRACE_FLOW("lazy", "traced %s\n", built("T")); }
void debugOnce() { DTP_LOG_DEBUG("debugged %s\n", built("D")); }
void infoOnce() { DTP_LOG_INFO("informed %s\n", built("I")); }

int builtBy(void (*message)()) {
    const int before = gArgumentsBuilt;
    message();
    return gArgumentsBuilt - before;
}

}  // namespace

TEST_F(dtpLogTest, ALazyMessageBuildsItsArgumentsOnlyWhenItsLineIsWritten) {
    // The debug and information macros log under the file they stand in, so the rule has to name
    // this file's own category for them to obey it.
    const std::string fileCategory = dtpLogError::getCategory(__FILE__);
    // The numbers say how many arguments each call builds at that level. Tracing counts as debug:
    // at `info` only the information call builds its argument, and at `debug` all three do.
    const struct {
        const char* level;
        int trace, debug, info;
    } cases[] = {{"error", 0, 0, 0}, {"warning", 0, 0, 0}, {"info", 0, 0, 1}, {"debug", 1, 1, 1}};
    for (const auto& c : cases) {
        dtpLog::resetInstance();
        log().setClock([this] { return now; });
        writeOptions(target("main", logs() / "main.log") + rule("lazy", c.level, "main") +
                     rule(fileCategory, c.level, "main"));
        log().initialise();
        // The first pass settles whether the place is on, and the second goes by the remembered
        // answer; both have to agree. Starting a new log for each level also shows that an answer
        // from the previous log is not carried over.
        for (int twice = 0; twice < 2; ++twice) {
            EXPECT_EQ(builtBy(traceOnce), c.trace) << c.level;
            EXPECT_EQ(builtBy(debugOnce), c.debug) << c.level;
            EXPECT_EQ(builtBy(infoOnce), c.info) << c.level;
        }
        const std::string written = readFile(logs() / "main.log");
        EXPECT_EQ(written.find("traced T") != std::string::npos, c.trace > 0) << c.level << "\n" << written;
        EXPECT_EQ(written.find("debugged D") != std::string::npos, c.debug > 0) << c.level << "\n" << written;
        EXPECT_EQ(written.find("informed I") != std::string::npos, c.info > 0) << c.level << "\n" << written;
        // The next level writes to the same file, so lines left over from this one would be taken
        // for its own.
        logictest::fs::remove(logs() / "main.log");
    }

    dtpLog::resetInstance();
    // The rules are not known yet, so the argument is built and the finished text is held.
    // Skipping it here would lose a message that the options might turn out to want.
    EXPECT_EQ(builtBy(traceOnce), 1) << "a log not yet initialised holds every message for its rules";
    EXPECT_NE(renderCachedLogMessages().find("traced T"), std::string::npos);
}

TEST_F(dtpLogTest, ALazyMessageFollowsTheOptionsFileAsItChanges) {
    writeOptions(target("main", logs() / "main.log") + rule("lazy", "warning", "main"));
    log().initialise();
    EXPECT_EQ(builtBy(traceOnce), 0);

    // Another message reads the changed options: the remembered answer is asked again.
    writeOptions(target("main", logs() / "main.log") + rule("lazy", "debug", "main"));
    touchOptionsLater(100);
    now += 10;
    log().log(dtpLog::Error, "other", "", std::string("reads the options"), true);
    EXPECT_EQ(builtBy(traceOnce), 1);

    // With no other message, the lazy ones themselves look at the options again.
    writeOptions(target("main", logs() / "main.log") + rule("lazy", "error", "main"));
    touchOptionsLater(200);
    now += 10;
    // Counts the calls still answered from memory after the rule was turned to `error`. A place
    // may go on using its answer for up to `kUsesBetweenChecks` calls before it looks again. If it
    // did not look at all, the loop would end one above that number and the check after it would
    // fail.
    int calls = 0;
    while (builtBy(traceOnce) == 1 && calls <= dtpLogSwitch::kUsesBetweenChecks) ++calls;
    EXPECT_LE(calls, dtpLogSwitch::kUsesBetweenChecks);
    EXPECT_EQ(builtBy(traceOnce), 0);
}

}  // namespace dtplogtest
