// Small World services of the party: the pools of familiar names and the
// sound volumes.
#include <algorithm>
#include <array>

#include "core/application.h"
#include "core/world.h"
#include "engine/random.h"
#include "messages/message_queue.h"
#include "messages/party_world_messages.h"
#include "scriptable/scriptable_services.h"

namespace wf {
namespace {

// The familiar of a creature without an alignment, and of an alignment
// outside the nine rows.
constexpr const char* NoAlignmentFamiliar = "FAMNONE";
constexpr const char* OddAlignmentFamiliar = "FAMODD";

// The channels each volume option sets; the channels are set in the order
// of ChannelOrder.
enum class ChannelGroup : std::uint8_t { A, B, C };
struct ChannelVolume {
    std::int32_t channel;
    ChannelGroup group;
};
// The size is fixed by SoundChannelCount. If an entry were dropped, the gap would be filled with
// {0, ChannelGroup::A}, and channel 0 would be set a second time from the wrong group.
constexpr std::array<ChannelVolume, SoundChannelCount> ChannelOrder = {{
    {0, ChannelGroup::B},  {1, ChannelGroup::C},  {2, ChannelGroup::A},  {3, ChannelGroup::A},
    {4, ChannelGroup::A},  {5, ChannelGroup::A},  {6, ChannelGroup::B},  {7, ChannelGroup::B},
    {8, ChannelGroup::B},  {9, ChannelGroup::B},  {10, ChannelGroup::B}, {11, ChannelGroup::B},
    {12, ChannelGroup::B}, {13, ChannelGroup::A}, {14, ChannelGroup::A}, {15, ChannelGroup::A},
    {20, ChannelGroup::A}, {18, ChannelGroup::A}, {17, ChannelGroup::C}, {19, ChannelGroup::A},
    {16, ChannelGroup::C},
}};

}  // namespace

// Only chooses: the pools stay unchanged until TakeChosenFamiliarName gets the result. Row, column
// and index travel in the choice so that the same entry can be found again.
World::FamiliarNameChoice World::ChooseFamiliarName(std::uint8_t level, std::uint8_t alignment) const {
    FamiliarNameChoice choice;
    // Levels 0 and 1 both give column 0, and a level above LevelCount gives the last column.
    choice.column = std::clamp<std::size_t>(level, 1, CompanionNameTable::LevelCount) - 1;
    if (alignment == 0) {
        choice.name = ResourceName(NoAlignmentFamiliar);
        return choice;
    }
    // A nibble of 0 wraps below 0 and lands beyond the rows as well.
    choice.row = static_cast<std::size_t>(((alignment >> 4) - 1) * 3 + ((alignment & 0x0F) - 1));
    // Alignment 0x23 gives (2 - 1) * 3 + (3 - 1) = row 5. Alignment 0x10 gives -1, which as an
    // unsigned value is huge, so this one comparison catches it too.
    if (choice.row >= CompanionNameTable::GroupCount) {
        choice.name = ResourceName(OddAlignmentFamiliar);
        return choice;
    }
    const std::vector<ResourceName>& pool = companionNames.names[choice.row][choice.column];
    // A used-up pool falls back to the row's default name, which can be handed out repeatedly
    // because it is not drawn from a pool.
    if (pool.empty()) {
        choice.name = companionNames.defaultNames[choice.row];
        return choice;
    }
    // Scales a 15-bit random value to the pool size: with 5 names, 16384 gives 81920 >> 15 = 2 and
    // 32767 gives 4, so the index stays below the size. The product is formed in 64 bits so that
    // it cannot overflow.
    choice.index = static_cast<std::size_t>(
        (static_cast<std::int64_t>(Random()) * static_cast<std::int64_t>(pool.size())) >> 15);
    choice.name = pool[choice.index];
    choice.fromPool = true;
    return choice;
}

// Removes a drawn name from its pool and announces the removal by message. Fallback names are left
// alone.
void World::TakeChosenFamiliarName(const FamiliarNameChoice& choice) {
    if (!choice.fromPool) {
        return;
    }
    std::vector<ResourceName>& pool = companionNames.names[choice.row][choice.column];
    // The pool may have changed since the choice was made, so the entry must still exist and hold
    // the same name; otherwise nothing is erased or sent.
    if (choice.index >= pool.size() || pool[choice.index] != choice.name) {
        return;
    }
    pool.erase(pool.begin() + static_cast<std::ptrdiff_t>(choice.index));
    SendGameMessage(std::make_unique<RemoveDrawnNameMessage>(
        choice.name, static_cast<std::uint8_t>(choice.row), static_cast<std::uint8_t>(choice.column),
        NoObjectId, NoObjectId));
}

// The caller gets a name in every case, including the fallbacks; only a drawn one is then used up.
void World::TakeFamiliarName(std::uint8_t level, std::uint8_t alignment, ResourceName& out) {
    const FamiliarNameChoice choice = ChooseFamiliarName(level, alignment);
    out = choice.name;
    TakeChosenFamiliarName(choice);
}

// The removal by name, which sends no message of its own. Only the first match goes, so a
// duplicate stays in the pool, and a name that is not there changes nothing.
void World::RemoveFamiliarName(const ResourceName& name, std::uint8_t row, std::uint8_t column) {
    if (row >= CompanionNameTable::GroupCount || column >= CompanionNameTable::LevelCount) {
        return;
    }
    std::vector<ResourceName>& pool = companionNames.names[row][column];
    const auto found = std::find(pool.begin(), pool.end(), name);
    if (found != pool.end()) {
        pool.erase(found);
    }
}

// Pushes the stored volumes to the music player and the sound channels; without an application it
// does nothing.
void World::ApplySoundVolumes() {
    ApplicationBase* application = theApp;
    if (application == nullptr) {
        return;
    }
    application->musicPlayer.SetVolume(options.musicVolume);
    for (const ChannelVolume& entry : ChannelOrder) {
        const std::int32_t volume = entry.group == ChannelGroup::A   ? channelVolumeA
                                    : entry.group == ChannelGroup::B ? channelVolumeB
                                                                     : channelVolumeC;
        application->soundSystem.SetChannelVolume(entry.channel, volume);
    }
    // Comes last, when the music volume and all channel volumes are already set.
    application->musicPlayer.OnAreaChanged();
}

}  // namespace wf
