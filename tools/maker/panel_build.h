#pragma once
// A panel set made into its "CHUI" resource, the background picture of
// each panel (its title and the labels of its buttons painted on it) and
// one image set of button faces for the set: sequence k holds the normal,
// pressed and disabled faces of the set's k-th button.
#include <vector>

#include "area_build.h"
#include "glyph_rasterizer.h"
#include "panel_text.h"

namespace wf::maker {

// The name of a panel set's image set of button faces.
std::string ButtonFacesName(const std::string& panelSetName);

std::vector<MadeResource> BuildPanels(const PanelSetSource& panels, const GlyphSet& glyphs);

}  // namespace wf::maker
