#pragma once
// The name of an item as the screens show it to the party.
#include <string>

#include "items/item_instance.h"

namespace wf {

// The item's name as the party knows it: the text of its name reference
// (the identified name once it is identified, else its general name); for
// an identified item whose data lacks the identified name, its general
// name; the resource name only when neither text can be had. A stack adds
// its units.
[[nodiscard]] std::string ItemNameText(const ItemInstance& item);

}  // namespace wf
