// One record of a catalogue file replaced in its text: only that element's bytes change, also
// beside comments, CDATA and quoted '>' that would mislead a plain search; a record not there
// is added as the root's last child; a text the scan cannot follow is left to the caller.

#include "tools/karn-sim/XmlRecordSplice.h"

#include <gtest/gtest.h>

namespace karnsim::xmlrecordsplicetest {
namespace {

TEST(KarnSimXmlRecordSplice, ReplacesOnlyTheRecordOrAddsIt)
{
    struct Case {
        const char* name;
        const char* text;
        const char* id;
        std::optional<std::string> expected;
    };
    const Case cases[] = {
        {"replaced between comments",
         "<?xml version=\"1.0\"?>\n<!-- <object id=\"B\"/> -->\n<objects>\n  <object id=\"A\"/>\n"
         "  <!-- B > A, <object id=\"B\"> follows -->\n  <object name=\"x > y\" id=\"B\">\n    <v><![CDATA[</object>]]></v>\n  </object>\n"
         "</objects>\n",
         "B",
         "<?xml version=\"1.0\"?>\n<!-- <object id=\"B\"/> -->\n<objects>\n  <object id=\"A\"/>\n"
         "  <!-- B > A, <object id=\"B\"> follows -->\n  <object id=\"B\" new=\"1\"/>\n</objects>\n"},
        {"an empty element replaced", "<objects>\n  <object id='B'/>\n  <object id=\"C\"/>\n</objects>", "B",
         "<objects>\n  <object id=\"B\" new=\"1\"/>\n  <object id=\"C\"/>\n</objects>"},
        {"a nested element of that id is no record",
         "<objects>\n  <object id=\"A\">\n    <object id=\"B\"/>\n  </object>\n</objects>\n", "B",
         "<objects>\n  <object id=\"A\">\n    <object id=\"B\"/>\n  </object>\n  <object id=\"B\" new=\"1\"/>\n"
         "</objects>\n"},
        {"added to a root on one line", "<objects><object id=\"A\"/></objects>", "B",
         "<objects><object id=\"A\"/>\n  <object id=\"B\" new=\"1\"/>\n</objects>"},
        {"an empty root", "<objects/>", "B", std::nullopt},
        {"a comment left open", "<objects>\n<!-- \n</objects>", "B", std::nullopt},
        {"a tag left open", "<objects>\n  <object id=\"B\"", "B", std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(spliceRecord(c.text, "object", c.id, "<object id=\"B\" new=\"1\"/>"), c.expected) << c.name;
    }
}

// Records are found by their ids as a parser reads them: written with references or entities,
// in either quote, the record is replaced in place, never added a second time.
TEST(KarnSimXmlRecordSplice, FindsRecordsByTheirDecodedIds)
{
    struct Case {
        const char* written;
        const char* id;
    };
    const Case cases[] = {
        {"id=\"P&amp;G-1\"", "P&G-1"},
        {"id=\"P&#45;1002\"", "P-1002"},
        {"id=\"P&#x2D;1002\"", "P-1002"},
        {"id='O&apos;Neil-1'", "O'Neil-1"},
        {"id=\"O'Neil-1\"", "O'Neil-1"},
        {"id='Q&amp;&lt;&gt;\"&apos;-1'", "Q&<>\"'-1"},
        {"id=\"Q&amp;&lt;>&quot;'-1\"", "Q&<>\"'-1"},
        {"id=\"caf&#233;\"", "caf\xC3\xA9"},
        {"id=\"two\twords\"", "two words"},
    };
    for (const Case& c : cases) {
        const std::string text = std::string("<objects>\n  <object ") + c.written + " name=\"old\"/>\n</objects>\n";
        EXPECT_EQ(spliceRecord(text, "object", c.id, "<new/>"), std::optional<std::string>("<objects>\n  <new/>\n</objects>\n"))
            << c.written;
        // A reference that does not stand for the id is another record.
        EXPECT_EQ(spliceRecord(text, "object", std::string(c.id) + "x", "<new/>")->find("name=\"old\""),
                  text.find("name=\"old\""))
            << c.written;
    }
}

// A file that declares its own document type may write ids with the entities it declares: the
// record is the one the loader reads under that id, in object files and in workflow.xml alike;
// a file that does not parse is left to the caller. Markup an entity brings is no record of the loader's, nor of the splice's.
TEST(KarnSimXmlRecordSplice, FindsRecordsByIdsTheFilesOwnDeclarationsDefine)
{
    struct Case {
        const char* name;
        std::string text;
        const char* element;
        const char* id;
        std::optional<std::string> expected;
    };
    const std::string declared = "<?xml version=\"1.0\"?>\n<!DOCTYPE objects [\n  <!ENTITY pid \"P-E2\">\n"
                                 "  <!-- an entity > another -->\n  <!ENTITY other 'P-E3'>\n]>\n";
    const Case cases[] = {
        {"an object id from an entity", declared + "<objects>\n  <object id=\"&pid;\" name=\"old\"/>\n</objects>\n",
         "object", "P-E2", declared + "<objects>\n  <new/>\n</objects>\n"},
        {"the id the entity stands for only",
         declared + "<objects>\n  <object id=\"&other;\" name=\"old\"/>\n</objects>\n", "object", "P-E2",
         declared + "<objects>\n  <object id=\"&other;\" name=\"old\"/>\n  <new/>\n</objects>\n"},
        {"a task id from an entity",
         "<!DOCTYPE workflow [<!ENTITY t \"TASK-9\">]>\n<workflow>\n  <task id=\"&t;\"/>\n  <task id=\"TASK-8\"/>\n"
         "</workflow>\n",
         "task", "TASK-9", "<!DOCTYPE workflow [<!ENTITY t \"TASK-9\">]>\n<workflow>\n  <new/>\n  <task id=\"TASK-8\"/>\n"
         "</workflow>\n"},
        {"markup an entity brings, which the loader does not read as a record",
         "<!DOCTYPE objects [<!ENTITY rec \"<object id='P-E4'/>\">]>\n<objects>\n  &rec;\n</objects>\n", "object",
         "P-E4", "<!DOCTYPE objects [<!ENTITY rec \"<object id='P-E4'/>\">]>\n<objects>\n  &rec;\n  <new/>\n</objects>\n"},
        {"an object id from an entity, after a comment that writes markup",
         "<?xml version=\"1.0\"?>\n<!-- each <object> is one product -->\n<!DOCTYPE objects [<!ENTITY pid \"P-E2\">]>\n"
         "<objects>\n  <object id=\"&pid;\"/>\n</objects>\n",
         "object", "P-E2",
         "<?xml version=\"1.0\"?>\n<!-- each <object> is one product -->\n<!DOCTYPE objects [<!ENTITY pid \"P-E2\">]>\n"
         "<objects>\n  <new/>\n</objects>\n"},
        {"an entity the file does not declare", "<!DOCTYPE objects>\n<objects>\n  <object id=\"&pid;\"/>\n</objects>\n",
         "object", "P-E2", std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(spliceRecord(c.text, c.element, c.id, "<new/>"), c.expected) << c.name;
    }
    EXPECT_EQ(recordTextOf(cases[0].text, "object", "P-E2").element,
              std::optional<std::string>("<object id=\"&pid;\" name=\"old\"/>"));
}

}  // namespace
}  // namespace karnsim::xmlrecordsplicetest
