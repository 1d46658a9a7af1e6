/*
 * Keeps attribute values by class and moves them, together with a style, to and from a document
 * stream. One ReadWrite serves both directions, so the order of its transfers is the stored
 * layout: the count, then an ID and a number for each value.
 */
#include "host/text/TextAttributes.h"

#include "host/core/IPMStream.h"
#include "host/doc/DocStream.h"

#include <cmath>

std::optional<double> TextAttributes::Get(ClassID attr) const {
    auto found = fValues.find(attr);
    if (found == fValues.end())
        return std::nullopt;
    return found->second;
}

void TextAttributes::Merge(const TextAttributes& other) {
    for (const auto& [attr, value] : other.fValues)
        fValues[attr] = value;
}

void TextAttributes::ReadWrite(IPMStream* stream) {
    uint32_t count = static_cast<uint32_t>(fValues.size());
    DocStream::XferCount(stream, count);
    if (!DocStream::Good(stream))
        return;
    if (stream->IsWriting()) {
        for (auto& [attr, value] : fValues) {
            uint32_t id = attr.Get();
            stream->XferUInt32(id);
            double v = value;
            stream->XferReal(v);
        }
        return;
    }
    // Reading replaces the old values.
    fValues.clear();
    for (uint32_t i = 0; i < count && DocStream::Good(stream); ++i) {
        uint32_t id = 0;
        double value = 0;
        stream->XferUInt32(id);
        stream->XferReal(value);
        // A rejected pair has been consumed in full, so the pairs after it still line up.
        if (DocStream::Good(stream) && id != 0 && std::isfinite(value))
            fValues[ClassID(id)] = value;
    }
}

void TextFormat::ReadWrite(IPMStream* stream) {
    DocStream::XferUID(stream, style);
    overrides.ReadWrite(stream);
}
