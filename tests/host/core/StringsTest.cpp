/*
 * Tests two sides of text handling: PMString replaces a key by its text through the current
 * translator, and HostUnicode converts between UTF-8 and UTF-16 and composes names. The current
 * translator is one setting shared by the whole program, so a test sets it through a scope guard
 * that puts the previous one back. The conversion tests compare exact code units, for malformed
 * input too.
 */
#include "host/core/HostUnicode.h"
#include "host/core/PMString.h"
#include "host/core/StringTranslator.h"

#include <gtest/gtest.h>

#include <map>

namespace stringstest {

namespace {
class TableTranslator : public StringTranslator {
public:
    bool Lookup(const std::string& key, std::u16string& text) const override {
        // A miss returns false and leaves text untouched.
        auto found = fTable.find(key);
        if (found == fTable.end())
            return false;
        text = found->second;
        return true;
    }
    std::map<std::string, std::u16string> fTable{{"0xa7a00kKey", u"Text of the key"}};
};

class Installed {
public:
    // SetCurrent returns the translator it replaces. The guard keeps plain pointers and owns
    // neither translator, so the one passed in has to outlive it.
    explicit Installed(const StringTranslator* t) : fPrevious(StringTranslator::SetCurrent(t)) {}
    ~Installed() { StringTranslator::SetCurrent(fPrevious); }

private:
    const StringTranslator* fPrevious;
};

TEST(HostPMString, OnlyTranslatableKnownKeysAreTranslatedAndThenStayPut) {
    // Declared before the guard and therefore destroyed after it, so the current translator never
    // points at a destroyed table.
    TableTranslator table;
    Installed installed(&table);

    PMString key("0xa7a00kKey");
    key.Translate();
    EXPECT_EQ(key.GetUTF16(), u"Text of the key");
    // Once translated, the text no longer counts as a key, so translating again cannot look it up
    // a second time.
    EXPECT_FALSE(key.IsTranslatable());

    // The same characters as the key above, but marked as not translatable, so the table is not
    // applied.
    PMString programText(std::string_view("0xa7a00kKey"), false);
    programText.Translate();
    EXPECT_EQ(programText.GetUTF8String(), "0xa7a00kKey");

    PMString unknown("0xa7a00kUnknown");
    unknown.Translate();
    EXPECT_EQ(unknown.GetUTF8String(), "0xa7a00kUnknown");
    // A key that was not found stays translatable, open to a later attempt.
    EXPECT_TRUE(unknown.IsTranslatable());
}

TEST(HostPMString, WithoutStringTablesTextsStayAsTheyAre) {
    Installed none(nullptr);
    PMString key("0xa7a00kKey");
    key.Translate();
    EXPECT_EQ(key.GetUTF8String(), "0xa7a00kKey");
}

TEST(HostUnicode, CharactersBeyondTheBasicPlaneTravelAsOneSurrogatePair) {
    const std::string utf8 = "a\xF0\x9F\x98\x80z";  // a U+1F600 z
    const std::u16string utf16 = HostUnicode::Utf8ToUtf16(utf8);
    // 0x1F600 less 0x10000 is 0xF600. Its upper ten bits, 0x3D, added to 0xD800 give 0xD83D, and
    // its lower ten, 0x200, added to 0xDC00 give 0xDE00.
    EXPECT_EQ(utf16, (std::u16string{u'a', char16_t(0xD83D), char16_t(0xDE00), u'z'}));
    EXPECT_EQ(HostUnicode::Utf16ToUtf8(utf16), utf8);
}

TEST(HostUnicode, NamesAreComposedCanonically) {
    // In the third case the dot below (U+0323) sorts before the ring above (U+030A), A and the dot
    // compose to U+1EA0, and the ring stays separate.
    const struct {
        std::u16string in;
        std::u16string composed;
    } cases[] = {
        {u"Caf\u0065\u0301.kdoc", u"Caf\u00E9.kdoc"},
        {u"\u00E9t\u00E9", u"\u00E9t\u00E9"},                  // composed already
        {u"A\u030A\u0323", u"\u1EA0\u030A"},                    // marks in canonical order
        {u"\u212B", u"\u00C5"},                                  // a singleton becomes its equivalent
        {u"\U0001D15E", u"\U0001D157\U0001D165"},                // excluded from composition: longer
        {u"", u""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(HostUnicode::Composed(c.in), c.composed) << HostUnicode::Utf16ToUtf8(c.in);
    EXPECT_EQ(HostUnicode::ComposedUtf8("e\xCC\x81"), "\xC3\xA9");
}

TEST(HostUnicode, IllFormedInputBecomesReplacementCharacters) {
    struct Case {
        const char* what;
        std::string utf8;
        std::u16string expected;
    };
    // Each rejected byte gives one U+FFFD, so the four bytes of the last case give four, and the
    // valid letters around a bad byte survive.
    const Case cases[] = {
        {"lone continuation byte", "a\x80z", u"a\uFFFDz"},
        {"truncated sequence at the end", "a\xE2\x82", u"a\uFFFD\uFFFD"},
        {"overlong slash", "\xC0\xAF", u"\uFFFD\uFFFD"},
        {"encoded surrogate", "\xED\xA0\x80", u"\uFFFD\uFFFD\uFFFD"},
        {"beyond Unicode", "\xF4\x90\x80\x80", u"\uFFFD\uFFFD\uFFFD\uFFFD"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(HostUnicode::Utf8ToUtf16(c.utf8), c.expected) << c.what;
    // A low surrogate without its partner becomes U+FFFD, which is EF BF BD in UTF-8.
    EXPECT_EQ(HostUnicode::Utf16ToUtf8(std::u16string{u'x', char16_t(0xDC00)}), "x\xEF\xBF\xBD");
}
}  // namespace

}  // namespace stringstest
