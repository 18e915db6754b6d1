#pragma once
// The list of the sample's pictures and sounds (sample/art/*.txt): one line
// a resource, naming what the painters make under that name.
//
//   creature NAME body R G B trim R G B [size PERCENT] [staff]
//   portrait NAME body R G B trim R G B [skin R G B]
//   icon NAME SHAPE R G B
//   glow NAME R G B size PIXELS frames N
//   sound NAME KIND
//   tune NAME SECONDS
//   iconset NAME SHAPE R G B COUNT     (COUNT sequences of one icon each)
//   digits NAME R G B                  (the ten digits of an icon's counts)
//   cursors NAME COUNT                 (COUNT pointer pictures, one a sequence)
//   gradients NAME ROWS                (a bitmap of ROWS colour ramps)
//   picture NAME W H R G B ["TEXT"]    (a plain picture, its text centred)
//   barfaces NAME W H COUNT R G B [FRAME:LABEL | FRAME:*LABEL]...
//                                      (the action bar's faces; * a lit one)
//   barhighlights NAME W H COUNT R G B (the action bar's highlight frames)
//   barmarker NAME SIZE R G B          (the mark of the slot in use)
#include <cstdint>
#include <string>
#include <vector>

#include "painters.h"
#include "source_lines.h"

namespace wf::maker {

enum class ArtKind : std::uint8_t {
    Creature,
    Portrait,
    Icon,
    Glow,
    Sound,
    Tune,
    IconSet,
    Cursors,
    Gradients,
    Picture,
    Digits,
    BarFaces,
    BarHighlights,
    BarMarker
};

struct ArtEntry {
    ArtKind kind = ArtKind::Icon;
    std::string name;
    int line = 0;
    CreatureLook look;
    std::string shape;
    Colour colour = 0;
    int size = 32;
    int frames = 1;
    int seconds = 0;
    int count = 1;
    int width = 0;
    int height = 0;
    std::string text;
    std::vector<BarFaceLabel> faceLabels;
};

// The resource type an entry makes (the image sets of creatures and glows,
// pictures of portraits and icons, sounds).
std::uint16_t ArtResourceType(ArtKind kind);

bool ParseArtList(const SourceFile& source, std::vector<ArtEntry>& entries, MakerReport& report);

}  // namespace wf::maker
