/*
 * Sets up the shared page format on a caller's builder, builds the document and gives it exactly
 * the named layers, bottom to top. Settings the caller made beforehand, such as the section start,
 * stay in the builder, so they must be made before this call.
 */
#include "tools/karn-sample-doc/PublicationPages.h"

#include "host/cmd/IStringData.h"
#include "host/core/InterfacePtr.h"
#include "host/doc/testsupport/DocumentBuilder.h"
#include "tools/karn-sample-doc/HostCommands.h"

namespace karnsample {

UIDRef buildPublicationPages(docfixture::DocumentBuilder& document, int32_t pages, bool facing,
                             const std::vector<std::string>& layers, std::string& error)
{
    // The lowest name is read with front() further down, which needs at least one entry.
    if (layers.empty()) {
        error = "a document without layers";
        return UIDRef();
    }
    document.PageSize(kA4Width, kA4Height)
        .Pages(pages)
        .Facing(facing)
        .Margins(kPublicationMargin, kPublicationTopMargin, kPublicationMargin, kPublicationBottomMargin)
        .Columns(kPublicationColumns, kPublicationGutter);
    // Starts at 1 because a new document brings a first layer of its own. For "Text", "Images",
    // "Prices" the loop adds the last two, and the existing layer is renamed to "Text" once Build
    // has made it.
    for (size_t above = 1; above < layers.size(); ++above) document.Layer(layers[above]);
    const UIDRef built = document.Build();
    if (built.GetDataBase() == nullptr) {
        error = "document: " + document.GetLastError();
        return UIDRef();
    }
    // The document's own first layer becomes the lowest, so that no layer is left over.
    const UIDList firstLayer(UIDRef(built.GetDataBase(), document.GetLayer("")));
    if (!processCommand(
            kRenameLayerCmdBoss, firstLayer,
            [&layers](ICommand& command) {
                if (InterfacePtr<IStringData> name(&command, IID_ISTRINGDATA); name)
                    name->Set(PMString(layers.front(), false));
            },
            error)) {
        error = "the lowest layer: " + error;
        return UIDRef();
    }
    return built;
}

}  // namespace karnsample
