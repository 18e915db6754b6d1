// Whether the party may rest, the creatures' rest-check scripts, and the
// routing of a rest request to the peer that carries it out.
#include <cstdint>
#include <memory>
#include <string>

#include "area/area.h"
#include "core/application.h"
#include "core/object_access.h"
#include "core/permission_flags.h"
#include "core/world.h"
#include "creatures/creature.h"
#include "messages/action_path_messages.h"
#include "messages/creature_order_messages.h"
#include "messages/message_queue.h"
#include "party/world_party_support.h"
#include "screens/game_screen.h"
#include "scriptable/scriptable_services.h"
#include "scripts/script.h"
#include "session/session_context.h"
#include "session/session_message_handler.h"
#include "session/session_objects.h"
#include "session/session_settings.h"

namespace wf {

using party_support::AccessedCreature;
using party_support::InMultiplayerGame;
using party_support::IsHostSide;

namespace {

constexpr std::int32_t CannotRestText = 10309;
constexpr std::int32_t RestAcceptedText = 15358;
constexpr std::int32_t PartyApartText = 16457;
constexpr std::int32_t NotPermittedText = 17198;
constexpr std::int32_t NotHereText = 16499;
constexpr std::int32_t GatherApartText = 20690;

// The area rest flags: resting is allowed where any is set.
constexpr std::uint16_t AreaRestFlags = 0x1 | 0x20 | 0x80;

// What the walk over the party found.
struct PartyWhereabouts {
    bool nobody = true;
    bool apart = false;
    bool areasAllow = true;
};

// One creature of the walk, held for writing (as the checks do). The
// reference area and point are those of the first creature standing in an
// area; withDistance also measures its distance from them.
void VisitForRest(World& world, std::int32_t id, bool withDistance, bool inAreaRequired,
                  std::string& referenceArea, platform::Point& referencePoint, PartyWhereabouts& found) {
    ObjectWriteAccess access(&world.objectTable, id);
    Creature* creature = AccessedCreature(access);
    // An id that yields no creature counts as apart, so it blocks a rest instead of being passed
    // over.
    if (creature == nullptr) {
        found.apart = true;
        return;
    }
    // The dead are passed over: they neither hold the party back by lying elsewhere nor count as
    // somebody who can rest.
    if (!creature->IsAlive()) {
        return;
    }
    if (creature->area == nullptr) {
        if (inAreaRequired) {
            found.apart = true;
        }
        return;
    }
    found.nobody = false;
    // One creature in an area without these flags is enough to clear areasAllow. The test comes
    // before the reference is set, so the first creature's area is judged too.
    if ((creature->area->header.areaTypeFlags & AreaRestFlags) == 0) {
        found.areasAllow = false;
    }
    const std::string areaName = creature->area->name.ToString();
    if (referenceArea.empty()) {
        referenceArea = areaName;
        referencePoint = creature->position;
        return;
    }
    if (areaName != referenceArea) {
        found.apart = true;
        return;
    }
    if (withDistance) {
        const std::int64_t dx = std::int64_t{creature->position.x} - referencePoint.x;
        const std::int64_t dy = std::int64_t{creature->position.y} - referencePoint.y;
        // Vertical distance weighs 4/3 of horizontal, squared as 16/9: with dx 30 and dy 30 the
        // sum is 900 + 14400 / 9 = 2500, a distance of 50. The limit is compared with the square,
        // and a sum equal to it still counts as together.
        if (dx * dx + (dy * dy * 16) / 9 > World::RestGatheringLimit) {
            found.apart = true;
        }
    }
}

// The members (with the distance when asked), then the companions.
PartyWhereabouts FindPartyWhereabouts(World& world, bool withDistance, bool companionsInArea) {
    PartyWhereabouts found;
    std::string referenceArea;
    platform::Point referencePoint{0, 0};
    // The walk ends at the first creature found apart, so nobody and areasAllow then cover only
    // those visited so far. Callers must look at apart before they rely on areasAllow.
    for (std::int16_t index = 0; index < world.GetPartySize() && !found.apart; ++index) {
        VisitForRest(world, world.GetPartyMemberId(index), withDistance, false, referenceArea, referencePoint,
                     found);
    }
    const std::vector<std::int32_t> companions = world.companions;
    for (std::size_t index = 0; index < companions.size() && !found.apart; ++index) {
        // Companions must share the reference area, but their distance is never measured.
        // companionsInArea decides whether one standing in no area counts as apart.
        VisitForRest(world, companions[index], false, companionsInArea, referenceArea, referencePoint, found);
    }
    return found;
}

bool LocalPlayerMayRest(World& world) {
    if (!InMultiplayerGame()) {
        return true;  // no session: no permission to lack
    }
    const std::int32_t slot = session::SlotOf(session::LocalHandle());
    return slot >= 0 && world.sessionSettings.GetPermission(slot, PermissionKind::ManageSession) == 1;
}

}  // namespace

// The refusals are tried in a fixed order and the first that applies sets the text: nobody to
// rest, saving refused, party apart, no permission, area not allowing it. textId is written on
// success as well. force lifts only the last of these refusals.
int World::CanRest(std::int32_t& textId, std::uint8_t force) {
    textId = CannotRestText;
    const PartyWhereabouts found = FindPartyWhereabouts(*this, true, false);
    if (found.nobody) {
        return 0;
    }
    // CanSave leaves its own reason in saveText, and two of those reasons have a counterpart for
    // resting: 16501 becomes 16500 and 54401 becomes 54404. Other reasons give the general
    // refusal.
    std::int32_t saveText = -1;
    if (CanSave(saveText, 1, 0) == 0) {
        switch (saveText) {
            case 16501:
                textId = 16500;
                break;
            case 54401:
                textId = 54404;
                break;
            default:
                textId = CannotRestText;
                break;
        }
        return 0;
    }
    if (found.apart) {
        textId = PartyApartText;
        return 0;
    }
    if (!LocalPlayerMayRest(*this)) {
        textId = NotPermittedText;
        return 0;
    }
    if (found.areasAllow || force != 0) {
        textId = RestAcceptedText;
        return 1;
    }
    textId = NotHereText;
    return 0;
}

// Unlike CanRest this measures no distances and asks for neither area flags nor permission, but a
// companion in no area counts as apart. A refused save outranks a scattered party, and textId is
// left untouched when 1 is returned.
int World::CheckPartyTogether(std::int32_t& textId) {
    const PartyWhereabouts found = FindPartyWhereabouts(*this, false, true);
    std::int32_t saveText = -1;
    if (CanSave(saveText, 1, 1) == 0) {
        textId = saveText == 16501 ? 20049 : saveText == 16502 ? 261 : 10847;
        return 0;
    }
    if (found.apart) {
        textId = GatherApartText;
        return 0;
    }
    return 1;
}

// The first creature whose extra script answers with actions refuses the rest: those actions are
// queued for it, later creatures are not asked, and 1 is returned.
int World::RunRestCheckScripts() {
    for (const std::int32_t id : characterSlots) {
        ObjectReadAccess access(&objectTable, id);
        Creature* creature = AccessedCreature(access);
        if (creature == nullptr || creature->extraScript == nullptr) {
            continue;
        }
        const TriggerList noTriggers;
        std::unique_ptr<ScriptResponse> response = creature->extraScript->Evaluate(noTriggers, creature);
        if (response == nullptr || response->GetActionCount() == 0) {
            continue;  // a response without actions refuses nothing
        }
        auto message = std::make_unique<QueueActionsMessage>(*response, 0, 1, id, id);
        // Access to the creature ends before the message goes out, so handling it does not meet
        // the object still held here. creature must not be used after this.
        access.Release();
        SendGameMessage(std::move(message));
        return 1;
    }
    return 0;
}

void World::BeginRest(std::uint8_t scene, std::int32_t hitPoints, std::uint8_t paid, std::uint8_t showMovie,
                      std::int32_t price) {
    RestValues values;
    values.scene = scene;
    values.hitPoints = hitPoints;
    values.paid = paid != 0;
    values.showMovie = showMovie != 0;
    values.price = price;
    if (RunRestCheckScripts() != 0) {
        // After a refusal RestPass is not run, so no period passes and no price is taken here;
        // only a paid rest sends its members a message.
        if (values.paid) {
            for (std::int16_t index = 0; index < GetPartySize(); ++index) {
                const std::int32_t id = GetPartyMemberId(index);
                SendGameMessage(std::make_unique<RestMemberMessage>(0, id, id));
            }
        }
        party_support::SwitchActiveScreenTo(theApp != nullptr ? theApp->gameScreen.get() : nullptr);
        return;
    }
    if (!InMultiplayerGame() || theApp == nullptr) {
        static_cast<void>(RestPass(values));
        return;
    }
    SessionMessageHandler& handler = theApp->sessionMessageHandler;
    if (!IsHostSide()) {
        // On a client the rest runs here only while applyingRest is set. Otherwise only a request
        // goes out and RestPass is not called.
        if (handler.applyingRest != 0) {
            static_cast<void>(RestPass(values));
        } else {
            static_cast<void>(handler.RequestPartyRest(session::LocalHandle(), values));
        }
        return;
    }
    GameScreen* screen = theApp->gameScreen.get();
    if (screen == nullptr) {
        return;
    }
    // The host's own rest is decided as a client's request is.
    if (session::RestHeldBack()) {
        screen->RefuseRestRequest(values);
    } else {
        screen->AcceptRestRequest(values);
    }
}

}  // namespace wf
