/*
 * Declares functions that share one signature, so the action table can treat them alike. Their
 * input is the actor's currentAction, which must be filled in before the call: several entries
 * serve more than one opcode and read it again to choose a value or a message. The hold carries
 * the target in and, for entries that look one up, out again. Work is done either at once on the
 * World, area, screen or object, or by posting a game message; the returned status tells the step
 * how the entry ended, and Done can also mean that there was nothing to do.
 */
#pragma once
// The entries of the action table that the dispatch carries out itself.
// Each runs inside one execute step: a target that the step got for the
// entry is in the hold (null: the entry skips its work), and one that the
// entry gets itself is put there, so that the step releases it.
#include "scriptable/action_table.h"

namespace wf::inline_actions {

ActionStatus Idle(ScriptableObject& actor, ActionTargetHold& hold);
ActionStatus Nothing(ScriptableObject& actor, ActionTargetHold& hold);
ActionStatus NothingDone(ScriptableObject& actor, ActionTargetHold& hold);
ActionStatus ClearExplored(ScriptableObject& actor, ActionTargetHold& hold);
ActionStatus RevealArea(ScriptableObject& actor, ActionTargetHold& hold);
ActionStatus AdvanceToHour(ScriptableObject& actor, ActionTargetHold& hold);
ActionStatus StartWeather(ScriptableObject& actor, ActionTargetHold& hold);
ActionStatus ShowTargetAndPause(ScriptableObject& actor, ActionTargetHold& hold);
ActionStatus Bracket(ScriptableObject& actor, ActionTargetHold& hold);
ActionStatus ScriptedScene(ScriptableObject& actor, ActionTargetHold& hold);
ActionStatus DeactivateUnlessInParty(ScriptableObject& actor, ActionTargetHold& hold);
ActionStatus Activate(ScriptableObject& actor, ActionTargetHold& hold);
ActionStatus PauseTarget(ScriptableObject& actor, ActionTargetHold& hold);
ActionStatus CreatureValue(ScriptableObject& actor, ActionTargetHold& hold);
// Looks up the actor's current target itself and fails when there is none.
ActionStatus EngageInDialogue(ScriptableObject& actor, ActionTargetHold& hold);
ActionStatus ClearStoredObject(ScriptableObject& actor, ActionTargetHold& hold);
// Serves opcodes 153 to 159, one identity field each.
ActionStatus SetIdentityField(ScriptableObject& actor, ActionTargetHold& hold);
ActionStatus SpellOnArea(ScriptableObject& actor, ActionTargetHold& hold);
// Takes the level to reach, while ChangeStanding takes the amount to add; both count in steps of
// World::StandingScale.
ActionStatus SetStandingLevel(ScriptableObject& actor, ActionTargetHold& hold);
ActionStatus ChangeStanding(ScriptableObject& actor, ActionTargetHold& hold);
ActionStatus GrantShare(ScriptableObject& actor, ActionTargetHold& hold);
ActionStatus AddLogEntry(ScriptableObject& actor, ActionTargetHold& hold);
ActionStatus SetMasterArea(ScriptableObject& actor, ActionTargetHold& hold);
ActionStatus EndNameRequest(ScriptableObject& actor, ActionTargetHold& hold);
// Reports Done on a multiplayer client too, although only the host posts the save request.
ActionStatus FixedSave(ScriptableObject& actor, ActionTargetHold& hold);
ActionStatus ScreenFlag(ScriptableObject& actor, ActionTargetHold& hold);
ActionStatus SignalCreatureEvent(ScriptableObject& actor, ActionTargetHold& hold);
ActionStatus Rest(ScriptableObject& actor, ActionTargetHold& hold);
ActionStatus AdvanceLogEntry(ScriptableObject& actor, ActionTargetHold& hold);
ActionStatus StorePartyPositions(ScriptableObject& actor, ActionTargetHold& hold);
ActionStatus RestorePartyPositions(ScriptableObject& actor, ActionTargetHold& hold);
ActionStatus ScriptedEffect4(ScriptableObject& actor, ActionTargetHold& hold);
// The first text is the token's key; the value is the text with the id in firstInt. TokenFromName
// takes the target creature's name instead.
ActionStatus TokenFromString(ScriptableObject& actor, ActionTargetHold& hold);
ActionStatus TokenFromName(ScriptableObject& actor, ActionTargetHold& hold);
ActionStatus ViewEvent(ScriptableObject& actor, ActionTargetHold& hold);
ActionStatus ScriptedEffect104(ScriptableObject& actor, ActionTargetHold& hold);
ActionStatus MarkPoint(ScriptableObject& actor, ActionTargetHold& hold);
ActionStatus RemoveLogEntry(ScriptableObject& actor, ActionTargetHold& hold);
ActionStatus MoveContainers(ScriptableObject& actor, ActionTargetHold& hold);
ActionStatus SongType(ScriptableObject& actor, ActionTargetHold& hold);
// Passes the event to the game screen only; neither this entry nor ClockHalted touches the World's
// clock itself.
ActionStatus ClockResumed(ScriptableObject& actor, ActionTargetHold& hold);
ActionStatus ClockHalted(ScriptableObject& actor, ActionTargetHold& hold);
ActionStatus PartyItemDisplay(ScriptableObject& actor, ActionTargetHold& hold);
ActionStatus ScriptedEffect12(ScriptableObject& actor, ActionTargetHold& hold);
// Serves opcodes 299, 300 and 312 and one default case, each with its own message type.
ActionStatus ScreenSetting(ScriptableObject& actor, ActionTargetHold& hold);
ActionStatus AnimationFlag(ScriptableObject& actor, ActionTargetHold& hold);
ActionStatus MapNote(ScriptableObject& actor, ActionTargetHold& hold);
ActionStatus AuxiliaryScreen(ScriptableObject& actor, ActionTargetHold& hold);
ActionStatus MoveNamedCreatures(ScriptableObject& actor, ActionTargetHold& hold);
ActionStatus RestChance(ScriptableObject& actor, ActionTargetHold& hold);
ActionStatus SoundEmitterSwitch(ScriptableObject& actor, ActionTargetHold& hold);
ActionStatus PlaySong(ScriptableObject& actor, ActionTargetHold& hold);
// Returns Failed even after its message was posted, so the status says nothing about success.
ActionStatus ActorValue(ScriptableObject& actor, ActionTargetHold& hold);
ActionStatus AreaFlag(ScriptableObject& actor, ActionTargetHold& hold);

}  // namespace wf::inline_actions
