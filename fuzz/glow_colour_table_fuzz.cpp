// Parses arbitrary text as the glow colour table and reads the five colours
// of every glow kind, and of cells beyond the table, as the glows do: each
// answer is a 24-bit colour.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "area_objects/coloured_glow.h"
#include "engine/text_resource.h"
#include "fuzz_support.h"
#include "resources/text_table.h"

namespace wf {

struct TextTableParseAccess {
    static void Parse(TextTable& table, TextResource& resource) { table.ParseFrom(resource, false); }
};

}  // namespace wf

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    wf::fuzz::SilenceReports();
    wf::TextResource resource(std::vector<std::uint8_t>(data, data + size));
    wf::TextTable table;
    wf::TextTableParseAccess::Parse(table, resource);
    for (std::int16_t kind = 0; kind <= 13; ++kind) {
        const std::int32_t row = wf::GlowColourRow(kind);
        wf::fuzz::Check((row >= 0) == (kind >= 1 && kind <= 12));
        for (std::int32_t column = -1; column <= 5; ++column) {
            const std::uint32_t colour = wf::ReadGlowColour(table, column, row < 0 ? kind : row);
            wf::fuzz::Check((colour & 0xFF000000u) == 0);
        }
    }
    return 0;
}
