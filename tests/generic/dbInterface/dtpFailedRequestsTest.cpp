// A failed call is taken back only when the reader that met it asks its request again and is
// answered: the failed call's number stays given, a mark taken before it sees it stand until then,
// and the failures a user's action collected go with it; another request answered, the same one
// refused again, or the same one answered to another reader leaves it standing. Against karn-sim,
// with the attribute details read, whose request names the context it asks for and which no cache
// keeps (a cache asks a refusal again at once, dtpCacheFill).

#include "generic/dbInterface/dtpFailedRequests.h"
#include "generic/dbInterface/dtpAttributeGroupInterface.h"
#include "indesign/logicCode/inKARNLogicFailureCollection.h"
#include "tests/generic/dbInterface/ServerConnectionFixture.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace dtpfailedrequeststest {

namespace {

using conntest::facade;
using karnsim::Fault;
using karnsim::FaultTarget;

const dtpContextID kEN(L"EN");
const dtpContextID kDE(L"DE");

const dtpWorkspaceID kMain(L"Main");

// The details of two attributes in the context, as many as the server answered: none when refused.
std::size_t attributeList(const dtpContextID& context) {
    return dtpAttributeGroupInterface::it()
        ->getAttributeList(context, kMain, {dtpAttribID(L"A-Name"), dtpAttribID(L"A-Price")})
        .size();
}

// Another request: a group's tree; its name, empty when refused.
std::wstring attributeGroup() {
    return dtpAttributeGroupInterface::it()->getAttributeGroupDetail(dtpAttribID(L"AG-All"), kEN, kMain, true).name;
}

struct Refusal {
    const char* name;
    Fault fault;
};

void PrintTo(const Refusal& refusal, std::ostream* out) { *out << refusal.name; }

const Refusal kRefusals[] = {
    {"Status500", Fault::httpStatus(500)},
    {"DroppedConnection", Fault::dropConnection()},
    {"SoapFault", Fault::soapFault(karnsim::SoapVersion::Soap11, "SOAP-ENV:Server", "Database offline")},
};

class FailedRequests : public conntest::ServerConnectionFixture, public ::testing::WithParamInterface<Refusal> {
protected:
    FailedRequests() {
        startServer();
        dtpAttributeGroupInterface::it();
        facade().clearCache();
        logInToServer();
    }
    // Every read of these cases is the one reader's.
    dtpFailedRequests::Reading reading;
    // The German list refused once, asked while the failures are collected.
    void refuseTheGermanListOnce() {
        server->faults().add(FaultTarget::operationNamed("getAttributeDetails"), GetParam().fault, 1);
        EXPECT_EQ(attributeList(kDE), 0u);
    }
};

TEST_P(FailedRequests, AFailureIsTakenBackWhenItsOwnRequestIsAnswered) {
    inKARNLogicFailureCollection& failures = inKARNLogicFailureCollection::it();
    failures.begin();
    const unsigned long before = facade().failedCalls();
    refuseTheGermanListOnce();
    const unsigned long failed = facade().failedCalls();
    EXPECT_EQ(failed, before + 1);
    EXPECT_TRUE(facade().failedSince(before));

    EXPECT_EQ(attributeList(kEN), 2u);
    EXPECT_TRUE(facade().failedSince(before)) << "another request's answer is not this one's";

    EXPECT_EQ(attributeList(kDE), 2u);
    EXPECT_FALSE(facade().failedSince(before)) << "asked again and answered";
    EXPECT_FALSE(facade().failedSince(failed));
    EXPECT_EQ(facade().failedCalls(), failed) << "a number once given stays given";
    const inKARNCollectedFailures collected = failures.end();
    EXPECT_FALSE(collected.failed);
    EXPECT_TRUE(collected.reasons.empty());
    EXPECT_TRUE(collected.firstReport.empty()) << dtpKARNStringUtils::toUTF8(collected.firstReport);
}

TEST_P(FailedRequests, AFailureWhoseRequestIsNeverAnsweredStays) {
    inKARNLogicFailureCollection& failures = inKARNLogicFailureCollection::it();
    failures.begin();
    const unsigned long before = facade().failedCalls();
    refuseTheGermanListOnce();
    EXPECT_EQ(attributeList(kEN), 2u);
    const inKARNCollectedFailures collected = failures.end();
    EXPECT_TRUE(collected.failed);
    EXPECT_EQ(collected.reasons.size(), 1u);
    EXPECT_FALSE(collected.firstReport.empty());
    EXPECT_TRUE(facade().failedSince(before));
}

TEST_P(FailedRequests, ARefusalAfterTheAnswerStandsUntilTheNextAnswer) {
    const unsigned long before = facade().failedCalls();
    refuseTheGermanListOnce();
    EXPECT_EQ(attributeList(kDE), 2u);
    EXPECT_FALSE(facade().failedSince(before));
    const unsigned long answered = facade().failedCalls();
    EXPECT_EQ(attributeList(kEN), 2u);
    refuseTheGermanListOnce();
    EXPECT_TRUE(facade().failedSince(before));
    EXPECT_TRUE(facade().failedSince(answered));
    EXPECT_EQ(attributeList(kDE), 2u);
    EXPECT_FALSE(facade().failedSince(before));
}

// A mark taken between the failure and its answer sees no failure of its own, and one that
// comes after the answer: the numbers are not a count that the take-back lowers.
TEST_P(FailedRequests, AMarkBetweenAFailureAndItsAnswerSeesOnlyItsOwnFailures) {
    refuseTheGermanListOnce();
    const unsigned long between = facade().failedCalls();
    EXPECT_EQ(attributeList(kDE), 2u);
    EXPECT_FALSE(facade().failedSince(between));
    server->faults().add(FaultTarget::operationNamed("getAttributeGroup"), GetParam().fault, 1);
    EXPECT_EQ(attributeGroup(), L"");
    EXPECT_TRUE(facade().failedSince(between));
}

INSTANTIATE_TEST_SUITE_P(Refusals, FailedRequests, ::testing::ValuesIn(kRefusals),
                         [](const auto& info) { return std::string(info.param.name); });

// Two readers read one thing, the German list: the first read of it is refused, and what follows
// is each reader's own. A failure is taken back when, and only when, the reader that met it asked
// again and was answered; then the action tells nothing. Otherwise it is told once.
struct ReadOfTheList {
    // 'A' and 'B' are two readers; '-' is a call made outside any reader.
    char reader;
    bool refused = false;
};

struct TwoReadersRow {
    const char* name;
    std::vector<ReadOfTheList> reads;
    bool stands;
};

void PrintTo(const TwoReadersRow& row, std::ostream* out) { *out << row.name; }

const TwoReadersRow kTwoReadersRows[] = {
    {"TheReaderThatFailedAsksAgain", {{'A', true}, {'A'}}, false},
    {"AnotherReaderIsAnsweredAndTheFirstDoesNotAskAgain", {{'A', true}, {'B'}}, true},
    {"AnotherReaderIsAnsweredThenTheFirstAsksAgain", {{'A', true}, {'B'}, {'A'}}, false},
    {"ACallOutsideAnyReaderIsAnswered", {{'A', true}, {'-'}}, true},
    {"ACallOutsideAnyReaderFailsAndIsAskedAgainOutsideAnyReader", {{'-', true}, {'-'}}, true},
    {"AReaderIsAnsweredAfterAnotherReadersFailure", {{'B', true}, {'A'}, {'A'}}, true},
    {"TheReaderAsksAgainAndIsRefusedAgain", {{'A', true}, {'A', true}}, true},
    {"TheReaderIsRefusedTwiceThenAnswered", {{'A', true}, {'A', true}, {'A'}}, false},
    {"BothReadersFailAndOnlyOneAsksAgain", {{'A', true}, {'B', true}, {'A'}}, true},
    {"BothReadersFailAndBothAskAgain", {{'A', true}, {'B', true}, {'B'}, {'A'}}, false},
};

class TwoReaders : public conntest::ServerConnectionFixture, public ::testing::WithParamInterface<TwoReadersRow> {
protected:
    TwoReaders() {
        startServer();
        dtpAttributeGroupInterface::it();
        facade().clearCache();
        logInToServer();
    }
    // A read of the German list by the reader, after an answered read of the English one.
    void read(const ReadOfTheList& step) {
        dtpFailedRequests& requests = dtpFailedRequests::it();
        const dtpFailedRequests::Reader reader = step.reader == 'A' ? fA : step.reader == 'B' ? fB : 0;
        EXPECT_EQ(attributeList(kEN), 2u);
        if (step.refused)
            server->faults().add(FaultTarget::operationNamed("getAttributeDetails"),
                                 Fault::httpStatus(500), 1);
        const dtpFailedRequests::Reading reading(reader);
        EXPECT_EQ(requests.currentReader(), reader);
        EXPECT_EQ(attributeList(kDE), step.refused ? 0u : 2u);
    }

    const dtpFailedRequests::Reader fA = dtpFailedRequests::it().newReader();
    const dtpFailedRequests::Reader fB = dtpFailedRequests::it().newReader();
};

TEST_P(TwoReaders, AFailureIsTakenBackOnlyByTheReaderThatMetItAskingAgain) {
    inKARNLogicFailureCollection& failures = inKARNLogicFailureCollection::it();
    failures.begin();
    const unsigned long before = facade().failedCalls();
    for (const ReadOfTheList& step : GetParam().reads) read(step);
    EXPECT_EQ(facade().failedSince(before), GetParam().stands);
    const inKARNCollectedFailures collected = failures.end();
    EXPECT_EQ(collected.failed, GetParam().stands);
    EXPECT_EQ(collected.callsStand, GetParam().stands);
    // Told once: one reason, the same words for every failure of the one request.
    EXPECT_EQ(collected.reasons.size(), GetParam().stands ? 1u : 0u);
    EXPECT_EQ(collected.firstReport.empty(), !GetParam().stands) << dtpKARNStringUtils::toUTF8(collected.firstReport);
}

INSTANTIATE_TEST_SUITE_P(Rows, TwoReaders, ::testing::ValuesIn(kTwoReadersRows),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace dtpfailedrequeststest
