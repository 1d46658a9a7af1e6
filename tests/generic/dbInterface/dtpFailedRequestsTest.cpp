// A failed call is taken back only when its own request is asked again and answered: the failed
// call's number stays given, a mark taken before it sees it stand until then, and the failures a
// user's action collected go with it; another request answered, or the same one refused again,
// leaves it standing. Against karn-sim, with the reference type client, whose request names the
// context it asks for.

#include "generic/dbInterface/dtpFailedRequests.h"
#include "generic/dbInterface/dtpReferenceTypeInterface.h"
#include "indesign/logicCode/inKARNLogicFailureCollection.h"
#include "tests/generic/dbInterface/ServerConnectionFixture.h"

#include <gtest/gtest.h>

#include <string>

namespace dtpfailedrequeststest {

namespace {

using conntest::facade;
using karnsim::Fault;
using karnsim::FaultTarget;

const dtpContextID kEN(L"EN");
const dtpContextID kDE(L"DE");

dtpReferenceTypeInterface& client() {
    return *dtpReferenceTypeInterface::it();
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
        dtpReferenceTypeInterface::it();
        facade().clearCache();
        logInToServer();
    }
    // The German list refused once, asked while the failures are collected.
    void refuseTheGermanListOnce() {
        server->faults().add(FaultTarget::operationNamed("getAssetReferenceTypeDetailList"), GetParam().fault, 1);
        EXPECT_TRUE(client().getAssetReferenceTypeList(kDE).empty());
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

    EXPECT_EQ(client().getAssetReferenceTypeList(kEN).size(), 2u);
    EXPECT_TRUE(facade().failedSince(before)) << "another request's answer is not this one's";

    EXPECT_EQ(client().getAssetReferenceTypeList(kDE).size(), 2u);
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
    EXPECT_EQ(client().getAssetReferenceTypeList(kEN).size(), 2u);
    const inKARNCollectedFailures collected = failures.end();
    EXPECT_TRUE(collected.failed);
    EXPECT_EQ(collected.reasons.size(), 1u);
    EXPECT_FALSE(collected.firstReport.empty());
    EXPECT_TRUE(facade().failedSince(before));
}

TEST_P(FailedRequests, ARefusalAfterTheAnswerStandsUntilTheNextAnswer) {
    const unsigned long before = facade().failedCalls();
    refuseTheGermanListOnce();
    EXPECT_EQ(client().getAssetReferenceTypeList(kDE).size(), 2u);
    EXPECT_FALSE(facade().failedSince(before));
    const unsigned long answered = facade().failedCalls();
    // The client keeps the last context's list: another context's asked in between.
    EXPECT_EQ(client().getAssetReferenceTypeList(kEN).size(), 2u);
    refuseTheGermanListOnce();
    EXPECT_TRUE(facade().failedSince(before));
    EXPECT_TRUE(facade().failedSince(answered));
    EXPECT_EQ(client().getAssetReferenceTypeList(kDE).size(), 2u);
    EXPECT_FALSE(facade().failedSince(before));
}

// A mark taken between the failure and its answer sees no failure of its own, and one that
// comes after the answer: the numbers are not a count that the take-back lowers.
TEST_P(FailedRequests, AMarkBetweenAFailureAndItsAnswerSeesOnlyItsOwnFailures) {
    refuseTheGermanListOnce();
    const unsigned long between = facade().failedCalls();
    EXPECT_EQ(client().getAssetReferenceTypeList(kDE).size(), 2u);
    EXPECT_FALSE(facade().failedSince(between));
    server->faults().add(FaultTarget::operationNamed("getProductReferenceTypeDetailList"), GetParam().fault, 1);
    EXPECT_TRUE(client().getProductReferenceTypeList(kEN).empty());
    EXPECT_TRUE(facade().failedSince(between));
}

INSTANTIATE_TEST_SUITE_P(Refusals, FailedRequests, ::testing::ValuesIn(kRefusals),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace dtpfailedrequeststest
