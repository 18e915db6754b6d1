// The seeds of the effect_kinds fuzz target for the kinds of opcodes 166 to
// 235: their records as item and spell files carry them and their bodies
// as effect files carry them. Run with WF_WRITE_FUZZ_SEEDS=1 to write them
// again after a format change.
#include <gtest/gtest.h>

#include <initializer_list>
#include <vector>

#include "effects/effect.h"
#include "support/effect_kind_builders.h"
#include "support/fuzz_seeds.h"

namespace wf::test {
namespace {

namespace B = EffectBodyField;

// The values that differ from one seed record to the next. Everything else in a record comes from
// InitEffectRecord or is the same for all, such as the duration.
struct SeedRecord {
    std::uint16_t opcode;
    std::int32_t param1;
    std::uint32_t param2;
    std::uint16_t timing;
    const char* resource;
};

// Builds one seed file: a byte 0, the number of passes, then the records one after another. The
// leading 0 marks a seed made of records; the body seeds further down start with 1. The order of
// the list is the order in the file, so moving a row changes the bytes.
std::vector<std::uint8_t> RecordSeed(std::uint8_t passes, std::initializer_list<SeedRecord> records) {
    std::vector<std::uint8_t> seed{0, passes};
    for (const SeedRecord& values : records) {
        EffectRecord record;
        // The record is initialised before the writes below, so the values of the row are put in
        // last and stand.
        InitEffectRecord(record, values.opcode);
        record.Write<std::int32_t>(EffectRecordField::Param1, values.param1);
        record.Write<std::uint32_t>(EffectRecordField::Param2, values.param2);
        // The template argument fixes how many bytes are written. Timing takes 16 bits here while
        // its neighbours take 32, and a wider type would run into the field that follows.
        record.Write<std::uint16_t>(EffectRecordField::Timing, values.timing);
        record.Write<std::uint32_t>(EffectRecordField::Duration, 30);
        record.WriteName(EffectRecordField::Resource, ResourceName(values.resource));
        // The records are joined without a count or a separator, so a reader can only split them
        // by their fixed size.
        seed.insert(seed.end(), record.bytes.begin(), record.bytes.end());
    }
    return seed;
}

// Builds three seeds, two of records and one of bodies, and hands them to the checker together. A
// change to a row, to a builder or to the record layout changes the bytes, and the stored files
// then have to be written again.
TEST(EffectKindsFuzzSeeds, TheSeedsOfTheKinds166To235AreWhatTheBuildersMake) {
    // Sixteen records to be run for three passes. Opcode 168 is not among them; it comes as a body
    // at the end of the third seed.
    const std::vector<std::uint8_t> first = RecordSeed(3, {{166, -5, 0, 2, ""},
                                                           {169, 50, 2, 2, ""},
                                                           {170, 0, 9, 2, ""},
                                                           {171, 0, 0, 0, "SPWI101"},
                                                           {172, 0, 0, 0, "SPWI101"},
                                                           {173, 3, 0, 2, ""},
                                                           {174, 0, 0, 0, "SND"},
                                                           {175, 16, 8, 2, ""},
                                                           {177, 0, 3, 2, "NOFILE"},
                                                           {178, 5, 4, 2, ""},
                                                           {179, 5, 12, 2, ""},
                                                           {180, 9, 0, 2, "SWORD"},
                                                           {181, 9, 5, 2, ""},
                                                           {182, 0, 0, 2, "NAMED"},
                                                           {183, 3, 8, 2, "NOFILE"},
                                                           {184, 0, 7, 2, ""}});
    // Again sixteen records, but with four passes. The list goes from 186 straight to 214; opcode
    // 187 is covered by a body below.
    const std::vector<std::uint8_t> second = RecordSeed(4, {{186, 10, 3, 0, "AR0002"},
                                                            {214, 0, 1, 0, ""},
                                                            {215, 0, 1, 2, "SPARKLE"},
                                                            {216, 5, 0, 1, ""},
                                                            {217, 0, 0, 0, ""},
                                                            {218, 3, 0, 2, ""},
                                                            {219, 7, 4, 2, ""},
                                                            {220, 3, 5, 0, ""},
                                                            {221, 3, 5, 0, ""},
                                                            {222, 40, 0, 0, ""},
                                                            {223, 2, 5, 2, ""},
                                                            {224, 0, 0, 0, ""},
                                                            {225, 0, 0, 0, ""},
                                                            {226, 2, 6, 2, ""},
                                                            {227, 2, 5, 2, ""},
                                                            {228, 2, 6, 2, ""}});
    // The same two-byte head as in RecordSeed, with 1 in front for bodies and three passes.
    std::vector<std::uint8_t> bodies{1, 3};
    // Bodies can set words that SeedRecord has no member for, such as KindValues, Special and
    // KindData. That is why opcodes 216 and 177, already given as records, come once more here:
    // 216 now carries 0x7FFFFFFF, the greatest signed 32-bit value, in KindValues. Opcode 233
    // comes twice, with param2 134 and 135, and the param2 of 234, 0x10002, fills both of its
    // 16-bit halves. The braced list lives until the loop ends, so the reference to each builder
    // stays valid.
    for (const EffectBodyBuilder& body :
         {EffectBodyBuilder(229).Param1(9).Param2(5), EffectBodyBuilder(230).Param1(9).Param2(5),
          EffectBodyBuilder(231).Duration(45),
          EffectBodyBuilder(232).Param1(1).Param2(2).Resource("SPELLA").Word(B::KindValues, 1),
          EffectBodyBuilder(233).Param1(7).Param2(134), EffectBodyBuilder(233).Param1(7).Param2(135),
          EffectBodyBuilder(234).Param1(1).Param2(0x10002),
          EffectBodyBuilder(235).Param1(6).Param2(4).Timing(2),
          EffectBodyBuilder(187).Param1(4).Timing(9).Word(B::Special, 1).Word(B::KindData, 0x41524156),
          EffectBodyBuilder(216).Param1(40).Timing(1).Word(B::KindValues, 0x7FFFFFFF),
          EffectBodyBuilder(177).Param2(2).Resource("SELF").Timing(2), EffectBodyBuilder(168).Timing(2)}) {
        // The two calls of Body() must give iterators into the same array. This holds only as long
        // as Body() returns a reference; a copy for each call would make the range invalid.
        bodies.insert(bodies.end(), body.Body().bytes.begin(), body.Body().bytes.end());
    }
    // Each buffer goes with the name of its file in the corpus folder. The numbers in the names
    // are the first and last opcode of the main run; the body file also holds 187, 216, 177 and
    // 168.
    CheckFuzzSeeds(WF_FUZZ_CORPUS_FOLDER, "effect_kinds",
                   {
                       {"kinds_166_184.bin", first},
                       {"kinds_186_228.bin", second},
                       {"kinds_bodies_229_235.bin", bodies},
                   });
}

// The kinds of opcodes 256 to 297 and the lighting kind.
TEST(EffectKindsFuzzSeeds, TheSeedsOfTheKinds256To297AreWhatTheBuildersMake) {
    // The lighting kind, opcode 141, comes first and twice, with param2 4 and 38, so one seed
    // reaches it with a small and a larger value. The rest runs from 256 to 272 without 260, 261
    // and 263.
    const std::vector<std::uint8_t> first = RecordSeed(3, {{141, 0, 4, 0, ""},
                                                           {141, 1, 38, 0, ""},
                                                           {256, 0, 0, 2, "SPELLA"},
                                                           {257, 1, 2, 0, ""},
                                                           {258, 0, 0, 0, "SPELLA"},
                                                           {259, 2, 3, 2, ""},
                                                           {262, 0, 0, 0, "SPELLA"},
                                                           {264, 5, 0, 2, ""},
                                                           {265, 50, 2, 2, ""},
                                                           {266, 0, 1, 0, ""},
                                                           {267, 0, 0, 0, ""},
                                                           {268, 4, 1, 0, "VARNAME"},
                                                           {269, 0, 0, 0, "SPWI101"},
                                                           {270, 7, 0, 2, ""},
                                                           {271, 0, 0, 2, ""},
                                                           {272, 5, 1, 0, ""}});
    // Sixteen records from 274 to 290 without 279, for four passes. The row of opcode 277 is the
    // only one here with timing 9, and that of 281 the only one with a negative param1.
    const std::vector<std::uint8_t> second = RecordSeed(4, {{274, 0, 0, 0, ""},
                                                            {275, 0, 1, 2, ""},
                                                            {276, 2, 3, 2, "NOFILE"},
                                                            {277, 150, 2, 9, ""},
                                                            {278, 5, 0, 2, ""},
                                                            {280, 9, 1, 2, ""},
                                                            {281, -1, 0, 2, ""},
                                                            {282, 9, 2, 2, ""},
                                                            {283, 9, 3, 2, ""},
                                                            {284, 0, 7, 2, ""},
                                                            {285, 1, 1, 2, ""},
                                                            {286, 1, 0, 2, ""},
                                                            {287, 8, 1, 2, ""},
                                                            {288, 0, 2, 2, ""},
                                                            {289, 0, 2, 2, ""},
                                                            {290, 0, 2, 2, ""}});
    // The head of a body seed again. Without these two bytes the first body would be read as the
    // kind of seed and the number of passes.
    std::vector<std::uint8_t> bodies{1, 3};
    // Opcode 276 was given as a record above and returns here as a body, because only a body can
    // set its KindValues word. The param1 of opcode 297, 0x18000 or 98304, does not fit into 16
    // bits, so a handler that cuts it short would see another value.
    for (const EffectBodyBuilder& body :
         {EffectBodyBuilder(291).Param1(-4).Timing(2), EffectBodyBuilder(292).Param2(1).Timing(2),
          EffectBodyBuilder(293).Resource("SPARKLE").Timing(2), EffectBodyBuilder(294).Param2(3).Timing(2),
          EffectBodyBuilder(295).Param1(40).Param2(2).Timing(2), EffectBodyBuilder(296).Param2(9).Timing(2),
          EffectBodyBuilder(297).Param1(0x18000).Timing(2),
          EffectBodyBuilder(276).Param1(6).Param2(4).Word(B::KindValues, 2).Resource("NOFILE").Timing(1)}) {
        bodies.insert(bodies.end(), body.Body().bytes.begin(), body.Body().bytes.end());
    }
    // These files share the effect_kinds folder with those of the test above, so their names must
    // stay different from the names used there; otherwise the two tests would expect different
    // bytes from one file.
    CheckFuzzSeeds(WF_FUZZ_CORPUS_FOLDER, "effect_kinds",
                   {
                       {"kinds_141_272.bin", first},
                       {"kinds_274_290.bin", second},
                       {"kinds_bodies_291_297.bin", bodies},
                   });
}

}  // namespace
}  // namespace wf::test
