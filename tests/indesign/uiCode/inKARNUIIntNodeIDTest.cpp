// Int node IDs: their order by tree type then path, their description, and their stream,
// which carries the path alone and survives a stream that ends before its count.

#include "generic/dtpLog.h"
#include "host/core/InterfacePtr.h"
#include "host/db/MemoryXferBytes.h"
#include "host/db/StreamUtil.h"
#include "host/core/IPMStream.h"
#include "indesign/uiCode/inKARNUIIntNodeID.h"
#include "tests/generic/LoggedOutput.h"
#include "tests/indesign/logicCode/LogicHostFixture.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace inkarnuiintnodeidtest {
namespace {

// Checks node IDs through their stream, comparison, description and log output. Written and
// ReadInto run a node through memory streams, and Int32s builds the expected or deliberately
// broken bytes by hand, so reading is tested apart from writing. The trace tests use a subclass
// that counts its descriptions, together with a log set up from an options file, to show that
// comparing costs no description unless the trace is written.
inKARNUIIntNodeID Id(int32_t type, std::vector<int32_t> path) { return inKARNUIIntNodeID(type, dtpIntPath(std::move(path))); }

// The stream writes into the local vector through the pointer, which is then returned.
std::vector<uint8_t> Written(const inKARNUIIntNodeID& node) {
    std::vector<uint8_t> bytes;
    MemoryXferBytes xfer(&bytes);
    InterfacePtr<IPMStream> out(StreamUtil::CreateMemoryStreamWrite(&xfer));
    node.Write(out);
    return bytes;
}

// Reads into an existing node, so that a test can see what is replaced and what the node keeps.
void ReadInto(inKARNUIIntNodeID& node, std::vector<uint8_t> bytes) {
    MemoryXferBytes xfer(std::move(bytes));
    InterfacePtr<IPMStream> in(StreamUtil::CreateMemoryStreamRead(&xfer));
    node.Read(in);
}

// Four bytes per value, highest first. The cast to unsigned makes the shift work on the plain bit
// pattern: -3 becomes FF FF FF FD.
std::vector<uint8_t> Int32s(std::vector<int32_t> values) {
    std::vector<uint8_t> bytes;
    for (int32_t v : values)
        for (int shift = 24; shift >= 0; shift -= 8) bytes.push_back(static_cast<uint8_t>(static_cast<uint32_t>(v) >> shift));
    return bytes;
}

TEST(inKARNUIIntNodeID, StreamsThePathAloneAndReadsItBack) {
    const inKARNUIIntNodeID written = Id(42, {0, -3, 12});
    const std::vector<uint8_t> bytes = Written(written);
    EXPECT_EQ(bytes, Int32s({3, 0, -3, 12})) << "count, then each index";
    // Starts with another type and a longer path, so indexes that were not cleared before reading
    // would show up.
    inKARNUIIntNodeID read = Id(7, {9, 9, 9, 9});
    ReadInto(read, bytes);
    EXPECT_EQ(read.getPath(), written.getPath());
    EXPECT_EQ(read.getTreeType(), 7) << "the tree type is not streamed";

    ReadInto(read, Int32s({0}));
    EXPECT_TRUE(read.getPath().empty()) << "a count of 0 gives the root, whatever the node held";
}

TEST(inKARNUIIntNodeID, AStreamThatEndsBeforeItsCountAddsOnlyWhatItHolds) {
    inKARNUIIntNodeID read = Id(1, {});
    // The count promises 0x7fffffff indexes and only two follow, so reading has to stop at the end
    // of the stream and not go by the count.
    ReadInto(read, Int32s({0x7fffffff, 4, 5}));
    EXPECT_EQ(read.getPath(), dtpIntPath({4, 5}));
    // The node still holds {4, 5} from the read before; it must be emptied even though no index is
    // read.
    ReadInto(read, Int32s({-5, 4}));
    EXPECT_TRUE(read.getPath().empty()) << "a negative count reads no index";
    // A null stream is accepted and leaves the path as it is.
    read.ReadWrite(nullptr);
    EXPECT_TRUE(read.getPath().empty());
}

TEST(inKARNUIIntNodeID, OrdersByTreeTypeThenDepthFirstByPath) {
    const inKARNUIIntNodeID other(2, dtpIntPath({0}));
    EXPECT_EQ(Id(1, {5}).Compare(&other), -1) << "tree type first, even when the paths order the other way";
    EXPECT_EQ(Id(3, {}).Compare(&other), 1);
    // The root comes before its descendants, as a shorter path does when it is the beginning of
    // the longer one.
    EXPECT_EQ(Id(2, {}).Compare(&other), -1);
    EXPECT_EQ(Id(2, {0}).Compare(&other), 0);

    // Given out of order on purpose: {0, 4} has to end up after its parent {0} and before {1}, and
    // type 1 first despite its larger index.
    std::vector<NodeID> nodes = {inKARNUIIntNodeID::Create(2, dtpIntPath({1})), inKARNUIIntNodeID::Create(1, dtpIntPath({3})),
                                 inKARNUIIntNodeID::Create(2, dtpIntPath({0, 4})), inKARNUIIntNodeID::Create(2, dtpIntPath({0}))};
    std::sort(nodes.begin(), nodes.end(), inKARNUIIntNodeID::inKARNUIIntNodeIDCompare());
    std::string order;
    for (const NodeID& node : nodes) {
        const inKARNUIIntNodeID* id = inKARNUIIntNodeID::From(node);
        ASSERT_NE(id, nullptr);
        order += std::to_string(id->getTreeType()) + ":[" + id->getPath().toString() + "]";
    }
    EXPECT_EQ(order, "1:[3]2:[0]2:[0, 4]2:[1]");
}

TEST(inKARNUIIntNodeID, MissingOrForeignNodesAreReportedAndOrderNeutrally) {
    // Both start with values that the calls must not return, so a call that did not happen would
    // be noticed.
    int32_t compared = 5;
    bool before = true;
    const std::string logged = loggedWhile([&] {
        compared = Id(1, {}).Compare(nullptr);
        // An empty NodeID holds no int node. Neither side may count as smaller, so the result is
        // false.
        before = inKARNUIIntNodeID::inKARNUIIntNodeIDCompare()(NodeID(), inKARNUIIntNodeID::Create(1, dtpIntPath()));
    });
    EXPECT_EQ(compared, 0);
    EXPECT_FALSE(before);
    EXPECT_NE(logged.find("theNodeID"), std::string::npos) << logged;
    EXPECT_NE(logged.find("nodeA"), std::string::npos) << logged;
}

TEST(inKARNUIIntNodeID, DescribesItsTreeTypeAndEveryIndex) {
    // A separator follows every index, the last one too, so the root's description simply ends
    // after "Path: ".
    EXPECT_EQ(Id(4201, {0, 12}).GetDescription().GetPlatformString(), "inKARNUIIntNodeID - tree type: 4201 Path: 0, 12, ");
    EXPECT_EQ(Id(3, {}).GetDescription().GetPlatformString(), "inKARNUIIntNodeID - tree type: 3 Path: ");
    const NodeID copy = NodeID(Id(9, {1, 2}).Clone());
    ASSERT_NE(inKARNUIIntNodeID::From(copy), nullptr);
    EXPECT_EQ(inKARNUIIntNodeID::From(copy)->getPath(), dtpIntPath({1, 2}));
    EXPECT_EQ(copy.GetNodeType(), 0xa7b11);
    // The parent is the path without its last index: {1, 2} gives {1}.
    EXPECT_EQ(inKARNUIIntNodeID::From(inKARNUIIntNodeID::From(copy)->getParent())->getPath(), dtpIntPath({1}));
}

// Counts the descriptions asked of it, as a comparison's trace line would ask them.
class DescribedNodeID : public inKARNUIIntNodeID {
public:
    // The counter belongs to the test and is held by reference, so it must live longer than the
    // node.
    DescribedNodeID(int32_t type, std::vector<int32_t> path, int& described)
        : inKARNUIIntNodeID(type, dtpIntPath(std::move(path))), fDescribed(described) {}
    // Can count in a const method, because const does not extend to the integer behind the
    // reference.
    PMString GetDescription() const override {
        ++fDescribed;
        return inKARNUIIntNodeID::GetDescription();
    }

private:
    int& fDescribed;
};

class IntNodeIDTrace : public logictest::LogicHostFixture {
protected:
    IntNodeIDTrace() : LogicHostFixture(logictest::HostOptions{false, -1, false}) {}

    // The comparison's trace category at the level, written to a file of the process folder.
    void traceAt(const std::string& level) {
        // A new log instance for each level, so its clock has to be set again, and the options
        // file has to be written before initialise is called.
        dtpLog::resetInstance();
        log().setClock([this] { return now; });
        logictest::fs::create_directories(processFolder() / "logs");
        logictest::writeFile(optionsFile(),
                             "<dtpLogOptions>\n\t<dtpLogFile file=\"" + traceFile().string() +
                                 "\" targetName=\"t\" maxsize=\"10M\" />\n\t<dtpLogRule category=\"inKARNUI::inKARNUIIntNodeID\" "
                                 "level=\"" + level + "\" target=\"t\" />\n</dtpLogOptions>\n");
        log().initialise();
    }
    static logictest::fs::path traceFile() { return processFolder() / "logs" / "trace.log"; }
};

TEST_F(IntNodeIDTrace, AComparisonDescribesItsNodesOnlyWhenItsTraceIsWritten) {
    const struct {
        const char* level;
        int described;
    } cases[] = {{"warning", 0}, {"info", 0}, {"debug", 6}};
    // Each case reads the same trace.log, so the debug case, the only one that writes the line,
    // stands last.
    for (const auto& c : cases) {
        traceAt(c.level);
        int described = 0;
        const DescribedNodeID first(2, {0, 4}, described);
        const DescribedNodeID second(2, {1}, described);
        // {0, 4} sorts before {1}. Three comparisons with two nodes each give the 6 descriptions
        // of the debug case.
        for (int repeat = 0; repeat < 3; ++repeat) EXPECT_EQ(first.Compare(&second), -1) << c.level;
        EXPECT_EQ(described, c.described) << c.level << ": both nodes once per comparison when traced, else never";
        const bool written = logictest::readFile(traceFile()).find("Compare 'this'") != std::string::npos;
        EXPECT_EQ(written, c.described > 0) << c.level;
    }
}

}  // namespace
}  // namespace inkarnuiintnodeidtest
