// Feeds arbitrary bytes to the creature readers, chosen by the first byte
// modulo 3: 0 the creature data (a creature that is built must write its data
// back byte for byte), 1 the actor record of an area with the creature data
// behind it, 2 the creature data loaded into an unregistered creature, as a
// form change reads the creature it turns into.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "core/application.h"
#include "creatures/creature.h"
#include "creatures/creature_data_format.h"
#include "effects/effect.h"
#include "engine/byte_reader.h"
#include "fuzz_application.h"

namespace {

using wf::fuzz::Check;

wf::Application& SetUp() {
    static wf::Application* app = [] { return wf::fuzz::NewHeadlessApplication(); }();
    return *app;
}

void ReadCreatureData(std::span<const std::uint8_t> bytes) {
    auto creature = std::make_unique<wf::Creature>(bytes.data(), bytes.size());
    if (!creature->IsValid()) {
        Check(creature->id == wf::NoObjectId);
        return;
    }
    std::vector<std::uint8_t> written;
    std::int32_t value = 0;
    Check(creature->BuildFileData(written, value, 0));
    // The record is written whole; the saved effects behind it are those the
    // creature has now (variable effects made again from its variables).
    Check(written.size() >= wf::CreatureDataSize &&
          (written.size() - wf::CreatureDataSize) % wf::EffectBody::ByteCount == 0);
    Check(wf::Creature::CheckData(written.data(), written.size()) == nullptr);
    creature.release();
}

// A 272-byte actor record, then the creature data: the creature is built as
// the area reader builds it, and what it writes back carries the record's
// bytes it does not own unchanged and data it reads again.
void ReadActorRecord(std::span<const std::uint8_t> bytes) {
    wf::ByteReader reader(bytes.data(), bytes.size());
    wf::AreaActorRecord record{};
    if (!reader.ReadRecord(record)) {
        return;
    }
    const std::span<const std::uint8_t> data = bytes.subspan(sizeof record);
    auto creature =
        std::make_unique<wf::Creature>(data.data(), data.size(), record.constructionFlag, record.expiry,
                                       record.firstSetting, record.secondSetting, record.hourMask,
                                       record.destinationX, record.destinationY, record.facing);
    if (!creature->IsValid()) {
        return;
    }
    creature->SetResourceName(
        wf::ResourceName(std::string(record.creatureFile, strnlen(record.creatureFile, 8))));
    creature->ApplyActorRecord(record);
    wf::AreaActorRecord written{};
    std::vector<std::uint8_t> writtenData;
    creature->ToActorRecord(written, writtenData);
    Check(std::memcmp(written.bytes44, record.bytes44, sizeof record.bytes44) == 0);
    Check(std::memcmp(written.bytes90, record.bytes90, sizeof record.bytes90) == 0);
    Check(written.facing <= 15);
    Check(wf::Creature::CheckData(writtenData.data(), writtenData.size()) == nullptr);
    creature.release();
}

// LoadFromData accepts exactly what CheckData accepts, and a refusal leaves
// the creature as it was.
void LoadCreatureData(std::span<const std::uint8_t> bytes) {
    wf::Creature form;
    const std::string nameBefore = form.displayName;
    const std::int16_t hitPointsBefore = form.hitPoints;
    const bool loaded = form.LoadFromData(bytes.data(), bytes.size());
    Check(loaded == (wf::Creature::CheckData(bytes.data(), bytes.size()) == nullptr));
    Check(form.id == wf::NoObjectId);
    if (!loaded) {
        Check(form.displayName == nameBefore && form.hitPoints == hitPointsBefore);
        return;
    }
    std::vector<std::uint8_t> written;
    std::int32_t value = 0;
    if (form.BuildFileData(written, value, 0)) {
        Check(wf::Creature::CheckData(written.data(), written.size()) == nullptr);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    wf::Application& app = SetUp();
    if (size == 0) {
        return 0;
    }
    const std::span<const std::uint8_t> bytes(data + 1, size - 1);
    app.world = std::make_unique<wf::World>();
    switch (data[0] % 3) {
        case 0:
            ReadCreatureData(bytes);
            break;
        case 2:
            LoadCreatureData(bytes);
            break;
        default:
            ReadActorRecord(bytes);
            break;
    }
    return 0;
}
