#pragma once

// What a value's dump writes to a stream, read back from a temporary file.

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>

#include <unistd.h>

template <class Value>
std::string dumpedText(const Value& value) {
    std::unique_ptr<FILE, int (*)(FILE*)> file(std::tmpfile(), &std::fclose);
    if (!file) {
        ADD_FAILURE() << "no temporary file";
        return {};
    }
    value.dump(file.get());
    std::fflush(file.get());
    std::string text(1 << 16, '\0');
    const ssize_t count = pread(fileno(file.get()), text.data(), text.size(), 0);
    text.resize(count > 0 ? static_cast<std::size_t>(count) : 0);
    return text;
}
