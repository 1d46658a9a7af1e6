/*
 * Checks that deleting a derived object through a pointer to the base runs the derived destructor,
 * which reports by setting a flag that the test owns.
 */
#include "generic/dtpBaseClass.h"

#include <gtest/gtest.h>

#include <memory>

namespace dtpbaseclasstest {

namespace {
struct Derived : dtpBaseClass {
    explicit Derived(bool* destroyed) : fDestroyed(destroyed) {}
    ~Derived() override { *fDestroyed = true; }
    bool* fDestroyed;
};
}  // namespace

TEST(dtpBaseClass, DeletingThroughTheBaseRunsTheDerivedDestructor) {
    bool destroyed = false;
    std::unique_ptr<dtpBaseClass> item = std::make_unique<Derived>(&destroyed);
    item.reset();
    EXPECT_TRUE(destroyed);
}

}  // namespace dtpbaseclasstest
