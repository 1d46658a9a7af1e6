/*
 * Measures the product frames of a document and turns each broken rule of a pagination into a line
 * of text. PaginationCheck::of() describes the pages, collects the frames with their page and
 * column, sorts them into reading order and then tests overlaps, placements and the order of the
 * products. The sorting has to come before these tests, since the overlap loop stops at a change
 * of page and the first frame met for a product stands for its beginning. checkPagination() prints
 * the outcome.
 */
#include "tools/karn-demo/PaginationCheck.h"

#include "generic/dtpDocument.h"
#include "generic/dtpDocumentHelper.h"
#include "generic/dtpKARNPlaceDataHolder.h"
#include "generic/dtpKARNStringUtils.h"
#include "generic/dtpPageFactory.h"
#include "generic/dtpPageItem.h"
#include "generic/dtpPageItemFilter.h"
#include "generic/dtpPageItemIterator.h"
#include "generic/dtpSpaceUsageModel.h"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <set>
#include <sstream>
#include <tuple>

namespace {

// Frames may meet their margins and each other within this many points.
constexpr double kTolerance = 0.01;

using Rectangle = dtpSpaceUsageModel::Rectangle;

struct ProductFrame {
    std::wstring product;
    // The pagination's placement the frame belongs to; empty for what a plan cell placed.
    std::wstring placement;
    Rectangle bounds;
    int pageIndex = -1;
    std::size_t column = 0;
};

std::string narrow(const std::wstring& text) {
    return dtpKARNStringUtils::toUTF8(text);
}

std::string describe(const Rectangle& r) {
    std::ostringstream out;
    out << "(" << r.left << ", " << r.top << ", " << r.right << ", " << r.bottom << ")";
    return out.str();
}

// The length two intervals share, 0 when they just touch and negative by the gap when they lie
// apart: 0 to 10 and 8 to 20 give 2, while 0 to 10 and 12 to 20 give -2.
double overlap(double a0, double a1, double b0, double b1) {
    return std::min(a1, b1) - std::max(a0, b0);
}

// The page whose area the frame covers most; -1 when it covers none.
int pageOf(const Rectangle& frame, const std::vector<dtpSpaceUsageModel::PageInfo>& pages) {
    int best = -1;
    double bestArea = 0;
    for (std::size_t index = 0; index < pages.size(); ++index) {
        const Rectangle& page = pages[index].page;
        const double width = overlap(frame.left, frame.right, page.left, page.right);
        const double height = overlap(frame.top, frame.bottom, page.top, page.bottom);
        // Has to be tested before the area is formed, because two negative extents would multiply
        // to a positive area.
        if (width <= 0 || height <= 0) continue;
        // Strictly greater, so a frame that covers two pages equally goes to the one with the
        // lower index.
        if (best < 0 || width * height > bestArea) {
            best = static_cast<int>(index);
            bestArea = width * height;
        }
    }
    return best;
}

// The first column whose right edge lies beyond the frame's left edge. With columns ending at 200
// and 400 a frame starting at 210 is in column 1, and so is one at 199.995, within the tolerance
// of the edge. A frame beyond the last column counts as in the last one, and a page without
// columns gives 0.
std::size_t columnOf(const Rectangle& frame, const dtpSpaceUsageModel::PageInfo& page) {
    for (std::size_t index = 0; index < page.columns.size(); ++index) {
        if (frame.left < page.columns[index].right - kTolerance) return index;
    }
    return page.columns.empty() ? 0 : page.columns.size() - 1;
}

bool inside(const Rectangle& frame, const Rectangle& area) {
    return frame.left >= area.left - kTolerance && frame.top >= area.top - kTolerance &&
           frame.right <= area.right + kTolerance && frame.bottom <= area.bottom + kTolerance;
}

// Both extents have to exceed the tolerance, so frames that share an edge, or a strip of up to
// 0.01 points, do not overlap.
bool overlaps(const Rectangle& a, const Rectangle& b) {
    return overlap(a.left, a.right, b.left, b.right) > kTolerance &&
           overlap(a.top, a.bottom, b.top, b.bottom) > kTolerance;
}

// Page, column, top: where a frame stands in the reading order of the pages.
auto readingKey(const ProductFrame& frame) {
    // Tuples compare field by field, so the left edge decides only between frames with the same
    // page, column and top.
    return std::make_tuple(frame.pageIndex, frame.column, frame.bounds.top, frame.bounds.left);
}

}  // namespace

PaginationCheck PaginationCheck::of(dtpDocument& document, const std::vector<std::wstring>& wanted) {
    PaginationCheck check;
    dtpDocumentHelper* helper = document.getDocumentHelper();
    if (helper == nullptr) {
        check.faults.push_back("the document has no helper");
        return check;
    }
    // A negative page count is raised to 0 first; cast to an unsigned size as it is, it would ask
    // for a huge vector.
    std::vector<dtpSpaceUsageModel::PageInfo> pages(static_cast<std::size_t>(std::max(helper->getNumPages(), 0)));
    for (std::size_t index = 0; index < pages.size(); ++index) {
        if (!helper->getPageInfo(pages[index], static_cast<int>(index))) {
            check.faults.push_back("page index " + std::to_string(index) + " cannot be described");
        }
        // The access alone creates the page's empty list, so pageList() shows a page without
        // products too.
        check.productsByPage[pages[index].pageNumber];
    }

    std::vector<ProductFrame> frames;
    const dtpPageItemFilter filter =
        dtpPageItemFilter::withFlags(true, true, true, false, false, false, true, false, false, false);
    const std::unique_ptr<dtpPageItemIterator> items = dtpPageFactory::createPageItemIterator(filter, &document);
    while (items && items->hasNext()) {
        const std::unique_ptr<dtpPageItem> item = items->get();
        if (!item || !item->getPageItemHelper()) continue;
        const dtpKARNPlaceDataHolder record = item->getPlaceDataHolder();
        if (record.object.objectTypeID != L"Product") continue;
        ProductFrame frame;
        frame.product = record.object.objectID;
        // The text of the whole record identifies the placement: frames with equal text belong to
        // one placement, and a product whose frames carry two different texts was placed twice.
        if (!record.mountObject.empty()) frame.placement = record.toString();
        if (!item->getLocation(frame.bounds.left, frame.bounds.top, frame.bounds.right, frame.bounds.bottom, false,
                               false)) {
            check.faults.push_back(narrow(frame.product) + ": a frame that cannot say where it is");
            continue;
        }
        frame.pageIndex = pageOf(frame.bounds, pages);
        // The frame is dropped after its fault is noted. A wanted product that has no other
        // paginated frame is therefore reported as not placed as well.
        if (frame.pageIndex < 0) {
            check.faults.push_back(narrow(frame.product) + ": a frame off every page at " + describe(frame.bounds));
            continue;
        }
        const dtpSpaceUsageModel::PageInfo& page = pages[static_cast<std::size_t>(frame.pageIndex)];
        frame.column = columnOf(frame.bounds, page);
        if (!frame.placement.empty() && !inside(frame.bounds, page.margin)) {
            check.faults.push_back(narrow(frame.product) + ": a frame at " + describe(frame.bounds) +
                                   " outside the margins " + describe(page.margin) + " of page " +
                                   std::to_string(page.pageNumber));
        }
        frames.push_back(std::move(frame));
    }
    std::sort(frames.begin(), frames.end(),
              [](const ProductFrame& a, const ProductFrame& b) { return readingKey(a) < readingKey(b); });

    // A paginated frame never shares room with another product's frame; compared per page.
    for (std::size_t first = 0; first < frames.size(); ++first) {
        const ProductFrame& a = frames[first];
        // The frames are sorted by page first, so the inner loop can stop at the first frame of
        // another page.
        for (std::size_t second = first + 1; second < frames.size() && frames[second].pageIndex == a.pageIndex;
             ++second) {
            const ProductFrame& b = frames[second];
            // What plan cells placed is theirs to lay out; a pagination keeps clear of it.
            if (a.product == b.product || (a.placement.empty() && b.placement.empty()) || !overlaps(a.bounds, b.bounds))
                continue;
            check.faults.push_back(narrow(a.product) + " at " + describe(a.bounds) + " overlaps " + narrow(b.product) +
                                   " at " + describe(b.bounds));
        }
    }

    // The paginated products in reading order, each with its placements.
    std::vector<std::wstring> order;
    std::map<std::wstring, std::set<std::wstring>> placements;
    for (const ProductFrame& frame : frames) {
        if (frame.placement.empty()) continue;
        // insert() reports a placement not seen before, and a size of 1 says it is the product's
        // first, so each product enters order once, where it first appears.
        if (placements[frame.product].insert(frame.placement).second && placements[frame.product].size() == 1) {
            order.push_back(frame.product);
        }
        std::vector<std::wstring>& onPage = check.productsByPage[pages[static_cast<std::size_t>(frame.pageIndex)].pageNumber];
        if (std::find(onPage.begin(), onPage.end(), frame.product) == onPage.end()) onPage.push_back(frame.product);
    }
    const std::set<std::wstring> wantedSet(wanted.begin(), wanted.end());
    for (const std::wstring& product : wanted) {
        const auto found = placements.find(product);
        if (found == placements.end()) {
            check.faults.push_back(narrow(product) + " was not placed");
        } else if (found->second.size() > 1) {
            check.faults.push_back(narrow(product) + " was placed " + std::to_string(found->second.size()) + " times");
        }
    }
    for (const std::wstring& product : order) {
        if (wantedSet.count(product) == 0) check.faults.push_back(narrow(product) + " was placed but not asked for");
    }
    // Each product starts after the one before it: on a later page, or on the same page in a
    // later column, or lower in the same column, or below all of it (after a balanced block).
    std::map<std::wstring, const ProductFrame*> firstFrame;
    std::map<std::pair<std::wstring, int>, double> bottomOnPage;
    for (const ProductFrame& frame : frames) {
        if (frame.placement.empty()) continue;
        // emplace() keeps an entry that is already there, so with the sorted frames the first one
        // in reading order stays. The stored pointers hold because frames is not changed any more.
        firstFrame.emplace(frame.product, &frame);
        double& bottom = bottomOnPage[{frame.product, frame.pageIndex}];
        bottom = std::max(bottom, frame.bounds.bottom);
    }
    const ProductFrame* previous = nullptr;
    std::wstring previousProduct;
    for (const std::wstring& product : wanted) {
        const auto found = firstFrame.find(product);
        // A missing product was reported above. Skipping it leaves previous as it was, so its two
        // neighbours in the wanted order are compared with each other.
        if (found == firstFrame.end()) continue;
        const ProductFrame* frame = found->second;
        if (previous != nullptr) {
            bool before = frame->pageIndex < previous->pageIndex;
            if (frame->pageIndex == previous->pageIndex) {
                const double previousBottom = bottomOnPage[{previousProduct, frame->pageIndex}];
                // A product in an earlier column is in order only below everything the previous
                // product has on this page: with that bottom at 300, a top of 310 passes and a top
                // of 250 is a fault.
                if (frame->column < previous->column) {
                    before = frame->bounds.top < previousBottom - kTolerance;
                } else if (frame->column == previous->column) {
                    before = frame->bounds.top < previous->bounds.top - kTolerance;
                }
            }
            if (before) check.faults.push_back(narrow(product) + " starts before " + narrow(previousProduct));
        }
        previous = frame;
        previousProduct = product;
    }
    return check;
}

std::string PaginationCheck::pageList() const {
    std::string out;
    for (const auto& [page, products] : productsByPage) {
        out += "page " + std::to_string(page) + ":";
        for (const std::wstring& product : products) out += " " + narrow(product);
        out += "\n";
    }
    return out;
}

std::string PaginationCheck::faultList() const {
    std::string out;
    for (const std::string& fault : faults) out += fault + "\n";
    return out;
}

bool checkPagination(dtpDocument& document, const std::vector<std::wstring>& products) {
    const PaginationCheck check = PaginationCheck::of(document, products);
    std::printf("checked: every product once, in order, inside its page, clear of the others\n");
    const std::string pages = check.pageList();
    std::size_t start = 0;
    while (start < pages.size()) {
        const std::size_t end = pages.find('\n', start);
        std::printf("  checked %s\n", pages.substr(start, end - start).c_str());
        // Without a further line feed end is npos, and npos + 1 would wrap round to 0 and start
        // the loop again; the size of the text ends it instead.
        start = end == std::string::npos ? pages.size() : end + 1;
    }
    for (const std::string& fault : check.faults) std::fprintf(stderr, "karn-demo: %s\n", fault.c_str());
    return check.holds();
}
