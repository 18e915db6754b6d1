// The world, clock and area conditions: the hour, day and period of the
// game clock, the object's evaluation passes and random value, the party's
// money, the area's battle timers and flags, the difficulty option and the
// two constant conditions.
#include "area/area.h"
#include "area/area_script_services.h"
#include "core/application.h"
#include "core/world.h"
#include "screens/game_screen.h"
#include "scriptable/scriptable_constants.h"
#include "scriptable/scriptable_services.h"
#include "scriptable/status_trigger_evaluation.h"

namespace wf {

namespace {

// RunWorld sorts these ids into two sets: those it can answer without a world, handled first, and
// those that read the world's clock, money or options. Their numbers are matched one by one, so no
// order among them is relied on.
constexpr std::int16_t HourEqual = 0x401E;
constexpr std::int16_t TimeOfDayIs = 0x401F;
constexpr std::int16_t AlwaysTrue = 0x4023;
constexpr std::int16_t EveryNthPass = 0x4027;
constexpr std::int16_t AlwaysFalse = 0x4030;
constexpr std::int16_t RandomEqual = 0x4047;
constexpr std::int16_t RandomGreater = 0x4048;
constexpr std::int16_t RandomLess = 0x4049;
constexpr std::int16_t PartyMoneyEqual = 0x404E;
constexpr std::int16_t PartyMoneyGreater = 0x404F;
constexpr std::int16_t PartyMoneyLess = 0x4050;
constexpr std::int16_t HourGreater = 0x4068;
constexpr std::int16_t HourLess = 0x4069;
constexpr std::int16_t BattleTimersEqualOrCalm = 0x4083;
constexpr std::int16_t BattleTimersLess = 0x4084;
constexpr std::int16_t BattleTimersGreater = 0x4085;
constexpr std::int16_t AreaFlagsAny = 0x4086;
constexpr std::int16_t DayEqual = 0x40A2;
constexpr std::int16_t DayGreater = 0x40A3;
constexpr std::int16_t DayLess = 0x40A4;
constexpr std::int16_t OptionLevelEqual = 0x40D0;
constexpr std::int16_t OptionLevelGreater = 0x40D1;
constexpr std::int16_t OptionLevelLess = 0x40D2;
constexpr std::int16_t BattleActive = 0x40D5;

// Both timers have to be down: the first may still stand at BattleCalmThreshold, the second must
// be 0 or less. BattleActive is the exact opposite of this test whenever there is an area.
bool IsCalm(const Area& area) {
    return area.GetBattleTimer() <= BattleCalmThreshold && area.GetSecondBattleTimer() <= 0;
}

// A period outside 0 to 3 matches no time of day and answers 0.
std::int32_t TimeOfDay(const GameClock& clock, std::int32_t period) {
    switch (period) {
        case 0:
            return clock.IsDay() ? 1 : 0;
        case 1:
            return clock.IsDusk() ? 1 : 0;
        case 2:
            return clock.IsNight() ? 1 : 0;
        case 3:
            return clock.IsDawn() ? 1 : 0;
        default:
            return 0;
    }
}

// Answers the four battle conditions; BattleActive takes the default branch. Without an area all
// of them answer 0, so neither calm nor battle is reported.
std::int32_t BattleTimers(const Area* area, std::int16_t id, std::int32_t param) {
    if (area == nullptr) {
        return 0;
    }
    const std::int32_t first = area->GetBattleTimer();
    const std::int32_t second = area->GetSecondBattleTimer();
    switch (id) {
        case BattleTimersEqualOrCalm:
            // A parameter of 0 asks for calm rather than for timers equal to 0, and also requires
            // both hold countdowns of the game screen to have run out. BattleActive ignores those
            // countdowns, so while one runs in a calm area both conditions answer 0.
            if (param == 0) {
                const GameScreen* screen = theApp != nullptr ? theApp->gameScreen.get() : nullptr;
                // Without a game screen the countdowns count as 0 and do not stand in the way of
                // calm.
                const std::int32_t holdB = screen != nullptr ? screen->GetHoldCountdownB() : 0;
                const std::int32_t holdA = screen != nullptr ? screen->GetHoldCountdownA() : 0;
                return IsCalm(*area) && holdB <= 0 && holdA <= 0 ? 1 : 0;
            }
            return first == param && second == param ? 1 : 0;
        case BattleTimersLess:
            // Both timers must satisfy the comparison. With timers 3 and 9 and a parameter of 5,
            // neither Less nor Greater holds.
            return first < param && second < param ? 1 : 0;
        case BattleTimersGreater:
            return first > param && second > param ? 1 : 0;
        default:
            return IsCalm(*area) ? 0 : 1;
    }
}

}  // namespace

// Works in three steps: ids that need no world, then the answer 0 for the remaining ids when there
// is no world, then those ids with one. A new condition that reads the world belongs in both later
// switches; if it is left out of the middle one, it is reported as unhandled when the world is
// absent.
bool StatusTriggerEvaluation::RunWorld(std::int32_t& answer) {
    World* world = GetScriptWorld();
    switch (copy.id) {
        case AlwaysTrue:
            answer = 1;
            return true;
        case AlwaysFalse:
            answer = 0;
            return true;
        // busySkipCount widens the window of passes that count. With a parameter of 5 and a count
        // of 0, passes 10 and 15 answer 1; with a count of 2, passes 10, 11 and 12 do.
        case EveryNthPass:
            // A remainder by 0 is undefined: no pass counts.
            answer = copy.param != 0 && self.evaluationPasses % copy.param <= self.busySkipCount ? 1 : 0;
            return true;
        case RandomEqual:
        case RandomGreater:
        case RandomLess: {
            // Guards the remainder below against a division by 0.
            if (copy.param == 0) {
                answer = 0;
                return true;
            }
            // Brings the value into 1 to param when it is not negative: 17 with a parameter of 6
            // gives 5 + 1 = 6. Nothing is drawn here, so conditions evaluated with the same
            // randomValue and range see the same roll.
            const std::int32_t roll = self.randomValue % copy.param + 1;
            const Comparison how = copy.id == RandomEqual     ? Comparison::Equal
                                   : copy.id == RandomGreater ? Comparison::Greater
                                                              : Comparison::Less;
            // param is the size of the range; the number to compare against is in param2.
            answer = Compare(how, roll, copy.param2);
            return true;
        }
        case BattleTimersEqualOrCalm:
        case BattleTimersLess:
        case BattleTimersGreater:
        case BattleActive:
            answer = BattleTimers(OwnArea(), copy.id, copy.param);
            return true;
        case AreaFlagsAny: {
            // A game script object is answered from the world's current area, other objects from
            // their own.
            const Area* area = self.GetObjectType() == GameScriptTypeCode && world != nullptr
                                   ? world->GetCurrentArea()
                                   : OwnArea();
            // The answer is the set of matching bits, not 1: flags 0x5 against 0x6 give 4. Only
            // the low 16 bits of the parameter take part.
            answer = area != nullptr ? GetAreaFlags(*area) & (copy.param & 0xFFFF) : 0;
            return true;
        }
        default:
            break;
    }
    // Checked before the clock reference is bound, since everything after this point reads the
    // world.
    if (world == nullptr) {
        switch (copy.id) {
            case HourEqual:
            case HourGreater:
            case HourLess:
            case TimeOfDayIs:
            case DayEqual:
            case DayGreater:
            case DayLess:
            case PartyMoneyEqual:
            case PartyMoneyGreater:
            case PartyMoneyLess:
            case OptionLevelEqual:
            case OptionLevelGreater:
            case OptionLevelLess:
                answer = 0;
                return true;
            default:
                return false;
        }
    }
    const GameClock& clock = world->clock;
    switch (copy.id) {
        case HourEqual:
        case HourGreater:
        case HourLess: {
            const auto hour = static_cast<std::uint8_t>(clock.GetHour());
            const Comparison how = copy.id == HourEqual     ? Comparison::Equal
                                   : copy.id == HourGreater ? Comparison::Greater
                                                            : Comparison::Less;
            answer = Compare(how, hour, copy.param);
            return true;
        }
        case TimeOfDayIs:
            answer = TimeOfDay(clock, copy.param);
            return true;
        case DayEqual:
        case DayGreater:
        case DayLess: {
            // Cut to 16 bits before the comparison, so the day compared lies between 0 and 65535.
            const auto day = static_cast<std::uint16_t>(clock.GetDay());
            const Comparison how = copy.id == DayEqual     ? Comparison::Equal
                                   : copy.id == DayGreater ? Comparison::Greater
                                                           : Comparison::Less;
            answer = Compare(how, day, copy.param);
            return true;
        }
        case PartyMoneyEqual:
        case PartyMoneyGreater:
        case PartyMoneyLess: {
            const Comparison how = copy.id == PartyMoneyEqual     ? Comparison::Equal
                                   : copy.id == PartyMoneyGreater ? Comparison::Greater
                                                                  : Comparison::Less;
            // Money is compared as unsigned, so a parameter of -1 turns into 4294967295, and Less
            // then holds for any smaller sum.
            answer = CompareUnsigned(how, world->partyMoney, static_cast<std::uint32_t>(copy.param));
            return true;
        }
        case OptionLevelEqual:
        case OptionLevelGreater:
        case OptionLevelLess: {
            const Comparison how = copy.id == OptionLevelEqual     ? Comparison::Equal
                                   : copy.id == OptionLevelGreater ? Comparison::Greater
                                                                   : Comparison::Less;
            answer = Compare(how, world->options.difficulty, copy.param);
            return true;
        }
        default:
            return false;
    }
}

}  // namespace wf
