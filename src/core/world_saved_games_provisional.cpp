// PROVISIONAL: stand-ins for the World operations that saving and loading
// call and that other parts of the World build: the game image
// (world_game_image.cpp), the options (world_options.cpp) and the transfer
// list's save marks (area_transfer_list.cpp). Delete this
// file when those arrive; their definitions clash with these on purpose.
#include <cstdint>
#include <span>
#include <vector>

#include "core/area_transfer_list.h"
#include "core/world.h"
#include "engine/diagnostics.h"

namespace wf {

// PROVISIONAL: the game image comes with the image writer: no image, so
// every save fails (reported).
bool World::WriteGameData(std::vector<std::uint8_t>& out, std::uint8_t) {
    out.clear();
    ReportWarning(__LINE__, __FILE__, "World::WriteGameData", "the game image is not built yet: no image");
    return false;
}

// PROVISIONAL: the game image comes with the image reader: every image is
// refused (reported) and nothing changes.
bool World::ReadGameData(std::span<const std::uint8_t>, std::uint8_t) {
    ReportWarning(__LINE__, __FILE__, "World::ReadGameData", "the game image is not read yet: refused");
    return false;
}

}  // namespace wf
