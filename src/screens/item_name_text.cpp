#include "screens/item_name_text.h"

#include <cstdint>

#include "core/application.h"

namespace wf {
namespace {

// The text of a name reference; empty for none and for a text the data
// lacks.
std::string TextOf(std::uint32_t nameRef) {
    return theApp != nullptr && nameRef != 0xFFFFFFFFu && nameRef != 0
               ? theApp->GetText(static_cast<std::int32_t>(nameRef))
               : std::string();
}

}  // namespace

std::string ItemNameText(const ItemInstance& item) {
    std::string name = TextOf(item.GetNameRef());
    if (name.empty() && item.IsIdentified()) {
        ItemInstance general;
        general.Assign(item);
        general.flags &= ~ItemIdentifiedFlag;
        name = TextOf(general.GetNameRef());
    }
    if (name.empty()) {
        name = item.resourceName.ToString();
    }
    const std::int32_t units = item.IsStackable() ? item.GetUnitCount() : 1;
    return units > 1 ? name + " (" + std::to_string(units) + ")" : name;
}

}  // namespace wf
