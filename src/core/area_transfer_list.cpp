#include "core/area_transfer_list.h"

namespace wf {

AreaTransferList::~AreaTransferList() {
    Clear();
}

void AreaTransferList::Clear() {
    transfers_.clear();
}

}  // namespace wf
