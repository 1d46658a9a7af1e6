/*
 * Moves model values through a stream with one function per type for both directions, so the
 * reading and writing layouts cannot differ. The order of the calls in each function is the stored
 * format, and changing it makes existing data unreadable.
 */
#include "host/doc/DocStream.h"

#include "host/core/IPMStream.h"
#include "host/core/WideString.h"
#include "host/db/DatabaseFile.h"

namespace DocStream {

bool IsReading(IPMStream* stream) {
    return stream->IsReading();
}

bool Good(IPMStream* stream) {
    return stream->GetStreamState() == kStreamStateGood;
}

void XferCount(IPMStream* stream, uint32_t& count) {
    stream->XferUInt32(count);
}

void XferUID(IPMStream* stream, UID& uid) {
    // On writing, the value goes out and comes back the same; on reading, it is replaced.
    uint32_t value = uid.Get();
    stream->XferUInt32(value);
    uid = UID(value);
    // A value from a short read is no stored reference, so it is not noted.
    if (stream->IsReading() && Good(stream))
        DatabaseFile::NoteReadReference(value);
}

void XferReal(IPMStream* stream, PMReal& value) {
    stream->XferReal(value);
}

void XferPoint(IPMStream* stream, PMPoint& point) {
    stream->XferReal(point.x);
    stream->XferReal(point.y);
}

void XferRect(IPMStream* stream, PMRect& rect) {
    PMReal l = rect.Left(), t = rect.Top(), r = rect.Right(), b = rect.Bottom();
    stream->XferReal(l);
    stream->XferReal(t);
    stream->XferReal(r);
    stream->XferReal(b);
    rect = PMRect(l, t, r, b);
}

void XferMatrix(IPMStream* stream, PMMatrix& matrix) {
    PMReal v[6] = {matrix.A(), matrix.B(), matrix.C(), matrix.D(), matrix.Tx(), matrix.Ty()};
    for (PMReal& x : v)
        stream->XferReal(x);
    matrix = PMMatrix(v[0], v[1], v[2], v[3], v[4], v[5]);
}

void XferString(IPMStream* stream, PMString& text) {
    WideString wide(text.GetUTF16());
    wide.ReadWrite(stream);
    // Writing leaves the caller's text untouched.
    if (stream->IsReading())
        text = PMString(wide.GetUTF16(), false);
}

void XferUIDs(IPMStream* stream, std::vector<UID>& uids) {
    // Goes through XferUID so that each reference read is noted. A stored count of 5 with bytes
    // for only 2 UIDs gives a list of 2.
    XferList(stream, uids, [](IPMStream* s, UID& uid) { XferUID(s, uid); });
}

void XferReals(IPMStream* stream, std::vector<PMReal>& values) {
    XferList(stream, values, [](IPMStream* s, PMReal& v) { s->XferReal(v); });
}

void XferPoints(IPMStream* stream, std::vector<PMPoint>& points) {
    XferList(stream, points, [](IPMStream* s, PMPoint& p) { XferPoint(s, p); });
}

}  // namespace DocStream
