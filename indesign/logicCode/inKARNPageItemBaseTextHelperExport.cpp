#include "indesign/logicCode/inKARNPageItemBaseTextHelper.h"

#include "generic/dbInterface/dtpConvInterface.h"
#include "generic/dtpLogFrontEnds.h"
#include "generic/dtpStringToKARN.h"
#include "host/core/IPMStream.h"
#include "host/core/InterfacePtr.h"
#include "host/db/HostObjectUtils.h"
#include "host/db/StreamUtil.h"
#include "host/doc/IDocument.h"
#include "host/session/Session.h"
#include "host/text/IAttributeStrand.h"
#include "host/text/IStyleInfo.h"
#include "host/text/ITaggedText.h"
#include "host/text/ITextModel.h"
#include "host/text/TextIterator.h"
#include "indesign/common/inKARNStringUtils.h"
#include "indesign/logicCode/FormattedTextXfer.h"
#include "indesign/logicCode/TaggedTextExportConversion.h"
#include "indesign/logicCode/TaggedTextRuns.h"
#include "indesign/logicCode/inKARNImportText.h"
#include "indesign/logicCode/inKARNLogicUtils.h"
#include "indesign/logicCode/inKARNSetTTExportPrefsCmd.h"

#include <algorithm>
#include <cstdint>
#include <exception>
#include <limits>
#include <set>
#include <vector>

DTP_LOG_AS_PART_OF("inKARNPageItemBaseTextHelper.cpp");

namespace {

constexpr const char* kCategory = "inKARNLogic::inKARNPageItemBaseTextHelper";
// Inserted and removed again to see the formatting in force at a position.
constexpr const wchar_t* kMarkerWord = L"KARNTEMP";
constexpr int kMarkerLength = 8;
// What plain text shows in place of an inline object's anchor.
constexpr const wchar_t* kInlineAnchorText = L"&lt;FFCC&gt;";

TextIndex toTextIndex(long index) {
    return static_cast<TextIndex>(std::clamp<long>(index, 0, std::numeric_limits<TextIndex>::max()));
}

template <class Interface>
InterfacePtr<Interface> createHostObject(ClassID cls, PMIID iid) {
    Session* session = Session::Current();
    if (session == nullptr) return InterfacePtr<Interface>();
    InterfacePtr<IPMUnknown> object(session->GetObjectModel().CreateObject(cls, iid));
    return InterfacePtr<Interface>(object.get(), iid);
}

// The page's tagged text as the conversion reads it: its faces nested, as the server's
// elements nest, and its forced line breaks (a line feed that ends no return) as the entry the
// conversion table keeps for the line feed, when there is one; the conversion would take them
// for ends of paragraphs.
std::wstring toServerMarkup(const std::wstring& tagged, const std::wstring& context) {
    dtpStringToKARN& converter = dtpStringToKARN::it();
    std::wstring text = TaggedTextRuns::nestedFaces(tagged);
    const std::wstring lineBreak = converter.controlCharTag(L'\n');
    if (!lineBreak.empty()) text = TaggedTextRuns::withForcedLineBreaksAs(text, lineBreak);
    converter.process(text, context);
    return text;
}

// The character tags whose values the conversion table writes as markup (the names its
// entries' start and stop texts begin with, as "<ct:Bold>" names "ct").
std::set<std::wstring> taggedNamesOfConversions() {
    std::set<std::wstring> names;
    const auto add = [&](const std::wstring& text) {
        if (text.size() < 3 || text[0] != L'<' || text.compare(0, 3, L"<0x") == 0) return;
        const std::size_t colon = text.find(L':');
        if (colon != std::wstring::npos && colon < text.find(L'>')) names.insert(text.substr(1, colon - 1));
    };
    for (const dtpConvDetail& entry : dtpConvInterface::it()->getConvList()) {
        add(entry.convStart);
        add(entry.convStop);
    }
    return names;
}

// Tab, line feed and return are ordinary text for an export, though the host counts them
// among its own characters.
bool isSpecialCharacter(UTF32TextChar c) {
    return TextChar::IsK2SpecificChar(c) && c != kTextChar_Tab && c != kTextChar_LF && c != kTextChar_CR;
}

}  // namespace

std::wstring inKARNPageItemBaseTextHelper::getFormattedText(const UIDRef& story, long start, long end) {
    std::wstring result;
    InterfacePtr<ITextTarget> target = createHostObject<ITextTarget>(kTextTargetBoss, IID_ITEXTTARGET);
    if (!target) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "mtTarget");
        return result;
    }
    InterfacePtr<IExportProvider> provider =
        createHostObject<IExportProvider>(kTaggedTextExportProviderBoss, IID_IEXPORTPROVIDER);
    if (!provider) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "provider");
        return result;
    }
    InterfacePtr<IDocument> document = inKARNLogicUtils::queryDocument(story);
    if (!document) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "doc");
        return result;
    }
    if (start < 0) start = 0;
    if (end < start) end = start;
    target->SetTextRange(story, toTextIndex(start), toTextIndex(end));

    std::wstring exported;
    {
        FormattedTextXfer sink(exported);
        InterfacePtr<IPMStream> stream(StreamUtil::CreateMemoryStreamWrite(&sink));
        if (!stream) {
            dtpAssert::method(__FILE__, __LINE__, __func__, "pmStream");
            return result;
        }
        try {
            const ErrorCode code = provider->ExportToStream(stream.get(), target.get(), PMString(kTaggedTextFormatName));
            // What a failed export left in the stream is no tagged text of the range.
            if (code != kSuccess) {
                dtpLogMessage::error(__FILE__, __LINE__, __func__, "Export to tagged text failed %d\n",
                                     static_cast<int>(code));
                return result;
            }
        } catch (const std::exception& e) {
            dtpLogMessage::error(__FILE__, __LINE__, __func__, "Exception on export to tagged text %s\n", e.what());
            return result;
        } catch (...) {
            dtpLogMessage::error(__FILE__, __LINE__, __func__, "Exception on export to tagged text %s\n",
                                 "(unknown)");
            return result;
        }
    }
    result = TaggedTextExportConversion::convert(exported);
    dtpTraceFlow::method(__FILE__, __LINE__, __func__, kCategory, "getFormattedText returning %ls\n", result.c_str());
    return result;
}

std::wstring inKARNPageItemBaseTextHelper::getText(int start, int end, bool formatted) {
    InterfacePtr<ITextModel> story(getTextModel());
    if (!story || start >= end) return {};

    if (!formatted) {
        std::wstring text;
        for (TextIterator it(story.get(), start); !it.IsAtEnd() && it.Position() < end; ++it) {
            const UTF32TextChar c = *it;
            if (c == kTextChar_ZeroWidthNonbreakingSpace) continue;
            if (c == kTextChar_ObjectReplacementCharacter) {
                text += kInlineAnchorText;
            } else {
                text.push_back(static_cast<wchar_t>(c));
            }
        }
        return text;
    }

    // Restores the export preferences on every way out once they were set.
    inKARNTTExportPrefsScope prefs;
    if (!prefs.isSet()) return {};

    std::wstring text = getFormattedText(::GetUIDRef(story.get()), start, end);
    // The header and the style definitions go.
    const size_t body = text.find(kParaStyleTag);
    if (body != std::wstring::npos) text.erase(0, body);

    if (text.size() >= 2 && text.compare(text.size() - 2, 2, L"\r\n") == 0) {
        InterfacePtr<IAttributeStrand> strand(story->QueryStrand(kParaAttrStrandBoss));
        if (!strand) {
            dtpAssert::method(__FILE__, __LINE__, __func__, "strand");
            return text;
        }
        const UID style = strand->GetStyleUID(end);
        if (style.IsValid()) {
            InterfacePtr<IStyleInfo> info(UIDRef(::GetDataBase(story.get()), style), IID_ISTYLEINFO);
            if (!info) {
                dtpAssert::method(__FILE__, __LINE__, __func__, "styleInfo");
                return text;
            }
            // The text then ends with the style of the paragraph that follows the range.
            text += kParaStyleTag;
            text += inKARNStringUtils::toStdWstring(info->GetName(), false);
            text += L">";
        }
    }
    dtpTraceFlow::method(__FILE__, __LINE__, __func__, kCategory, "getText processed result %ls\n", text.c_str());
    prefs.restore();
    return text;
}

std::wstring inKARNPageItemBaseTextHelper::getRawText(int start, int end) {
    InterfacePtr<ITextModel> story(getTextModel());
    if (!story || start >= end) return {};
    const std::u32string characters = story->GetText(start, end);
    return std::wstring(characters.begin(), characters.end());
}

bool inKARNPageItemBaseTextHelper::getTagFormatting(int index, int, std::wstring& before, std::wstring& after,
                                                    bool strip) {
    before.clear();
    after.clear();
    // Without the marker in the story the range below holds the story's own text, which
    // must not be deleted.
    if (!insertText(kMarkerWord, index + 1, true)) {
        dtpReportError::method(__FILE__, __LINE__, __func__, "Couldn't find KARNTEMP text");
        return false;
    }
    std::wstring text = getText(index + 1, index + 1 + kMarkerLength, true);
    deleteText(index + 1, index + 1 + kMarkerLength);
    removeUnwantedFormatting(text, strip);

    const size_t marker = text.find(kMarkerWord);
    if (marker == std::wstring::npos) {
        dtpReportError::method(__FILE__, __LINE__, __func__, "Couldn't find KARNTEMP text");
        return false;
    }
    before = text.substr(0, marker);
    after = text.substr(marker + kMarkerLength);
    return true;
}

void inKARNPageItemBaseTextHelper::appendFormattedTag(std::wstring& text, const std::wstring& value, int index,
                                                      int unused) {
    std::wstring before;
    std::wstring after;
    getTagFormatting(index, unused, before, after, !text.empty());
    text += before;
    text += value;
    text += after;
}

void inKARNPageItemBaseTextHelper::removeUnwantedFormatting(std::wstring& text, bool strip) {
    if (strip) dtpStringToKARN::it().stripLeadingTags(text);
}

std::wstring inKARNPageItemBaseTextHelper::getWritebackText(long start, long end, const std::wstring& context) {
    const std::wstring text = getText(static_cast<int>(start), static_cast<int>(end), true);
    return text.empty() ? text : toServerMarkup(text, context);
}

std::wstring inKARNPageItemBaseTextHelper::stringToKARN(const std::wstring& text, const std::wstring& context) {
    return toServerMarkup(text, context);
}

std::wstring inKARNPageItemBaseTextHelper::placedValueToKARN(const std::wstring& placed, const std::wstring& context) {
    // The server's faces nest; the page's, which the conversion reads, do not.
    return toServerMarkup(TaggedTextRuns::combinedFaces(placed), context);
}

bool inKARNPageItemBaseTextHelper::showsPlacedValue(const std::wstring& page, const std::wstring& placed) const {
    const std::set<std::wstring> compared = taggedNamesOfConversions();
    // The page's forced line breaks read as the line feeds of its export; tagged text reads a
    // bare line feed as the end of a paragraph.
    const std::vector<TaggedTextRuns::ShownCharacter> shown =
        TaggedTextRuns::shownText(TaggedTextRuns::withForcedLineBreaksAs(page, L"<0x000A>"), true, compared);
    // The placed value as the import reads it.
    inKARNImportText prepared(placed);
    prepared.processString();
    return TaggedTextRuns::showsAlike(shown,
                                      TaggedTextRuns::shownText(prepared.getText(), prepared.isTagged(), compared));
}

std::vector<std::pair<long, long>> inKARNPageItemBaseTextHelper::getExportableRanges(long start, long end) {
    std::vector<std::pair<long, long>> ranges;
    InterfacePtr<ITextModel> story(getTextModel());
    if (!story) return ranges;
    enum class State { None, InText, InSpecial };
    State state = State::None;
    long runStart = start;
    long position = start;
    for (TextIterator it(story.get(), toTextIndex(start)); !it.IsAtEnd() && it.Position() < end; ++it) {
        position = it.Position();
        if (isSpecialCharacter(*it)) {
            if (state == State::InText) ranges.emplace_back(runStart, position);
            state = State::InSpecial;
        } else {
            if (state != State::InText) runStart = position;
            state = State::InText;
        }
        position = it.Position() + 1;
    }
    if (state != State::InSpecial) ranges.emplace_back(runStart, position);
    return ranges;
}
