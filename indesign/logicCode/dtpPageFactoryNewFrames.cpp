#include "generic/dtpPageFactory.h"

#include "generic/dtpPageItemTextNew.h"
#include "indesign/logicCode/inKARNPageItemTextNewHelper.h"

std::unique_ptr<dtpPageItemTextNew> dtpPageFactory::createTextPageItem() {
    return std::make_unique<dtpPageItemTextNew>(std::make_unique<inKARNPageItemTextNewHelper>());
}
