// Feeds arbitrary bytes to the game-image reader (first byte even) or to the
// creature-data reader (first byte odd). An image that is accepted must
// write back into an image that is accepted again.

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

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    wf::Application& app = SetUp();
    if (size == 0) {
        return 0;
    }
    const std::span<const std::uint8_t> bytes(data + 1, size - 1);
    app.world = std::make_unique<wf::World>();
    if ((data[0] & 1) != 0) {
        (void)wf::Creature::ConstructFromData(bytes.data(), bytes.size());
        return 0;
    }
    if (!app.world->ReadGameData(bytes, 0)) {
        return 0;
    }
    std::vector<std::uint8_t> written;
    Check(app.world->WriteGameData(written, 0));
    app.world = std::make_unique<wf::World>();
    Check(app.world->ReadGameData(written, 0));
    return 0;
}
