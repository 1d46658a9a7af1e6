#pragma once

// What a pagination left on the pages, held against the products it was asked to place: every
// product appears in one placement only, the products follow the wanted order page by page,
// column by column and from the top down, each product frame lies inside the margins of its
// page, and no frame of one product overlaps a frame of another. Shared by the demo, which
// prints the per-page list it checked, and by the tests of the sample sections.

#include <map>
#include <string>
#include <vector>

class dtpDocument;

struct PaginationCheck {
    // The products in the order they were found, per page number.
    std::map<int, std::vector<std::wstring>> productsByPage;
    // One line per fault; empty when the pagination holds.
    std::vector<std::string> faults;

    bool holds() const { return faults.empty(); }
    // "page N: P-1 P-2" per page, each line ended by a line feed.
    std::string pageList() const;
    // The faults, each on a line of its own.
    std::string faultList() const;

    // Reads the product frames of the document (frames whose place record names an object of
    // type "Product") and checks them against the wanted products in their wanted order.
    static PaginationCheck of(dtpDocument& document, const std::vector<std::wstring>& wanted);
};

// Checks the document's pagination against the products in their order, prints the per-page
// product list it checked and, on standard error, each fault; true when it holds.
bool checkPagination(dtpDocument& document, const std::vector<std::wstring>& products);
