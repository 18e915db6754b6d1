#pragma once
// 12: the spell book of one party member: the spells it knows, by kind and
// level, and the spells it has memorised, each ready or spent. The screen
// of the abilities (15, party_slot_screen.h) shows the same lists.
#include <cstdint>
#include <string>
#include <vector>

#include "screens/party_member_screen.h"

namespace wf {

// The lines of the known and the memorised spells of the creature (reads
// the spell files: the tick thread).
void DescribeSpells(Creature& creature, std::vector<std::string>& lines);

class SpellBookScreen : public PartyMemberScreen {
public:
    static constexpr std::int32_t ObjectSlot = 12;
    explicit SpellBookScreen(ApplicationBase* application);

protected:
    void DescribeMember(Creature& creature, std::int16_t index, std::vector<std::string>& lines) override;
};

}  // namespace wf
