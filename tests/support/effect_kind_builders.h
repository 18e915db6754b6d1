#pragma once
// Fixtures of the effect kinds' tests, benchmarks and fuzz target: an
// EffectBody built field by field, a creature built with its record, its
// derived blocks, effect lists, item slots and animation, and the pass
// driver that runs one effect pass the way the creature does it (rebuild
// the current block from the record, clear the bonus block, process both
// lists, fold the bonus into the current block).
//
// No test framework here: the benchmarks compile this file in.
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "creatures/creature.h"
#include "effects/effect.h"
#include "engine/resource_name.h"
#include "platform/rect.h"

namespace wf {
class World;
class Area;
}  // namespace wf

namespace wf::test {

// An effect body of the opcode, starting from the initialised body
// (probability 0..100, no points, first pass set).
class EffectBodyBuilder {
public:
    explicit EffectBodyBuilder(std::uint16_t opcode);

    EffectBodyBuilder& Param1(std::int32_t value);
    EffectBodyBuilder& Param2(std::uint32_t value);
    EffectBodyBuilder& Timing(std::uint32_t value);
    EffectBodyBuilder& Duration(std::uint32_t value);
    EffectBodyBuilder& Resource(std::string_view name);
    EffectBodyBuilder& Resource2(std::string_view name);
    EffectBodyBuilder& Dice(std::uint32_t count, std::uint32_t sides);
    EffectBodyBuilder& Power(std::uint32_t value);
    EffectBodyBuilder& Flags(std::uint32_t value);
    EffectBodyBuilder& SourceKind(std::uint32_t value);
    EffectBodyBuilder& SourceName(std::string_view name);
    EffectBodyBuilder& ProjectileType(std::uint32_t value);
    EffectBodyBuilder& PrimaryGroup(std::uint32_t value);
    EffectBodyBuilder& SecondaryGroup(std::uint32_t value);
    EffectBodyBuilder& SourceSlot(std::int32_t value);
    EffectBodyBuilder& CasterLevel(std::uint32_t value);
    EffectBodyBuilder& FirstPass(bool set);
    EffectBodyBuilder& TargetPoint(platform::Point point);
    EffectBodyBuilder& SourcePoint(platform::Point point);
    // Any other 32-bit field of the body.
    EffectBodyBuilder& Word(std::size_t offset, std::uint32_t value);

    const EffectBody& Body() const { return body_; }
    // An effect of the opcode's kind class with this body (null for an
    // opcode without a kind) and the source id.
    [[nodiscard]] std::unique_ptr<Effect> Make(std::int32_t sourceId = -1) const;

private:
    EffectBody body_;
};

// A creature registered in the world's table (which owns it), built step by
// step. Build answers null when the table refuses it.
class EffectCreatureBuilder {
public:
    EffectCreatureBuilder();

    // The base record.
    EffectCreatureBuilder& RecordByte(std::size_t offset, std::uint8_t value);
    EffectCreatureBuilder& RecordWord(std::size_t offset, std::uint16_t value);
    EffectCreatureBuilder& RecordLong(std::size_t offset, std::uint32_t value);
    EffectCreatureBuilder& BaseState(std::uint32_t bits);
    EffectCreatureBuilder& HitPoints(std::int16_t current, std::uint16_t maximum);
    EffectCreatureBuilder& AnimationId(std::uint16_t id);
    EffectCreatureBuilder& Colours(const std::uint8_t (&colours)[7]);
    // A field of the settled block (altStats) by its derived offset.
    EffectCreatureBuilder& Settled(std::uint16_t derivedOffset, std::int64_t value);
    EffectCreatureBuilder& SettledState(std::uint32_t bits);
    // The identities: allegiance and general bytes of the live identity,
    // copied into the pass and base identities.
    EffectCreatureBuilder& Identity(std::uint8_t allegiance, std::uint8_t general, std::uint8_t alignment = 0,
                                    std::uint8_t gender = 0);
    // An effect put straight into a list (no admission).
    EffectCreatureBuilder& Equipped(std::unique_ptr<Effect> effect);
    EffectCreatureBuilder& Timed(std::unique_ptr<Effect> effect);
    // An item of the name in the slot.
    EffectCreatureBuilder& Item(std::int16_t slot, std::string_view name);
    // An animation object of the footprint (a missing image set is fine).
    EffectCreatureBuilder& Animation(std::uint8_t footprint = 1);
    // Placed in the area at the point (not placed without an area).
    EffectCreatureBuilder& At(Area* area, platform::Point point);
    // A known spell (its type is the one its file gives).
    EffectCreatureBuilder& KnownSpell(std::string_view name);
    // A memorised spell of the level 1..9 (nine-level lists) or 1..7
    // (sevenLevel), ready or not.
    EffectCreatureBuilder& MemorisedSpell(std::int32_t level, std::string_view name, bool ready = true,
                                          bool sevenLevel = false);

    Creature* Build(World& world);

private:
    std::unique_ptr<Creature> creature_;
    std::uint32_t settledState_ = 0;
    bool hasSettledState_ = false;
    Area* area_ = nullptr;
    platform::Point point_{-1, -1};
};

// An animation object of the id, the footprint and the colours, without
// images.
std::unique_ptr<CreatureAnimation> MakeTestAnimation(std::uint16_t id, std::uint8_t footprint = 1);

// What one pass answered.
struct PassAnswers {
    int equipped = 1;
    int timed = 1;
};

// One effect pass over the creature: the current block rebuilt from the
// record, the bonus block cleared, the equipped then the timed list
// processed, then (fold) the bonus block added into the current one.
PassAnswers RunEffectPass(Creature& creature, bool fold = true);
// The same pass `count` times.
void RunEffectPasses(Creature& creature, int count);

// How many effects of the opcode the creature's two lists hold.
std::size_t CountEffects(Creature& creature, std::uint16_t opcode);

// Gives the creature a memorised spell of the level (as the builder does).
void AddMemorisedSpell(Creature& creature, std::int32_t level, std::string_view name, bool ready = true,
                       bool sevenLevel = false);
// The ready flags of the memorised spells of a nine-level list's level.
std::vector<bool> ReadyFlagsOfLevel(const Creature& creature, std::int32_t level);

}  // namespace wf::test
