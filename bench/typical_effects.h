#pragma once
// The typical effects of a creature in the benchmarks of the effect pass and
// of the creature's tick, and the effect files they read.
#include <cstdint>

#include "authoring/effect_file_writer.h"
#include "creatures/creature.h"
#include "effects/effect.h"
#include "effects/effect_list.h"
#include "support/effect_kind_builders.h"
#include "support/resource_folder_builder.h"

namespace wf::bench {

using wf::test::EffectBodyBuilder;
inline constexpr std::uint32_t Equipped = wf::EffectTiming::Equipped;

// The groups of the typical effects, in the order a creature is given them;
// a benchmark may weigh them one by one.
enum class TypicalEffectGroup {
    Statistics,
    States,
    Colours,
    Protections,
    Lists,
    // Held spells, an immunity by param1 and one to a named visual, a timer
    // that applies an effect file every 30 seconds and one whose timer ended
    // at once.
    HeldSpellsAndTimers,
};
inline constexpr int TypicalEffectGroupCount = 6;

inline void GiveTypicalEffectGroup(wf::Creature& creature, TypicalEffectGroup group) {
    wf::EffectList& timed = creature.GetTimedEffects();
    wf::EffectList& equipped = creature.GetEquippedEffects();
    switch (group) {
        case TypicalEffectGroup::Statistics:
            timed.AddTail(EffectBodyBuilder(6).Param1(2).Param2(0).Timing(Equipped).Make());
            timed.AddTail(EffectBodyBuilder(44).Param1(18).Param2(1).Timing(Equipped).Make());
            timed.AddTail(EffectBodyBuilder(22).Param1(150).Param2(2).Timing(Equipped).Make());
            timed.AddTail(EffectBodyBuilder(0).Param1(2).Param2(0).Timing(Equipped).Make());
            equipped.AddTail(EffectBodyBuilder(27).Param1(10).Param2(0).Timing(Equipped).Make());
            equipped.AddTail(EffectBodyBuilder(189).Param1(3).Timing(Equipped).Make());
            break;
        case TypicalEffectGroup::States:
            timed.AddTail(EffectBodyBuilder(38).Timing(Equipped).Make());
            timed.AddTail(EffectBodyBuilder(63).Timing(Equipped).Make());
            timed.AddTail(EffectBodyBuilder(16).Param2(1).Timing(Equipped).Make());
            break;
        case TypicalEffectGroup::Colours:
            equipped.AddTail(EffectBodyBuilder(7).Param1(0x2A).Param2(0x14).Timing(Equipped).Make());
            equipped.AddTail(EffectBodyBuilder(8).Param1(0x00FF0000).Param2(5).Timing(Equipped).Make());
            break;
        case TypicalEffectGroup::Protections:
            timed.AddTail(EffectBodyBuilder(197).Param2(33).Timing(Equipped).Make());
            timed.AddTail(EffectBodyBuilder(199).Param1(8).Timing(Equipped).Make());
            timed.AddTail(EffectBodyBuilder(200).Param1(5).Param2(9).Timing(Equipped).Make());
            timed.AddTail(EffectBodyBuilder(202).Param2(91).Timing(Equipped).Make());
            timed.AddTail(EffectBodyBuilder(204).Param2(92).Timing(Equipped).Make());
            timed.AddTail(EffectBodyBuilder(100).Param2(45).Timing(Equipped).Make());
            timed.AddTail(EffectBodyBuilder(198).Param2(46).Timing(Equipped).Make());
            timed.AddTail(EffectBodyBuilder(206).Param1(-1).Resource("SPWI101").Timing(Equipped).Make());
            timed.AddTail(EffectBodyBuilder(207).Resource("SPWI102").Timing(Equipped).Make());
            break;
        case TypicalEffectGroup::Lists:
            timed.AddTail(EffectBodyBuilder(99).Param1(2).Param2(2).Timing(Equipped).Make());
            timed.AddTail(EffectBodyBuilder(121).Param2(3).Timing(Equipped).Make());
            break;
        case TypicalEffectGroup::HeldSpellsAndTimers:
            timed.AddTail(EffectBodyBuilder(256).Resource("SPWI103").Timing(Equipped).Make());
            timed.AddTail(EffectBodyBuilder(270).Param1(4).Timing(Equipped).Make());
            timed.AddTail(EffectBodyBuilder(293).Resource("SPARKLE").Timing(Equipped).Make());
            timed.AddTail(
                EffectBodyBuilder(276).Param1(30).Param2(3).Resource("TICKEFF").Timing(Equipped).Make());
            timed.AddTail(
                EffectBodyBuilder(276).Param1(0).Param2(0).Resource("TICKEFF").Timing(Equipped).Make());
            break;
    }
}

// The typical effects of one creature: every group in turn.
inline void GiveTypicalEffects(wf::Creature& creature) {
    for (int group = 0; group < TypicalEffectGroupCount; ++group) {
        GiveTypicalEffectGroup(creature, static_cast<TypicalEffectGroup>(group));
    }
}
inline constexpr int TypicalEffectCount = 27;

// ---- The effects held from effect files (248, 249): the file the scene
// writes, read once by each effect and kept.
inline constexpr const char* HeldEffectFile = "HELDEFF";
inline void GiveHeldFileEffects(wf::Creature& creature) {
    wf::EffectList& timed = creature.GetTimedEffects();
    timed.AddTail(EffectBodyBuilder(248).Resource(HeldEffectFile).Timing(Equipped).Make());
    timed.AddTail(EffectBodyBuilder(249).Resource(HeldEffectFile).Timing(Equipped).Make());
}
inline constexpr int HeldFileEffectCount = 2;
// ---- End of the effects held from effect files.

// ---- The effect-file and trigger kinds in the mix: an effect file applied
// at every pass, the named and keyed entries that carry a file's effect, and
// a triggered effect entry. Their effect file lies in a folder of the scene's
// resource manager.
inline constexpr const char* MixEffectFile = "BENCHEFF";
inline void GiveEffectFileKinds(wf::Creature& creature) {
    wf::EffectList& timed = creature.GetTimedEffects();
    timed.AddTail(EffectBodyBuilder(177).Param1(0).Param2(3).Resource(MixEffectFile).Timing(Equipped).Make());
    timed.AddTail(
        EffectBodyBuilder(182).Resource("NAMEONE").Resource2(MixEffectFile).Timing(Equipped).Make());
    timed.AddTail(EffectBodyBuilder(183).Param1(7).Param2(4).Resource(MixEffectFile).Timing(Equipped).Make());
    timed.AddTail(EffectBodyBuilder(232)
                      .Param2(0)
                      .Resource("SPWI101")
                      .SourceKind(1)
                      .SourceName("SPWI101")
                      .Timing(Equipped)
                      .Make());
}
inline constexpr int EffectFileKindCount = 4;

// Writes the effect files that the mix reads into the folder (refresh the
// manager's index afterwards).
inline void WriteTypicalEffectFiles(wf::test::ResourceFolderBuilder& folder) {
    wf::authoring::WriteEffectFile(folder, MixEffectFile,
                                   EffectBodyBuilder(0).Param1(1).Param2(0).Timing(Equipped).Body());
    wf::authoring::WriteEffectFile(folder, HeldEffectFile, EffectBodyBuilder(1).Param1(2).Body());
}

inline void GiveWholeMix(wf::Creature& creature) {
    GiveTypicalEffects(creature);
    GiveHeldFileEffects(creature);
    GiveEffectFileKinds(creature);
}

}  // namespace wf::bench
