#pragma once
// The consequences of effects that a creature's protections stopped during
// admission, worked off at the creature's next update: a line of text,
// levels taken off the protection, the stopped effects sent back to their
// source in a projectile, and an opcode-261 effect.
//
// Threads: game thread only. Process holds read access to one source at a
// time and releases it before the next record.
#include <cstdint>
#include <list>
#include <memory>

#include "area_objects/projectile.h"
#include "effects/effect.h"
#include "engine/resource_name.h"

namespace wf {

class Creature;

// The list selector the opcode-261 follow-up is handed over with.
inline constexpr std::uint8_t FollowUpEffectListSelector = 1;
// The opcode of the follow-up effect.
inline constexpr std::uint16_t FollowUpEffectOpcode = 261;

// One stopped effect, or a group of them carried by one projectile.
struct RefusedEffect {
    RefusedEffect() = default;
    RefusedEffect(const RefusedEffect&) = delete;
    RefusedEffect& operator=(const RefusedEffect&) = delete;
    ~RefusedEffect() { DeleteCarrier(); }

    void DeleteCarrier() { carrier.reset(); }

    // Levels to take off the protection (the stopped effect's power), -1 none.
    std::int32_t levels = -1;
    // The opcode of the protection effects to charge, 0 none.
    std::int32_t protectionOpcode = 0;
    // Carries the stopped effects back; owned until it is launched.
    std::unique_ptr<Projectile> carrier;
    // 0: the carrier goes back to the source; 1: it does not.
    std::int32_t absorbed = 0;
    // A feedback line's string id, -1 none.
    std::int32_t text = -1;
    // 1: only the text is shown.
    std::int32_t textOnly = 0;
    // 1: an opcode-261 effect follows (param1 = levels).
    std::int32_t followUp = 0;
    // The projectile type the carrier was made for (the effects' own,
    // as a signed 16-bit value) and the object the effects came from.
    std::int16_t carrierType = 0;
    std::int32_t senderId = -1;
};

class RefusedEffectList {
public:
    RefusedEffectList() = default;
    ~RefusedEffectList() { DeleteAll(); }
    RefusedEffectList(const RefusedEffectList&) = delete;
    RefusedEffectList& operator=(const RefusedEffectList&) = delete;

    // Takes a stopped effect (a clone) over. It is re-sourced to the target,
    // then joins the carrier of a record with the same projectile type,
    // sender and absorbed value, or gets a record and carrier of its own. A
    // carrier number (projectile type + 1) outside 1..255, a target in no
    // area or a projectile that cannot be made deletes the effect and
    // records nothing.
    void Add(std::unique_ptr<Effect> effect, std::int32_t levels, std::int32_t protectionOpcode,
             Creature& target, std::int32_t absorbed, std::int32_t text, std::int32_t textOnly,
             std::int32_t followUp);
    // Works off every record; the list is empty afterwards.
    void Process(Creature& creature);
    // Deletes every record and carrier; nothing is charged or sent.
    void DeleteAll() { records_.clear(); }

    std::size_t GetCount() const { return records_.size(); }
    const std::list<std::unique_ptr<RefusedEffect>>& GetRecords() const { return records_; }

private:
    std::list<std::unique_ptr<RefusedEffect>> records_;
};

}  // namespace wf
