#pragma once
// The effect kinds whose change the creature's owner repeats on the other
// peers by message (kinds 54 and 56): their Apply takes a temporary effect
// and changes the creature directly, without admission checks or a list.
// The return from stone (kind 43) is stone_return.h's.
//
// PROVISIONAL: kinds 13 and 134 come with the death and stone kinds; until
// then each Apply reports and changes nothing.
#include "effect_kinds/stone_return.h"

namespace wf {

class Creature;
class Effect;

struct EffectKind13 {
    static void Apply(Effect& effect, Creature& creature);
};

struct EffectKind134 {
    static void Apply(Effect& effect, Creature& creature);
};

}  // namespace wf
