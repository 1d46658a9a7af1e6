/*
 * Makes a one-column text frame and then binds it, handing the frame back only when both steps
 * succeeded.
 */
#include "tools/karn-sample-doc/BoundTextFrame.h"

#include "host/doc/testsupport/TextBuilder.h"
#include "tools/karn-sample-doc/LogicData.h"

namespace karnsample {

UIDRef boundTextFrame(docfixture::TextBuilder& text, int32_t pageIndex, const PMRect& box, const std::string& content,
                      const std::string& layer, const dtpKARNPageItemDataHolder& binding, std::string& error)
{
    const UIDRef frame = text.TextFrame(pageIndex, box, content, 1, PMRect(), layer);
    if (frame.GetDataBase() == nullptr) {
        error = text.GetLastError();
        return UIDRef();
    }
    // A refused binding yields the null reference even though the frame is already on the page.
    return setPageItemData(UIDList(frame), binding, error) ? frame : UIDRef();
}

}  // namespace karnsample
