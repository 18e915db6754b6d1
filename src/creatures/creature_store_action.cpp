// The store action: a creature that keeps a store opens it for a customer,
// as a dialogue's reply asks ("StartStore" in the script language). The
// store screen opens on this peer and the peers are told, as the game
// screen does for every store it opens.
#include <string>

#include "core/application.h"
#include "creatures/creature.h"
#include "engine/diagnostics.h"
#include "engine/name_check.h"
#include "engine/resource_manager.h"
#include "engine/resource_types.h"
#include "screens/game_screen.h"
#include "scriptable/scriptable_services.h"

namespace wf {

ActionStatus Creature::ActStartStore() {
    const std::string name = currentAction.firstString.substr(0, MaxResourceNameLength);
    GameScreen* screen = theApp != nullptr ? theApp->gameScreen.get() : nullptr;
    if (screen == nullptr) {
        return ActionStatus::Failed;
    }
    ResourceManager* manager = GetActiveResourceManager();
    if (!IsCheckedResourceName(name) || manager == nullptr ||
        manager->GetIndex().Exists(ResourceName(name), ResourceType::Stor, 1) == 0) {
        ReportWarning(__LINE__, __FILE__, "StartStore", ("no store file has the name " + name).c_str());
        return ActionStatus::Failed;
    }
    // The customer is the action's object (the one who talks to the owner);
    // none named, the store screen serves the first of the party.
    ObjectSpecifier customer;
    if (AreaObject* target = LookUpOwnActionTarget(false); target != nullptr) {
        customer = *target->GetIdentity();
        customer.objectId = target->id;
        ReleaseTarget(target);
    }
    ObjectSpecifier owner = *GetIdentity();
    owner.objectId = id;
    const ResourceName storeName(name);
    // The screen names the store it opened last: cleared first, it tells
    // whether this one opened.
    screen->openStoreName = ResourceName();
    screen->OpenStore(customer, owner, storeName, 1, 1, 1);
    return screen->openStoreName == storeName ? ActionStatus::Done : ActionStatus::Failed;
}

}  // namespace wf
