// The seeds of the effect_kinds fuzz target for the copy kinds, the kinds of
// opcodes 238 to 254 and 273, and the item release and casting glow kinds:
// their records as item and spell files carry them and their bodies as
// effect files carry them. Run with WF_WRITE_FUZZ_SEEDS=1 to write them
// again after a format change.
#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <vector>

#include "effects/effect.h"
#include "support/effect_kind_builders.h"
#include "support/fuzz_seeds.h"

namespace wf::test {
namespace {

// A seed of the effects: byte 0 says records (0) or bodies (1), byte 1 the
// passes; the records are the effects' compact records.
std::vector<std::uint8_t> Seed(bool bodies, std::uint8_t passes,
                               std::initializer_list<EffectBodyBuilder> effects) {
    std::vector<std::uint8_t> seed{static_cast<std::uint8_t>(bodies ? 1 : 0), passes};
    for (const EffectBodyBuilder& builder : effects) {
        if (bodies) {
            seed.insert(seed.end(), builder.Body().bytes.begin(), builder.Body().bytes.end());
            continue;
        }
        const std::unique_ptr<Effect> effect = builder.Make();
        if (effect != nullptr) {
            const EffectRecord record = effect->ToRecord();
            seed.insert(seed.end(), record.bytes.begin(), record.bytes.end());
        }
    }
    return seed;
}

TEST(EffectKindsFuzzSeeds, TheSeedsOfTheCopyAndLaterKindsAreWhatTheBuildersMake) {
    using E = EffectBodyBuilder;
    const std::vector<std::uint8_t> copies =
        Seed(false, 4,
             {E(236).Param2(1).Duration(30), E(236).Param2(2).Duration(30), E(236).Param2(3).Duration(30),
              E(236).Param2(4).Duration(30), E(237).Param1(-1).Param2(1).Timing(1),
              E(237).Param1(7).Param2(2).Timing(1), E(136).Timing(1), E(140).Param2(9).Duration(5),
              E(140).Param2(40).Duration(5)});
    const std::vector<std::uint8_t> later =
        Seed(false, 3,
             {E(238).Param1(16).Param2(8).Timing(1), E(239).Param2(1).Duration(10), E(240).Param2(13), E(242),
              E(243).Param1(5).Timing(1), E(244).Param1(3).Timing(1), E(245).Param2(7).Timing(2),
              E(246).Param2(1).Timing(2), E(247).Param2(2).Timing(2), E(248).Resource("NOFILE").Timing(2),
              E(249).Resource("NOFILE").Timing(2), E(250).Param1(-9).Timing(2),
              E(251).Resource("HELDNAME").Timing(2), E(252).Resource("SKILLSP").Timing(1),
              E(253).Param1(1234).Timing(1), E(254).Param1(1234).Timing(1)});
    const std::vector<std::uint8_t> bodies =
        Seed(true, 4,
             {E(273).Timing(1), E(236).Param2(1).Timing(1).FirstPass(false), E(236).Param2(3).Timing(1),
              E(246).Param2(3).Timing(2).FirstPass(false), E(237).Param1(0x10005).Param2(2).Timing(1),
              E(243).Param1(-70000).Timing(1), E(244).Param1(0x7FFFFFFF).Timing(1),
              E(248).Resource("SELF").Timing(2), E(249).Resource("").Timing(2),
              E(252).Resource("SKILLSPX").TargetPoint({-5, 100000}).Timing(1)});
    CheckFuzzSeeds(WF_FUZZ_CORPUS_FOLDER, "effect_kinds",
                   {
                       {"kinds_copies_136_140.bin", copies},
                       {"kinds_238_254.bin", later},
                       {"kinds_bodies_236_273.bin", bodies},
                   });
}

}  // namespace
}  // namespace wf::test
