/*
 * Reads a panel file line by line into a panel set. Every line must begin with the same head of
 * keyword, id, position and size; a panel line opens a panel, and each control line joins the last
 * panel accepted. A bad line is reported and skipped so that later lines are still checked, which
 * means the set may be incomplete when the parse answers false.
 */
#include "panel_text.h"

#include <set>

namespace wf::maker {
namespace {

// Wide integers because ParseInteger fills them; the limits in ReadPlace make the later narrowing
// lossless.
struct Place {
    long long id = 0;
    long long x = 0;
    long long y = 0;
    long long width = 0;
    long long height = 0;
};

// "KIND ID at X Y size W H": false when the words do not give it.
bool ReadPlace(const std::vector<std::string>& words, Place& place) {
    // The word count is tested first, which keeps the indexing in bounds. Positions may be 0 but
    // sizes start at 1. On failure some fields may already be filled, so the caller must drop the
    // place.
    return words.size() >= 8 && ParseInteger(words[1], 0, 65535, place.id) && words[2] == "at" &&
           ParseInteger(words[3], 0, 4096, place.x) && ParseInteger(words[4], 0, 4096, place.y) &&
           words[5] == "size" && ParseInteger(words[6], 1, 4096, place.width) &&
           ParseInteger(words[7], 1, 4096, place.height);
}

}  // namespace

bool ParsePanelText(const SourceFile& source, const std::string& name, PanelSetSource& panels,
                    MakerReport& report) {
    const std::string& file = source.displayName;
    // The report may already hold errors from other files; only those added from here on decide
    // the answer.
    const std::size_t errorsBefore = report.Errors().size();
    panels = PanelSetSource{};
    panels.name = name;
    std::set<std::uint32_t> panelIds;
    std::set<std::uint32_t> controlIds;
    for (const SourceLine& line : source.lines) {
        const std::string& keyword = line.words.front();
        Place place;
        if (!ReadPlace(line.words, place)) {
            report.Error(file, line.number, "\"" + keyword + " ID at X Y size W H ...\"");
            continue;
        }
        if (keyword == "panel") {
            PanelSource panel;
            panel.id = static_cast<std::uint32_t>(place.id);
            panel.x = static_cast<int>(place.x);
            panel.y = static_cast<int>(place.y);
            panel.width = static_cast<int>(place.width);
            panel.height = static_cast<int>(place.height);
            bool good = true;
            // The words after the size may come in any order, and the first bad one ends the loop.
            // "picture" and "title" also consume the word after them, so a title reading "hidden"
            // is not taken for the flag.
            for (std::size_t i = 8; i < line.words.size() && good; ++i) {
                if (line.words[i] == "hidden") {
                    panel.hidden = true;
                } else if (line.words[i] == "picture" && i + 1 < line.words.size()) {
                    panel.picture = line.words[++i];
                    good = CheckResourceName(panel.picture, "picture", file, line.number, report);
                } else if (line.words[i] == "title" && i + 1 < line.words.size()) {
                    panel.title = line.words[++i];
                } else {
                    report.Error(file, line.number, "unknown panel word \"" + line.words[i] + "\"");
                    good = false;
                }
            }
            if (!good) {
                continue;
            }
            // Tested after the loop because the picture may stand anywhere among the options.
            if (panel.picture.empty()) {
                report.Error(file, line.number, "a panel needs \"picture NAME\" (the maker paints it)");
                continue;
            }
            // The insert both tests and records the id. It comes after the other checks, so a
            // refused line does not use up its id.
            if (!panelIds.insert(panel.id).second) {
                report.Error(file, line.number, "the panel " + std::to_string(panel.id) + " is given twice");
                continue;
            }
            // Control ids need to be unique only within their panel: two panels may each have a
            // control 0.
            controlIds.clear();
            panels.panels.push_back(std::move(panel));
            continue;
        }
        if (panels.panels.empty()) {
            report.Error(file, line.number, "a control before the first panel");
            continue;
        }
        PanelControlSource control;
        if (keyword == "button") {
            control.kind = PanelControlKind::Button;
        } else if (keyword == "option") {
            control.kind = PanelControlKind::Option;
        } else if (keyword == "textarea") {
            control.kind = PanelControlKind::TextArea;
        } else if (keyword == "label") {
            control.kind = PanelControlKind::Label;
        } else if (keyword == "image") {
            control.kind = PanelControlKind::Image;
        } else if (keyword == "entry") {
            control.kind = PanelControlKind::Entry;
        } else {
            report.Error(file, line.number, "unknown word \"" + keyword + "\"");
            continue;
        }
        control.id = static_cast<std::uint32_t>(place.id);
        control.x = static_cast<int>(place.x);
        control.y = static_cast<int>(place.y);
        control.width = static_cast<int>(place.width);
        control.height = static_cast<int>(place.height);
        // Eight words are the bare head and a ninth is the text; this holds for every kind of
        // control.
        if (line.words.size() == 9) {
            control.label = line.words[8];
        } else if (line.words.size() > 9) {
            report.Error(file, line.number, "a control takes at most one text");
            continue;
        }
        const PanelSource& panel = panels.panels.back();
        // Touching the edge is allowed: in a panel 640 wide, a control at x 600 may be 40 wide but
        // not 41. Negative places were already refused by ReadPlace.
        if (control.x + control.width > panel.width || control.y + control.height > panel.height) {
            report.Error(file, line.number, "the control does not lie inside its panel");
            continue;
        }
        if (!controlIds.insert(control.id).second) {
            report.Error(file, line.number, "the control " + std::to_string(control.id) + " is given twice");
            continue;
        }
        panels.panels.back().controls.push_back(std::move(control));
    }
    if (panels.panels.empty()) {
        report.Error(file, 0, "holds no panel");
    }
    return report.Errors().size() == errorsBefore;
}

}  // namespace wf::maker
