/*
 * Builds a new story in the database from a parsed document. Styles come first: StyleResolver
 * turns style names into UIDs and makes the missing ones, since paragraph and run formats refer to
 * styles by UID. The text, its runs and all but the last paragraph format are then pasted as one
 * scrap, and the story's own final return gets the last formats separately. Hyperlinks follow as
 * attributes over the pasted text, with the document's keys translated to the table's. The content
 * is stored and the story listed only at the end.
 */
#include "host/text/TaggedText.h"

#include "host/db/Database.h"
#include "host/doc/DocAccess.h"
#include "host/doc/DocQuery.h"
#include "host/text/IHyperlinkTable.h"
#include "host/text/IStyleInfo.h"
#include "host/text/TextAccess.h"
#include "host/text/TextImpls.h"
#include "host/text/TextStyles.h"

#include <map>

namespace TaggedText {

namespace {
PMString ToPM(const std::u32string& s) {
    return PMString(TextConvert::ToUTF16(s), false);
}

// Keeps a reference to the definitions, so the document must outlive the resolver.
class StyleResolver {
public:
    StyleResolver(Database* db, const std::vector<StyleDefinition>& definitions) : fDb(db), fDefinitions(definitions) {}

    // The style of that full name, made when missing (with its groups and base); the
    // default paragraph style (or no character style) for an empty name.
    UID Resolve(const std::u32string& name, bool character, int depth = 0) {
        const IStyleInfo::StyleType type = character ? IStyleInfo::kCharacterStyle : IStyleInfo::kParagraphStyle;
        InterfacePtr<IStyleGroupManager> manager = TextStyles::QueryManager(fDb, type);
        if (!manager)
            return kInvalidUID;
        if (name.empty())
            return character ? kInvalidUID : manager->GetDefaultStyleUID();
        // A style the manager already has wins, and the document's definition of that name is not
        // applied to it.
        if (const UID found = manager->FindByName(ToPM(name)); found.IsValid())
            return found;
        // Definitions based on each other in a ring would recurse without end, because a style is
        // made only after its base is resolved.
        if (depth > 32)
            return kInvalidUID;
        const StyleDefinition* definition = nullptr;
        // There is no break, so the last of several definitions with the same name and kind
        // counts.
        for (const StyleDefinition& d : fDefinitions)
            if (d.name == name && d.character == character)
                definition = &d;
        UID basedOn;
        TextAttributes attributes;
        if (definition) {
            if (!definition->basedOn.empty() && definition->basedOn != name)
                basedOn = Resolve(definition->basedOn, character, depth + 1);
            attributes = definition->attributes;
        }
        const std::vector<std::u16string> parts = TextStyles::SplitFullName(TextConvert::ToUTF16(name));
        UID group;
        std::u16string groupName;
        // Walks the groups from the outside in, finding each by its whole path: parts A, B, C look
        // up A, then A and B joined by U+E00B, and leave C as the style's own name.
        for (size_t i = 0; i + 1 < parts.size(); ++i) {
            groupName += (i ? std::u16string(1, char16_t(0xE00B)) : std::u16string()) + parts[i];
            UID existing = manager->FindGroup(PMString(groupName, false));
            if (!existing.IsValid()) {
                existing = fDb->NewUID(kStyleGroupBoss);
                if (InterfacePtr<IStyleGroup> made = Query<IStyleGroup>(fDb, existing); made)
                    made->SetName(PMString(parts[i], false));
                manager->AddToGroup(existing, group);
            }
            group = existing;
        }
        if (parts.back().empty())
            return character ? kInvalidUID : manager->GetDefaultStyleUID();
        const UID style = TextStyles::NewStyle(fDb, type, PMString(parts.back(), false), basedOn, attributes, group);
        // Set once the style exists, so a next style that leads back to this one is looked up
        // after it was made.
        if (definition && !definition->next.empty() && !character)
            if (InterfacePtr<IStyleInfo> info = Query<IStyleInfo>(fDb, style); info)
                info->SetNextStyle(Resolve(definition->next, false, depth + 1));
        return style;
    }

private:
    Database* fDb;
    const std::vector<StyleDefinition>& fDefinitions;
};
}  // namespace

UID Import(Database* db, const Document& document) {
    if (!db)
        return kInvalidUID;
    TextStyles::EnsureDefaultStyles(db);
    StyleResolver styles(db, document.definitions);
    for (const StyleDefinition& definition : document.definitions)
        styles.Resolve(definition.name, definition.character);

    TextScrap scrap;
    scrap.text = document.text;
    // Characters are replaced one for one, so that the run lengths still fit the text.
    for (char32_t& c : scrap.text)
        if (TextChar::IsTableChar(c) || !TextChar::IsValid(c))
            c = kTextChar_ReplacementCharacter;
    const size_t paragraphs = document.paragraphs.size();
    // The last format has no return in the text: "a", return, "b" has two formats, and only the
    // first goes into the scrap.
    for (size_t i = 0; i + 1 < paragraphs; ++i)
        scrap.paragraphs.push_back(
            TextFormat{styles.Resolve(document.paragraphs[i].style, false), document.paragraphs[i].overrides});
    for (const Document::Run& run : document.runs)
        scrap.runs.push_back(
            CharRun{run.length, TextFormat{styles.Resolve(run.format.style, true), run.format.overrides}});

    const UID storyUID = db->NewUID(kTextStoryBoss);
    StoryImpl* story = TextAccess::GetStory(db, storyUID);
    if (!story)
        return kInvalidUID;
    StoryContent content;
    content.Paste(0, scrap);
    const Document::Run* last = document.runs.empty() ? nullptr : &document.runs.back();
    const Format& lastParagraph = document.paragraphs.empty() ? Format{} : document.paragraphs.back();
    content.SetParagraphFormat(content.GetParagraphCount() - 1,
                               TextFormat{styles.Resolve(lastParagraph.style, false), lastParagraph.overrides});
    const TextFormat finalFormat =
        last ? TextFormat{styles.Resolve(last->format.style, true), last->format.overrides} : TextFormat{};
    // The last character is the story's final return, which the scrap did not bring; it takes the
    // format of the last run, or a plain one when there are no runs.
    content.ChangeCharFormats(content.Length() - 1, content.Length(), [&](TextFormat& f) { f = finalFormat; });

    // Hyperlinks: destinations keep their keys unless taken; each source gets a new key.
    if (InterfacePtr<IHyperlinkTable> table = Query<IHyperlinkTable>(DocAccess::GetDocument(db));
        table && (!document.links.empty() || !document.destinations.empty())) {
        std::map<std::u32string, int32_t> byName;
        std::map<int32_t, int32_t> byKey;
        for (const LinkDestination& d : document.destinations) {
            const HyperlinkDestination* existing = d.key > 0 ? table->FindDestination(d.key) : nullptr;
            int32_t key = d.key;
            if (existing && existing->name == ToPM(d.name) && existing->url == ToPM(d.url)) {
                key = existing->key;
            } else {
                // Say key 5 is in the table: the same name and URL reuse it, while a different
                // destination gets a new key. A key held by a hyperlink counts as taken too.
                if (key <= 0 || existing || table->FindHyperlink(key))
                    key = table->GetBaseKey() + 1;
                table->AddDestination(HyperlinkDestination{key, ToPM(d.name), ToPM(d.url), d.hidden});
            }
            byName[d.name] = key;
            byKey[d.key] = key;
        }
        // Parallel to document.links, because a run's link is an index into that list.
        std::vector<int32_t> keys;
        for (const LinkSource& source : document.links) {
            // The name is tried first, then the document's key as translated above, then a key the
            // table already has; 0 stays when none match.
            int32_t destination = 0;
            if (auto found = byName.find(source.destination); found != byName.end())
                destination = found->second;
            else if (auto k = byKey.find(source.destinationKey); k != byKey.end())
                destination = k->second;
            else if (table->FindDestination(source.destinationKey))
                destination = source.destinationKey;
            const int32_t key = table->GetBaseKey() + 1;
            table->AddHyperlink(Hyperlink{key, ToPM(source.name), destination});
            keys.push_back(key);
        }
        // The scrap was pasted at 0, so adding up the run lengths gives each run's place in the
        // content.
        TextIndex at = 0;
        for (const Document::Run& run : document.runs) {
            if (run.link >= 0 && static_cast<size_t>(run.link) < keys.size()) {
                const double key = keys[static_cast<size_t>(run.link)];
                content.ChangeCharFormats(at, at + run.length,
                                          [&](TextFormat& f) { f.overrides.Set(kTextAttrHyperlinkBoss, key); });
            }
            at += run.length;
        }
    }
    story->EditContent() = content;
    TextAccess::ListStory(db, storyUID);
    return storyUID;
}

}  // namespace TaggedText
