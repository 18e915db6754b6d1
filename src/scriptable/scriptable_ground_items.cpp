// Items that a scriptable object drops at its feet.
#include "engine/diagnostics.h"
#include "scriptable/scriptable_object.h"

namespace wf {

// PROVISIONAL: the ground pile at the object's cell comes with the item
// actions; until then the dropped item is reported and deleted.
void ScriptableObject::DropItemOnGround(std::unique_ptr<ItemInstance> item) {
    if (item != nullptr) {
        const std::string name = item->resourceName.ToString();
        WriteDebugLogLine("object %d: item %s dropped on the ground is lost: no ground piles yet", id,
                          name.c_str());
        ReportWarning(__LINE__, __FILE__, "ScriptableObject::DropItemOnGround",
                      "ground piles are not available yet");
    }
}

}  // namespace wf
