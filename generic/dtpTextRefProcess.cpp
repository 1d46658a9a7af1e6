#include "generic/dtpTextRef.h"

// The apply walk rewrites the tag's range from the resolved value.
void dtpTextRef::process(TextIterator&, dtpPageItemText*, bool) {}
