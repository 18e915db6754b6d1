// The rest itself: the section whose scene it shows, the periods that pass
// (healing by the party's healers, an encounter, the price), the heals,
// actions and triggers every rested creature gets, and the screen or movie
// that follows.
//
// Amounts are worked out in 64 bits and kept within what their messages
// carry; hit points and a price below 0 count as 0 (a negative price would
// pay the party for its rest).
#include <algorithm>
#include <cstdint>
#include <limits>
#include <memory>
#include <vector>

#include "area/area.h"
#include "core/application.h"
#include "core/object_access.h"
#include "core/world.h"
#include "creatures/creature.h"
#include "effects/effect.h"
#include "effects/effect_factory.h"
#include "engine/random.h"
#include "messages/action_effect_messages.h"
#include "messages/message_queue.h"
#include "messages/script_trigger_variable_messages.h"
#include "party/world_party_support.h"
#include "screens/game_screen.h"
#include "screens/movie_player.h"
#include "screens/numbered_screens.h"
#include "screens/section_screen.h"
#include "scriptable/scriptable_services.h"
#include "scripts/script_action.h"
#include "scripts/script_trigger.h"
#include "session/session_message_handler.h"

namespace wf {

using party_support::AccessedCreature;
using party_support::InMultiplayerGame;
using party_support::IsControlledHere;
using party_support::IsHostSide;
using party_support::SwitchActiveScreenTo;

namespace {

constexpr std::uint16_t HealOpcode = 17;
// The heal each creature gets on the host of a session once the rest has
// covered the whole deficit: more than any creature lacks.
constexpr std::int64_t FullHealAmount = 1000;
constexpr std::int32_t RestedText = 54346;
constexpr std::int32_t RestedUntilHealedText = 54347;
// The text a section's rest scene opens with.
constexpr std::string_view RestSceneText = "REST";

// The rest movies of each time of day: the inn's, those of the area flags
// 0x20, 0x10, 0x08 and 0x01, and the default.
struct RestMovieSet {
    const char* inn;
    const char* byFlag[4];
    const char* fallback;
};
// The order is the priority and pairs each flag with byFlag at the same index. Flags 0x09 match
// 0x08 at index 2 before 0x01, so by day they give RESTDAY3.
constexpr std::uint16_t RestMovieFlags[4] = {0x20, 0x10, 0x08, 0x01};
constexpr RestMovieSet DayMovies = {"RESTINND", {"RESTDAY1", "RESTDAY2", "RESTDAY3", "RESTDAY4"}, "RESTDAY"};
constexpr RestMovieSet NightMovies = {
    "RESTINNN", {"RESTNIT1", "RESTNIT2", "RESTNIT3", "RESTNIT4"}, "RESTNITE"};

std::int32_t ClampToInt32(std::int64_t value) {
    return static_cast<std::int32_t>(
        std::clamp<std::int64_t>(value, 0, std::numeric_limits<std::int32_t>::max()));
}

std::int32_t ReadVariable(VariableTable& table, const char* name) {
    const VariableEntry* entry = table.Find(name);
    return entry != nullptr ? entry->value : 0;
}

// The members in party order, then the companions.
std::vector<std::int32_t> RestedCreatures(const World& world) {
    std::vector<std::int32_t> ids;
    for (std::int16_t index = 0; index < world.GetPartySize(); ++index) {
        ids.push_back(world.GetPartyMemberId(index));
    }
    ids.insert(ids.end(), world.companions.begin(), world.companions.end());
    return ids;
}

// Whether the party can still pay for one more period (the purse above the
// price of all periods so far and the next).
bool CanPayFor(std::uint32_t money, const RestValues& values, std::uint32_t periodsWithNext) {
    // The purse must exceed the total, not merely reach it: at a price of 10, a third period needs
    // more than 30, so 31 pays and 30 does not. The counting loops ask this only about periods
    // after the first.
    return !values.paid || std::uint64_t{money} > static_cast<std::uint64_t>(values.price) * periodsWithNext;
}

SectionScreen* GetSectionScreen() {
    return theApp != nullptr ? theApp->sectionScreen.get() : nullptr;
}

InnScreen* GetInnScreen() {
    return theApp != nullptr ? dynamic_cast<InnScreen*>(theApp->GetScreenSlot(InnScreen::ObjectSlot))
                             : nullptr;
}

// The screen a rest ends on: the inn screen after a paid rest when it
// shows an inn, else the game screen.
void SwitchToRestEndScreen(bool paid) {
    if (theApp == nullptr) {
        return;
    }
    InnScreen* inn = GetInnScreen();
    if (paid && inn != nullptr && inn->HoldsInn()) {
        SwitchActiveScreenTo(inn);
    } else {
        SwitchActiveScreenTo(theApp->gameScreen.get());
    }
}

void SendTrigger(const ScriptTrigger& trigger, std::int32_t targetId) {
    if (targetId != NoObjectId) {
        SendGameMessage(std::make_unique<SendTriggerMessage>(trigger, targetId, targetId));
    }
}

}  // namespace

// A client only shows how the rest ends, using the section carried in scene. Otherwise the section
// is chosen first, since the order sent to the clients carries it, and the periods are then
// counted and applied before FinishRest picks the screen.
int World::RestPass(const RestValues& requested) {
    const RestValues values = BoundedRestValues(requested);
    if (InMultiplayerGame() && !IsHostSide()) {
        const std::int32_t section = values.scene == RestValues::NoScene ? -1 : values.scene;
        return FinishRest(values, section);
    }
    const std::int32_t section = ChooseRestSection();
    if (IsHostSide() && theApp != nullptr) {
        RestValues order = values;
        // The order has one byte for the scene, so a section that is negative or does not fit
        // below NoScene travels as NoScene, which the client's branch above turns back into -1.
        order.scene = section < 0 || section >= RestValues::NoScene ? RestValues::NoScene
                                                                    : static_cast<std::uint8_t>(section);
        static_cast<void>(theApp->sessionMessageHandler.SendPartyRest(order));
    }
    const RestPeriods rest = IsHostSide() ? CountRestPeriodsAsHost(values) : CountRestPeriodsAlone(values);
    ApplyRestPeriods(values, rest);
    return FinishRest(values, section);
}

// Starts from the section already stored, which FinishRest takes as no new scene. A next section
// below the current one always replaces it; one equal to the current one does so by chance, and
// only while sectionSceneShown is clear; a later one never does.
std::int32_t World::ChooseRestSection() {
    std::int32_t section = ReadVariable(globalVariables, RestVariableName);
    const SectionScreen* sections = GetSectionScreen();
    const std::int32_t next = sections != nullptr ? sections->GetNextRestSection() : -1;
    if (next >= 0) {
        const std::int32_t current = ReadVariable(globalVariables, SectionVariableName);
        if (next < current) {
            section = next;
        } else if (next == current && sectionSceneShown == 0) {
            const std::uint32_t roll = static_cast<std::uint32_t>(RollDie(32768, 0));
            // True for rolls up to 10922, as 3 * 10922 is 32766 and 3 * 10923 is 32769: about one
            // chance in three with a die of 32768 sides.
            if (((3 * roll) >> 15) == 0) {
                section = next;
            }
        }
    }
    // Cleared at every choice, so a scene shown by one rest holds back the roll of the next rest
    // only.
    sectionSceneShown = 0;
    return section;
}

World::RestPeriods World::CountRestPeriodsAlone(const RestValues& values) {
    RestPeriods rest;
    const bool encounterPossible = restActionFlag == 0 && !values.paid;
    while (true) {
        // The rest's own healing is given in one sum afterwards, so each pass is told what that
        // sum will have reached by then: at 8 points a period the third pass gets 24, and a
        // creature lacking 20 needs no healer.
        const std::int64_t amount = std::int64_t{values.hitPoints} * (rest.periods + 1);
        const bool healersHealed = RestHealingPass(ClampToInt32(amount), rest.periods == 0 ? 1 : 0) != 0;
        rest.healed = rest.healed || healersHealed;
        // An encounter is rolled in the first period only, after its healers have worked. It
        // leaves periods at 0, so ApplyRestPeriods passes the time up to the encounter and gives
        // no heal.
        if (encounterPossible && rest.periods == 0) {
            Area* area = GetCurrentArea();
            if (area != nullptr && area->RollRestEncounter(rest.encounterTicks) != 0) {
                rest.interrupted = true;
                break;
            }
        }
        ++rest.periods;
        // A period heals when the rest itself heals or a healer did; one
        // that heals nothing ends a rest until healed.
        const bool periodHealed = values.hitPoints > 0 || healersHealed;
        // stillWounded comes from the healing pass just made. Without the option the rest is one
        // period long; with it, the rest goes on until nobody is wounded, a period heals nothing,
        // the limit is reached or the purse runs short.
        if (restUntilHealedOption == 0 || stillWounded == 0 || !periodHealed ||
            rest.periods >= MaxRestPeriods || !CanPayFor(partyMoney, values, rest.periods + 1)) {
            break;
        }
    }
    rest.healAmount = std::int64_t{values.hitPoints} * rest.periods;
    return rest;
}

World::RestPeriods World::CountRestPeriodsAsHost(const RestValues& values) {
    RestPeriods rest;
    const std::int64_t count = GetPartySize();
    std::int64_t largestDeficit = values.hitPoints;
    std::int64_t totalDeficit = values.hitPoints;
    std::int64_t perPeriod = values.hitPoints;
    if (restUntilHealedOption != 0) {
        largestDeficit = 0;
        totalDeficit = 0;
        for (const std::int32_t id : RestedCreatures(*this)) {
            const ObjectReadAccess access(&objectTable, id);
            const Creature* creature = AccessedCreature(access);
            if (creature == nullptr) {
                continue;
            }
            const std::int64_t deficit =
                std::max<std::int64_t>(std::int64_t{creature->record.maxHitPoints} - creature->hitPoints, 0);
            largestDeficit = std::max(largestDeficit, deficit);
            totalDeficit += deficit;
        }
        // This needs a loop of its own: each member's healing power is asked for with the largest
        // deficit of all, which is known only after the loop above.
        for (std::int16_t index = 0; index < GetPartySize(); ++index) {
            const ObjectReadAccess access(&objectTable, GetPartyMemberId(index));
            if (const Creature* member = AccessedCreature(access); member != nullptr) {
                perPeriod += std::max(member->GetRestHealingPower(ClampToInt32(largestDeficit)), 0);
            }
        }
    }
    if (restActionFlag == 0 && !values.paid) {
        Area* area = GetCurrentArea();
        if (area != nullptr && area->RollRestEncounter(rest.encounterTicks) != 0) {
            rest.interrupted = true;
            return rest;
        }
    }
    std::int64_t healed = 0;
    while (true) {
        const std::int64_t periodHeal = rest.periods == 0 ? count * values.hitPoints : perPeriod;
        healed += periodHeal;
        ++rest.periods;
        if (restUntilHealedOption == 0 || healed >= totalDeficit || periodHeal <= 0 ||
            rest.periods >= MaxRestPeriods || !CanPayFor(partyMoney, values, rest.periods + 1)) {
            break;
        }
    }
    if (restUntilHealedOption != 0) {
        // When the rest ended before covering the whole deficit, the points healed are shared out
        // over the party size, rounding down: 45 among 6 gives 7 each. The lower bound of 1 keeps
        // an empty party from causing a division by 0.
        rest.healAmount = healed < totalDeficit ? healed / std::max<std::int64_t>(count, 1) : FullHealAmount;
    } else {
        rest.healAmount = std::int64_t{values.hitPoints} * rest.periods;
    }
    return rest;
}

void World::ApplyRestPeriods(const RestValues& values, const RestPeriods& rest) {
    const std::uint64_t ticks = std::uint64_t{rest.periods} * RestPeriodTicks + rest.encounterTicks;
    if (ticks > 0) {
        // An interrupted rest still lasted until its encounter.
        clock.PassTime(static_cast<std::uint32_t>(ticks));
        ShowPartyFeedback(7, static_cast<std::int32_t>(ticks));
    }
    if (rest.periods == 0) {
        return;  // an encounter ended the rest before its first period: nobody rested
    }
    if (values.paid) {
        // Clamped to 0 or more before the sign is turned, so the negation cannot overflow and a
        // rest cannot add money.
        AddPartyMoney(-ClampToInt32(std::int64_t{values.price} * rest.periods));
    }
    ScriptAction restAction;
    restAction.opcode = rest.interrupted ? InterruptedRestActionOpcode : RestActionOpcode;
    const ScriptTrigger rested(RestedTriggerId, 0);
    const std::int32_t healAmount = ClampToInt32(rest.healAmount);
    // Each creature gets its heal, then the rest action, then the trigger, in that order. No check
    // for life or access is made here, and a heal that could not be created does not keep back the
    // other two.
    for (const std::int32_t id : RestedCreatures(*this)) {
        EffectRecord record{};
        InitEffectRecord(record, HealOpcode);
        record.Write<std::uint32_t>(EffectRecordField::Param1, static_cast<std::uint32_t>(healAmount));
        if (std::unique_ptr<Effect> heal =
                CreateEffect(record, platform::Point{-1, -1}, NoObjectId, platform::Point{-1, -1}, -1)) {
            SendGameMessage(std::make_unique<AddEffectMessage>(std::move(heal), id, id));
        }
        SendGameMessage(std::make_unique<AddActionMessage>(restAction, id, id));
        SendTrigger(rested, id);
    }
    if (const Area* area = GetCurrentArea(); area != nullptr) {
        SendTrigger(rested, area->areaScriptObjectId);
    }
    SendTrigger(rested, gameScriptObjectId);
    if ((feedbackOptions & PartyFeedbackOption) != 0 && rest.healed && !rest.interrupted) {
        ShowRestFeedback(restUntilHealedOption != 0 ? RestedUntilHealedText : RestedText);
    }
}

int World::FinishRest(const RestValues& values, std::int32_t section) {
    const bool client = InMultiplayerGame() && !IsHostSide();
    // A scene opens only when the chosen section differs from the stored one. The variable, where
    // it exists, is set even if the screen then fails to open, and that case goes on to the end
    // screen without a movie.
    if (section >= 0 && section != ReadVariable(globalVariables, RestVariableName)) {
        if (!client) {
            sectionSceneShown = 1;
        }
        if (VariableEntry* entry = globalVariables.Find(RestVariableName); entry != nullptr) {
            entry->value = section;
        }
        SectionScreen* sections = GetSectionScreen();
        if (sections != nullptr && sections->OpenRestScene(values.paid, RestSceneText)) {
            SwitchActiveScreenTo(sections);
            return 0;
        }
    } else if (values.showMovie && theApp != nullptr) {
        // The end screen is made active before the movie is started, and restMovie is set before
        // PlayNow so that it already holds when playing begins.
        SwitchToRestEndScreen(values.paid);
        if (MoviePlayer* movies = theApp->moviePlayer.get(); movies != nullptr) {
            movies->restMovie = 1;
            const ResourceName movie = ChooseRestMovie(GetCurrentArea(), values.paid, clock.time);
            static_cast<void>(movies->PlayNow(movie.ToString()));
        }
        return 0;
    }
    // Reached only when neither a scene nor a movie took over; on those paths the function has
    // returned 0 and sends no signal here.
    if (client && !values.paid && theApp != nullptr) {
        static_cast<void>(
            theApp->sessionMessageHandler.SendSyncSignal(SyncSignalKind::Client, SyncValue::Done));
    }
    SwitchToRestEndScreen(values.paid);
    return 1;
}

// An area's own movie outranks everything, even the inn's for a paid rest; then come the inn, the
// first matching flag and the default.
ResourceName World::ChooseRestMovie(const Area* area, bool paid, std::uint32_t time) {
    const std::uint32_t timeOfDay = time % GameClock::TicksPerDay;
    const bool daytime = timeOfDay >= GameClock::DawnTick && timeOfDay < GameClock::DuskTick;
    if (area != nullptr) {
        const ResourceName& own = daytime ? area->restMovieDay : area->restMovieNight;
        if (!own.IsEmpty()) {
            return own;
        }
    }
    const RestMovieSet& movies = daytime ? DayMovies : NightMovies;
    if (paid) {
        return ResourceName(movies.inn);
    }
    const std::uint16_t flags = area != nullptr ? area->header.areaTypeFlags : 0;
    for (std::size_t index = 0; index < std::size(RestMovieFlags); ++index) {
        if ((flags & RestMovieFlags[index]) != 0) {
            return ResourceName(movies.byFlag[index]);
        }
    }
    return ResourceName(movies.fallback);
}

// Lets every creature of the party try to heal each one that amount will not cover, and leaves in
// stillWounded whether one is left over.
int World::RestHealingPass(std::int32_t amount, std::uint8_t first) {
    stillWounded = 0;
    // Each period after the first begins with a refresh of the members, before any healer is
    // tried.
    if (first == 0) {
        RestRefreshPeriod();
    }
    int healed = 0;
    const std::vector<std::int32_t> creatures = RestedCreatures(*this);
    for (const std::int32_t patientId : creatures) {
        ObjectWriteAccess access(&objectTable, patientId);
        Creature* patient = AccessedCreature(access);
        if (patient == nullptr || !IsControlledHere(*patient) || !patient->IsAlive()) {
            continue;
        }
        // Worked out anew at each call, because the healers may change the patient's hit points
        // between the two tests.
        const auto deficitOf = [&] {
            return std::int64_t{patient->GetActiveStats().maxHitPoints} - patient->hitPoints;
        };
        // The rest itself will cover this much, so no healer is asked. With amount 8, a creature
        // at 30 of 40 lacks 10 and is treated; brought to 32 it lacks 8 and no longer counts as
        // wounded.
        if (deficitOf() <= amount) {
            continue;
        }
        for (const std::int32_t healerId : creatures) {
            if (patient->TryRestHealing(healerId, amount, first) != 0) {
                healed = 1;
            }
        }
        if (deficitOf() > amount) {
            stillWounded = 1;
        }
    }
    if (InMultiplayerGame()) {
        stillWounded = 0;  // in a session one period passes on this path
    }
    return healed;
}

void World::RestRefreshPeriod() {
    for (std::int16_t index = 0; index < GetPartySize(); ++index) {
        ObjectWriteAccess access(&objectTable, GetPartyMemberId(index));
        Creature* member = AccessedCreature(access);
        // Only living party members controlled here are refreshed; companions are not, although
        // they are healed and may heal.
        if (member != nullptr && IsControlledHere(*member) && member->IsAlive()) {
            member->RefreshForRestPeriod();
        }
    }
}

}  // namespace wf
