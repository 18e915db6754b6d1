#pragma once
// The sample's resources in the formats of the game, each through its one
// writer: what the sources read into (areas, dialogues, records, panels,
// the art list and the glyphs) in, the made files out.
#include <map>
#include <string>
#include <vector>

#include "area_build.h"
#include "area_layout.h"
#include "art_list.h"
#include "dialogue_text.h"
#include "glyph_rasterizer.h"
#include "panel_text.h"
#include "record_text.h"

namespace wf::maker {

struct ReadSources {
    const std::vector<AreaLayout>& areas;
    const std::vector<DialogueSource>& dialogues;
    const std::vector<RecordSource>& records;
    const std::vector<PanelSetSource>& panels;
    const std::vector<ArtEntry>& art;
    const GlyphSet& glyphs;
    // Projectile resource names by their type numbers.
    const std::map<std::string, int>& projectileTypes;
};

// The fonts the program's screens name, all made from the sample's glyphs.
inline constexpr std::string_view SampleFontNames[] = {"NORMAL", "BTNFONT", "TOOLFONT", "LOADFONT",
                                                       "OVERTEXT"};

std::vector<MadeResource> WriteSampleResources(const ReadSources& sources, MakerReport& report);

}  // namespace wf::maker
