/*
 * Reads an art list, one piece of art a line, into ArtEntry records, and tells which resource type
 * each kind of art is made as. ParseArtList checks the name, then picks a branch by the first
 * word; the branch reads its values through the small readers above it, which share the word index
 * i. A line that does not read is reported and left out, while the good lines around it are still
 * added.
 */
#include "art_list.h"

#include "engine/resource_types.h"
#include "sound_painter.h"

namespace wf::maker {
namespace {

// Reads three values of 0 to 255 starting at word i. On success i moves past them, so the caller
// can go straight on with the next word; on failure neither i nor the colour changes. The bound is
// tested first: with 5 words, i = 2 is the last start that fits.
bool ReadColour(const std::vector<std::string>& words, std::size_t& i, Colour& colour) {
    long long red = 0;
    long long green = 0;
    long long blue = 0;
    if (i + 3 > words.size() || !ParseInteger(words[i], 0, 255, red) ||
        !ParseInteger(words[i + 1], 0, 255, green) || !ParseInteger(words[i + 2], 0, 255, blue)) {
        return false;
    }
    colour = MakeColour(static_cast<std::uint8_t>(red), static_cast<std::uint8_t>(green),
                        static_cast<std::uint8_t>(blue));
    i += 3;
    return true;
}

// A face label, "FRAME:LABEL" or "FRAME:*LABEL" (lit), its frame even and
// below the count.
bool ReadFaceLabel(const std::string& word, int frameCount, BarFaceLabel& label) {
    // The first colon splits the word, so a label may hold more of them. With 12 frames, "4:*GO"
    // gives frame 4, lit, text "GO"; "3:GO" fails as odd, "12:GO" as out of range and "4:*"
    // because no text is left after the star.
    const std::size_t colon = word.find(':');
    long long frame = 0;
    if (colon == std::string::npos || !ParseInteger(word.substr(0, colon), 0, frameCount - 1, frame) ||
        frame % 2 != 0) {
        return false;
    }
    label.frame = static_cast<int>(frame);
    label.text = word.substr(colon + 1);
    label.lit = !label.text.empty() && label.text.front() == '*';
    if (label.lit) {
        label.text.erase(0, 1);
    }
    return !label.text.empty();
}

// W H COUNT R G B from word 2 on.
bool ReadBarSize(const std::vector<std::string>& words, ArtEntry& entry) {
    // Needs at least 8 words but accepts more, because face labels may follow the colour. A kind
    // that allows nothing after it has to test the exact count itself.
    long long width = 0;
    long long height = 0;
    long long count = 0;
    // The colour starts at word 5, after the name, width, height and count.
    std::size_t i = 5;
    if (words.size() < 8 || !ParseInteger(words[2], 4, 256, width) ||
        !ParseInteger(words[3], 4, 256, height) || !ParseInteger(words[4], 1, 255, count) ||
        !ReadColour(words, i, entry.colour)) {
        return false;
    }
    entry.width = static_cast<int>(width);
    entry.height = static_cast<int>(height);
    entry.count = static_cast<int>(count);
    return true;
}

}  // namespace

// The switch has no default, so a compiler can warn when a new ArtKind lacks a case; 0 is returned
// for a value that matches none.
std::uint16_t ArtResourceType(ArtKind kind) {
    switch (kind) {
        case ArtKind::Creature:
        case ArtKind::Glow:
            return ResourceType::ImageSet;
        case ArtKind::Portrait:
            return ResourceType::SearchMap;  // portraits are bitmaps (type 1)
        case ArtKind::Icon:
        case ArtKind::IconSet:
        case ArtKind::Cursors:
        case ArtKind::Digits:
        case ArtKind::BarFaces:
        case ArtKind::BarHighlights:
        case ArtKind::BarMarker:
            return ResourceType::ImageSet;
        case ArtKind::Gradients:
            return ResourceType::SearchMap;
        case ArtKind::Picture:
            return ResourceType::Picture;
        case ArtKind::Sound:
        case ArtKind::Tune:
            return ResourceType::Sound;
    }
    return 0;
}

// Appends to entries without clearing it, so several lists can be gathered in one vector. False
// means that at least one line of this source was refused; the entries of its good lines are in
// the vector all the same.
bool ParseArtList(const SourceFile& source, std::vector<ArtEntry>& entries, MakerReport& report) {
    const std::size_t errorsBefore = report.Errors().size();
    for (const SourceLine& line : source.lines) {
        const std::vector<std::string>& words = line.words;
        if (words.size() < 2) {
            report.Error(source.displayName, line.number, "an art line is a kind, a name and its values");
            continue;
        }
        ArtEntry entry;
        entry.name = words[1];
        entry.line = line.number;
        if (!CheckResourceName(entry.name, words[0], source.displayName, line.number, report)) {
            continue;
        }
        // Word 2 is the first value. Branches whose colour comes later set i themselves before
        // they call ReadColour.
        std::size_t i = 2;
        bool good = true;
        long long number = 0;
        const std::string& kind = words[0];
        if (kind == "creature" || kind == "portrait") {
            entry.kind = kind == "creature" ? ArtKind::Creature : ArtKind::Portrait;
            // Key words may come in any order, and a repeated one overrides the earlier. In
            // "creature NAME body 90 60 30 staff", i goes from 2 past "body" to 3, the colour
            // takes it to 6, and "staff" ends the line. An unknown key, or "size" without a good
            // value, falls to the last branch and stops the loop.
            while (good && i < words.size()) {
                const std::string& key = words[i++];
                if (key == "body") {
                    good = ReadColour(words, i, entry.look.body);
                } else if (key == "trim") {
                    good = ReadColour(words, i, entry.look.trim);
                } else if (key == "skin") {
                    good = ReadColour(words, i, entry.look.skin);
                } else if (key == "size" && i < words.size() && ParseInteger(words[i], 40, 200, number)) {
                    entry.look.sizePercent = static_cast<int>(number);
                    ++i;
                } else if (key == "staff") {
                    entry.look.carriesStaff = true;
                } else {
                    good = false;
                }
            }
        } else if (kind == "icon") {
            entry.kind = ArtKind::Icon;
            good = words.size() == 6;
            if (good) {
                entry.shape = words[2];
                i = 3;
                good = ReadColour(words, i, entry.colour);
            }
        } else if (kind == "glow") {
            entry.kind = ArtKind::Glow;
            long long frames = 0;
            // ReadColour guards its own reads, and the count of 9 is tested before words 5 to 8
            // are touched, so this order must stay.
            good = ReadColour(words, i, entry.colour) && words.size() == 9 && words[5] == "size" &&
                   ParseInteger(words[6], 8, 256, number) && words[7] == "frames" &&
                   ParseInteger(words[8], 1, 64, frames);
            // Values are copied even when the line was bad; the entry is then dropped below, so
            // they go no further.
            entry.size = static_cast<int>(number);
            entry.frames = static_cast<int>(frames);
        } else if (kind == "sound") {
            entry.kind = ArtKind::Sound;
            // The sound painter decides which kinds exist, so a kind it does not know is refused
            // here, at its line.
            good = words.size() == 3 && IsSoundKind(words[2]);
            if (good) {
                entry.shape = words[2];
            }
        } else if (kind == "iconset") {
            entry.kind = ArtKind::IconSet;
            good = words.size() == 7;
            if (good) {
                entry.shape = words[2];
                i = 3;
                good = ReadColour(words, i, entry.colour) && ParseInteger(words[6], 1, 255, number);
                // The word count was tested above, so word 6 is there; number has been read by
                // ParseInteger when good holds.
                entry.count = static_cast<int>(number);
            }
        } else if (kind == "digits") {
            entry.kind = ArtKind::Digits;
            good = words.size() == 5 && ReadColour(words, i, entry.colour);
        } else if (kind == "cursors") {
            entry.kind = ArtKind::Cursors;
            good = words.size() == 3 && ParseInteger(words[2], 1, 255, number);
            entry.count = static_cast<int>(number);
        } else if (kind == "gradients") {
            entry.kind = ArtKind::Gradients;
            good = words.size() == 3 && ParseInteger(words[2], 1, 256, number);
            entry.count = static_cast<int>(number);
        } else if (kind == "picture") {
            entry.kind = ArtKind::Picture;
            long long width = 0;
            long long height = 0;
            // Seven words make a plain picture; an eighth is its text. Testing the count first
            // keeps the later reads within the line.
            good = (words.size() == 7 || words.size() == 8) && ParseInteger(words[2], 1, 1024, width) &&
                   ParseInteger(words[3], 1, 1024, height);
            i = 4;
            good = good && ReadColour(words, i, entry.colour);
            entry.width = static_cast<int>(width);
            entry.height = static_cast<int>(height);
            if (words.size() == 8) {
                entry.text = words[7];
            }
        } else if (kind == "barfaces") {
            entry.kind = ArtKind::BarFaces;
            good = ReadBarSize(words, entry);
            // Labels start at word 8, after the colour. The frame count just read limits their
            // frame numbers, so ReadBarSize must come first; if it fails, good is false and no
            // label is read.
            for (i = 8; good && i < words.size(); ++i) {
                BarFaceLabel label;
                good = ReadFaceLabel(words[i], entry.count, label);
                entry.faceLabels.push_back(std::move(label));
            }
        } else if (kind == "barhighlights") {
            entry.kind = ArtKind::BarHighlights;
            // The exact count refuses anything after the colour, which ReadBarSize would let pass.
            good = words.size() == 8 && ReadBarSize(words, entry);
        } else if (kind == "barmarker") {
            entry.kind = ArtKind::BarMarker;
            // Word 2 is the marker's size, so the colour starts at 3.
            i = 3;
            good = words.size() == 6 && ParseInteger(words[2], 4, 256, number) &&
                   ReadColour(words, i, entry.colour);
            entry.size = static_cast<int>(number);
        } else if (kind == "tune") {
            entry.kind = ArtKind::Tune;
            good = words.size() == 3 && ParseInteger(words[2], 1, 120, number);
            entry.seconds = static_cast<int>(number);
        } else {
            report.Error(source.displayName, line.number, "unknown art kind \"" + kind + "\"");
            // This error has its own message, so the line is left here and does not get the
            // general one below as well.
            continue;
        }
        if (!good) {
            report.Error(source.displayName, line.number, "the values of this " + kind + " do not read");
            continue;
        }
        entries.push_back(std::move(entry));
    }
    // Compares with the count at entry, so errors already in the report from elsewhere do not make
    // this list fail.
    return report.Errors().size() == errorsBefore;
}

}  // namespace wf::maker
