// A server value of 2,000 styled paragraphs with character tags, imported into a story through
// the text adapter's placeholder import and exported again as tagged text, each beside the
// host's own tagged-text import or export of the same text. The adapter adds a placeholder,
// an export of one character, a merge of the value into it and a copy of the imported story:
// its import should stay within a small factor of the host's, and its export close to it.

#include "bench/LogicBenchSession.h"
#include "host/cmd/CmdUtils.h"
#include "host/cmd/ICommand.h"
#include "host/core/IPMStream.h"
#include "host/db/MemoryXferBytes.h"
#include "host/db/StreamUtil.h"
#include "host/doc/testsupport/DocumentBuilder.h"
#include "host/doc/testsupport/TextBuilder.h"
#include "host/text/ITaggedText.h"
#include "host/text/ITextModel.h"
#include "indesign/logicCode/IinKARNTextImportData.h"
#include "indesign/logicCode/inKARNLogicIDs.h"
#include "indesign/logicCode/inKARNLogicUtils.h"
#include "indesign/logicCode/inKARNPageItemTextHelper.h"
#include "indesign/logicCode/inKARNSetTTExportPrefsCmd.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

namespace {

// Measures what the adapter's handling of tagged text costs over the host's. One environment
// serves all four benchmarks: its setup makes the styles, imports the value once and keeps that
// story, which both export runs read. The adapter's import run gets a new frame for each
// iteration, while the host's import run hands its command the kept story. Setup must have
// succeeded before a benchmark runs, since each of them uses the shared environment pointer
// unchecked.
constexpr int kParagraphs = 2000;

std::wstring serverValue() {
    std::wstring value;
    for (int i = 0; i < kParagraphs; ++i) {
        value += L"<pstyle:Body>Paragraph " + std::to_wstring(i) + L" with <cstyle:Strong>strong<cstyle:> words";
        // A return stands between paragraphs only, so the value adds no empty paragraph at its
        // end: i = 1998 still appends one, i = 1999 does not, which makes 1,999 returns for 2,000
        // paragraphs.
        if (i + 1 < kParagraphs) value += L"\r";
    }
    return value;
}

struct Environment {
    LogicBenchSession bench;
    docfixture::DocumentBuilder builder;
    // Built from the builder, so it must stay declared after it: members are initialised in the
    // order of their declaration.
    docfixture::TextBuilder text{builder};
    std::wstring value = serverValue();
    UIDRef exported;  // a story holding the value, for the exports

    bool setUp() {
        std::string error;
        if (!bench.start(true, error)) return false;
        if (builder.Build().IsNull()) return false;
        // The value names both styles, so they are made before the first import meets those names.
        if (text.ParagraphStyle("Body").IsNull() || text.CharacterStyle("Strong").IsNull()) return false;
        const UIDRef frame = text.TextFrame(0, PMRect(36, 36, 576, 756), "ab");
        if (frame.IsNull()) return false;
        inKARNPageItemTextHelper adapter(frame);
        // Index 1 lies between the two letters of the frame's text, so the value is inserted
        // inside existing text and not at either end of it.
        if (!adapter.insertText(value, 1, false)) return false;
        exported = text.Story(frame);
        return !exported.IsNull();
    }

    int32_t storyLength() const {
        InterfacePtr<ITextModel> model(exported, IID_ITEXTMODEL);
        // A story that gives no text model counts as having length 0.
        return model ? model->TotalLength() : 0;
    }
};

Environment* gEnvironment = nullptr;

void BM_AdapterImportOfTaggedValue(benchmark::State& state) {
    Environment& env = *gEnvironment;
    for (auto _ : state) {
        state.PauseTiming();
        // Each iteration imports into a frame of its own, so no run meets the text of an earlier
        // one. The frames stay in the document, and the fixed count of eight iterations bounds how
        // many a run adds.
        const UIDRef frame = env.text.TextFrame(0, PMRect(36, 36, 576, 756), "ab");
        inKARNPageItemTextHelper adapter(frame);
        state.ResumeTiming();
        if (!adapter.insertText(env.value, 1, false)) state.SkipWithError("the import failed");
    }
    // Items are paragraphs in all four benchmarks, so their rates can be compared directly.
    state.SetItemsProcessed(state.iterations() * kParagraphs);
}
BENCHMARK(BM_AdapterImportOfTaggedValue)->Unit(benchmark::kMillisecond)->Iterations(8);

void BM_HostImportOfTaggedValue(benchmark::State& state) {
    Environment& env = *gEnvironment;
    // The import command is given the value with a tagged-text header line in front, while the
    // adapter takes the bare value. Joined once here, the copy of the long string is not timed.
    const std::wstring tagged = L"<UNICODE-MAC>\r\n" + env.value;
    for (auto _ : state) {
        // Each iteration makes and fills a new command, so that cost is part of the host's time.
        InterfacePtr<ICommand> command(CmdUtils::CreateCommand(kinKARNTextImportCmdBoss));
        InterfacePtr<IinKARNTextImportData> data(command, IID_IINKARNTEXTIMPORTDATA);
        if (!data) {
            state.SkipWithError("no import command");
            break;
        }
        data->set(tagged, env.exported);
        if (!inKARNLogicUtils::processCommand(command)) state.SkipWithError("the import failed");
    }
    state.SetItemsProcessed(state.iterations() * kParagraphs);
}
BENCHMARK(BM_HostImportOfTaggedValue)->Unit(benchmark::kMillisecond)->Iterations(8);

void BM_AdapterExportOfStory(benchmark::State& state) {
    Environment& env = *gEnvironment;
    const int32_t length = env.storyLength();
    // Held for the whole loop, so that setting the preferences is not timed; the host's export
    // holds the same scope and so works under the same ones.
    inKARNTTExportPrefsScope preferences;
    for (auto _ : state) {
        // The range ends one short of the total length and leaves out the story's last character;
        // the host's export below uses the same range.
        const std::wstring text = inKARNPageItemBaseTextHelper::getFormattedText(env.exported, 0, length - 1);
        if (text.empty()) state.SkipWithError("the export failed");
        benchmark::DoNotOptimize(text.data());
    }
    state.SetItemsProcessed(state.iterations() * kParagraphs);
}
BENCHMARK(BM_AdapterExportOfStory)->Unit(benchmark::kMillisecond);

void BM_HostExportOfStory(benchmark::State& state) {
    Environment& env = *gEnvironment;
    const int32_t length = env.storyLength();
    inKARNTTExportPrefsScope preferences;
    Session& session = env.bench.session();
    // The objects come with one reference each, which the first pointers hold.
    InterfacePtr<IPMUnknown> targetObject(session.GetObjectModel().CreateObject(kTextTargetBoss, IID_ITEXTTARGET));
    InterfacePtr<IPMUnknown> providerObject(
        session.GetObjectModel().CreateObject(kTaggedTextExportProviderBoss, IID_IEXPORTPROVIDER));
    InterfacePtr<ITextTarget> target(targetObject.get(), IID_ITEXTTARGET);
    InterfacePtr<IExportProvider> provider(providerObject.get(), IID_IEXPORTPROVIDER);
    if (!target || !provider) {
        state.SkipWithError("no export provider");
        return;
    }
    // The target keeps its range through the loop, so one call before the timing serves every
    // iteration.
    target->SetTextRange(env.exported, 0, length - 1);
    for (auto _ : state) {
        // A new buffer for each iteration, so no export adds to the last one's bytes. It is
        // declared before the stream that writes into it and so outlives it.
        MemoryXferBytes bytes;
        InterfacePtr<IPMStream> stream(StreamUtil::CreateMemoryStreamWrite(&bytes));
        if (provider->ExportToStream(stream.get(), target.get(), PMString(kTaggedTextFormatName)) != kSuccess)
            state.SkipWithError("the export failed");
        benchmark::DoNotOptimize(bytes.GetBytes().data());
    }
    state.SetItemsProcessed(state.iterations() * kParagraphs);
}
BENCHMARK(BM_HostExportOfStory)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    return runBenchmarksOver(argc, argv, gEnvironment, "the benchmark's story could not be made");
}
