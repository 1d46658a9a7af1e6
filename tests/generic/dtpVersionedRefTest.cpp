// The version dimension of a tag: how context, workspace and version resolve from the four
// keys, which setter writes what, and the ways a versioned tag is made.

#include "generic/dtpVersionedRef.h"

#include "generic/dtpKARNPageItemDataHolder.h"
#include "generic/dtpPlaceData.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace dtpversionedreftest {

namespace {

// Builds a tag with exactly the keys given. A key left out is absent rather than empty, and the
// fall-back rules depend on that difference.
dtpVersionedRef withKeys(const std::map<std::wstring, std::wstring>& keys) {
    dtpXMLElement element;
    element.setElement(L"KARNREF", true);
    for (const auto& [key, value] : keys) element.setAttrValue(key, value);
    return dtpVersionedRef(element);
}

}  // namespace

TEST(dtpVersionedRefTest, ContextWorkspaceAndValidityResolveFromTheKeys) {
    // The rows cover each key being present or missing. Those without VO are invalid whatever else
    // they hold, while a context together with VO is enough even if W is missing.
    const struct {
        const char* what;
        std::map<std::wstring, std::wstring> keys;
        // Read from C, or from VC if C is missing.
        std::wstring context;
        // The same two keys in the opposite order: VC comes first and C is the fall-back. Only a
        // tag with both keys, such as c1 and c2, tells the two getters apart.
        std::wstring versionContext;
        // W if present. Without it a tag that has a version gets "Main", and one without a version
        // gets an empty identifier.
        std::wstring workspace;
        bool valid;
    } cases[] = {
        {"C and VC", {{L"C", L"c1"}, {L"VC", L"c2"}, {L"VO", L"v"}, {L"W", L"w"}}, L"c1", L"c2", L"w", true},
        {"VC only", {{L"VC", L"c2"}}, L"c2", L"c2", L"", false},
        {"C only", {{L"C", L"c1"}}, L"c1", L"c1", L"", false},
        {"VO without W", {{L"C", L"c1"}, {L"VO", L"v"}}, L"c1", L"c1", L"Main", true},
        {"W without VO", {{L"C", L"c1"}, {L"W", L"w"}}, L"c1", L"c1", L"w", false},
        {"none", {}, L"", L"", L"", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const dtpVersionedRef ref = withKeys(c.keys);
        EXPECT_EQ(ref.getContextID().id, c.context);
        EXPECT_EQ(ref.getVersionContextID().id, c.versionContext);
        EXPECT_EQ(ref.getWorkspaceID().id, c.workspace);
        EXPECT_EQ(ref.isValid(), c.valid);
    }
}

TEST(dtpVersionedRefTest, SettersWriteOnlyAChangedNonEmptyValue) {
    // A version without a workspace reads as being in "Main". Setting "Main" therefore counts as
    // no change and W stays absent, while "w2" is written.
    const std::map<std::wstring, std::wstring> start{{L"C", L"c1"}, {L"VO", L"v1"}};
    const struct {
        const char* what;
        // The lambdas capture nothing and so convert to a plain function pointer, which lets each
        // row carry its own call.
        bool (*set)(dtpVersionedRef&);
        // The setter's return value, true if it wrote the key. Empty and unchanged values give
        // false and leave what is stored.
        bool changed;
        std::wstring key;
        std::wstring stored;  // the key's value afterwards; empty: absent
    } cases[] = {
        {"workspace Main, which a version already falls back to",
         [](dtpVersionedRef& r) { return r.setWorkspaceID(dtpWorkspaceID(L"Main")); }, false, L"W", L""},
        {"another workspace", [](dtpVersionedRef& r) { return r.setWorkspaceID(dtpWorkspaceID(L"w2")); }, true, L"W",
         L"w2"},
        {"empty workspace", [](dtpVersionedRef& r) { return r.setWorkspaceID(dtpWorkspaceID()); }, false, L"W", L""},
        {"the same version", [](dtpVersionedRef& r) { return r.setVersionObjectID(L"v1"); }, false, L"VO", L"v1"},
        {"an empty version", [](dtpVersionedRef& r) { return r.setVersionObjectID(L""); }, false, L"VO", L"v1"},
        {"another version", [](dtpVersionedRef& r) { return r.setVersionObjectID(L"v2"); }, true, L"VO", L"v2"},
        {"the same template context", [](dtpVersionedRef& r) { return r.setTemplateContextID(dtpContextID(L"c1")); },
         false, L"C", L"c1"},
        {"another template context", [](dtpVersionedRef& r) { return r.setTemplateContextID(dtpContextID(L"c3")); },
         true, L"C", L"c3"},
        {"a version context equal to C, read without fall-back",
         [](dtpVersionedRef& r) { return r.setVersionContextID(dtpContextID(L"c1")); }, true, L"VC", L"c1"},
        {"an empty version context", [](dtpVersionedRef& r) { return r.setVersionContextID(dtpContextID()); }, false,
         L"VC", L""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Every row starts from a fresh tag, so one setter's effect cannot reach the next row.
        dtpVersionedRef ref = withKeys(start);
        EXPECT_EQ(c.set(ref), c.changed);
        // An absent key also reads as an empty value, so its presence is checked separately.
        EXPECT_EQ(ref.hasAttrKey(c.key), !c.stored.empty());
        EXPECT_EQ(ref.getAttrValue(c.key), c.stored);
    }
    // The version context is compared with VC itself. Above, c1 was written although the getter
    // would already have returned it through C; here VC holds c2, so setting c2 again changes
    // nothing.
    dtpVersionedRef ref = withKeys({{L"VC", L"c2"}});
    EXPECT_FALSE(ref.setVersionContextID(dtpContextID(L"c2")));
}

TEST(dtpVersionedRefTest, CopyKARNDimensionTakesAllFourKeysAndErasesWhatTheOtherLacks) {
    // All four version keys are filled so that the copy has something to overwrite and something
    // to erase; O is not one of them and must survive.
    dtpVersionedRef ref = withKeys({{L"C", L"c1"}, {L"W", L"w1"}, {L"VO", L"v1"}, {L"VC", L"c2"}, {L"O", L"obj"}});
    dtpXMLElement other;
    other.setAttrValue(L"C", std::wstring(L"c9"));
    other.setAttrValue(L"VO", std::wstring(L"v9"));
    // C and VO take the new values. W and VC are missing in the source and are erased, since
    // keeping them would mix the versions of two tags.
    ref.copyKARNDimension(other);
    EXPECT_EQ(ref.getAttrValue(L"C"), L"c9");
    EXPECT_EQ(ref.getAttrValue(L"VO"), L"v9");
    EXPECT_FALSE(ref.hasAttrKey(L"W"));
    EXPECT_FALSE(ref.hasAttrKey(L"VC"));
    EXPECT_EQ(ref.getAttrValue(L"O"), L"obj") << "other keys stay";
}

TEST(dtpVersionedRefTest, FromPageItemDataTheFramesVersionDimension) {
    dtpKARNPageItemDataHolder data;
    data.workspace = dtpWorkspaceID(L"w1");
    data.templateContext = dtpContextID(L"c1");
    // The two contexts differ so that it shows which goes where: the template context to C and the
    // master version's context to VC.
    data.masterVersionContext = dtpContextID(L"c2");
    {
        const dtpVersionedRef ref(data);
        // An empty version identifier leaves VO out altogether, while the other three keys are
        // still written.
        EXPECT_FALSE(ref.hasAttrKey(L"VO")) << "no master version";
        EXPECT_EQ(ref.getAttrValue(L"W"), L"w1");
        EXPECT_EQ(ref.getAttrValue(L"C"), L"c1");
        EXPECT_EQ(ref.getAttrValue(L"VC"), L"c2");
        EXPECT_EQ(ref.getParent(), nullptr);
    }
    data.masterVersionObjectID = L"v1";
    const dtpVersionedRef ref(data);
    EXPECT_EQ(ref.getVersionObjectID(), L"v1");
    EXPECT_TRUE(ref.isValid());
    EXPECT_EQ(ref.getElement().getAttrValue(L"VO"), L"v1");
}

TEST(dtpVersionedRefTest, FromAPlaceRequestItsContextAndVersion) {
    dtpPlaceData place;
    // The request's own context becomes C, while the context inside the version detail becomes VC;
    // c1 and c2 keep the two apart.
    place.init(dtpContextID(L"c1"));
    place.setAttrDefaultText(L"none");
    dtpVersionDetail version;
    version.versionID = L"v1";
    version.context = dtpContextID(L"c2");
    version.workspace = dtpWorkspaceID(L"w1");
    place.setVersionDetail(version);

    const dtpVersionedRef ref(place, nullptr);
    EXPECT_EQ(ref.getAttrValue(L"C"), L"c1");
    EXPECT_EQ(ref.getAttrValue(L"VO"), L"v1");
    EXPECT_EQ(ref.getAttrValue(L"W"), L"w1");
    EXPECT_EQ(ref.getAttrValue(L"VC"), L"c2");
    // The request's default text comes back as the tag's fail text.
    EXPECT_EQ(ref.getFailText(), L"none");
}

TEST(dtpVersionedRefTest, ThePlaceRequestOfATagWithoutVersionCarriesItsTemplateContext) {
    // There is no VO, so the request must come out without version identifiers. C and VC differ to
    // show that the request takes the template context.
    dtpVersionedRef ref = withKeys({{L"C", L"c1"}, {L"VC", L"c2"}, {L"TF", L"n/a"}, {L"DA", L"2"}});
    const dtpPlaceData place = ref.getAsDtpPlaceData();
    EXPECT_EQ(place.context.id, L"c1");
    EXPECT_TRUE(place.versionObjectIDs.empty());
    // TF supplies the request's default text and DA its delete-after number, which is converted
    // from the text "2".
    EXPECT_EQ(place.getAttrDefaultText(), L"n/a");
    EXPECT_EQ(place.getDeleteAfter(), 2);
    // The tag has no keys for these texts, and both getters then return an empty string.
    EXPECT_EQ(ref.getOpenTagText(), L"");
    EXPECT_EQ(ref.getCloseTagText(), L"");
}

}  // namespace dtpversionedreftest
