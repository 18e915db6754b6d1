// The action table, built at compile time: delegated opcodes with their
// method and target lookup, the inline entries, and every other opcode
// unhandled.
#include "scriptable/action_table.h"

#include <initializer_list>

#include "scriptable/inline_actions.h"

namespace wf {

namespace {

using SO = ScriptableObject;
namespace ia = inline_actions;

// Fills the table row by row during constant evaluation. A row sets the entry's kind, its name and
// one kind of function pointer, and RunDelegated or RunInline later picks the call from these.
// Because the opcode is used directly as the index, an opcode outside the table stops the build
// instead of writing past its end.
struct TableBuilder {
    // Entries that no row touches keep their defaults, and these must read as Unhandled: the last
    // count below relies on it.
    ActionTable table{};

    // For methods called without a target. The lookup is left at its default here. The method gets
    // no argument telling which of the listed opcodes ran, so one that serves several must read
    // that from the current action.
    constexpr void Plain(std::initializer_list<int> opcodes, const char* name, PlainActionMethod method) {
        for (const int opcode : opcodes) {
            ActionEntry& entry = table[static_cast<std::size_t>(opcode)];
            entry.kind = ActionEntryKind::Delegated;
            entry.name = name;
            entry.plain = method;
        }
    }
    // The lookup decides what RunDelegated puts into the hold before the call, and the hold's
    // target is what the method receives. ExecuteAction releases it after the method returns, so
    // the method must not rely on that hold later.
    constexpr void Target(std::initializer_list<int> opcodes, const char* name, TargetActionMethod method,
                          TargetLookup lookup, std::uint8_t filter = 0) {
        for (const int opcode : opcodes) {
            ActionEntry& entry = table[static_cast<std::size_t>(opcode)];
            entry.kind = ActionEntryKind::Delegated;
            entry.name = name;
            entry.withTarget = method;
            entry.lookup = lookup;
            // Read only for a Filtered lookup; with the other kinds it stays at 0 and has no
            // effect.
            entry.filter = filter;
        }
    }
    constexpr void Filtered(std::initializer_list<int> opcodes, const char* name, TargetActionMethod method,
                            std::uint8_t filter) {
        Target(opcodes, name, method, TargetLookup::Filtered, filter);
    }
    // The target comes from LookUpCurrentTarget with no type code given, so a method listed this
    // way must cope with whatever kind of object it gets.
    constexpr void Unfiltered(std::initializer_list<int> opcodes, const char* name,
                              TargetActionMethod method) {
        Target(opcodes, name, method, TargetLookup::Unfiltered);
    }
    // Lets opcodes that differ by one constant share a method. RunDelegated tests withValue before
    // withTarget and plain, so an entry filled here calls the method with both the target and the
    // value.
    constexpr void Valued(int opcode, const char* name, ValueActionMethod method, std::uint8_t filter,
                          std::int32_t value) {
        ActionEntry& entry = table[static_cast<std::size_t>(opcode)];
        entry.kind = ActionEntryKind::Delegated;
        entry.name = name;
        entry.withValue = method;
        entry.lookup = TargetLookup::Filtered;
        entry.filter = filter;
        entry.value = value;
    }
    // For functions outside the class, which receive the actor and the hold. They are called
    // through RunInline, which makes a lookup only when the entry says Filtered.
    constexpr void Inline(std::initializer_list<int> opcodes, const char* name, InlineAction action,
                          std::uint8_t filter = 0, TargetLookup lookup = TargetLookup::None) {
        for (const int opcode : opcodes) {
            ActionEntry& entry = table[static_cast<std::size_t>(opcode)];
            entry.kind = ActionEntryKind::Inline;
            entry.name = name;
            entry.inlineAction = action;
            entry.filter = filter;
            // A nonzero filter wins over the lookup argument. With CreatureTypeCode as filter the
            // entry becomes Filtered even though lookup defaults to None; the argument counts only
            // when the filter is 0.
            entry.lookup = filter != 0 ? TargetLookup::Filtered : lookup;
        }
    }
};

// The order of the rows has no effect as long as no opcode stands in two of them. If one did, the
// later row would set kind and name again but leave the pointers of the earlier one in place.
constexpr void AddDelegated(TableBuilder& b) {
    // Five opcodes lead to the same method, and their five entries are equal in content.
    b.Plain({7, 228, 231, 246, 323}, "CreateCreatureAtPoint", &SO::CreateCreatureAtPoint);
    b.Filtered({16}, "RaiseSecondTriggerOnTarget", &SO::RaiseSecondTriggerOnTarget, ScriptableTypeCode);
    b.Plain({26}, "PlaySoundAtViewCentre", &SO::PlaySoundAtViewCentre);
    b.Plain({30, 307}, "SetVariable", &SO::SetVariable);
    b.Plain({49}, "MoveViewToPoint", &SO::MoveViewToPoint);
    b.Unfiltered({50}, "MoveViewToObject", &SO::MoveViewToObject);
    b.Plain({51}, "ClickLeftAtPoint", &SO::ClickLeftAtPoint);
    b.Unfiltered({52}, "ClickLeftOnObject", &SO::ClickLeftOnObject);
    b.Plain({53}, "ClickRightAtPoint", &SO::ClickRightAtPoint);
    b.Unfiltered({54}, "ClickRightOnObject", &SO::ClickRightOnObject);
    b.Plain({55}, "DoubleClickLeftAtPoint", &SO::DoubleClickLeftAtPoint);
    b.Unfiltered({56}, "DoubleClickLeftOnObject", &SO::DoubleClickLeftOnObject);
    b.Plain({57}, "DoubleClickRightAtPoint", &SO::DoubleClickRightAtPoint);
    b.Unfiltered({58}, "DoubleClickRightOnObject", &SO::DoubleClickRightOnObject);
    b.Plain({59}, "ScrollViewToPoint", &SO::ScrollViewToPoint);
    b.Plain({60}, "ChangeScript", &SO::ChangeScript);
    b.Plain({61}, "SetTimerEntry", &SO::SetTimerEntry);
    b.Unfiltered({62}, "RaiseTriggerOnTarget", &SO::RaiseTriggerOnTarget);
    b.Plain({63, 205}, "WaitSeconds", &SO::WaitSeconds);
    b.Plain({82, 256}, "CreateItem", &SO::CreateItem);
    b.Plain({83}, "WaitTicks", &SO::WaitTicks);
    b.Plain({106, 212}, "RaiseTriggerInRange", &SO::RaiseTriggerInRange);
    b.Plain({109}, "IncrementVariable", &SO::IncrementVariable);
    // The action on an object and the one at a point are separate methods with separate opcodes,
    // because only the first needs a target looked up.
    b.Filtered({113, 181, 240, 318}, "SpellActionOnObject", &SO::SpellActionOnObject, ScriptableTypeCode);
    b.Plain({114, 319}, "SpellActionAtPoint", &SO::SpellActionAtPoint);
    b.Plain({115, 268}, "SetVariableTimer", &SO::SetVariableTimer);
    b.Plain({116, 188, 193, 204}, "TransferItems", &SO::TransferItems);
    b.Plain({117}, "TakeMoneyFromParty", &SO::TakeMoneyFromParty);
    b.Plain({118, 171}, "GiveMoneyToParty", &SO::GiveMoneyToParty);
    b.Plain({120}, "DistributeScriptActions", &SO::DistributeScriptActions);
    b.Plain({123}, "EngageAllInDialogue", &SO::EngageAllInDialogue);
    b.Filtered({140, 278}, "CreateItemOnTarget", &SO::CreateItemOnTarget, CreatureTypeCode);
    b.Plain({141}, "GiveVariableMoneyToParty", &SO::GiveVariableMoneyToParty);
    b.Filtered({143}, "OpenDoor", &SO::OpenDoor, DoorTypeCode);
    b.Filtered({144}, "CloseDoor", &SO::CloseDoor, DoorTypeCode);
    b.Filtered({151, 262, 269}, "DisplayTextOverTarget", &SO::DisplayTextOverTarget, ScriptableTypeCode);
    b.Plain({161}, "AdvanceSection", &SO::AdvanceSection);
    b.Plain({165}, "GrantPartyShareFromVariable", &SO::GrantPartyShareFromVariable);
    b.Plain({167}, "PlayMovie", &SO::PlayMovie);
    b.Plain({169}, "DestroyItemByName", &SO::DestroyItemByName);
    b.Plain({170, 251}, "MarkWorldMapArea", &SO::MarkWorldMapArea);
    b.Filtered({172}, "SwitchTileObject", &SO::SwitchTileObject, TileSwitchTypeCode);
    b.Filtered({177}, "SetRegionEnabled", &SO::SetRegionEnabled, RegionTypeCode);
    b.Plain({183}, "SynchronizePeers", &SO::SynchronizePeers);
    b.Plain({187}, "SetAreaSong", &SO::SetAreaSong);
    b.Plain({189}, "StartAreaTransition", &SO::StartAreaTransition);
    b.Filtered({195}, "LockTarget", &SO::LockTarget, ScriptableTypeCode);
    b.Filtered({196}, "UnlockTarget", &SO::UnlockTarget, ScriptableTypeCode);
    b.Filtered({197}, "MoveTargetToArea", &SO::MoveTargetToArea, CreatureTypeCode);
    b.Plain({199}, "OpenSectionScreen", &SO::OpenSectionScreen);
    b.Filtered({201}, "RevealDoor", &SO::RevealDoor, DoorTypeCode);
    b.Plain({202}, "FadeDisplayOut", &SO::FadeDisplayOut);
    b.Plain({203}, "FadeDisplayIn", &SO::FadeDisplayIn);
    b.Filtered({209}, "ActivateSpawner", &SO::ActivateSpawner, SpawnerTypeCode);
    b.Filtered({210}, "DeactivateSpawner", &SO::DeactivateSpawner, SpawnerTypeCode);
    b.Filtered({211}, "TriggerSpawnerAtActor", &SO::TriggerSpawnerAtActor, SpawnerTypeCode);
    // Opcodes 213 and 214 differ only in the value handed over, 1 and 0. They also share a name,
    // so a name does not identify an opcode.
    b.Valued(213, "SetAreaAnimationFlag", &SO::SetAreaAnimationFlag, AreaAnimationTypeCode, 1);
    b.Valued(214, "SetAreaAnimationFlag", &SO::SetAreaAnimationFlag, AreaAnimationTypeCode, 0);
    b.Plain({220, 226}, "GiveItemsFromTable", &SO::GiveItemsFromTable);
    b.Filtered({227, 232, 233, 250, 252, 295}, "CreateCreaturePlaced", &SO::CreateCreaturePlaced,
               ScriptableTypeCode);
    b.Filtered({234, 291}, "MoveTargetNearObject", &SO::MoveTargetNearObject, CreatureTypeCode);
    // The same method as for 227 and its group, but RunDelegated makes no lookup here and passes
    // on the hold's target as it was initialised.
    b.Target({238}, "CreateCreaturePlaced", &SO::CreateCreaturePlaced, TargetLookup::NullTarget);
    b.Plain({244}, "StorePointInVariable", &SO::StorePointInVariable);
    b.Unfiltered({245}, "StoreObjectPositionInVariable", &SO::StoreObjectPositionInVariable);
    b.Filtered({249}, "SetTextTokensFromTarget", &SO::SetTextTokensFromTarget, CreatureTypeCode);
    b.Filtered({253}, "SetContainerEnabled", &SO::SetContainerEnabled, ContainerTypeCode);
    b.Plain({255}, "AddVariables", &SO::AddVariables);
    b.Plain({272}, "CreateVisualEffectAtPoint", &SO::CreateVisualEffectAtPoint);
    b.Filtered({273}, "CreateVisualEffectOnTarget", &SO::CreateVisualEffectOnTarget, ScriptableTypeCode);
    b.Filtered({302}, "SetDoorLinkedRegion", &SO::SetDoorLinkedRegion, DoorTypeCode);
    b.Plain({303, 304, 305}, "StoreNumberedPointVariable", &SO::StoreNumberedPointVariable);
    b.Filtered({311}, "DisplayTextWithSound", &SO::DisplayTextWithSound, ScriptableTypeCode);
}

// These entries have the kind Inline, so ExecuteAction sends them to RunInline and the delegated
// pointers are not looked at.
constexpr void AddInline(TableBuilder& b) {
    b.Inline({0}, "Idle", &ia::Idle);
    b.Inline({1}, "Nothing", &ia::Nothing);
    b.Inline({36, 178}, "NothingDone", &ia::NothingDone);
    b.Inline({64}, "ClearExplored", &ia::ClearExplored);
    b.Inline({65}, "RevealArea", &ia::RevealArea);
    b.Inline({66}, "AdvanceToHour", &ia::AdvanceToHour);
    b.Inline({67}, "StartWeather", &ia::StartWeather);
    // The type code alone turns on the target lookup for this row, through the filter rule in
    // Inline. Leaving it out would call the function without a lookup.
    b.Inline({68}, "ShowTargetAndPause", &ia::ShowTargetAndPause, CreatureTypeCode);
    b.Inline({86}, "Bracket", &ia::Bracket);
    b.Inline({121, 122}, "ScriptedScene", &ia::ScriptedScene);
    b.Inline({125}, "DeactivateUnlessInParty", &ia::DeactivateUnlessInParty, CreatureTypeCode);
    b.Inline({126}, "Activate", &ia::Activate, CreatureTypeCode);
    b.Inline({131}, "PauseTarget", &ia::PauseTarget, CreatureTypeCode);
    b.Inline({132, 271}, "CreatureValue", &ia::CreatureValue, CreatureTypeCode);
    // The filter has to be written as 0 to reach the lookup argument. RunInline acts only on
    // Filtered, so no target has been looked up when EngageInDialogue is called.
    b.Inline({133}, "EngageInDialogue", &ia::EngageInDialogue, 0, TargetLookup::Unfiltered);
    b.Inline({136}, "ClearStoredObject", &ia::ClearStoredObject);
    // Seven opcodes share one function, which is told neither the opcode nor the field and has to
    // work it out from the actor.
    b.Inline({153, 154, 155, 156, 157, 158, 159}, "SetIdentityField", &ia::SetIdentityField,
             CreatureTypeCode);
    b.Inline({160}, "SpellOnArea", &ia::SpellOnArea, CreatureTypeCode);
    b.Inline({162}, "SetStandingLevel", &ia::SetStandingLevel);
    b.Inline({163}, "ChangeStanding", &ia::ChangeStanding);
    b.Inline({164}, "GrantShare", &ia::GrantShare);
    b.Inline({173}, "AddLogEntry", &ia::AddLogEntry);
    b.Inline({185}, "SetMasterArea", &ia::SetMasterArea);
    b.Inline({186}, "EndNameRequest", &ia::EndNameRequest);
    b.Inline({190}, "FixedSave", &ia::FixedSave);
    b.Inline({216, 217}, "ScreenFlag", &ia::ScreenFlag);
    // No filter is given, so the function starts without a looked-up target, unlike the rows that
    // name CreatureTypeCode.
    b.Inline({218}, "SignalCreatureEvent", &ia::SignalCreatureEvent);
    b.Inline({230}, "Rest", &ia::Rest);
    b.Inline({235}, "AdvanceLogEntry", &ia::AdvanceLogEntry);
    b.Inline({236}, "StorePartyPositions", &ia::StorePartyPositions);
    b.Inline({237}, "RestorePartyPositions", &ia::RestorePartyPositions);
    b.Inline({241}, "ScriptedEffect4", &ia::ScriptedEffect4, CreatureTypeCode);
    b.Inline({247}, "TokenFromString", &ia::TokenFromString);
    b.Inline({248}, "TokenFromName", &ia::TokenFromName, CreatureTypeCode);
    b.Inline({254}, "ViewEvent", &ia::ViewEvent);
    b.Inline({259}, "ScriptedEffect104", &ia::ScriptedEffect104, CreatureTypeCode);
    b.Inline({261}, "MarkPoint", &ia::MarkPoint);
    b.Inline({263}, "RemoveLogEntry", &ia::RemoveLogEntry);
    b.Inline({264}, "MoveContainers", &ia::MoveContainers);
    b.Inline({275}, "SongType", &ia::SongType);
    b.Inline({286}, "ClockResumed", &ia::ClockResumed);
    b.Inline({287}, "ClockHalted", &ia::ClockHalted);
    b.Inline({292}, "PartyItemDisplay", &ia::PartyItemDisplay);
    b.Inline({298}, "ScriptedEffect12", &ia::ScriptedEffect12, CreatureTypeCode);
    b.Inline({299, 300, 312, 313}, "ScreenSetting", &ia::ScreenSetting);
    // Takes its target by the same type code as 213 and 214, but as an inline function it gets no
    // value from the table.
    b.Inline({301}, "AnimationFlag", &ia::AnimationFlag, AreaAnimationTypeCode);
    b.Inline({308}, "MapNote", &ia::MapNote);
    b.Inline({309}, "AuxiliaryScreen", &ia::AuxiliaryScreen);
    b.Inline({310}, "MoveNamedCreatures", &ia::MoveNamedCreatures);
    b.Inline({314, 315}, "RestChance", &ia::RestChance);
    b.Inline({316}, "SoundEmitterSwitch", &ia::SoundEmitterSwitch, SoundEmitterTypeCode);
    b.Inline({317}, "PlaySong", &ia::PlaySong);
    b.Inline({320}, "ActorValue", &ia::ActorValue, CreatureTypeCode);
    b.Inline({321}, "AreaFlag", &ia::AreaFlag);
}

// The inline rows come second, so an opcode listed in both functions would end up Inline. No
// opcode is listed twice, and the counts below would change if one moved from one list to the
// other.
constexpr ActionTable BuildActionTable() {
    TableBuilder builder;
    AddDelegated(builder);
    AddInline(builder);
    return builder.table;
}

// Counts entries of the finished table, not rows: CreateCreatureAtPoint's single row adds five.
constexpr std::size_t CountEntries(const ActionTable& table, ActionEntryKind kind) {
    std::size_t count = 0;
    for (const ActionEntry& entry : table) {
        count += entry.kind == kind ? 1 : 0;
    }
    return count;
}

// Being constexpr, the table is complete before any code runs and needs no set-up call or locking
// for reads.
constexpr ActionTable Table = BuildActionTable();
// The three counts add up to 324, one for each opcode from 0 to 323. Handling one more opcode with
// a method moves it from the last count to this one: 103 here and 153 below. If the build then
// still fails, the opcode probably had an entry already.
static_assert(CountEntries(Table, ActionEntryKind::Delegated) == 102);
static_assert(CountEntries(Table, ActionEntryKind::Inline) == 68);
static_assert(CountEntries(Table, ActionEntryKind::Unhandled) == 154);

}  // namespace

const ActionTable& GetActionTable() {
    return Table;
}

// Null is returned only for opcodes outside the table, such as -1. An opcode inside it that
// nothing handles, such as 2, gives an entry of kind Unhandled, so callers must test both, as
// ExecuteAction does. The pointer stays valid for the whole run.
const ActionEntry* FindActionEntry(std::int16_t opcode) {
    // The sign is tested before the cast below, which would turn a negative opcode into a huge
    // index.
    if (opcode < 0 || opcode > HighestActionOpcode) {
        return nullptr;
    }
    return &Table[static_cast<std::size_t>(opcode)];
}

}  // namespace wf
