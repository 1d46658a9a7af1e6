// The generated type registry and who owns what a context makes.

#include <string>

#include <gtest/gtest.h>

#include "generic/dbInterface/WebServiceImpl/karnWSContext.h"

namespace soaptyperegistrytest {

namespace {

// The tests below depend on this number being no registered type.
constexpr int kUnknownType = 99999;

// GoogleTest makes a new fixture object for each test, so the tests start with a fresh context and
// an empty list of managed objects.
class SoapTypeRegistry : public ::testing::Test {
protected:
    // TearDown also runs after a failed ASSERT, so the context is released even when a test stops
    // early.
    void TearDown() override { karnWSContext::release(context); }

    struct soap* context = karnWSContext::create();
};

TEST_F(SoapTypeRegistry, AnUnknownTypeMakesNothing)
{
    // An arbitrary non-zero start value shows that a refused type leaves the caller's size
    // unwritten.
    size_t size = 777;
    EXPECT_EQ(karnWS_instantiate(context, kUnknownType, nullptr, nullptr, &size), nullptr);
    EXPECT_EQ(size, 777u);
    EXPECT_EQ(context->clist, nullptr);
}

TEST_F(SoapTypeRegistry, MakesDefaultInstancesManagedByTheContext)
{
    size_t size = 0;
    auto* text = static_cast<std::string*>(
        karnWS_instantiate(context, SOAP_TYPE_std__string, nullptr, nullptr, &size));
    ASSERT_NE(text, nullptr);
    EXPECT_TRUE(text->empty());
    EXPECT_EQ(size, sizeof(std::string));
    ASSERT_NE(context->clist, nullptr);
    EXPECT_EQ(context->clist->type, SOAP_TYPE_std__string);

    // The size pointer is optional; null is passed here.
    auto* task = static_cast<wfm__TaskInfo*>(
        karnWS_instantiate(context, SOAP_TYPE_wfm__TaskInfo, nullptr, nullptr, nullptr));
    ASSERT_NE(task, nullptr);
    EXPECT_EQ(task->soap, context);
    EXPECT_EQ(task->soap_type(), SOAP_TYPE_wfm__TaskInfo);
    EXPECT_EQ(task->startDate, nullptr);
    EXPECT_TRUE(task->variables.empty());
    // New objects go to the head of the list, so the task now stands in front of the string made
    // before it.
    EXPECT_EQ(context->clist->type, SOAP_TYPE_wfm__TaskInfo);

    // Cleaning the context deletes everything it listed.
    soap_delete(context, nullptr);
    EXPECT_EQ(context->clist, nullptr);
}

TEST_F(SoapTypeRegistry, DeleteKnowsOnlyItsOwnTypes)
{
    // This is a local string, so the call must refuse the type without touching the pointer;
    // deleting it would be undefined behaviour.
    std::string notOurs;
    soap_clist unknown{};
    unknown.ptr = &notOurs;
    unknown.type = kUnknownType;
    // A negative size marks a single object, to be freed with delete; a count such as the 3 below
    // marks an array, which needs delete[]. The size must match how the object was allocated.
    unknown.size = -1;
    EXPECT_EQ(karnWS_fdelete(context, &unknown), SOAP_ERR);

    // The entries are built by hand on the stack and never linked into the context, so the later
    // release doesn't free the same objects again.
    soap_clist single{};
    single.ptr = new wfm__Variable();
    single.type = SOAP_TYPE_wfm__Variable;
    single.size = -1;
    EXPECT_EQ(karnWS_fdelete(context, &single), SOAP_OK);

    soap_clist array{};
    array.ptr = new conv__ConvDetail[3];
    array.type = SOAP_TYPE_conv__ConvDetail;
    array.size = 3;
    EXPECT_EQ(karnWS_fdelete(context, &array), SOAP_OK);
}

TEST_F(SoapTypeRegistry, NoTypeDerivesFromAnother)
{
    // A type does not count as its own base either.
    EXPECT_FALSE(karnWS_fbase(SOAP_TYPE_wfm__TaskInfo, SOAP_TYPE_wfm__TaskInfo));
    EXPECT_FALSE(karnWS_fbase(SOAP_TYPE_wfm__TaskInfo, SOAP_TYPE_wfm__Variable));
    EXPECT_FALSE(karnWS_fbase(SOAP_TYPE_std__string, SOAP_TYPE_xsd__base64Binary));
}

TEST_F(SoapTypeRegistry, DestroyingARecordByHandLeavesWhatItPointsToToTheContext)
{
    auto* status = soap_new_wfm__TaskInfoStatus(context);
    status->taskInfo = soap_new_wfm__TaskInfo(context);
    status->taskInfo->variables.push_back(soap_new_wfm__Variable(context));
    // Take the outer record out of the context's care and delete it: the task and its variable
    // stay listed and go, once, with the context.
    soap_unlink(context, status);
    // Without the unlink above, soap_delete would free this record a second time. The record's
    // destructor must likewise leave taskInfo alone, since the context still lists it.
    delete status;
    soap_delete(context, nullptr);
    EXPECT_EQ(context->clist, nullptr);
}

TEST_F(SoapTypeRegistry, TheBase64ValueIsAManagedRecordLikeTheOthers)
{
    auto* bytes = soap_new_xsd__base64Binary(context);
    ASSERT_NE(bytes, nullptr);
    EXPECT_EQ(bytes->soap, context);
    // A null pointer with size 0 is the empty value of a new record.
    EXPECT_EQ(bytes->__ptr, nullptr);
    EXPECT_EQ(bytes->__size, 0);
    EXPECT_EQ(bytes->soap_type(), SOAP_TYPE_xsd__base64Binary);
}

}  // namespace

}  // namespace soaptyperegistrytest
