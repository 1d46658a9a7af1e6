// Reads and writes a ~1 MB element tree with dtpXMLElement, and reads the same bytes with
// libxml2, so that the two readers can be compared.

#include "generic/dtpKARNStringUtils.h"
#include "generic/dtpXMLElement.h"

#include <benchmark/benchmark.h>
#include <libxml/parser.h>

#include <string>

namespace {

// Builds one catalogue and measures reading it from UTF-8, reading it from wide text, writing it,
// and reading it with libxml2. All four share the same bytes, made on first use and kept, and each
// fetches them before its loop so that building them is not timed. The size here is a lower bound:
// products are added until their own UTF-8 text reaches 1,048,576 bytes, so the last one usually
// passes it, and the catalogue's own tag is not counted.
constexpr std::size_t kTreeBytes = 1 << 20;

// A catalogue of products with attributes and a few values each, as persisted data and
// action strings look: short names, several attributes, entities in some values.
dtpXMLElement makeCatalogue() {
    dtpXMLElement catalogue;
    catalogue.setElement(L"catalogue", true);
    catalogue.setAttrValue(L"version", 3);
    std::size_t bytes = 0;
    for (int id = 1; bytes < kTreeBytes; ++id) {
        dtpXMLElement product;
        product.setElement(L"product", true);
        product.setAttrValue(L"id", id);
        // The ampersand has to be escaped when written, and each curly quote takes three bytes in
        // UTF-8, so both escaping and conversion have work to do.
        product.setAttrValue(L"name", L"Product " + std::to_wstring(id) + L" & \u201Cfriends\u201D");
        product.setAttrValue(L"price", id * 0.37);
        product.setAttrValue(L"active", id % 3 == 0, true);
        for (int a = 0; a < 5; ++a) {
            dtpXMLElement value;
            value.setElement(L"attr", true);
            value.setAttrValue(L"key", L"A" + std::to_wstring(a));
            // Markup inside a value, which must come back as text and not as an element. For id 7
            // and a = 3 the key is A3 and the number in the value 21.
            value.setAttrValue(L"value", L"<b>caf\u00E9 " + std::to_wstring(id * a) + L"</b>");
            product.addChild(value);
        }
        // Measured once the five children are in, so that their text counts towards the size too.
        bytes += dtpKARNStringUtils::toUTF8(product.toString(dtpXMLElement::Hierarchy)).size();
        catalogue.addChild(product);
    }
    return catalogue;
}

const std::string& catalogueBytes() {
    // A function's static is initialised once, so later calls, and repeated runs of a benchmark,
    // get the same bytes without building the tree again.
    static const std::string bytes = dtpKARNStringUtils::toUTF8(makeCatalogue().toString(dtpXMLElement::Hierarchy));
    return bytes;
}

void BM_dtpXMLElement_ParseUTF8(benchmark::State& state) {
    const std::string& bytes = catalogueBytes();
    dtpXMLElement check;
    check.parseHierarchy(dtpKARNStringUtils::fromUTF8(bytes));
    // A reader that dropped or changed something could look fast, so the tree must first write
    // back to the very same bytes. Only this benchmark checks it; the others rely on the same
    // catalogue without the test.
    if (dtpKARNStringUtils::toUTF8(check.toString(dtpXMLElement::Hierarchy)) != bytes) {
        state.SkipWithError("the catalogue does not read back");
        return;
    }
    for (auto _ : state) {
        dtpXMLElement tree;
        // The conversion to wide text is timed here, because libxml2 also starts from UTF-8 bytes.
        // The tree's destruction at the end of the iteration counts too, as freeing the document
        // does there.
        tree.parseHierarchy(dtpKARNStringUtils::fromUTF8(bytes));
        benchmark::DoNotOptimize(tree.children.size());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes.size()));
}
BENCHMARK(BM_dtpXMLElement_ParseUTF8)->Unit(benchmark::kMillisecond);

void BM_dtpXMLElement_ParseWide(benchmark::State& state) {
    const std::string& bytes = catalogueBytes();
    // Converted before the loop, so the difference from the UTF-8 run shows what the conversion
    // costs.
    const std::wstring text = dtpKARNStringUtils::fromUTF8(bytes);
    for (auto _ : state) {
        dtpXMLElement tree;
        tree.parseHierarchy(text);
        benchmark::DoNotOptimize(tree.children.size());
    }
    // Counts the UTF-8 size and not that of the wide text, which keeps the rate comparable with
    // the other runs.
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes.size()));
}
BENCHMARK(BM_dtpXMLElement_ParseWide)->Unit(benchmark::kMillisecond);

void BM_dtpXMLElement_WriteUTF8(benchmark::State& state) {
    const std::string& bytes = catalogueBytes();
    dtpXMLElement tree;
    tree.parseHierarchy(dtpKARNStringUtils::fromUTF8(bytes));
    for (auto _ : state) {
        const std::string written = dtpKARNStringUtils::toUTF8(tree.toString(dtpXMLElement::Hierarchy));
        benchmark::DoNotOptimize(written.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes.size()));
}
BENCHMARK(BM_dtpXMLElement_WriteUTF8)->Unit(benchmark::kMillisecond);

void BM_libxml2_ParseUTF8(benchmark::State& state) {
    const std::string& bytes = catalogueBytes();
    // Sets up the library's global state before the loop, so the first parse does not pay for it.
    xmlInitParser();
    for (auto _ : state) {
        // The file name only labels the document; the text comes from memory. The options forbid
        // network access and silence messages, so a failure shows only as a null document.
        xmlDocPtr document = xmlReadMemory(bytes.data(), static_cast<int>(bytes.size()), "catalogue.xml", "UTF-8",
                                           XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
        if (document == nullptr) {
            state.SkipWithError("libxml2 rejected the catalogue");
            break;
        }
        xmlFreeDoc(document);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes.size()));
}
BENCHMARK(BM_libxml2_ParseUTF8)->Unit(benchmark::kMillisecond);

}  // namespace
