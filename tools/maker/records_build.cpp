/*
 * Turns one parsed record into the bytes of its game file and appends the result to the caller's
 * list. BuildRecord picks a builder by the record's kind; each builder copies the fields into a
 * writer's value structure, fills in a default where a key is absent, and lets the authoring
 * library lay out the bytes. Items and spells share the effect helpers and the projectile type
 * lookup, while creatures also look up other spell records to learn the level and list of each
 * spell. The code keeps no changing state between records, so they may be built in any order once
 * the projectile types and the spell book are filled. Only the creature builder reports errors.
 */
#include "records_build.h"

#include <cstring>
#include <map>
#include <set>
#include <string>

#include "authoring/creature_file_writer.h"
#include "authoring/game_image_writer.h"
#include "authoring/item_spell_writer.h"
#include "authoring/projectile_writer.h"
#include "authoring/store_file_writer.h"
#include "authoring/world_map_writer.h"
#include "core/time_units.h"
#include "effects/effect.h"
#include "engine/resource_types.h"
#include "items/world_item_rules.h"

namespace wf::maker {
namespace {

using item_rules::FirstBackpackSlot;
using item_rules::FirstWeaponSlot;
using item_rules::FistSlot;
using item_rules::LastBackpackSlot;
using item_rules::LastWeaponSlot;
using item_rules::RemovableFlag;

// Effect opcodes the sample's abilities use.
constexpr std::uint16_t DamageOpcode = 12;
constexpr std::uint16_t HealOpcode = 17;
constexpr std::uint16_t PoisonOpcode = 25;
// Effect target types: the user, the target.
constexpr std::uint8_t TargetSelf = 1;
constexpr std::uint8_t TargetOther = 2;

// Copies the value's bytes in the host's byte order; memcpy is used because the offset need not be
// aligned for a 16-bit value. The offset is not checked, so offset plus 2 must stay inside the
// record.
void PutU16(EffectRecord& record, std::size_t offset, std::uint16_t value) {
    std::memcpy(record.bytes.data() + offset, &value, sizeof value);
}
void PutU32(EffectRecord& record, std::size_t offset, std::uint32_t value) {
    std::memcpy(record.bytes.data() + offset, &value, sizeof value);
}

// Starts from the library's feature record and overwrites only what the sample needs. A damage of
// 1 die with 8 sides passes diceCount 1 and diceSides 8, with param1 left 0; a flat amount goes in
// param1 with both dice fields 0.
EffectRecord MakeEffect(std::uint16_t opcode, std::uint8_t target, std::uint32_t param1,
                        std::uint32_t diceCount = 0, std::uint32_t diceSides = 0,
                        std::uint32_t duration = 0) {
    EffectRecord record = authoring::FeatureRecord(opcode, target);
    PutU32(record, EffectRecordField::Param1, param1);
    PutU32(record, EffectRecordField::MaxLevelOrDiceCount, diceCount);
    PutU32(record, EffectRecordField::MinLevelOrDiceSides, diceSides);
    // Timing and duration are written together. With a duration of 0 the timing stays as
    // FeatureRecord set it, so an instant effect must not pass a duration.
    if (duration != 0) {
        PutU16(record, EffectRecordField::Timing, 0);
        PutU32(record, EffectRecordField::Duration, duration);
    }
    // The upper bound of the probability range is raised to 100 for every effect made here, so
    // none of the callers has to set a chance.
    record.bytes[EffectRecordField::ProbabilityHigh] = 100;
    return record;
}

// Any negative id becomes the all-ones reference, not only -1: -5 also gives 0xFFFFFFFF, where a
// plain cast would give 0xFFFFFFFB. An id of 0 is a real reference and passes through.
std::uint32_t TextRef(std::int32_t id) {
    return id < 0 ? 0xFFFFFFFFu : static_cast<std::uint32_t>(id);
}

// A name the map does not hold gets type 1, with no error reported here. Items and spells both
// rely on this when they name no listed projectile.
std::uint16_t ProjectileTypeOf(const std::map<std::string, int>& types, const std::string& name) {
    const auto found = types.find(name);
    return found == types.end() ? 1 : static_cast<std::uint16_t>(found->second);
}

// The keys, not the kind, decide what the item does: "damage" adds an attack ability, "heal" a
// drinkable one and "armour" a worn effect. An item may have several of these or none. Abilities
// are appended in that order, so an item with both damage and heal has its attack first.
std::vector<std::uint8_t> BuildItemFile(const RecordSource& item, const std::map<std::string, int>& types) {
    authoring::ItemValues values;
    const std::string& kind = item.Word("kind");
    // The same mapping serves the store's list of bought types, so an item and a store that use
    // the same kind word always agree on the number.
    values.type = ItemTypeOf(kind);
    // Every item of the sample can be taken out of the slot it is in.
    values.flags = RemovableFlag;
    values.nameRef = TextRef(item.TextId("name"));
    // Both name references, and both description references below, hold the same text, so
    // identifying the item changes neither.
    values.identifiedNameRef = values.nameRef;
    values.descriptionRef = TextRef(item.TextId("description"));
    values.identifiedDescriptionRef = values.descriptionRef;
    values.price = static_cast<std::uint32_t>(item.Number("price", 0));
    values.maxStack = static_cast<std::uint16_t>(item.Number("stack", 1));
    values.iconName = item.Word("icon");
    values.groundPictureName = item.Word("icon");
    values.identifyValue = 0;
    if (item.Has("damage")) {
        authoring::ItemAbilityValues ability;
        // Only the kind "bow" gets type 2 and range 100; every other kind with damage, arrows
        // included, gets type 1 and range 1.
        ability.type = kind == "bow" ? 2 : 1;
        ability.range = kind == "bow" ? 100 : 1;
        ability.projectileType = ProjectileTypeOf(types, item.Word("projectile"));
        // Tenths of a round between strikes; none given strikes once a second.
        ability.speed = static_cast<std::uint16_t>(item.Number("speed", 0));
        const auto& dice = item.All("damage").front().values;
        // The first damage line alone is used, and its two values are read without a size check,
        // so it must hold a dice count and a number of sides. "1 8" becomes one die of 8 sides.
        ability.effects.push_back(MakeEffect(DamageOpcode, TargetOther, 0,
                                             static_cast<std::uint32_t>(dice[0].number),
                                             static_cast<std::uint32_t>(dice[1].number)));
        // The extra effect follows the main damage in the same ability, so it comes with the same
        // strike. Poison is made with param1 1 and a duration of 12; bleed is a second damage
        // effect of one 4-sided die. Other words add nothing, and the key is read only for items
        // that have damage.
        if (item.Word("ability") == "poison") {
            ability.effects.push_back(MakeEffect(PoisonOpcode, TargetOther, 1, 0, 0, 12));
        } else if (item.Word("ability") == "bleed") {
            ability.effects.push_back(MakeEffect(DamageOpcode, TargetOther, 0, 1, 4));
        }
        values.abilities.push_back(std::move(ability));
    }
    if (item.Has("heal")) {
        authoring::ItemAbilityValues ability;
        ability.type = 3;
        // A healing item carries a single charge, and its effect is aimed at the user rather than
        // at a target.
        ability.maxCharges = 1;
        ability.effects.push_back(
            MakeEffect(HealOpcode, TargetSelf, static_cast<std::uint32_t>(item.Number("heal", 0))));
        values.abilities.push_back(std::move(ability));
    }
    if (item.Has("armour")) {
        // Armour lowers the wearer's armour class while worn.
        // Its effect lasts while the item is worn: taking it off ends it.
        EffectRecord armour = MakeEffect(0, TargetSelf, static_cast<std::uint32_t>(item.Number("armour", 0)));
        // The timing has to be set after MakeEffect, which has no parameter for it and was given
        // no duration here.
        PutU16(armour, EffectRecordField::Timing, static_cast<std::uint16_t>(EffectTiming::Equipped));
        values.equipEffects.push_back(armour);
    }
    return authoring::BuildItem(values);
}

// Gathers all effects of the spell in one ability, damage before healing. That ability is added
// even when it has no effects, so every spell file has exactly one. Any kind other than "priest"
// is written as spell type 1.
std::vector<std::uint8_t> BuildSpellFile(const RecordSource& spell, const std::map<std::string, int>& types) {
    authoring::SpellValues values;
    values.spellType = spell.Word("kind") == "priest" ? 2 : 1;
    values.level = static_cast<std::int16_t>(spell.Number("level", 1));
    values.nameRef = spell.TextId("name");
    authoring::SpellAbilityValues ability;
    ability.range = static_cast<std::uint16_t>(spell.Number("range", 10));
    ability.castingSpeed = static_cast<std::uint16_t>(spell.Number("casting", 1));
    ability.projectileType = ProjectileTypeOf(types, spell.Word("projectile"));
    if (spell.Has("damage")) {
        const auto& dice = spell.All("damage").front().values;
        ability.effects.push_back(MakeEffect(DamageOpcode, TargetOther, 0,
                                             static_cast<std::uint32_t>(dice[0].number),
                                             static_cast<std::uint32_t>(dice[1].number)));
    }
    if (spell.Has("heal")) {
        // Unlike the healing item, a healing spell is aimed at the target, so the caster can heal
        // somebody else.
        ability.effects.push_back(
            MakeEffect(HealOpcode, TargetOther, static_cast<std::uint32_t>(spell.Number("heal", 0))));
    }
    values.abilities.push_back(std::move(ability));
    return authoring::BuildSpell(values);
}

// The match is exact and case-sensitive. A word outside the table gives 128, the same as NEUTRAL,
// so a misspelt allegiance makes no enemy.
std::uint8_t AllegianceOf(const std::string& word) {
    static const std::map<std::string, std::uint8_t> codes = {
        {"PC", 2}, {"ALLY", 4}, {"NEUTRAL", 128}, {"ENEMY", 255}};
    const auto found = codes.find(word);
    return found == codes.end() ? 128 : found->second;
}

// A word outside the table gives 2, the code of FIGHTER.
std::uint8_t ClassOf(const std::string& word) {
    static const std::map<std::string, std::uint8_t> codes = {{"MAGE", 1},  {"FIGHTER", 2}, {"CLERIC", 3},
                                                              {"THIEF", 4}, {"RANGER", 5},  {"BARD", 6}};
    const auto found = codes.find(word);
    return found == codes.end() ? 2 : found->second;
}

// A word outside the table gives 0, a code that none of the listed races uses.
std::uint8_t RaceOf(const std::string& word) {
    static const std::map<std::string, std::uint8_t> codes = {
        {"HUMAN", 1}, {"ELF", 2}, {"DWARF", 3}, {"RAT", 4}, {"GOBLIN", 5}};
    const auto found = codes.find(word);
    return found == codes.end() ? 0 : found->second;
}

// The creature data's slots for the slot words of the sources: the worn
// slots, the quiver, the first quick-use slot, the weapon slots (the first
// weapon in the first, the one a creature fights with) and the pack.
struct SlotChooser {
    // The next slot to give. It ends one past LastWeaponSlot when the weapon slots are full, and
    // nextPack does the same for the pack.
    std::int16_t nextWeapon = FirstWeaponSlot;
    std::int16_t nextPack = FirstBackpackSlot;
    std::set<std::int16_t> takenSingleSlots;

    // The slot of the word; -1 when the creature has no slot of that kind
    // left (each single slot takes one item).
    std::int16_t SlotOf(const std::string& word) {
        static const std::map<std::string, std::int16_t> slots = {
            {"armour", 1}, {"shield", 9}, {"quiver", 11}, {"quick", 15}};
        if (const auto found = slots.find(word); found != slots.end()) {
            // The insert fails when the slot is already in the set, which is how a second item for
            // it is caught: the first "shield" gets 9, a second one gets -1.
            return takenSingleSlots.insert(found->second).second ? found->second : std::int16_t{-1};
        }
        if (word == "weapon") {
            return nextWeapon <= LastWeaponSlot ? nextWeapon++ : -1;
        }
        // Every word that is neither a single slot nor "weapon" ends here, so an unknown slot word
        // puts the item in the pack.
        return nextPack <= LastBackpackSlot ? nextPack++ : -1;
    }
};

// The script level a creature's own script takes.
constexpr std::int16_t CreatureScriptLevel = 2;

// Fills one creature specification for both ready-made characters and other creatures. Errors do
// not stop the work: the faulty item or spell is left out and the rest are still examined, so one
// run reports all of them. The pointers in `spells` are followed without a check and must point to
// records that are still alive.
std::vector<std::uint8_t> BuildCreatureFile(const RecordSource& creature, const SpellBook& spells,
                                            MakerReport& report) {
    authoring::CreatureFileSpec spec;
    spec.name = std::string(creature.Word("name"));
    spec.scriptName = creature.name;
    spec.animationId = static_cast<std::uint16_t>(creature.Number("animation", 1));
    // The same key fills current and maximum hit points with the same default, so a creature
    // starts unhurt.
    spec.hitPoints = static_cast<std::int16_t>(creature.Number("hitpoints", 10));
    spec.maxHitPoints = static_cast<std::uint16_t>(creature.Number("hitpoints", 10));
    spec.experience = static_cast<std::uint32_t>(creature.Number("experience", 0));
    spec.money = static_cast<std::uint32_t>(creature.Number("gold", 0));
    spec.allegiance = AllegianceOf(creature.Word("allegiance"));
    spec.race = RaceOf(creature.Word("race"));
    spec.classCode = ClassOf(creature.Word("class"));
    spec.level = static_cast<std::uint8_t>(creature.Number("level", 1));
    spec.armourClass = static_cast<std::int16_t>(creature.Number("armourclass", 10));
    spec.lockSkill = static_cast<std::uint8_t>(creature.Number("locks", 0));
    spec.trapSkill = static_cast<std::uint8_t>(creature.Number("traps", 0));
    spec.biographyTextId = creature.TextId("biography");
    spec.dialogueName = creature.Word("dialogue");
    spec.portrait = creature.Word("portrait");
    if (creature.Has("script")) {
        spec.scripts.push_back({CreatureScriptLevel, creature.Word("script")});
    }
    // The sources give the scores as strength, dexterity, constitution,
    // intelligence, wisdom and charisma; the statistics keep strength,
    // intelligence, wisdom, dexterity, constitution and charisma.
    if (creature.Has("scores")) {
        const auto& scores = creature.All("scores").front().values;
        // Entry n is the source position of kept score n. The source line "18 12 14 10 9 11" is
        // therefore stored as 18, 10, 9, 12, 14, 11. All six values are read without a size check.
        constexpr std::size_t FromSource[6] = {0, 3, 4, 1, 2, 5};
        for (std::size_t score = 0; score < 6; ++score) {
            spec.abilityScores[score] = static_cast<std::uint8_t>(scores[FromSource[score]].number);
        }
    }
    spec.areaName.clear();
    spec.x = 0;
    spec.y = 0;
    SlotChooser slots;
    for (const RecordField& field : creature.All("item")) {
        authoring::CreatureItemSpec item;
        item.name = field.values[0].word;
        // The slot word is optional; an item given by name alone goes to the pack.
        const std::string word = field.values.size() > 1 ? field.values[1].word : std::string("pack");
        item.slot = slots.SlotOf(word);
        if (item.slot < 0) {
            report.Error(creature.file, field.line, "no " + word + " slot is left for " + item.name);
            continue;
        }
        item.flags = 1;
        spec.items.push_back(std::move(item));
    }
    // The counter has moved past the first weapon slot only if a weapon was really placed, so an
    // unarmed creature selects its fists instead of an empty slot.
    spec.selectedSlot =
        static_cast<std::uint8_t>(slots.nextWeapon > FirstWeaponSlot ? FirstWeaponSlot : FistSlot);
    // Each spell is known and memorised once, at its level, in the lists of
    // its kind.
    for (const RecordField& field : creature.All("spell")) {
        const std::string& name = field.values[0].word;
        // The creature data keeps a bounded number of spells; one past it
        // would be lost from the file.
        if (spec.knownSpells.size() == CreatureKnownSpellLimit) {
            report.Error(creature.file, field.line,
                         "the spell " + name + " is past the " + std::to_string(CreatureKnownSpellLimit) +
                             " spells a creature keeps");
            continue;
        }
        spec.knownSpells.push_back(name);
        const auto found = spells.find(name);
        // The spell stays in the known list but is not memorised, since without its record neither
        // its level nor its list can be told.
        if (found == spells.end()) {
            continue;  // the reference check names a spell no file answers
        }
        const RecordSource& spell = *found->second;
        authoring::CreatureMemorisedSpellSpec memorised;
        memorised.list = spell.Word("kind") == "priest" ? 1 : 0;
        memorised.level = static_cast<std::uint8_t>(spell.Number("level", 1));
        memorised.name = name;
        // List 0 takes levels up to 9 and list 1, the priest's, up to 7. A level 8 spell is
        // accepted for the first and reported for the second. It has already been added to the
        // known spells by then, but the error makes BuildRecord return false.
        if (memorised.level > (memorised.list == 0 ? 9 : 7)) {
            report.Error(creature.file, field.line,
                         "the spell " + name + " has a level its kind's lists do not keep");
            continue;
        }
        spec.memorisedSpells.push_back(std::move(memorised));
    }
    return authoring::WriteCreatureFile(spec);
}

// Each "sell" line needs two values, the item's name and a number for the stock entry. Without a
// markup or markdown the store gets 100 percent for selling and 50 for buying.
std::vector<std::uint8_t> BuildStoreFile(const RecordSource& store) {
    authoring::StoreFileWriter writer;
    for (const RecordField& field : store.All("sell")) {
        writer.AddStock(field.values[0].word, static_cast<std::uint32_t>(field.values[1].number));
    }
    for (const RecordField& field : store.All("buys")) {
        // Kinds that share a type cannot be told apart here: "misc", "key" and "gold" are all 0,
        // so a store that lists one of them lists the type of all three.
        writer.boughtTypes.push_back(ItemTypeOf(field.values[0].word));
    }
    writer.header.sellPercent = static_cast<std::uint32_t>(store.Number("markup", 100));
    writer.header.buyPercent = static_cast<std::uint32_t>(store.Number("markdown", 50));
    return writer.Build();
}

// The 2 given to MakeCommonPart must agree with the body type and with the writer called at the
// end, since all three choose the same kind of projectile. The body is value-initialised, so
// fields not set below do not hold stray bytes.
std::vector<std::uint8_t> BuildProjectileFile(const RecordSource& projectile) {
    ProjectileBodyKind2 body{};
    body.common = authoring::MakeCommonPart(2, static_cast<std::uint16_t>(projectile.Number("speed", 20)));
    authoring::SetProjectileName(body.common.launchSound, projectile.Word("sound"));
    authoring::SetProjectileName(body.common.arrivalSound, projectile.Word("hitsound"));
    body.animation = authoring::MakeAnimationPart(projectile.Word("visual"));
    return authoring::WriteProjectileKind2(body);
}

std::vector<std::uint8_t> BuildWorldMapFile(const RecordSource& map) {
    authoring::WorldMapWriter writer;
    const auto& size = map.All("size");
    // Without a size line both sides fall back together, to 640 by 480. The map must be added
    // before any area or link, which go into it.
    writer.AddMap(size.empty() ? 640 : static_cast<std::int32_t>(size.front().values[0].number),
                  size.empty() ? 480 : static_cast<std::int32_t>(size.front().values[1].number));
    // All areas are added before the first link, because a link needs the indices of both its ends
    // and may lead to an area listed later.
    std::map<std::string, std::int32_t> indices;
    for (const RecordField& field : map.All("area")) {
        indices[field.values[0].word] =
            writer.AddArea(field.values[0].word, AreaFlagVisible | AreaFlagReachable,
                           static_cast<std::int32_t>(field.values[1].number),
                           static_cast<std::int32_t>(field.values[2].number), field.values[3].textId);
    }
    // Links grouped by their source area, each group's links one after another.
    for (const RecordField& area : map.All("area")) {
        // Scanning every link once for each area gives the grouping whatever the source order:
        // links A to B, C to A, A to C are written as A to B, A to C, C to A.
        for (const RecordField& link : map.All("link")) {
            if (link.values[0].word != area.values[0].word) {
                continue;
            }
            const std::int32_t index =
                writer.AddLink(indices[link.values[0].word], indices[link.values[1].word],
                               static_cast<std::uint32_t>(link.values[3].number));
            WorldMapLinkRecord& record = writer.maps.back().links[static_cast<std::size_t>(index)];
            // The field is cleared first so that a short word is followed by zeros. A word longer
            // than the field is cut to its size, and one that fills it exactly has no closing
            // zero.
            std::memset(record.bytes04, 0, sizeof record.bytes04);
            std::memcpy(record.bytes04, link.values[2].word.data(),
                        std::min(sizeof record.bytes04, link.values[2].word.size()));
        }
    }
    return writer.Build();
}

// The start hour becomes clock seconds by multiplication: the default hour 8 gives 8 * 300 = 2400.
std::vector<std::uint8_t> BuildGameFile(const RecordSource& game) {
    authoring::GameImageSpec spec;
    spec.startingArea = game.Word("area");
    // The image counts the game clock's seconds, 300 to its hour.
    spec.gameSeconds = static_cast<std::uint32_t>(game.Number("hour", 8) * SecondsPerMinute * MinutesPerHour);
    spec.partyMoney = static_cast<std::uint32_t>(game.Number("gold", 0));
    // The quest's variables start at 0, named so that the image is never empty.
    for (const char* name : {"CELLAR", "RATS_DEAD", "VILLAGE", "FOREST"}) {
        spec.variables.emplace_back(name, 0);
    }
    return authoring::WriteGameImage(spec);
}

}  // namespace

// Words outside the table get 0, the same type as "misc". Items and the store's bought types both
// go through here, so a changed number changes both together.
std::uint16_t ItemTypeOf(const std::string& kind) {
    static const std::map<std::string, std::uint16_t> types = {{"misc", 0},    {"armour", 2},  {"arrow", 5},
                                                               {"potion", 9},  {"shield", 12}, {"bow", 15},
                                                               {"weapon", 20}, {"key", 0},     {"gold", 0}};
    const auto found = types.find(kind);
    return found == types.end() ? 0 : found->second;
}

// Appends exactly one resource for a known kind, even when the result is false, so the caller must
// look at the result before using what was added.
bool BuildRecord(const RecordSource& record, const std::map<std::string, int>& projectileTypes,
                 const SpellBook& spells, std::vector<MadeResource>& made, MakerReport& report) {
    // The report is shared between records, so success is judged by the growth of its error count:
    // 3 errors before and 3 after is a success, 3 and then 4 a failure. Errors of earlier records
    // do not count against this one.
    const std::size_t errorsBefore = report.Errors().size();
    switch (record.kind) {
        case RecordKind::Item:
            made.push_back({record.name, ResourceType::Itm, BuildItemFile(record, projectileTypes)});
            break;
        case RecordKind::Spell:
            made.push_back({record.name, ResourceType::Spl, BuildSpellFile(record, projectileTypes)});
            break;
        case RecordKind::Creature:
        case RecordKind::Character:
            made.push_back({record.name, ResourceType::Cre, BuildCreatureFile(record, spells, report)});
            break;
        case RecordKind::Store:
            made.push_back({record.name, ResourceType::Stor, BuildStoreFile(record)});
            break;
        case RecordKind::Projectile:
            made.push_back({record.name, ResourceType::Projectile, BuildProjectileFile(record)});
            break;
        case RecordKind::WorldMap:
            made.push_back({record.name, ResourceType::Wmap, BuildWorldMapFile(record)});
            break;
        case RecordKind::Game:
            made.push_back({record.name, ResourceType::Game, BuildGameFile(record)});
            break;
    }
    return report.Errors().size() == errorsBefore;
}

}  // namespace wf::maker
