// The seeds of the messages fuzz target for the creature state, travel and
// inventory kinds and the script trigger and variable kinds, made by
// marshalling real messages: each committed seed must still be what the
// kinds make. Objects are named as the fuzz target's peers name theirs: the
// host's (handle 1) as 0, 1 and 3, the client's (handle 2) as 2. Run with
// WF_WRITE_FUZZ_SEEDS=1 to write them again after a format change.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "area/path_request.h"
#include "creature_kinds_support.h"
#include "message_test_support.h"
#include "messages/creature_state_message.h"
#include "messages/creature_travel_messages.h"
#include "messages/script_trigger_variable_messages.h"
#include "support/text_files.h"

namespace wf::test {
namespace {

// The fuzz target's first byte: bit 0 the dispatch, bit 2 the client's side.
constexpr std::uint8_t KindOnHost = 0;
constexpr std::uint8_t DispatchOnHost = 1;
constexpr std::uint8_t KindOnClient = 4;
constexpr std::uint8_t DispatchOnClient = 5;

class MessagesSeedTest : public MessagesTest {
protected:
    MessagesSeedTest() : builder(GetWorld()) {
        JoinSession(HostHandle);
        area = &builder.AddArea(0, "AR0100");
        for (std::int32_t index = 0; index < 3; ++index) {
            Creature& creature = builder.AddCreature(index == 2 ? 2 : 1, area, {5 + 4 * index, 5});
            creature.ownerObjectId = index;
            creature.hitPoints = 10;
            creatures.push_back(&creature);
        }
    }

    // The seed of one message: the mode byte, then its kind and packet
    // (unmarshal) or its packet alone (dispatch).
    std::vector<std::uint8_t> Seed(std::uint8_t mode, GameMessage& message) {
        const std::vector<std::uint8_t> payload = message.Marshal();
        EXPECT_FALSE(payload.empty());
        std::vector<std::uint8_t> seed{mode};
        if ((mode & 1) == 0) {
            seed.push_back(message.MinorType());
        }
        const std::vector<std::uint8_t> packet = MakePacket('C', message.MinorType(), payload);
        seed.insert(seed.end(), packet.begin(), packet.end());
        return seed;
    }

    CreatureWorldBuilder builder;
    Area* area = nullptr;
    std::vector<Creature*> creatures;
};

TEST_F(MessagesSeedTest, SeedsAreWhatTheKindsMake) {
    const std::filesystem::path corpus = WF_MESSAGES_CORPUS;
    Creature& first = *creatures[0];
    first.itemSlots[0] = MakeSlotItem("ARMOR1");
    first.itemSlots[11] = MakeSlotItem("BOW", 2, 0x10);
    first.itemSlots[37] = MakeSlotItem("ARROWS", 40);
    first.TakePath(MakeCellPath({{5, 5}, {6, 5}, {7, 6}, {8, 6}}), 4);
    first.StartWalking();
    first.valueList = {3, 4};

    std::vector<std::pair<std::string, std::vector<std::uint8_t>>> seeds;
    {
        CreatureStateMessage state(&first, first.id, first.id);
        seeds.emplace_back("kind_state_full.bin", Seed(KindOnClient, state));
    }
    {
        first.StopMoving();
        first.SetPosition(200, 90, 0, 0, 0);
        CreatureStateMessage moved(&first, first.id, first.id);
        seeds.emplace_back("dispatch_state_moved.bin", Seed(DispatchOnClient, moved));
    }
    {
        first.RemoveFromArea();
        CreatureStateMessage gone(&first, first.id, first.id);
        seeds.emplace_back("dispatch_state_no_area.bin", Seed(DispatchOnClient, gone));
        const platform::Point back = CellCentre({5, 5});
        first.AddToArea(area, &back, 0, ObjectListKind);
    }
    {
        CreatureInventoryMessage inventory(&first, 0, first.id);
        seeds.emplace_back("kind_inventory.bin", Seed(KindOnClient, inventory));
        CreatureInventoryMessage again(&first, 0, first.id);
        seeds.emplace_back("dispatch_inventory.bin", Seed(DispatchOnClient, again));
    }
    {
        auto request = std::make_unique<PathRequest>();
        const std::int32_t fellows[] = {creatures[1]->id, creatures[2]->id};
        request->SetFellowIds(fellows, 2);
        const platform::Point goals[] = {{90, 80}};
        request->SetGoalPoints(goals, 1);
        CreaturePathRequestMessage withRequest(std::move(request), {}, 1, 0, first.id);
        seeds.emplace_back("kind_path_request.bin", Seed(KindOnClient, withRequest));
        CreaturePathRequestMessage toPoint(nullptr, {150, 60}, 0, 0, first.id);
        seeds.emplace_back("dispatch_path_point.bin", Seed(DispatchOnClient, toPoint));
    }
    {
        SetCurrentAreaMessage currentArea(ResourceName("AR0100"), {300, 200}, {320, 240}, 4, 0, first.id);
        seeds.emplace_back("kind_current_area.bin", Seed(KindOnHost, currentArea));
        MoveToAreaMessage moveTo(ResourceName("AR0100"), {120, 96}, 0, creatures[2]->id);
        seeds.emplace_back("dispatch_move_to_area.bin", Seed(DispatchOnClient, moveTo));
    }
    {
        ScriptTrigger trigger(4, 1);
        trigger.object.objectId = creatures[1]->id;
        trigger.firstString = "ARG";
        SendTriggerMessage toHost(trigger, 0, first.id);
        seeds.emplace_back("dispatch_trigger.bin", Seed(DispatchOnHost, toHost));
        SetVariableMessage global(std::string(GlobalScopeWord), "COUNT", 3, SetVariableMessage::AddMode, 0,
                                  first.id);
        seeds.emplace_back("kind_variable.bin", Seed(KindOnHost, global));
        SetVariableMessage own(std::string(AreaScopeWord), "SEEN", 1, 0, 0, creatures[2]->id);
        seeds.emplace_back("dispatch_variable.bin", Seed(DispatchOnHost, own));
    }

    const char* write = std::getenv("WF_WRITE_FUZZ_SEEDS");
    for (const auto& [name, bytes] : seeds) {
        SCOPED_TRACE(name);
        const std::filesystem::path path = corpus / name;
        const std::string text(bytes.begin(), bytes.end());
        if (write != nullptr && std::string(write) == "1") {
            ASSERT_TRUE(WriteFile(path, text));
        }
        EXPECT_EQ(ReadFile(path), text);
    }
}

}  // namespace
}  // namespace wf::test
