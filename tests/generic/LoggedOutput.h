#pragma once

// What the log front-ends wrote while a piece of code ran.

#include <gtest/gtest.h>

#include <string>

template <typename Action>
std::string loggedWhile(Action&& action) {
    testing::internal::CaptureStderr();
    action();
    return testing::internal::GetCapturedStderr();
}
