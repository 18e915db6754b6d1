#pragma once
// What doors and containers share beside their records: checked names from
// records, the script and object name of a built object, and the messages
// they post.
#include <cstdint>
#include <memory>
#include <string>

#include "engine/resource_name.h"
#include "platform/rect.h"
#include "scripts/object_specifier.h"

namespace wf {

class Area;
class AreaObject;
class GameMessage;
class ScriptableObject;
class World;
class ScriptAction;

// The 8-character name of a record field, or the empty name (with a
// warning naming `what`) when the field holds no resource name.
[[nodiscard]] ResourceName CheckedRecordName(const char (&field)[8], const char* what);
// Loads the named script into the object's area-object script slot; an
// empty name installs nothing.
void InstallRecordScript(ScriptableObject& object, const ResourceName& scriptName);
// Maps the script name to the id in the area's object names (an empty name
// enters nothing); the id of a name, or the none id.
void EnterObjectName(Area& area, const std::string& scriptName, std::int32_t objectId);
[[nodiscard]] std::int32_t FindObjectName(Area& area, const std::string& scriptName);

// ---- The application's state that the objects' messages depend on.
[[nodiscard]] bool IsMultiplayerGame();
[[nodiscard]] std::int32_t LocalPlayerHandle();
// True while a received game message is carried out: setters post no echo.
[[nodiscard]] bool IsApplyingReceivedMessage();
// The point from which sounds are heard; `point` is left when there is none.
void GetListenerPosition(platform::Point& point);

// ---- Messages (each through the message queue).
void PostGameMessage(std::unique_ptr<GameMessage> message);
// The text (standard message colour for the name) for the target's peer.
void PostObjectText(std::int32_t targetId, std::int32_t sourceId, std::int32_t textId, std::uint32_t colour);
// The text shown to every peer, with its last flag byte set.
void PostDisplayText(std::int32_t objectId, std::int32_t textId, std::uint32_t colour);
void PostHighlightTimer(std::int32_t objectId, std::int16_t ticks);

// ---- The World's click state as doors and containers read it.
// Whether the action bar shows its no-selection layout: clicks and the
// cursor then behave as over any object.
[[nodiscard]] World* GetCurrentWorld();
[[nodiscard]] bool ShowsEmptySelectionLayout(const World& world);
// Gives the action to the whole selection as its acknowledged order.
void GiveSelectionAction(World& world, const ScriptAction& action, bool clearFirst);
// The action of the opcode whose second object is the identity.
[[nodiscard]] ScriptAction MakeTargetAction(std::int16_t opcode, const ObjectSpecifier& target);
// The move of the selection to the point.
[[nodiscard]] ScriptAction MakeMoveAction(const platform::Point& point);
// The opening a click on a door or a container shares. A layout without a
// selection (or `passToBase`) and a formation placement leave the click to
// the object's base; any mode other than a move or an awaited order is
// reported with `kindText`. Otherwise the last target is cleared and the
// world is answered with the mode in `outMode`; null when the object itself
// has nothing more to do.
[[nodiscard]] World* BeginLockableClick(AreaObject& object, const platform::Point* point, bool passToBase,
                                        const char* kindText, std::int16_t& outMode);
// Ends the pending order: click mode 0, no targets or records, the action
// bar out of its targeting layout.
void ResetClickState(World& world);
// What the state of a lockable, trappable object allows a pending order.
struct LockableState {
    bool lockCanBePicked = false;  // picking needs a locked (and, for a door, closed) object
    bool locked = false;
    bool trapShown = false;  // armed and detected
};
// A door or container clicked while an order waits for its target: the
// selection is sent to pick or open its lock or to remove its trap, or the
// pending order is applied to it. False when the order does nothing here
// and the click goes on as over any object; `kindText` names the kind in
// the report of an unknown order.
[[nodiscard]] bool ActOnLockableByPendingOrder(World& world, std::int32_t objectId,
                                               const ObjectSpecifier& identity, const LockableState& state,
                                               const char* kindText);
void SetCursorKind(std::int32_t kind, std::int32_t frame = -1);
// Sets the cursor over a door or container by the click mode and the
// pending order: `moveCursorKind` while a selection can walk there, the
// lock and trap cursors the state allows. False when the cursor is the one
// over any object; `kindText` names the kind in the report of an unknown
// mode or order.
[[nodiscard]] bool ChooseLockableCursor(const World& world, const LockableState& state,
                                        std::int32_t moveCursorKind, const char* kindText);

}  // namespace wf
