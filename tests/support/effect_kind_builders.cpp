/*
 * Builds effects and creatures for effect tests, runs effect passes over them and reads the
 * outcome. EffectBodyBuilder writes fields straight into a raw body, which Make turns into an
 * effect; such effects go into a creature through Equipped or Timed. EffectCreatureBuilder fills a
 * creature it owns until Build registers it in the world's object table and hands out a plain
 * pointer. RunEffectPass then drives both effect lists of that creature, and CountEffects and
 * ReadyFlagsOfLevel inspect what is left.
 */
#include "support/effect_kind_builders.h"

#include <cstring>

#include "area/area.h"
#include "core/world.h"
#include "creatures/creature_animation.h"
#include "effects/effect_factory.h"
#include "effects/effect_list.h"
#include "items/item_instance.h"
#include "scriptable/creature_derived_stats_fields.h"

namespace wf::test {

namespace {

namespace B = EffectBodyField;

// Writes all 8 bytes whatever the name's length, so a shorter name leaves nothing of an earlier
// one behind. A longer name is cut, and one of exactly 8 characters has no terminator.
void WriteName(EffectBody& body, std::size_t offset, std::string_view name) {
    std::array<std::uint8_t, 8> bytes{};
    std::memcpy(bytes.data(), name.data(), std::min(name.size(), bytes.size()));
    std::memcpy(body.bytes.data() + offset, bytes.data(), bytes.size());
}

}  // namespace

EffectBodyBuilder::EffectBodyBuilder(std::uint16_t opcode) {
    // Clearing comes first, because it would wipe the opcode; fields that no setter touches keep
    // their cleared values.
    body_.Clear();
    body_.Write<std::uint32_t>(B::Opcode, opcode);
}

EffectBodyBuilder& EffectBodyBuilder::Param1(std::int32_t value) {
    body_.Write<std::int32_t>(B::Param1, value);
    return *this;
}
EffectBodyBuilder& EffectBodyBuilder::Param2(std::uint32_t value) {
    return Word(B::Param2, value);
}
EffectBodyBuilder& EffectBodyBuilder::Timing(std::uint32_t value) {
    return Word(B::Timing, value);
}
EffectBodyBuilder& EffectBodyBuilder::Duration(std::uint32_t value) {
    return Word(B::Duration, value);
}
EffectBodyBuilder& EffectBodyBuilder::Resource(std::string_view name) {
    WriteName(body_, B::Resource, name);
    return *this;
}
EffectBodyBuilder& EffectBodyBuilder::Resource2(std::string_view name) {
    WriteName(body_, B::Resource2, name);
    return *this;
}
EffectBodyBuilder& EffectBodyBuilder::Dice(std::uint32_t count, std::uint32_t sides) {
    Word(B::DiceCount, count);
    return Word(B::DiceSides, sides);
}
EffectBodyBuilder& EffectBodyBuilder::Power(std::uint32_t value) {
    return Word(B::Power, value);
}
EffectBodyBuilder& EffectBodyBuilder::Flags(std::uint32_t value) {
    return Word(B::Flags, value);
}
EffectBodyBuilder& EffectBodyBuilder::SourceKind(std::uint32_t value) {
    return Word(B::SourceKind, value);
}
EffectBodyBuilder& EffectBodyBuilder::SourceName(std::string_view name) {
    WriteName(body_, B::SourceName, name);
    return *this;
}
EffectBodyBuilder& EffectBodyBuilder::ProjectileType(std::uint32_t value) {
    return Word(B::ProjectileType, value);
}
EffectBodyBuilder& EffectBodyBuilder::PrimaryGroup(std::uint32_t value) {
    return Word(B::PrimaryGroup, value);
}
EffectBodyBuilder& EffectBodyBuilder::SecondaryGroup(std::uint32_t value) {
    return Word(B::SecondaryGroup, value);
}
EffectBodyBuilder& EffectBodyBuilder::SourceSlot(std::int32_t value) {
    // The slot is stored in the general field KindValue5, so a later Word at that offset replaces
    // it. A slot of -1 is kept as 0xFFFFFFFF.
    return Word(B::KindValue5, static_cast<std::uint32_t>(value));
}
EffectBodyBuilder& EffectBodyBuilder::CasterLevel(std::uint32_t value) {
    return Word(B::CasterLevel, value);
}
EffectBodyBuilder& EffectBodyBuilder::FirstPass(bool set) {
    return Word(B::FileFlag, set ? 1 : 0);
}
EffectBodyBuilder& EffectBodyBuilder::TargetPoint(platform::Point point) {
    // A point takes two consecutive 32-bit words, x first and y 4 bytes on.
    Word(B::TargetPoint, static_cast<std::uint32_t>(point.x));
    return Word(B::TargetPoint + 4, static_cast<std::uint32_t>(point.y));
}
EffectBodyBuilder& EffectBodyBuilder::SourcePoint(platform::Point point) {
    Word(B::SourcePoint, static_cast<std::uint32_t>(point.x));
    return Word(B::SourcePoint + 4, static_cast<std::uint32_t>(point.y));
}
// The offset is in bytes from the start of the body. Most setters end here, and tests can use it
// for fields without a setter of their own.
EffectBodyBuilder& EffectBodyBuilder::Word(std::size_t offset, std::uint32_t value) {
    body_.Write<std::uint32_t>(offset, value);
    return *this;
}

// Leaves the builder unchanged, so one builder can make several effects, each with its own source
// id. The answer is null when the factory makes no effect for the body.
std::unique_ptr<Effect> EffectBodyBuilder::Make(std::int32_t sourceId) const {
    std::unique_ptr<Effect> effect = CreateEffectFromBody(body_);
    if (effect != nullptr) {
        // The spare word is not copied; the rest of the body is as built.
        effect->CopyBody(body_);
        effect->sourceId = sourceId;
    }
    return effect;
}

EffectCreatureBuilder::EffectCreatureBuilder() : creature_(std::make_unique<Creature>()) {}

EffectCreatureBuilder& EffectCreatureBuilder::RecordByte(std::size_t offset, std::uint8_t value) {
    // An offset past the record is ignored, so a word that straddles the record's end writes only
    // the bytes that fit.
    if (offset < sizeof(CreatureRecord)) {
        reinterpret_cast<std::uint8_t*>(&creature_->record)[offset] = value;
    }
    return *this;
}
EffectCreatureBuilder& EffectCreatureBuilder::RecordWord(std::size_t offset, std::uint16_t value) {
    // Low byte first, and RecordLong likewise writes its low word first: the value 0x11223344 is
    // stored as 44 33 22 11.
    RecordByte(offset, static_cast<std::uint8_t>(value));
    return RecordByte(offset + 1, static_cast<std::uint8_t>(value >> 8));
}
EffectCreatureBuilder& EffectCreatureBuilder::RecordLong(std::size_t offset, std::uint32_t value) {
    RecordWord(offset, static_cast<std::uint16_t>(value));
    return RecordWord(offset + 2, static_cast<std::uint16_t>(value >> 16));
}
EffectCreatureBuilder& EffectCreatureBuilder::BaseState(std::uint32_t bits) {
    creature_->record.baseStateFlags = bits;
    return *this;
}
EffectCreatureBuilder& EffectCreatureBuilder::HitPoints(std::int16_t current, std::uint16_t maximum) {
    creature_->record.hitPoints = current;
    creature_->record.maxHitPoints = maximum;
    return *this;
}
EffectCreatureBuilder& EffectCreatureBuilder::AnimationId(std::uint16_t id) {
    creature_->record.animationId = id;
    return *this;
}
EffectCreatureBuilder& EffectCreatureBuilder::Colours(const std::uint8_t (&colours)[7]) {
    std::memcpy(creature_->record.colours, colours, sizeof(colours));
    return *this;
}
EffectCreatureBuilder& EffectCreatureBuilder::Settled(std::uint16_t derivedOffset, std::int64_t value) {
    // Goes through the field table, so that the value is stored by the field's own description; an
    // offset that names no field changes nothing. The value lands in alternativeStats, not in the
    // currentStats that Build fills.
    if (const derived_stats::ScalarField* field = derived_stats::FieldAtOffset(derivedOffset)) {
        derived_stats::StoreScalarField(creature_->alternativeStats, *field, value);
    }
    return *this;
}
EffectCreatureBuilder& EffectCreatureBuilder::SettledState(std::uint32_t bits) {
    // Held back until Build, where it overrides state flags written through Settled, whatever the
    // order of the calls. The separate flag lets a test ask for 0, which differs from not asking.
    settledState_ = bits;
    hasSettledState_ = true;
    return *this;
}
EffectCreatureBuilder& EffectCreatureBuilder::Identity(std::uint8_t allegiance, std::uint8_t general,
                                                       std::uint8_t alignment, std::uint8_t gender) {
    ObjectSpecifier& live = *creature_->GetIdentity();
    live.allegiance = allegiance;
    live.general = general;
    live.alignment = alignment;
    live.categoryCode = gender;
    // The pass and base identities get the whole live identity, not just these four fields, so
    // that all three start out equal.
    creature_->passIdentity = live;
    creature_->baseIdentity = live;
    return *this;
}
EffectCreatureBuilder& EffectCreatureBuilder::Equipped(std::unique_ptr<Effect> effect) {
    creature_->GetEquippedEffects().AddTail(std::move(effect));
    return *this;
}
EffectCreatureBuilder& EffectCreatureBuilder::Timed(std::unique_ptr<Effect> effect) {
    creature_->GetTimedEffects().AddTail(std::move(effect));
    return *this;
}
EffectCreatureBuilder& EffectCreatureBuilder::Item(std::int16_t slot, std::string_view name) {
    // A slot outside 0..CreatureSlotCount - 1 is ignored; a second item in the same slot replaces
    // the first.
    if (slot >= 0 && slot < CreatureSlotCount) {
        creature_->itemSlots[static_cast<std::size_t>(slot)] =
            ItemInstance::ConstructFromValues(ResourceName(std::string(name)), 0, 1, 1, 1, 0);
    }
    return *this;
}
EffectCreatureBuilder& EffectCreatureBuilder::Animation(std::uint8_t footprint) {
    // Reads the animation id now, so AnimationId has to be called before this.
    creature_->animation = MakeTestAnimation(creature_->record.animationId, footprint);
    return *this;
}
EffectCreatureBuilder& EffectCreatureBuilder::At(Area* area, platform::Point point) {
    // Only remembered here; Build puts the creature there.
    area_ = area;
    point_ = point;
    return *this;
}

EffectCreatureBuilder& EffectCreatureBuilder::KnownSpell(std::string_view name) {
    creature_->knownSpells.emplace_back(std::string(name));
    return *this;
}
EffectCreatureBuilder& EffectCreatureBuilder::MemorisedSpell(std::int32_t level, std::string_view name,
                                                             bool ready, bool sevenLevel) {
    AddMemorisedSpell(*creature_, level, name, ready, sevenLevel);
    return *this;
}

void AddMemorisedSpell(Creature& creature, std::int32_t level, std::string_view name, bool ready,
                       bool sevenLevel) {
    // Level 1 is index 0. Level 0 or below wraps to a huge index, and the level >= 1 tests below
    // refuse it.
    const auto index = static_cast<std::size_t>(level - 1);
    Creature::MemorisedSpell spell{ResourceName(std::string(name)),
                                   ready ? Creature::MemorisedSpellReady : std::uint16_t{0}};
    // The seven-level and nine-level lists are separate, and a level beyond the chosen list drops
    // the spell silently. Level 8 can therefore fit the nine-level list and be lost from the
    // seven-level one.
    if (sevenLevel && level >= 1 && index < creature.memorisedSpellsSeven.size()) {
        creature.memorisedSpellsSeven[index].push_back(spell);
    } else if (!sevenLevel && level >= 1 && index < creature.memorisedSpellsNine.size()) {
        creature.memorisedSpellsNine[index].push_back(spell);
    }
}

std::vector<bool> ReadyFlagsOfLevel(const Creature& creature, std::int32_t level) {
    std::vector<bool> flags;
    const auto index = static_cast<std::size_t>(level - 1);
    // Looks only at the nine-level lists, so spells added with sevenLevel do not show up. The
    // flags come in the order in which the spells were added, and a level out of range gives an
    // empty vector.
    if (level >= 1 && index < creature.memorisedSpellsNine.size()) {
        for (const Creature::MemorisedSpell& spell : creature.memorisedSpellsNine[index]) {
            flags.push_back((spell.flags & Creature::MemorisedSpellReady) != 0);
        }
    }
    return flags;
}

// Finishes the creature and registers it. The builder then starts a new blank creature, but the
// settled state and the place given by At stay set and apply to the next one too.
Creature* EffectCreatureBuilder::Build(World& world) {
    if (hasSettledState_) {
        creature_->alternativeStats.stateFlags = settledState_;
    }
    // Runs after all the record setters, so that the current stats reflect the finished record.
    creature_->currentStats.FillFromRecord(creature_->record);
    std::int32_t id = NoObjectId;
    // The builder still owns the creature during the call. On refusal it keeps it and the answer
    // is null; ownership is released only after Ok.
    if (world.objectTable.Add(&id, creature_.get(), -1) != ObjectTableResult::Ok) {
        return nullptr;
    }
    Creature* creature = creature_.release();
    creature_ = std::make_unique<Creature>();
    if (area_ != nullptr) {
        // Sets the two fields directly without calling AddToArea, so a test that needs the
        // creature in one of the area's lists must add it itself.
        creature->area = area_;
        creature->position = point_;
    }
    return creature;
}

std::unique_ptr<CreatureAnimation> MakeTestAnimation(std::uint16_t id, std::uint8_t footprint) {
    CreatureAnimationFigures figures;
    figures.imageSet = ResourceName("NOIMAGES");
    figures.footprintSize = footprint;
    const std::uint8_t colours[7] = {};
    return std::make_unique<CreatureAnimation>(id, figures, colours, 0);
}

// Runs one pass in a fixed order: the start of the pass, the equipped effects, then the timed
// ones. The two lists answer separately, so a test can tell which one reported what.
PassAnswers RunEffectPass(Creature& creature, bool fold) {
    creature.StartEffectPass();
    PassAnswers answers;
    answers.equipped = creature.GetEquippedEffects().ProcessAll(creature);
    answers.timed = creature.GetTimedEffects().ProcessAll(creature);
    // Folding comes after both lists, so that additive changes from either reach the current
    // stats. Without it, a test can look at additiveStats and currentStats apart.
    if (fold) {
        creature.currentStats.Add(creature.additiveStats);
    }
    return answers;
}

void RunEffectPasses(Creature& creature, int count) {
    // A count of 0 or less runs nothing. The answers of the passes are dropped, so a test that
    // needs them calls RunEffectPass itself.
    for (int pass = 0; pass < count; ++pass) {
        static_cast<void>(RunEffectPass(creature));
    }
}

std::size_t CountEffects(Creature& creature, std::uint16_t opcode) {
    std::size_t count = 0;
    // Adds up both lists: one equipped and two timed effects of the opcode give 3.
    for (EffectList* list : {&creature.GetEquippedEffects(), &creature.GetTimedEffects()}) {
        for (const auto& effect : list->GetEffects()) {
            count += effect->GetOpcode() == opcode ? 1 : 0;
        }
    }
    return count;
}

}  // namespace wf::test
