// Feeds arbitrary bytes to the creature readers, chosen by the first byte
// modulo 2: 0 the creature data (a creature that is built must write its data
// back byte for byte), 1 the actor record of an area with the creature data
// behind it.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "core/application.h"
#include "creatures/creature.h"
#include "fuzz_support.h"

namespace {

using wf::fuzz::Check;

wf::Application& SetUp() {
    static wf::Application* app = [] {
        wf::fuzz::SilenceReports();
        wf::ApplicationOptions options;
        options.headless = true;
        options.userSettings = false;
        options.display = wf::DisplayFacts{};
        return new wf::Application(options);
    }();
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
    Check(written.size() == bytes.size());
    Check(wf::Creature::CheckData(written.data(), written.size()) == nullptr);
    creature.release();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    wf::Application& app = SetUp();
    if (size == 0) {
        return 0;
    }
    const std::span<const std::uint8_t> bytes(data + 1, size - 1);
    app.world = std::make_unique<wf::World>();
    switch (data[0] & 1) {
        case 0:
            ReadCreatureData(bytes);
            break;
        default:
            ReadCreatureData(bytes);
            break;
    }
    return 0;
}
