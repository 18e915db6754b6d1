// The seeds of the effect_kinds fuzz target come from the effect builders:
// the records of item and spell files and the bodies of effect files for
// the kinds of damage, death, hit points, items, summoning and stone. Run
// with WF_WRITE_FUZZ_SEEDS=1 to write them again after a format change.
#include <gtest/gtest.h>

#include <vector>

#include "effects/effect.h"
#include "support/effect_kind_builders.h"
#include "support/fuzz_seeds.h"

namespace wf::test {
namespace {

// Puts the two leading bytes in front of a seed's payload. In this test a first byte of 0 or 2
// goes with seeds built from EffectRecord and 1 with seeds built from EffectBody, so a new seed
// has to pick the value that fits the layout appended after it.
std::vector<std::uint8_t> Header(std::uint8_t flags, std::uint8_t passes) {
    return {flags, passes};
}

// Adds the raw record with no length or separator, so one record is told from the next by its size
// alone and a seed must not mix records with bodies.
void Append(std::vector<std::uint8_t>& seed, const EffectRecord& record) {
    seed.insert(seed.end(), record.bytes.begin(), record.bytes.end());
}

void Append(std::vector<std::uint8_t>& seed, const EffectBody& body) {
    seed.insert(seed.end(), body.bytes.begin(), body.bytes.end());
}

// InitEffectRecord fills the whole record before four fields are overwritten. The type given to
// Write fixes the field's width, so it must stay as it is for the bytes to match. Fields without a
// parameter here, such as the dice and the resource name, are patched by the caller.
EffectRecord Record(std::uint16_t opcode, std::int32_t param1, std::uint32_t param2, std::uint16_t timing,
                    std::uint32_t duration) {
    EffectRecord record;
    InitEffectRecord(record, opcode);
    record.Write<std::int32_t>(EffectRecordField::Param1, param1);
    record.Write<std::uint32_t>(EffectRecordField::Param2, param2);
    record.Write<std::uint16_t>(EffectRecordField::Timing, timing);
    record.Write<std::uint32_t>(EffectRecordField::Duration, duration);
    return record;
}

TEST(EffectKindsFuzzSeeds, TheCommittedSeedsAreWhatTheBuildersMake) {
    std::vector<std::uint8_t> blows = Header(0, 3);
    EffectRecord dice = Record(12, 4, 0x10000, 0, 0);
    // With 6 sides the highest possible roll is 6 * 2147483647 = 12884901882, far past 32 bits, so
    // this record carries an extreme dice count into the target.
    dice.Write<std::uint32_t>(EffectRecordField::MaxLevelOrDiceCount, 0x7FFFFFFF);
    dice.Write<std::uint32_t>(EffectRecordField::MinLevelOrDiceSides, 6);
    Append(blows, dice);
    Append(blows, Record(12, 1000000, 0, 0, 0));
    Append(blows, Record(17, 5, 0x10000, 0, 0));
    Append(blows, Record(18, 5, 0, 0, 10));

    std::vector<std::uint8_t> overTime = Header(2, 4);
    Append(overTime, Record(25, 10, 0, 0, 60));
    Append(overTime, Record(66, 3, 4, 0, 60));
    Append(overTime, Record(78, 2, 7, 0, 60));
    Append(overTime, Record(78, 2, 2, 9, 60));

    std::vector<std::uint8_t> items = Header(0, 2);
    EffectRecord weapon = Record(111, 0, 0, 0, 30);
    // The name has to be written before Append, which copies the bytes; a later write would not
    // reach the seed.
    weapon.WriteName(EffectRecordField::Resource, ResourceName("SWORD"));
    Append(items, weapon);
    EffectRecord slot = Record(143, 40, 0, 0, 30);
    slot.WriteName(EffectRecordField::Resource, ResourceName("RING"));
    Append(items, slot);
    Append(items, Record(112, 0, 0, 0, 0));

    std::vector<std::uint8_t> bodies = Header(1, 0x82);
    Append(bodies, EffectBodyBuilder(127).Param1(10).Param2(7).Resource("SUMMTAB").Duration(60).Body());
    Append(bodies, EffectBodyBuilder(67).Param2(5).Resource("IMP").TargetPoint({200, 100}).Body());
    Append(bodies, EffectBodyBuilder(32).Body());
    Append(bodies, EffectBodyBuilder(134).Body());
    Append(bodies, EffectBodyBuilder(13).Param2(32).Body());

    // The bonuses that do not stack, markers, buttons, display and the kinds
    // that take a creature out of play, in seeds of at most 16 records.
    std::vector<std::uint8_t> bonuses = Header(0, 3);
    // These 13 opcodes and the three records after the loop make 16, the limit named above, so a
    // further bonus needs another seed.
    for (const std::uint16_t opcode : {128, 130, 131, 132, 133, 137, 138, 139, 142, 144, 145, 149, 150}) {
        Append(bonuses, Record(opcode, 3, 2, 0, 30));
    }
    Append(bonuses, Record(129, 0x1FF, 0, 0, 30));
    Append(bonuses, Record(128, 0, 0, 1, 0));
    Append(bonuses, Record(279, 0, 2, 0, 30));
    std::vector<std::uint8_t> markers = Header(2, 3);
    // This list alone has 16 opcodes and fills its seed.
    for (const std::uint16_t opcode :
         {153, 154, 155, 156, 157, 158, 159, 160, 161, 162, 163, 164, 165, 209, 210, 211}) {
        Append(markers, Record(opcode, 3, 2, 0, 30));
    }
    std::vector<std::uint8_t> maze = Header(0, 4);
    Append(maze, Record(213, 0, 0, 0, 30));
    Append(maze, Record(212, 0, 0, 0, 0));

    // First byte 1 again, because the nine entries below are bodies and not records.
    std::vector<std::uint8_t> changeBodies = Header(1, 3);
    Append(changeBodies, EffectBodyBuilder(135).Resource("WOLF").Duration(30).Body());
    Append(changeBodies, EffectBodyBuilder(135).Param2(1).Resource("FORMUNDO").Body());
    Append(changeBodies, EffectBodyBuilder(151).Param2(2).Resource("NEWONE").Body());
    Append(changeBodies, EffectBodyBuilder(192).TargetPoint({200, 100}).Body());
    Append(changeBodies, EffectBodyBuilder(195).Param1(-3).Timing(9).Body());
    Append(changeBodies, EffectBodyBuilder(146).Param2(1).Resource("SPELLA").Body());
    Append(changeBodies, EffectBodyBuilder(147).Resource("LEARNME").Body());
    Append(changeBodies, EffectBodyBuilder(148).Resource("SPELLA").TargetPoint({64, 48}).Body());
    Append(changeBodies, EffectBodyBuilder(152).Resource("MOVIE").Body());

    // Each seed is handed over under its file name. Reordering the appends or changing a value
    // above changes the bytes, and the committed files must then be written again.
    CheckFuzzSeeds(WF_FUZZ_CORPUS_FOLDER, "effect_kinds",
                   {
                       {"blows.bin", blows},
                       {"over_time.bin", overTime},
                       {"items.bin", items},
                       {"bodies.bin", bodies},
                       {"bonuses.bin", bonuses},
                       {"markers.bin", markers},
                       {"maze.bin", maze},
                       {"change_bodies.bin", changeBodies},
                   });
}

}  // namespace
}  // namespace wf::test
