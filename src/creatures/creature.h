#pragma once
// The creature: a scriptable area object with its statistics record, effect
// lists, item slots, animation, movement along paths and its own variables.
//
// Built from creature data (creature_data_format.h), saved into character
// entries and actor records, placed in areas. The operations live in one
// source file per family: creature.cpp (construction and the data),
// creature_movement.cpp, creature_inventory.cpp, creature_state.cpp
// (appearance, travel, dialogue, identity) and creature_draw.cpp.
//
// The effect processing (creature_effects.cpp): admission of the effects
// handed to AddEffect, the per-tick pass over the effect lists, the refused
// effects and the timers, and the colours the effects set.
#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "area/area_file_format.h"
#include "area_objects/area_object.h"
#include "creatures/ability_button_entry.h"
#include "creatures/action_slot_entry.h"
#include "creatures/creature_action_codes.h"
#include "creatures/creature_animation.h"
#include "creatures/creature_record.h"
#include "dialogue/dialogue.h"
#include "effects/effect_list.h"
#include "effects/periodic_timer.h"
#include "effects/refused_effect_list.h"
#include "engine/bitmap.h"
#include "engine/resource_name.h"
#include "engine/sound.h"
#include "engine/sprite.h"
#include "platform/rect.h"
#include "resources/variable_table.h"
#include "scriptable/creature_derived_stats.h"
#include "scriptable/scriptable_object.h"
#include "scriptable/statistics_record.h"

namespace wf {

class Area;
class ItemInstance;
struct ItemAbility;
class SpellFileRef;
class VideoSurface;
struct CharacterEntry;
struct CharacterEntryRecord;
struct CreatureDataRecord;
class PathRequest;

// One slot record of a creature: a value pair or a resource name.
struct CreatureSlotRecord {
    std::uint16_t first = 0;
    std::uint16_t second = 0;
    ResourceName name;
};

// Slots of a new creature's own variable table (it grows when full).
inline constexpr std::int32_t CreatureLocalVariableCapacity = 32;

// The item slots and their groups.
inline constexpr std::int16_t CreatureSlotCount = 39;
inline constexpr std::int16_t FirstEquipmentSlot = 0;
inline constexpr std::int16_t LastEquipmentSlot = 9;
inline constexpr std::int16_t FirstQuickSlot = 11;
inline constexpr std::int16_t LastQuickSlot = 14;
inline constexpr std::int16_t FirstGeneralSlot = 18;
inline constexpr std::int16_t GeneralSlotCount = 16;
inline constexpr std::int16_t FirstQuickItemSlot = 35;
inline constexpr std::int16_t LastQuickItemSlot = 38;
// The slot of the weapon a creature fights with when it selects none.
inline constexpr std::int16_t DefaultWeaponSlot = 10;
inline constexpr std::int16_t NoSlot = -1;

// Whether and how the creature moves.
enum class MovementState : std::uint8_t { Standing, Walking };

// Which of a creature's identities SetIdentity writes besides the live one.
inline constexpr std::uint8_t IdentityToBase = 1;

// The state the creature last sent its peers (its own copy of the delta
// encoding's memory).
struct CreatureSentState {
    std::int16_t pathLength = 0;
    std::int16_t pathStep = 0;
    std::vector<std::uint32_t> pathCells;
    platform::Point moveTarget{-1, -1};
    std::uint8_t moveSpeed = 0;
    std::int16_t sequence = -1;
    platform::Point position{-1, -1};
    std::int16_t facing = -1;
    std::uint32_t stateBits = 0;
    std::int16_t lifeValue = 0;
    std::int16_t statValue1 = 0;
    std::int16_t statValues[5] = {};
    std::vector<std::uint32_t> listValues;
    std::uint8_t allegianceBytes[3] = {};
    std::uint8_t extraByte = 0;
    std::int32_t extraValue = 0;
    std::uint8_t statBytes[3] = {};
    std::string areaName;
};

// A quick item record of one of the slots 35..38: the ability in use.
struct QuickItemRecord {
    std::uint16_t slot = 0xFFFF;
    std::uint16_t ability = 0xFFFF;
    ResourceName name;
    std::int32_t value = -1;
};

class Creature : public ScriptableObject {
public:
    Creature();
    ~Creature() override;

    EffectList& GetEquippedEffects() { return equippedEffects_; }
    EffectList& GetTimedEffects() { return timedEffects_; }
    VariableTable& GetLocalVariables() { return localVariables_; }
    // The derived statistics in force: the current block, or the alternative
    // one while the creature uses it.
    CreatureDerivedStats& GetActiveStats() { return useAlternativeStats ? alternativeStats : currentStats; }
    const CreatureDerivedStats& GetActiveStats() const {
        return useAlternativeStats ? alternativeStats : currentStats;
    }

    // ---- What the effect engine asks of the creature.
    // 0 refuses an effect before its level and saving-throw tests; the
    // creature refuses none.
    int AcceptsEffect(const Effect& /*effect*/) const { return 1; }
    // Nonzero when a hostile effect taking hold makes the creature leave a
    // dialogue it is in.
    int TakesHostileNotice() const { return 0; }
    // Nonzero: the creature notices hostile effects as TakesHostileNotice does.
    std::int32_t hostileNotice = 0;

    // Marks the single class the creature left when it changed class: 0x8
    // class 2, 0x10 class 1, 0x20 class 3, 0x40 class 4, 0x80 class 11,
    // 0x100 class 12.
    std::uint32_t classOriginFlags = 0;
    CreatureDerivedStats currentStats;
    CreatureDerivedStats alternativeStats;
    bool useAlternativeStats = false;

    // ---- The third block: its scalar part collects what the effect kinds
    // add, folded into the active block with CreatureDerivedStats::Add. Only
    // its scalars are used (each effect pass resets them alone).
    CreatureDerivedStats additiveStats;

private:
    EffectList equippedEffects_;
    EffectList timedEffects_;
    VariableTable localVariables_{CreatureLocalVariableCapacity};

public:
    // The kit word: the high kit half-word shifted left by 16, or-ed with the
    // low one.
    std::uint32_t GetKitWord() const { return std::uint32_t{kitHigh} << 16 | kitLow; }
    // The kit bits an item's kit usability is held against: the kit word.
    std::uint32_t GetKitBits() const { return GetKitWord(); }
    // The creature's casting level for the spell: the highest class level of
    // the active statistics, at least 1.
    static std::int16_t GetCasterLevel(Creature& creature, SpellFileRef& spell);
    // Flag bits of the creature (bit 0x200000 halves the class bonus of
    // class 5).
    std::uint32_t GetFlagWord() const { return record.flagWord; }

    // The statistics record (creature_record.h), carried in the creature
    // data; the names below reach into it.
    static constexpr std::size_t RecordSize = sizeof(CreatureRecord);
    CreatureRecord record{};
    CreatureRecord& GetRecord() { return record; }
    const CreatureRecord& GetRecord() const { return record; }
    std::uint32_t& flagWord = record.flagWord;
    std::uint32_t& experience = record.experience;
    std::uint32_t& baseStateFlags = record.baseStateFlags;
    std::int16_t& hitPoints = record.hitPoints;

    // Read from the creature data.
    std::uint16_t kitHigh = 0;
    std::uint16_t kitLow = 0x4000;
    // Bit 0x4000 marks a creature saved with an area.
    std::uint32_t stateFlags = 0;

public:
    // ---- Construction, saving and the creature file (creature.cpp).
    // A creature built from creature-file bytes (summons). Registers itself
    // in the world's object table when the bytes are creature data; IsValid
    // tells whether it was (a refused creature has the none id and is the
    // caller's to delete).
    Creature(const std::uint8_t* data, std::size_t length);
    // The same, for spawners and the area reader: the spawn value, the
    // expiry tick (0xFFFFFFFF never), two creature settings, the hours it
    // exists in (bit h for hour h; 0x7FFFFFFF all), its point and facing
    // (outside 0..15 is clamped, with one debug-log line).
    Creature(const std::uint8_t* data, std::size_t length, std::uint16_t spawnValue, std::uint32_t expiryTick,
             std::uint16_t creatureSetting1, std::uint16_t creatureSetting2, std::uint32_t hourMask,
             std::int32_t x, std::int32_t y, std::int16_t facing);
    [[nodiscard]] bool IsValid() const { return valid_; }
    // A new creature built from creature-file bytes or from its saved data
    // and registered in the world's object table (its id is then set); null,
    // with a report, when the bytes are not a creature or it cannot be
    // registered. The table owns the creature.
    static Creature* ConstructFromData(const std::uint8_t* data, std::size_t length);
    // Null when the bytes are creature data that ConstructFromData accepts,
    // else the reason of the refusal. Changes nothing.
    static const char* CheckData(const std::uint8_t* data, std::size_t length);
    // Reads the creature data into this creature (no registration); false,
    // with the creature unchanged, when the bytes are refused.
    [[nodiscard]] bool LoadFromData(const std::uint8_t* data, std::size_t length);
    // Fills the entry's record and builds its creature-data block beside it
    // (the record's data offset stays 0, its length is the block's). The
    // record's creature-file name is '*' and the first seven characters of
    // the creature's own, so that a reader rebuilds the creature from the
    // block and not from the file; the full name goes into the record's
    // creature state.
    void Marshal(CharacterEntry& entry, std::int32_t flag);
    // Restores the saved state of the entry's record (the full
    // creature-file name among it, when it is a resource name); with
    // partyMember 1 the creature joins the party (the first free character
    // slot; refused, reported, when all six are taken). A creature whose
    // area is loaded enters it.
    void Unmarshal(const CharacterEntryRecord& entry, std::uint8_t partyMember, std::uint8_t progress);
    // Records the creature-file name. The '*'-marked form of the name the
    // creature has (as Marshal writes it into an entry) keeps the full name.
    void SetResourceName(const ResourceName& name);
    // A new creature built from this one's creature data and registered in
    // the object table (not placed in an area); null, reported, when it
    // cannot be built.
    Creature* Clone();
    // The value pair or name of one slot record of the three slot groups
    // (four, three and three records).
    void SetSlotPair(std::uint16_t first, std::uint16_t second, CreatureSlotRecord& slot);
    void SetSlotName(const ResourceName& name, CreatureSlotRecord& slot);
    void EnterArea(Area* area, const platform::Point& point, std::int16_t facing);
    std::uint8_t IsAvailable();
    const std::string& GetName() const { return displayName; }
    // The creature data as the creature file carries it (value 0); false
    // when it cannot be built.
    bool BuildFileData(std::vector<std::uint8_t>& out, std::int32_t& value, std::int32_t flag);
    std::int16_t GetFacing() const { return facing; }

    CreatureSlotRecord slotGroupA[4];
    CreatureSlotRecord slotGroupB[3];
    CreatureSlotRecord slotGroupC[3];
    std::string displayName;
    ResourceName areaName;
    ResourceName creatureFileName;
    std::int32_t biographyTextId = -1;
    std::uint8_t controlledHere = 0;
    std::int16_t facing = 0;

    // ---- The creature in an AREA file's actor section
    // (creature_actor_record.cpp).
    // The creature's actor record, with its creature data beside it (the
    // record's data offset and size fields are the writer's to fill): the
    // creature's place, its construction values and its '*'-marked file
    // name over the record it was loaded with, whose other bytes it carries
    // unchanged.
    void ToActorRecord(AreaActorRecord& record, std::vector<std::uint8_t>& creatureData);
    // Keeps the record the creature was loaded with.
    void ApplyActorRecord(const AreaActorRecord& record);
    AreaActorRecord actorRecord{};

    // What the ten-argument constructor was given.
    std::uint16_t spawnValue = 0;
    std::uint32_t expiryTick = 0xFFFFFFFF;
    std::uint16_t creatureSetting1 = 0;
    std::uint16_t creatureSetting2 = 0;
    std::uint32_t hourMask = 0x7FFFFFFF;
    platform::Point constructedPoint{-1, -1};

public:
    // The 8-character name that follows the creature-file name (replaced
    // from the object name map when a party member is read).
    ResourceName objectName;
    // The flags of the creature's character entry (0x800: not offered by
    // the saved-game party reader).
    std::uint16_t characterFlags = 0;
    // ---- A change of the creature's owner in a session.
    // The value that EndOwnerChange takes after a move between peers.
    static constexpr std::int32_t OwnerChangeMoved = 1;
    // Runs before the creature takes its new owner (the value 1), and when
    // the party travels on the world map: the creature stops where it is,
    // so that the new owner starts from a standing creature.
    void BeginOwnerChange(std::uint8_t value);
    // Runs after the creature took its new owner: everything is sent anew.
    void EndOwnerChange(std::int32_t value, std::int32_t kind);

public:
    // ---- The creature's animation (creature_state.cpp).
    // 1 when the creature's animation object shows the lying state (a
    // creature with bit 0x800 of its base state flags then goes into the
    // area's second list), else 0. A creature without animation answers 0.
    std::uint8_t AnimationShowsLyingState();
    CreatureAnimation* GetAnimation() const { return animation.get(); }
    // Replaces the animation object by a new one for the animation id of the
    // record, the seven colours and the variant; false (reported once) when
    // the table has no such animation: the creature then neither draws nor
    // moves.
    bool RebuildAnimation();
    // The list kind the creature enters an area with: the second list for a
    // lying creature whose animation has a lying pose, else the animation's
    // (the creatures' list when it has none).
    std::uint8_t ChooseListKind();
    // Moves the creature, where it stands, to the list ChooseListKind names
    // when it stands in another: a body that lies down joins the ground
    // list, beneath the living and out of their sight searches, and one that
    // gets up again rejoins the creatures' list.
    void RefileForLifeState();
    void SetAnimationSequence(std::int16_t sequence);
    // Keeps a sequence code within the table (an unknown one becomes the
    // stand sequence, with one debug-log line).
    void AdjustSequenceCode(std::uint8_t* sequence);
    void BeginAppearanceChange(std::int32_t flag);
    void EndAppearanceChange(std::int32_t flag);

    std::unique_ptr<CreatureAnimation> animation;
    std::uint8_t animationVariant = 0;
    std::int16_t currentSequence = StandSequence;
    bool sequenceDirty = false;
    bool animationMissingReported = false;
    std::int32_t appearanceChangeDepth = 0;
    // The overlays drawn over the creature (a glow, a shield), their sprites
    // and the sound that goes with them.
    std::array<bool, 9> overlayFlags{};
    std::array<Sprite, 9> overlaySprites;
    Sound overlaySound;

    // ---- Position and movement (creature_movement.cpp).
    // Places the creature at a point (an unplaced creature only records it);
    // a placed one moves its footprint marks along. The flags: stop a walk,
    // keep the facing toward the walk target, send the position at once.
    void SetPosition(std::int32_t x, std::int32_t y, std::int32_t stopWalking, std::int32_t keepFacing,
                     std::int32_t sendNow);
    // Turns to a direction (0..15); outside it is clamped, with one
    // debug-log line. SetDirection and FaceDirection do the same and mark
    // the change for the peers.
    void SetFacing(std::int16_t direction);
    void FaceDirection(std::int16_t direction);
    void SetDirection(std::int16_t direction);
    // The direction 0..15 from the creature to the point, in the area's
    // perspective; with perspective 0 the plain one.
    std::int16_t GetDirectionTo(const platform::Point& point, std::int32_t perspective = 1) const;
    // Takes the path (packed cells) over; a null or empty path stops the
    // creature. A count below 0 is refused.
    void TakePath(std::unique_ptr<std::uint32_t[]> cells, std::int16_t count);
    // Walks the path taken: from its first cell, the walk sequence on.
    void StartWalking();
    // Takes an answered request over: its path is walked; a request without
    // one stops the creature. One still pending is kept until it is answered.
    void FollowPath(std::unique_ptr<PathRequest> request, std::int32_t flag, std::int32_t mode);
    // Asks the path-search thread for a path to the point (the answer is
    // followed in a later step); answers whether the request was queued. A
    // walk or search under way to the same cell goes on unchanged. In a
    // session the peer that owns the creature tells the other peers of the
    // walk, and each walks its copy there.
    bool WalkToPoint(const platform::Point& point, std::int32_t flag);
    void StopMoving();
    // A walk given up while its path was still searched for: the peers are
    // sent the whole state at the next step.
    void NoteWalkGivenUp();
    void ClearMoveTarget();
    // One tick's step along the path at the animation's speed.
    void StepMovement();
    // A party member's sight: it reveals the area where it enters, goes
    // with it as it walks and leaves with it.
    void AddSight();
    void MoveSight();
    void RemoveSight();
    std::uint8_t SightRadius() const;
    // What blocks the creature's sight: its line-of-sight table.
    const std::uint8_t* GetVisionTemplate() override { return GetLineOfSightTable().data(); }
    // The creature's per-tick update (creature_movement.cpp): the answer of
    // its path request, its effects, its scripts and actions, then its step
    // along the path; last, in a session, the owner tells the peers of what
    // changed in the step (stateChanged).
    void Update() override;
    void SendChangedState();
    // A click on the creature: the selection attacks a hostile one and the
    // selection's leader walks to a creature with a dialogue and talks.
    void ActByClickMode(const platform::Point* point) override;
    // Takes the footprint into (Mark) or out of (Unmark) the search map of
    // the creature's area, with the marking mode. The cell and size of a
    // mark are remembered, so that the matching unmark takes out exactly
    // what went in.
    void MarkOccupiedCells(const platform::Point& cell, std::uint8_t allegiance, std::uint8_t footprintSize,
                           std::int32_t marker, std::int32_t flag = 0);
    void UnmarkOccupiedCells(const platform::Point& cell, std::uint8_t allegiance, std::uint8_t footprintSize,
                             std::int32_t marker, std::int32_t flag = 0);
    // The footprint size (1 without animation: the creature's own cell).
    std::uint8_t GetFootprintSize() const;
    // The creature's cell of the search grid.
    platform::Point GetCell() const;
    // Gives up the path request waiting for an answer: a request the thread
    // still holds is cancelled and its answer dropped.
    void CancelPathRequest();
    // Enters the area at the point (a creature in an area leaves it
    // first); its footprint enters the area's search map.
    void AddToArea(Area* newArea, const platform::Point* point, std::int32_t newHeight,
                   std::uint8_t newListKind) override;
    // Leaves the area: the walk ends and the footprint leaves the map.
    void RemoveFromArea() override;
    // Leaves the game with its unloading area: the marks go with the map.
    void Discard() override;

    std::unique_ptr<std::uint32_t[]> path;
    std::int16_t pathLength = 0;
    std::int16_t moveStep = 0;
    platform::Point moveTarget{-1, -1};
    platform::Point nextWaypoint{-1, -1};
    MovementState movementState = MovementState::Standing;
    // The opcode of the action under way (-1 none); the path-search thread
    // counts a creature moving to a point as walking.
    static constexpr std::int16_t MoveToPointOpcode = 23;
    std::int16_t currentActionOpcode = -1;
    bool IsWalkingForPath() const {
        return movementState == MovementState::Walking || currentActionOpcode == MoveToPointOpcode;
    }
    // The marking mode given to the search map (0 hard, else soft) and the
    // marks that stand.
    std::int32_t markingMode = 0;
    platform::Point markedCell{-1, -1};
    std::uint8_t markedSize = 0;
    std::uint8_t searchMapChanged = 0;
    // The request waiting for an answer; the World holds it meanwhile.
    PathRequest* pendingPathRequest = nullptr;
    platform::Point regionTestPoint{-1, -1};
    std::array<std::uint8_t, 16> terrainCosts{};

    // ---- The creature's own actions (creature_actions.cpp,
    // creature_attack.cpp). The opcodes the shared table leaves unhandled and
    // the game hands to creatures are carried out here, opcode 108 among
    // them; every other opcode goes to the table. An opcode neither knows is
    // reported once and fails.
    ActionStatus ExecuteAction() override;
    void SetCurrentAction(const ScriptAction& action) override;
    // A walk or an attack given up for another action stops where it is.
    void OnActionEndedEarly(const ScriptAction& replaced) override;
    [[nodiscard]] static bool HasOwnExecutor(std::int16_t opcode);
    // Walks toward the point until it stands within `reach` search cells of
    // it: Interruptible while the path is asked for or walked, Done once
    // there, Failed (with the no-way line) when the walk ended short of it
    // or cannot be asked for. The first step of an action asks for the path.
    ActionStatus WalkWithinReach(const platform::Point& point, std::int32_t reach);
    // Whether the creature stands within `reach` search cells of the point.
    [[nodiscard]] bool IsWithinCells(const platform::Point& point, std::int32_t reach) const;
    // The line a player sees when the creature cannot get where it was sent.
    void ShowNoWayFeedback();
    // The text of an own action, shown over the creature and in the text
    // area.
    void ShowActionText(const std::string& text);
    // The own actions: one member a family (the opcode tells the members of
    // a family apart).
    ActionStatus ActWalkToPoint();
    ActionStatus ActFace();
    ActionStatus ActAttack();
    ActionStatus ActRevive();
    ActionStatus ActLeadMove();
    ActionStatus ActFollowPath();
    ActionStatus ActNothingMore();
    ActionStatus ActShowText();
    ActionStatus ActUseSlot();
    ActionStatus ActCastNamed();
    ActionStatus ActUseNamedItem();
    ActionStatus ActMoveToArea();
    ActionStatus ActUseDoorOrContainer();
    ActionStatus ActPickLock();
    ActionStatus ActRemoveTrap();
    ActionStatus ActRegionTravel();
    ActionStatus ActTravelToArea();
    ActionStatus ActLeaveByEdge();
    ActionStatus ActTalkTo();
    // The walk of a leave-by-edge action has ended at its edge: the party
    // leaves the area over the world map.
    void LeaveThroughNotedEdge();
    // The walk behind a region travel action stands in the travel region or
    // has ended at it: a party member (or companion) takes the party on to
    // the region's destination, any other creature goes alone (a travel
    // action put in front). False when nothing leaves (the region is gone,
    // or names no area).
    bool LeaveThroughNotedRegion();
    // The creature stands inside the travel region it noted.
    bool StandsInNotedRegion();
    // After a step of the walk from the point: a creature that stepped into
    // a travel region leaves through it as one sent there (the area's
    // nearest-travel-region search leaves out the party's own regions for
    // creatures outside the party).
    void NoticeTravelRegionEntered(const platform::Point& before);
    // Walks toward a target that may move until it stands within the reach
    // (search cells): Done in reach, Interruptible while the walk goes on, a
    // walk that ended aimed anew at a target that stepped away, and Failed
    // (with the feedback) when no way leads there.
    ActionStatus FollowTargetIntoReach(const platform::Point& targetPoint, std::int32_t reach);
    ActionStatus ActStartStore();
    // The target of an own action: the first object, or the second when the
    // first names none (the orders put their target there), or the object
    // of the id in the first integer (the click actions); held for reading,
    // the caller releases it.
    AreaObject* LookUpOwnActionTarget(bool byFirstInteger);
    // Uses the ability of the item in the slot on the target or at the
    // point: its features go to the target through the effect engine (the
    // target's admission and saving throws decide). Done when used.
    ActionStatus UseItemAbility(std::int16_t slot, std::int32_t ability, AreaObject* target,
                                const platform::Point& point);
    // After a use: one unit of a stacked item (gone with its last unit), or
    // one charge of a charged item's ability.
    void SpendItemUse(std::int16_t slot, std::int32_t ability);
    // Ticks before the next strike of an attack, and the target it follows.
    std::int32_t strikeCountdown = 0;
    platform::Point attackWalkGoal{-1, -1};
    // How far a followed target may move from where a walk still under way
    // was aimed before the walk is aimed anew, in search cells.
    static constexpr std::int32_t FollowSlackCells = 2;
    // The path cells a leader's walk handed its followers (once a walk).
    bool leaderPathHanded = false;
    // The area edge a leave-by-edge action noted, its direction value, and
    // the point of the edge the walk behind it goes to ((-1, -1): no edge is
    // waited for).
    ResourceName edgeTargetArea;
    std::int32_t edgeTargetValue = 0;
    platform::Point edgeLeavePoint{-1, -1};
    // The travel region a region travel action noted and its position, the
    // point of the walk behind it (none: no region is waited for).
    std::int32_t regionTravelId = NoneObjectId;
    platform::Point regionTravelPoint{-1, -1};
    // Where the creature stood when its area's travel regions were last asked
    // whether it walked into one ((-1, -1): not yet in this area).
    platform::Point regionCheckPoint{-1, -1};
    // The container the creature last opened by its own use (none: none
    // yet); the inventory's ground row shows it while the creature stays at
    // it. Not saved: after a load the chest is opened again.
    std::int32_t openedContainerId = NoneObjectId;
    // ---- End of the own actions.

    // ---- Item slots (creature_inventory.cpp). Items are owned by their slot.
    // The slot of the named item, passing over `skip` matches; single items
    // only unless `anyAmount` is set, and with `identifiedOnly` set only
    // identified ones (flag bit 0). -1 when none.
    [[nodiscard]] std::int16_t FindItem(const ResourceName& name, std::int32_t skip, std::int32_t anyAmount,
                                        std::int32_t identifiedOnly) const;
    // The slot of the named item in any amount, passing over `skip`
    // matches, identified ones only with `identifiedOnly`; -1 when none.
    [[nodiscard]] std::int16_t FindItemAnyCount(const ResourceName& name, std::int32_t skip,
                                                std::int32_t identifiedOnly) const;
    // The same for a name from a script or a packet: a name that is no
    // resource name finds nothing (one debug-log line).
    [[nodiscard]] std::int16_t FindItem(std::string_view name, std::int32_t skip, std::int32_t anyAmount,
                                        std::int32_t identifiedOnly) const;
    [[nodiscard]] std::int16_t FindItemAnyCount(std::string_view name, std::int32_t skip,
                                                std::int32_t identifiedOnly) const;
    std::int32_t TakeItemByName(std::string_view name, std::int16_t charges, std::uint16_t ability);
    // The units of the named item over all slots.
    [[nodiscard]] std::int16_t CountItemByName(const ResourceName& name) const;
    // Takes `charges` units of the named item (from the slots in order);
    // non-zero when any were taken.
    std::int32_t TakeItemByName(const ResourceName& name, std::int16_t charges, std::uint16_t ability);
    // Takes up to `count` units of the named item, from `slot` or, with -1,
    // from every slot; answers the number taken.
    std::int32_t TakeItemUnits(const ResourceName& name, std::int32_t count, std::int16_t slot);
    // Takes up to `amount` units of the named item out of the slot; an item
    // left without units leaves the slot. Answers the number taken.
    std::int32_t RemoveItemAmount(const ResourceName& name, std::int32_t amount, std::int16_t slot);
    // Puts the item into the slot; refused (the item handed back) when the
    // slot is outside 0..38 or full.
    std::unique_ptr<ItemInstance> AddToSlot(std::unique_ptr<ItemInstance> item, std::int16_t slot);
    // Takes the item out of the slot (unequipped first).
    std::unique_ptr<ItemInstance> DetachItem(std::int16_t slot);
    void UnequipSlot(std::int16_t slot);
    void UpdateInventorySlot(std::int16_t slot);
    // Selects the weapon slot and its ability; an empty or unknown slot
    // selects the default weapon slot.
    void SelectWeapon(std::int16_t slot, std::uint16_t ability, std::int32_t arg3, std::int32_t sendNow);
    // The item of the selected slot (null for none).
    ItemInstance* GetAbilityItem() const;
    ItemInstance* GetItem(std::int16_t slot) const;
    std::array<std::unique_ptr<ItemInstance>, CreatureSlotCount>& GetItemSlots() { return itemSlots; }
    void OnSelectedItemRemoved();
    void OnItemChargesChanged(std::int16_t slot);
    // Whether one of the weapon slots holds the launcher the ability needs
    // (its launcher kind, ability word 0x10: 1 bow, 2 crossbow, 3 sling),
    // and which; false (slot -1) for an ability that needs none.
    [[nodiscard]] bool FindLauncherFor(const ItemAbility& ability, std::int16_t& slot) const;
    // After the equipment changed: the effects of items no slot holds leave
    // and the peers are due an update.
    void OnEquipmentChanged();
    // What the inventory screen shows beside the creature: the filled
    // backpack slots.
    [[nodiscard]] std::uint16_t GetInventoryFigure() const;

    std::array<std::unique_ptr<ItemInstance>, CreatureSlotCount> itemSlots;
    std::uint8_t selectedSlot = static_cast<std::uint8_t>(DefaultWeaponSlot);
    std::uint16_t selectedAbility = 0;
    std::array<QuickItemRecord, 4> quickItems{};
    bool equipmentChanged = false;
    // Set while an item is being put on (ItemInstance::Equip); a request to
    // refresh the look raised meanwhile makes the item's look be put on once more.
    bool equipInProgress = false;
    bool appearanceRefreshRequested = false;

    // ---- Travel, dialogue, identity and state (creature_state.cpp).
    // Puts the creature on its way to another area: it stops, leaves its
    // area, records the target and a transfer in the world's
    // transfersInTransit, which the world's step counts down (countdown
    // steps, 0 the next one) and then carries out. An empty area name only
    // takes the creature out of its area.
    void TransferToArea(const ResourceName& targetArea, const platform::Point& point, std::int32_t facing,
                        std::int32_t countdown, std::int32_t flag);
    void MoveToArea(const ResourceName& targetArea, const platform::Point& point);
    void StartAreaTravel(const ResourceName& targetArea, std::int32_t x, std::int32_t y, std::int32_t facing,
                         const ResourceName& entrance, std::int32_t arg6);
    void NoteTargetArea(const ResourceName& targetArea);
    // ---- One step of the creature's own move into another area
    // (creature_area_travel.cpp): an action status. A loaded area takes it
    // at once, at the free cell nearest the point (Done); for one that is not
    // loaded it leaves its area and waits in the world's transfersWaiting
    // (Running) until that area's loading places it (Done). A name that is
    // no resource name, or no world, fails.
    std::int16_t StepTravelToArea(const ResourceName& areaName, std::int32_t x, std::int32_t y,
                                  std::int16_t newFacing, const ResourceName& entrance, std::int32_t flag);
    // ---- End of the move step.
    // Remembers the object the current action leads to (in this area or
    // another loaded one).
    void NoteTarget(const AreaObject* target);
    // The area's random pick fell on the creature: it evaluates its scripts
    // at its next step.
    void OnRandomPick();
    // A creature never keeps the game from being saved (text id -1).
    std::uint8_t CanSave(std::int32_t* outTextId, std::uint8_t flag) override;
    void SetDialogueState(std::int32_t inDialogue, std::int32_t value);
    void SetInDialogue(std::int32_t inDialogue, std::int32_t role);
    using AreaObject::SetIdentity;
    void SetIdentity(const ObjectSpecifier& specifier, std::int32_t toBase, std::int32_t toRestore);
    void RestoreIdentity();
    // Queues an action of the creature's own with its text (the value is its
    // first integer) behind the others, unless the same one waits already;
    // queuedActions records the latest ones given. A status trigger's
    // reaction is only recorded.
    void AddAction(std::uint16_t code, std::int32_t value, std::int32_t arg3, std::int32_t arg4,
                   std::int32_t arg5, std::int32_t arg6, std::string_view text);
    struct QueuedAction {
        std::uint16_t code = 0;
        std::int32_t value = 0;
        std::string text;
    };
    std::vector<QueuedAction> queuedActions;
    static constexpr std::size_t MaxQueuedActionRecords = 32;
    void RestoreGeneral();
    // Recomputes the first ComputedIndexedValues entries of indexedValues from
    // the record and the active statistics; the others keep their values.
    void RecomputeIndexedValues();
    static constexpr std::size_t ComputedIndexedValues = 18;
    // Present for searches and sight only while all three flags are set.
    bool IsFullyPresent() const { return activeFlag1 != 0 && activeFlag2 != 0 && activeFlag3 != 0; }
    bool IsAlive() const { return (baseStateFlags & CreatureStateDead) == 0; }
    bool IsPlacedAndShown() const;
    bool IntersectsRect(const platform::Rect& rect) const;
    // Takes over a visual effect handed to it by the effect it followed: the
    // name of a type-1019 resource (mode 1) or of an image set (mode 2).
    void ApplyNamedMode(const ResourceName& name, std::uint8_t mode);
    std::uint8_t GetSoundChannel() const { return soundChannel; }
    std::int16_t GetAssignedValue() const { return assignedValue; }
    std::uint8_t GetActiveFlag1() const { return activeFlag1; }
    std::uint8_t GetActiveFlag2() const { return activeFlag2; }
    std::uint8_t GetActiveFlag3() const { return activeFlag3; }

    ResourceName travelTargetArea;
    // The object NoteTarget remembered (none: no target).
    std::int32_t travelTargetId = NoneObjectId;
    // The one-byte flag that SetCreatureFlagMessage sets and
    // ClearCreatureFlagMessage clears (the area clears it too when it hands
    // the creature over by script action 108).
    std::uint8_t creatureFlag = 0;
    platform::Point travelTargetPoint{-1, -1};
    std::int16_t travelFacing = 0;
    ResourceName travelEntrance;
    bool inTransit = false;
    ResourceName dialogueName;
    ResourceName secondDialogueName;
    std::uint8_t inDialogue = 0;
    std::int32_t dialogueReplyState = 0;
    std::int32_t dialogueRole = 0;
    // Set when the creature's state must be sent again: its owner's step
    // sends it to the peers in a session and clears it.
    std::uint8_t stateChanged = 0;
    std::int32_t resendAll = 1;
    CreatureSentState sentState;
    std::vector<std::uint32_t> valueList;
    std::array<std::int32_t, 100> indexedValues{};
    ObjectSpecifier baseIdentity;
    ObjectSpecifier restoreIdentity;
    std::uint8_t activeFlag1 = 1;
    std::uint8_t activeFlag2 = 1;
    std::uint8_t activeFlag3 = 1;
    std::int16_t assignedValue = 0;
    platform::Point markedPoint{-1, -1};
    std::int32_t attachedEffectId = NoneObjectId;
    ResourceName attachedEffectName;
    std::uint8_t attachedEffectOrigin = 0;
    std::uint8_t soundChannel = 0;
    std::uint16_t sessionStateCode = 0;

    // ---- What the creature and object state messages set and call
    // (creature_state.cpp).
    // The owner's answer to a peer's notification: the whole state is sent
    // anew with the next state message.
    void HandleNotify();
    // Recomputes the values derived from the record and marks the state for
    // the peers.
    void Refresh();
    // The creature's reaction of the code: its voice of that sound kind
    // (PlayVoice). flagA and flagB are 1 or 0 and kept in lastReaction; they
    // do not change the voice.
    void RespondWithCode(std::uint8_t code, std::int32_t flagA, std::int32_t flagB, std::int32_t arg4);
    struct Reaction {
        std::uint8_t code = 0;
        std::int32_t flagA = 0;
        std::int32_t flagB = 0;
    };
    Reaction lastReaction;
    std::int32_t reactionCount = 0;
    // ---- The voice (creature_voice.cpp).
    // Plays one sound of the kind from the sound set, picked at random among
    // the entries of that kind, at the creature's place on its sound channel.
    // The creature has one voice: a new one stops the one still playing. A
    // kind without entries (or kind 0) plays nothing; an entry whose name is
    // not a resource name is passed over with one debug-log line.
    void PlayVoice(std::uint8_t kind);
    Sound voice;
    // What the last voice played (empty name: none yet).
    ResourceName lastVoiceName;
    std::uint8_t lastVoiceKind = 0;
    // Any non-zero value makes the creature active; an inactive creature is
    // neither searched nor seen (IsFullyPresent) and stops where it stands.
    void SetActive(std::int32_t value);
    // Set for creatures that the game, not their area, keeps and saves.
    std::uint8_t globalFlag = 0;
    // Ticks before the creature may be talked to again.
    std::int16_t dialogueDelay = 0;
    // The dialogue link: a value and an object id (none after a transition).
    std::int32_t dialogueLinkValue = 0;
    std::int32_t dialogueLinkId = NoObjectId;
    // The creature's standing value and the mark that it changed.
    std::int16_t standingValue = 0;
    std::uint8_t standingChanged = 0;
    // The creature field that the screens and the creature class set by message.
    std::int32_t messageFieldValue = 0;
    // The dialogues of dialogueName and secondDialogueName.
    Dialogue firstDialogue;
    Dialogue secondDialogue;
    // ---- End of the state messages' block.
    // ---- What the creature order, value and state messages write
    // (creature_state.cpp).
    // The place of the formation move the creature walks to; (-1, -1) none.
    platform::Point formationTarget{-1, -1};
    // Readies the creature for the party's rest: it stops where it stands
    // and keeps the rest value.
    void PrepareRest(std::uint8_t value);
    std::uint8_t restValue = 0;
    // A value a script action hands the creature (flag 1: the second of the
    // two actions that do).
    void ApplyActionValue(std::int32_t value, std::uint8_t flag);
    std::int32_t actionValue = 0;
    std::uint8_t actionValueFlag = 0;
    // Overlay 0 was switched on: its sprite starts from its first frame.
    void OnOverlayZeroSet();
    // A resource name the creature's owner gave it.
    void ApplyNamedResource(const ResourceName& name);
    ResourceName namedResource;
    // The mode three effect kinds set (0 or 1).
    void SetEffectMode(std::int32_t mode);
    std::int32_t effectMode = 0;
    // A script the creature keeps beside its script levels; the rest
    // check evaluates it.
    std::unique_ptr<Script> extraScript;
    // ---- What a rest asks of the creature (creature_rest.cpp). A healer
    // heals with the healing spells it holds ready (a spell whose first
    // ability adds hit points through the healing kind), spending each one
    // it casts.
    // Non-zero when the healer (an object id; this creature's own id for
    // itself) healed this creature during the rest with one of its spells;
    // nothing is spent while the rest's own healing of the amount covers
    // the creature's deficit.
    [[nodiscard]] std::int32_t TryRestHealing(std::int32_t healerId, std::int32_t amount, std::uint8_t first);
    // A further rest period: the creature's spent memorised spells are ready
    // again.
    void RefreshForRestPeriod();
    // The hit points the creature's ready healing spells add in a period,
    // at most the party's largest deficit.
    [[nodiscard]] std::int32_t GetRestHealingPower(std::int32_t largestDeficit) const;
    // ---- End of the rest block.
    // Set when the creature's expired effects were taken out.
    std::int32_t restoredStat = 0;
    static constexpr std::int32_t RestoredStatValue = 1;
    // Resource names the peers keep for the creature: one name of its own
    // and the two fields an effect kind stores a resource name into.
    ResourceName keptResourceName;
    ResourceName effectNameFirst;
    ResourceName effectNameSecond;
    // A flag byte the owner sends.
    std::uint8_t peerFlagByte = 0;
    // Where the creature stood when it became a vision source.
    platform::Point lastVisionPoint{-1, -1};

    // ---- What the creature's state and travel messages carry and mark.
    // The creature values that travel with the creature's state: a flag
    // value (its low byte travels), an extra value and a second value (its
    // low byte travels).
    std::uint32_t flagValue = 0;
    std::int32_t extraValue = 0;
    std::uint32_t secondValue = 0;
    // Set for a party character: its travel is its own, not the world's.
    std::uint8_t characterFlag = 0;
    // Kept across a removal that a peer's state asks for.
    std::int32_t removalValue = 0;
    // -1 while a move to another area is under way.
    std::int32_t travelValue = 0;
    // Set when the character changed in a way the screens show.
    std::uint8_t characterChanged = 0;

    // ---- The selection and the party's orders (creature_party_orders.cpp).
    // Marks the creature selected and makes it a member of the World's
    // selection (Deselect undoes both).
    void Select();
    void Deselect();
    // Non-zero when the player may select the creature: it lives and is
    // present in the game.
    [[nodiscard]] std::int32_t IsSelectable(std::int32_t flag) const;
    // Plays one sound of the creature's sound set (the reaction of the kind).
    void PlaySoundOfKind(std::uint8_t soundKind, std::int32_t flagA, std::int32_t flagB, std::int32_t arg4);
    // Readies a follower of a file for a new leader's path: the paths of an
    // earlier file are dropped.
    void PrepareFollow();
    // The two halves of a stop: the walk ends where the creature stands,
    // and the path (with a request still out) is dropped.
    void HaltMovement();
    void DropPath();
    bool selected = false;
    // The value of orderSource for an order the player gave.
    static constexpr std::int16_t PlayerOrderValue = 1;
    // Who gave the actions in the queue, and the object they lead to.
    std::int16_t orderSource = 0;
    std::int32_t orderObject = NoObjectId;
    bool playerOrdered = false;
    // Set while formationTarget is a place to show.
    bool formationTargetSet = false;
    // Set while the creature walks in a file behind the one before it.
    bool followFlag = false;
    // The member that walks behind the creature in a file (none: the last).
    std::int32_t followNext = NoObjectId;
    // The leaders' paths the creature walks in a file, with their lengths.
    std::vector<std::vector<std::int32_t>> followPaths;
    std::vector<std::int16_t> followPathLengths;
    // The order armed on the action bar that waits for its targets: its
    // kind, two values, the spell, item or ability it names, the targets it
    // was given and the slot value that kind 3 resets.
    std::int16_t pendingOrderKind = 0;
    std::int16_t pendingOrderValue1 = 0;
    std::int16_t pendingOrderValue2 = 0;
    ResourceName pendingOrderName;
    std::vector<platform::Point> pendingTargetPoints;
    std::vector<std::int32_t> pendingTargetObjects;
    std::int16_t pendingOrderSlot = -1;
    // The creature's use of a spell once a pending cast went out: one ready
    // memorised spell of its name and level is spent (the nine-level lists
    // for spell type 1, the seven-level lists for type 2; other types keep
    // no memorised spells).
    void UseSpell(SpellFileRef& spell, std::int32_t flag);
    // Brackets an exchange of the animation object (the animation test
    // keys): the creature's stored animation id stays as it is.
    void BeginAnimationChange(std::int32_t flag);
    void EndAnimationChange(std::int32_t flag);
    std::int32_t animationChangeDepth = 0;

    // ---- The looks (creature_looks.cpp), kept on the tick thread for the
    // drawing.
    // The image set of the creature visuals: the overlay animation codes'
    // sequences, the hurt visuals, the remains and the overlays.
    static constexpr const char* CreatureVisualsImageSet = "CREFX";
    // After each effect pass: the colour lists of the active block reach the
    // animation when they changed (and the peers hear of it); the hit flash
    // fades, the stagger comes back, the overlays, the overlay animation and
    // the attached visual move on; a change of the portrait icons redraws
    // the portrait.
    void StepLooks();
    void StepColourLooks();
    void StepOverlayAnimation();
    void StartOverlayAnimation(std::uint8_t firstSequence, std::uint8_t secondSequence);
    // False for an invisible creature that is not one of the party.
    [[nodiscard]] bool IsShownToThisPlayer() const;
    // The creature visuals' sequence of the remains code; -1 for none.
    [[nodiscard]] std::int32_t RemainsSequence() const;
    enum class OverlayAnimationPhase : std::uint8_t { Idle, First, Second };
    OverlayAnimationPhase overlayAnimationPhase = OverlayAnimationPhase::Idle;
    // Set by a start until the animation first moves, and by the effect
    // kind's request until the step after it.
    bool overlayAnimationFresh = false;
    bool overlayAnimationAsked = false;
    std::array<std::uint8_t, 2> overlayAnimationCodes{};
    Sprite overlayAnimationSprite;
    Sprite attachedVisualSprite;
    ResourceName shownAttachedVisual;
    Sprite remainsSprite;
    std::vector<std::int32_t> shownPortraitIcons;
    std::vector<std::uint8_t> appliedColourOverrides;
    std::vector<std::uint8_t> appliedColourEffects;

    // ---- Drawing (creature_draw.cpp), on the drawing thread.
    // Draws the creature at its position less the view origin: nothing for
    // an invisible creature outside the party (a party member see-through),
    // grey while petrified; its remains in place of the body once it left
    // some; the body with its looks moved by the stagger, then the overlays,
    // the overlay animation and the attached visual. Nonzero when something
    // was drawn.
    int Draw(VideoSurface& surface, const platform::Point& viewOrigin, const platform::Rect* clip);
    // The portrait of a party member on a screen (DrawForScreen): its
    // portrait picture in the box (the figure where it has none), a bar of
    // its hit points along its bottom and the portrait icons along its top,
    // from the portrait icons' image set (frame = icon).
    static constexpr const char* PortraitIconsImageSet = "PORTICON";
    static constexpr std::int32_t PortraitIconSize = 10;
    static constexpr std::int32_t HitPointBarHeight = 4;
    static constexpr Colour HitPointColour = 0x00C000;
    static constexpr Colour LostHitPointColour = 0x0000A0;
    int DrawForScreen(VideoSurface& surface, const platform::Rect& box, const platform::Rect* clip);
    Sprite portraitIconSprite;
    // The portrait's name: the one an effect gave the base record, else the
    // one the creature file or the character's making keep.
    [[nodiscard]] ResourceName GetPortraitName() const;
    // The picture drawn on the portrait, bound on the drawing thread to the
    // portrait's name.
    Bitmap portraitPicture;
    ResourceName portraitPictureName;
    // The portrait picture in the box above the hit point bar, clipped to
    // `inner`.
    int DrawPortraitPicture(VideoSurface& surface, const platform::Rect& box, const platform::Rect& inner) const;
    // Draws the creature with the given id under the object table's read
    // access (skipped, answering 0, when the object cannot be had now).
    static int DrawById(std::int32_t creatureId, VideoSurface& surface, const platform::Point& viewOrigin,
                        const platform::Rect* clip);
    void DrawPartyLayer(Area* area, VideoSurface& surface, std::int32_t arg);
    // DrawForScreen of the creature with the given id, under the read access
    // of the drawing class (0, drawing nothing, when it cannot be had now).
    static int DrawPortraitById(std::int32_t creatureId, VideoSurface& surface, const platform::Rect& box,
                                const platform::Rect* clip);

    // ---- What the area's drawing and pointer input call on a creature.
    // The area's list pass: the creature in the area's view, clipped to it.
    void Draw(Area* drawArea, VideoSurface* surface, std::int32_t value) override;
    // Non-zero when the creature's animation lies in the rectangle.
    std::int32_t IsInRect(platform::Rect rectangle) override;
    // Non-zero when the point lies on the creature's drawn picture and the
    // creature can be hovered: the area's pointer finds it there.
    std::int32_t ContainsPoint(const platform::Point* point) override;
    // Non-zero when the pointer may hover and select the creature: a living
    // creature that is placed and shown. Every caller passes flag 0.
    std::int32_t IsHoverable(std::int32_t flag) const;
    // ---- End of the area drawing and pointer input block.

    // ---- Casting and the item services of the script actions
    // (creature_casting.cpp).
    // Set on the first tick of a spell action's casting time; the action
    // clears it when it ends.
    std::uint8_t castingStarted = 0;
    // Nonzero when the point lies within the range of the spell's first
    // ability (search-map cells, squared in 64 bits).
    std::int32_t IsInSpellRange(SpellFileRef& spell, const platform::Point& point);
    // The cast began (its point remembered) and its release came.
    void OnCastStart(SpellFileRef& spell, std::int32_t ability, const platform::Point& point);
    void OnCastRelease(SpellFileRef& spell, std::int32_t ability);
    platform::Point castPoint{-1, -1};
    std::int32_t castAbility = -1;
    std::int32_t castReleases = 0;
    // Walks toward the object or the point: Done when the walk was asked for,
    // Failed when it cannot be.
    ActionStatus ApproachObject(AreaObject* target);
    ActionStatus ApproachPoint(const platform::Point& point);
    // A feedback line about the creature: the code, three values, two text
    // references and a text (posted as the first reference's line).
    void ShowFeedback(std::uint16_t code, std::int32_t value1, std::int32_t value2, std::int32_t value3,
                      std::int32_t textRef, std::int32_t secondTextRef, const std::string& text);
    // What the feedback lines last showed (code, text reference, text).
    std::uint16_t lastFeedbackCode = 0;
    std::int32_t lastFeedbackTextRef = -1;
    std::string lastFeedbackText;
    // The usable-ability record of an item slot's ability.
    struct UsableAbilityRecord {
        std::uint16_t kind = 0;
        std::uint16_t slot = 0;
        std::uint16_t ability = 0;
        ResourceName name;
        std::int32_t value = -1;
    };
    // A slot's ability changed: a selected ability of that slot is given up.
    void UpdateUsableAbility(const UsableAbilityRecord& record, std::int32_t arg2, std::int32_t arg3,
                             std::int32_t arg4);
    // Equipment changed: the equipped effects of items no slot holds leave,
    // and the selection falls back to the default weapon slot when its slot
    // is empty.
    void RefreshEquipment(std::uint8_t mode);

    // ---- The action bar's side of the creature (creature_action_bar.cpp).
    // The action slots (group 1: four, groups 2 and 3: three each), the
    // active mode (0 none, 1 to 4), the counter that disables the type-11
    // button and the count of the mode-4 button. Group 1 offers the
    // abilities of the items in slots FirstQuickItemSlot.. (key2 the item
    // slot, key3 the ability), group 3 those of the slots 15..17; list kinds
    // 2 to 4 are the known spells of the types KnownSpellTypes names; kind
    // 5 is the ability list the effect kinds give (specialAbilityList).
    static constexpr std::array<std::int16_t, 3> KnownSpellTypes = {1, 2, 4};
    std::array<ActionSlotEntry, 4> group1Slots{};
    std::array<ActionSlotEntry, 3> group2Slots{};
    std::array<ActionSlotEntry, 3> group3Slots{};
    std::uint8_t activeMode = 0;
    std::int32_t type11BlockCount = 0;
    std::int16_t mode4Count = 0;
    bool anyGroup1SlotAllowed = false;
    std::vector<ResourceName> knownSpells;
    // Lists of entries (null when the kind has none to give).
    [[nodiscard]] std::unique_ptr<ActionEntryList> BuildAbilityList(std::int32_t listKind, std::int32_t flag);
    [[nodiscard]] std::unique_ptr<ActionEntryList> BuildSlotCandidates(std::int16_t index,
                                                                       std::int32_t listKind,
                                                                       std::int32_t arg3);
    [[nodiscard]] std::unique_ptr<ActionEntryList> BuildSpecialChoiceList();
    void GetGroup1SlotEntry(std::int32_t slot, ActionSlotEntry& out);
    // The stored group-3 entry follows its item: emptied when the item
    // left its slot, its count the charges left.
    void RefreshGroup3Slot(std::int32_t slot);
    // The entry of the weapon slot and ability in use.
    void GetCurrentGroup1Entry(ActionSlotEntry& out);
    void UseGroup1Slot(std::int16_t slot);
    void UseGroup2Slot(std::int16_t slot, std::int32_t flag);
    void UseGroup3Slot(std::int16_t slot, std::int32_t flag);
    // A chosen entry is carried out: a spell or an item ability becomes the
    // pending order that the next click in the area targets (the cast or
    // item action of the script actions); stored 1 when it was also put
    // into a slot.
    void UseGroup3Entry(ActionSlotEntry entry, std::int32_t stored);
    void UseGroup2Entry(ActionSlotEntry entry, std::int32_t stored);
    void UseSpecialEntry(ActionSlotEntry entry, std::int32_t stored);
    void SetActiveMode(std::uint8_t mode, std::int32_t flag);
    [[nodiscard]] std::int16_t GetMode4Count() const { return mode4Count; }
    [[nodiscard]] std::int32_t HasKind4Abilities(std::int32_t flagA, std::int32_t flagB);
    [[nodiscard]] std::int32_t AllowsAnyGroup1Slot() const { return anyGroup1SlotAllowed ? 1 : 0; }
    // ---- End of the action bar's block.

    // ---- Effects (creature_effects.cpp).
    // The indices of the seven roll bytes: saves 1..5, resistance, probability.
    static constexpr std::size_t ResistanceRollIndex = 5;
    static constexpr std::size_t ProbabilityRollIndex = 6;
    // Runs the effect's admission with the roll bytes; an admitted effect
    // joins the equipped list (EquippedEffectListSelector) or the timed list
    // (any other selector), a refused one is deleted.
    void AddEffect(std::unique_ptr<Effect> effect, std::uint8_t listSelector, std::int32_t arg3,
                   std::int32_t arg4) override;
    // One tick of the effect processing: the current block rebuilt and the
    // additive block cleared (StartEffectPass), both effect lists, the
    // additions folded into the current block, a pending appearance restore,
    // the refused effects, the creature's timers and the statistics block's
    // timers; then the roll bytes are rolled again and the status countdown
    // counts.
    void ProcessEffects(std::int32_t elapsedTicks);
    // What every effect pass starts from: the current block built anew from
    // the base record and the additive block cleared, since the temporary
    // effects write their share again at every pass. The timers of the
    // effects that make them anew keep their progress (found by the maker's
    // key).
    void StartEffectPass();
    // New roll values, bit 7 clear: saves 1..20, resistance and probability 0..99.
    void RerollAdmissionRolls();
    // The name colour (0x00BBGGRR) of the creature's colour index; an index
    // outside the table gives entry 0.
    [[nodiscard]] std::uint32_t GetNameColour() const;
    // Posts a line of the string id with the speaker's name reference.
    void DisplayStringLine(std::int32_t speaker, std::int32_t textId, std::uint32_t nameColour,
                           std::uint32_t textColour);
    // The visual that marks an effect's impact on the creature: the creature
    // visuals' sequence of the impact code (0..2) loops over it for `count`
    // ticks (creature_looks.cpp; the second code is kept, not drawn).
    void ShowImpactEffect(std::int32_t impactCode, std::int32_t secondCode, std::int32_t count);
    Sprite impactSprite;
    std::int32_t impactTicksLeft = 0;
    // Applies the active block's colour lists to the animation and tells the
    // peers (CreatureColorsMessage).
    void ApplyColourChanges();

    std::array<std::uint8_t, 7> rollBytes{};
    // The opcode-159 counter.
    std::uint8_t imageCount = 0;
    bool effectsChanged = false;
    std::int32_t statusCountdown = 0;
    bool refreshPending = false;
    std::int32_t nameReference = -1;
    RefusedEffectList refusedEffects;
    PeriodicTimerList periodicTimers;
    // What the last ShowImpactEffect was given.
    std::array<std::int32_t, 3> lastImpact{-1, -1, -1};
    // ---- End of effects.

    // ---- The steps of death, damage and return from death that the effect
    // kinds call (creature_life_steps.cpp), and the fields they keep.
    // Stops what the creature does as it dies (flag 0) or is about to: its
    // walk, its path and its queued actions.
    void PrepareForDeath(std::int32_t flag);
    // The fall away from a point: the creature faces the direction and lies
    // down (the speed is the animation's business).
    void FallAway(std::int16_t facing, std::int32_t speed);
    // The remains the creature leaves (NoRemains: none) and whether its
    // death had a sound or particles to show.
    void SetRemainsCode(std::uint8_t code);
    void NoteDeathSpectacle(bool soundOrParticles);
    // What every death clears: the held item's slot was emptied by the kind;
    // the current action ends, the queued actions and the order targets go.
    void ClearAfterDeath();
    // The hurt visual of a kind (0..2, with its strength) plays over the
    // creature once (creature_looks.cpp); the stagger pushes the drawn
    // creature the value in pixels away from the cause that lies in the
    // direction, and it comes back a pixel a tick.
    void StartHurtVisual(std::int32_t kind, std::int32_t strength);
    void Stagger(std::int16_t causeDirection, std::int32_t value);
    platform::Point staggerOffset{0, 0};
    // The creature's own reaction to a change of its state (8: low health).
    void NotifyState(std::int32_t code);
    static constexpr std::uint8_t NoRemains = 255;
    // While set, damage waits (the damage effects stay until it clears).
    bool damageBlocked = false;
    // An object that leaves the game when the creature is hurt.
    std::int32_t linkedObjectId = NoObjectId;
    // Ticks before the next hurt cue of damage type 0x20 may be sent.
    std::int16_t cueCooldown = 0;
    // The hit flash and its two levels.
    bool hitFlash = false;
    std::int16_t hitFlashLevelA = 0;
    std::int16_t hitFlashLevelB = 0;
    // Set by the death kind for a fallen creature, cleared by the return.
    std::int32_t died = 0;
    std::int32_t remainsPending = 0;
    std::uint8_t remainsCode = NoRemains;
    std::int32_t corpseValue = 0;
    bool deathSpectacle = false;
    // The game time of the last change that made the creature an object
    // (kept while bit 0x2 of creatureFlags is set).
    std::uint32_t lastChangeTime = 0;
    // The creature's own upkeep takes it out of the game (Update).
    bool removalPending = false;
    // What the hurt visual and the stagger last were given (kind, strength;
    // direction, value).
    std::array<std::int32_t, 2> lastHurtVisual{-1, 0};
    std::array<std::int32_t, 2> lastStagger{-1, 0};
    std::int32_t lastNotifiedState = 0;
    // ---- End of the life steps.

    // ---- The equipment steps of the item-giving effect kinds
    // (creature_equip_steps.cpp).
    // Puts on the item of the slot (its look and equip effects).
    void EquipSlot(std::int16_t slot);
    // Puts on the item of a weapon slot and selects it with the ability.
    void EquipWeaponSlot(std::int16_t slot, std::uint16_t ability, std::int32_t arg3, std::int32_t sendNow);
    // After the weapon slots changed: a selected slot that is empty now
    // falls back to the default weapon slot.
    void RefreshWeaponSelection();
    // The creature as read from its data wears what its worn slots hold:
    // the looks, and the lasting effects of those items, which the data
    // never keeps (they belong to the items). The lasting list is emptied
    // first, so the step never doubles them.
    void PutOnWornItems();
    // The worn slots whose items take effect: the equipment slots and the
    // one after them.
    static constexpr std::int16_t LastWornSlot = 10;
    // ---- End of the equipment steps.

    // ---- The party's side of the creature (creature_party.cpp).
    // Called after the creature joined or left the party order: it follows
    // its membership (partyMember, playerSelectable).
    void UpdatePartyState();
    // Called once after the creature was added to the party's allies or
    // companions: the player may select it from then on.
    void OnJoinedAllies();
    // Called after a change of the party standing (in tenths) was passed to
    // the creature.
    void OnStandingChanged(std::int16_t partyStanding);
    // The creature's name as a text reference.
    std::int32_t GetNameRef() const { return nameReference; }
    // Keeps the flag and the two game screen values the World hands to
    // every party member.
    void ApplyScreenValues(std::uint8_t flag, std::uint8_t valueA, std::uint8_t valueB);
    // Brings a dead creature into its dead state: it stops, lies down and
    // drops its actions. A living creature is left alone.
    void ApplyDeathState(std::uint8_t flag);

    // Set while the creature stands in the party order.
    bool partyMember = false;
    // Whether the player may select the creature: a party member, an ally
    // or a companion.
    bool playerSelectable = false;
    // The party standing (tenths) the creature was last told of.
    std::int16_t knownPartyStanding = 0;
    // The flag and the two game screen values last handed over.
    std::array<std::uint8_t, 3> screenValues{};
    // The resource name the creature uses while it is a party member.
    ResourceName partyMemberResource;
    // Its running statistics; the stopwatch times its party membership.
    StatisticsRecord statisticsRecord;
    // The game time of its death (ticks), kept for party members.
    std::uint32_t deathTime = 0;
    // ---- End of the party's side.

    // ---- What the effect kinds read and write beside the statistics blocks
    // (creature_effect_kinds.cpp).
    // The identity a pass starts from (the live identity is rebuilt from it).
    ObjectSpecifier& passIdentity = restoreIdentity;
    // The small icons shown on the creature's portrait, each at most once.
    std::vector<std::int32_t> portraitIcons;
    // Base values of the record that the creature data has no place for.
    std::uint8_t baseSteadiness = 0;
    // ---- The settled steadiness: what the lasting writers leave in
    // baseSteadiness, which each effect pass starts from, so that an addition
    // for the length of an effect counts once (creature_effects.cpp).
    std::uint8_t settledSteadiness = 0;
    // Sets the settled and the live steadiness alike.
    void SettleSteadiness(std::uint8_t value);
    // ---- End of the settled steadiness.
    // Set to make the drawing side rebuild the colours, the colour overrides
    // and the animation; the last asks for the base record's appearance once
    // a temporary change of it is gone.
    bool coloursDirty = false;
    bool colourOverridesDirty = false;
    bool appearanceDirty = false;
    bool appearanceRestorePending = false;
    // Makes the state kinds send their event messages even when the value
    // they would send has not changed.
    bool sendAllEvents = false;
    // Set on a creature this peer does not own when it came back from stone.
    bool fallenFlag = false;
    // False while the creature's effect processing is off (only the opcodes
    // that run regardless are processed).
    bool effectProcessing = true;
    // The creature's two stored allegiance specifiers (the first follows
    // every change, the second the lasting ones).
    ObjectSpecifier firstStoredSpecifier;
    ObjectSpecifier secondStoredSpecifier;
    // The order step that party orders also call (1: the creature drops what
    // it was told and takes new orders).
    void TakeNewOrders(std::int32_t flag);
    // The step a creature takes when it comes back from the recovery state.
    void RecoverFromHelplessness();
    // Lets the creature take up its activity again after a change of state
    // (back from stone).
    void ResumeActivity();
    // Bit 0x800: the creature gets its fixed dialogue name back when it
    // returns from stone.
    std::uint32_t creatureFlags = 0;
    // The two picture names of the base record that kind 107 replaces; the
    // first is the portrait, which the save pictures read with the drawing
    // class.
    ResourceName baseName1;
    ResourceName baseName2;
    // ---- End of the effect kinds' block.

    // ---- The creature's side of the button, spell, imprisonment and
    // familiar kinds (creature_spell_services.cpp, creature_party.cpp).
    // Adds the spell (a resource name; others are refused and reported) of
    // the level index 0..8 (outside refused and reported) to the known
    // spells unless it is known already; 1 when added. The known spells are
    // one list (knownSpells): the action bar sorts them by the type their
    // files give.
    std::int32_t AddKnownSpellType1(const ResourceName& spell, std::int32_t levelIndex);
    std::int32_t AddKnownSpellType2(const ResourceName& spell, std::int32_t levelIndex);
    std::int32_t AddKnownSpellOther(const ResourceName& spell, std::int32_t levelIndex);
    // The casting lists blocked by the casting-block kinds (each name once),
    // for the casting code; flag 1 blocks the list, 0 lifts the block.
    std::vector<ResourceName> blockedCastingLists;
    void ApplyCastingBlock(const ResourceName& listName, std::int32_t flag);
    [[nodiscard]] bool IsCastingListBlocked(const ResourceName& listName) const;
    // Whether a block of this pass keeps the creature from casting spells
    // of the spell file's type (1, 2, or any other).
    [[nodiscard]] bool IsSpellTypeBlocked(std::int16_t spellType) const;
    // Takes the creature out of the party as a peer would on a party-leave
    // message (its slots, the party order and the selection).
    void LeaveParty();
    // Called after the creature joined the companions: the player may
    // select it, and its state goes to the peers.
    void UpdateAfterCompanionJoin();
    // ---- End of the button, spell, imprisonment and familiar block.
    // ---- What the spell-name, overlay, ability-list and level-loss effect
    // kinds use of the creature (creature_spell_names.cpp).
    // Adds an innate ability of the spell to the known spells (flag unused).
    void AddInnateAbility(const ResourceName& spell, std::int32_t flag);
    // Removes every known spell of the name.
    void RemoveSpellByName(const ResourceName& spell);
    // The known spell at the index of the spell level index 0..8, or null
    // past the last. The creature keeps its known spells in one list, the
    // first level index's; the other levels answer none.
    [[nodiscard]] const ResourceName* GetKnownSpell(std::int32_t levelIndex, std::int32_t index) const;
    // Plays the overlay animation of the two codes over the creature: the
    // sequence of the first code of the creature visuals' image set once,
    // then that of the second (creature_looks.cpp). Asked again for the
    // codes that play, it goes on; for codes that ended, it starts again.
    // The count tells how often it was asked.
    void PlayOverlayAnimation(std::uint8_t firstCode, std::uint8_t secondCode, std::uint8_t flags);
    std::array<std::uint8_t, 3> overlayAnimation{};
    std::uint32_t overlayAnimationStarts = 0;
    // Plays the named image set over the creature, looping, for as long as
    // the name is kept: each effect pass forgets it, so it lasts while the
    // effect that plays it does.
    void PlayAttachedVisual(const ResourceName& name);
    ResourceName attachedVisual;
    // The list of castable abilities an effect gave the creature (action
    // bar layout 111); none until the first such effect.
    std::unique_ptr<std::vector<std::unique_ptr<AbilityButtonEntry>>> specialAbilityList;
    // Non-zero: level loss waits (the effect neither applies nor leaves).
    std::uint8_t levelLossBlock = 0;
    std::uint16_t harmImmunity = 0;
    // ---- End of the spell-name and level-loss block.
    // ---- The memorised spells, the copies and the item ability test
    // (creature_memorised_spells.cpp, creature_copy.cpp).
    // A memorised spell: its name and its flag word (MemorisedSpellReady:
    // ready to cast).
    static constexpr std::uint16_t MemorisedSpellReady = 0x1;
    struct MemorisedSpell {
        ResourceName name;
        std::uint16_t flags = MemorisedSpellReady;
        friend bool operator==(const MemorisedSpell&, const MemorisedSpell&) = default;
    };
    // The memorised spells of the levels 1 to 9 (entry n at n - 1) and of the
    // levels 1 to 7.
    std::array<std::vector<MemorisedSpell>, 9> memorisedSpellsNine;
    std::array<std::vector<MemorisedSpell>, 7> memorisedSpellsSeven;
    // The name that stands for any spell of the level (a caster who keeps
    // counts, not names).
    static constexpr const char* AnyMemorisedSpell = "ANYSPELL";
    // Which of the two families of lists a memorised spell is kept in.
    enum class MemorisedSpellList : std::uint8_t { NineLevel, SevenLevel };
    // Spends (makes unready) or restores (makes ready) one memorised spell of
    // the name and level of the chosen lists (1..9 or 1..7); with notify
    // non-zero the action bar's entry of the spell is told. 1 when one
    // changed, 0 when none of the name waited (a level outside the lists
    // changes nothing).
    std::int32_t SpendMemorisedSpell(std::int32_t level, const ResourceName& name, std::int32_t notify,
                                     MemorisedSpellList list = MemorisedSpellList::NineLevel);
    std::int32_t RestoreMemorisedSpell(std::int32_t level, const ResourceName& name, std::int32_t notify,
                                       MemorisedSpellList list = MemorisedSpellList::NineLevel);
    // A new creature copied from this one, registered in the object table and
    // in no area, with an animation: this one's data, statistics blocks,
    // identities, hit points and memorised spells. With withEffects the copy
    // also gets clones of this one's effects. Null, reported, when it cannot
    // be built.
    Creature* CreateCopy(std::int32_t withEffects, std::int32_t flag);
    // Set once on a copy made by an effect, with the creature it was copied
    // from.
    std::int32_t isCopy = 0;
    std::int32_t copyOriginId = -1;
    // The player the copy was last handed to (0: none yet), so that it is
    // handed over again only when its master's controller changes.
    std::int32_t copyHandedTo = 0;
    // The two resource names before dialogueName that a copy gets.
    ResourceName copyNameFirst;
    ResourceName copyNameSecond;
    // Non-zero when the creature can use that ability of the item in the
    // slot; 0 for an empty slot and an ability the item lacks.
    [[nodiscard]] std::int32_t TestItemAbility(std::int16_t slot, std::int32_t ability) const;
    // Called by the kind that sets state bit 0x2 after it set it: the
    // creature's changed state goes to its peers.
    void OnKind247();
    // ---- End of the memorised spells and the copies.
    // ---- The item slot action of the effect kinds (creature_slot_action.cpp).
    // What the creature does with the item of one slot that an effect chose.
    void OnKind266Slot(std::int16_t slot);
    // ---- End of the item slot action.

private:
    bool ReadData(const std::uint8_t* data, std::size_t length, const char* caller);
    // The scripts by level and the known and memorised spells of the data,
    // in both directions.
    void ReadScriptsAndSpells(const CreatureDataRecord& data);
    void WriteScriptsAndSpells(CreatureDataRecord& data) const;
    void Register();
    bool valid_ = false;
};

}  // namespace wf
