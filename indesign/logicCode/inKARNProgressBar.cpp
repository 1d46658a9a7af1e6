/*
 * Forwards the generic progress bar's calls to the host's bar, and defines the page factory's
 * function that makes one, so generic code gets a bar without naming the host class.
 */
#include "indesign/logicCode/inKARNProgressBar.h"

#include "generic/dtpKARNStringUtils.h"
#include "generic/dtpPageFactory.h"

#include <string_view>

namespace {

// The host string is built from UTF-8 bytes, so wide text is converted first.
PMString hostText(const std::wstring& text) {
    return PMString(std::string_view(dtpKARNStringUtils::toUTF8(text)), false);
}

}  // namespace

inKARNProgressBar::inKARNProgressBar(const std::wstring& title) : fBar(hostText(title), 0, 100, false, true) {}

void inKARNProgressBar::showProgress(int position) {
    fBar.SetPosition(position);
}

bool inKARNProgressBar::wasCancelled() {
    return fBar.WasCancelled();
}

std::unique_ptr<dtpKARNProgressBar> dtpPageFactory::createProgressBar(const std::wstring& title) {
    return std::make_unique<inKARNProgressBar>(title);
}
