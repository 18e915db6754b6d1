#pragma once
// The effect kinds whose change the creature's owner repeats on the other
// peers by message (kinds 54 and 56): their Apply takes a temporary effect
// and changes the creature directly, without admission checks or a list.
//
// PROVISIONAL: the three kinds come with the effect kinds; until then each
// Apply reports and changes nothing.
namespace wf {

class Creature;
class Effect;

struct EffectKind13 {
    static void Apply(Effect& effect, Creature& creature);
};

struct EffectKind43 {
    static void Apply(Effect& effect, Creature& creature);
};

struct EffectKind134 {
    static void Apply(Effect& effect, Creature& creature);
};

}  // namespace wf
