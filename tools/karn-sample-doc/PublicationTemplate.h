#pragma once

// The publication template of the 2024 catalogue (TPL-PUB, PUB-2024's
// "varel.publicationMasterDocument"): the document every pagination and every plan mount of
// the publication starts from. A4, facing, three columns inside the margins, with the layers
// the versions map ("Text", "Images", "Prices") and no version on any of them yet. Its first
// spread holds a left and a right page (page numbers 2 and 3), the pages a run takes for a
// page of either side; both carry furniture (running head and page number, frame type 1) of
// their own and show the furniture of their side's page of the master "A-Master". The second
// spread (pages 4 and 5) is the continuation-notes spread that mount settings name
// (ContinuationNotes.h). It defines the paragraph styles the catalogue's values and its tables'
// cells name, and the product templates' own. The document record says publication template
// (data level 6) of PUB-2024.

#include "tools/karn-sample-doc/LayoutBuild.h"

#include <cstdint>
#include <string>

namespace karnsample {

inline constexpr const char* kPublicationTemplateFile = "catalogue-pub";

// The plain paragraph styles of the catalogue's values ("paraStyleName") and of its tables'
// cells ("textStyle"); the style its names name ("nameParaStyleName", "ProductName") is the
// product templates' (SampleParagraphStyles.h).
inline constexpr const char* kCatalogueParagraphStyles[] = {"Body", "TableHead", "TableNote"};

LayoutBuildFunction buildPublicationTemplate;

// The template without its continuation-notes spread: the first spread with its furniture, the
// master and the document record; what a pagination's document grows from.
LayoutBuildFunction buildPublicationTemplatePages;

// The furniture of a document page of the template: a running head in the inner half of the
// head line and the page number beside the master's page label at the outer edge of the foot
// line (frame type 1, on "Text"); false with the reason in `error`.
bool addPageFurniture(docfixture::TextBuilder& text, int32_t pageIndex, bool left, int32_t pageNumber,
                      std::string& error);

}  // namespace karnsample
