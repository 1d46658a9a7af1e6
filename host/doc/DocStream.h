#pragma once

#include "host/core/PMString.h"
#include "host/db/UID.h"
#include "host/doc/PMMatrix.h"

#include <cstdint>
#include <vector>

class IPMStream;

// Transfers of the document model's values through a persistence stream. Reading a damaged
// or short stream never allocates more than the bytes present can fill: lists stop at the
// end of the stream.
namespace DocStream {
void XferUID(IPMStream* stream, UID& uid);
void XferReal(IPMStream* stream, PMReal& value);
void XferPoint(IPMStream* stream, PMPoint& point);
void XferRect(IPMStream* stream, PMRect& rect);
void XferMatrix(IPMStream* stream, PMMatrix& matrix);
void XferString(IPMStream* stream, PMString& text);
void XferUIDs(IPMStream* stream, std::vector<UID>& uids);
void XferReals(IPMStream* stream, std::vector<PMReal>& values);
void XferPoints(IPMStream* stream, std::vector<PMPoint>& points);

// The count of a list: written as given; read back as the stored count. Callers read
// elements while Good says the stream still holds data.
void XferCount(IPMStream* stream, uint32_t& count);
bool Good(IPMStream* stream);
bool IsReading(IPMStream* stream);

template <class T, class Xfer>
void XferList(IPMStream* stream, std::vector<T>& items, Xfer xfer) {
    uint32_t count = static_cast<uint32_t>(items.size());
    XferCount(stream, count);
    if (!Good(stream))
        return;
    if (!IsReading(stream)) {
        for (T& item : items)
            xfer(stream, item);
        return;
    }
    items.clear();
    for (uint32_t i = 0; i < count && Good(stream); ++i) {
        T item{};
        xfer(stream, item);
        if (!Good(stream))
            break;
        items.push_back(std::move(item));
    }
}

}  // namespace DocStream
