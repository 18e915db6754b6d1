#pragma once
// Floating text over a speaker in an area: a line a creature says or the
// text of an info point, shown for a time that grows with the number of
// lines and fading to grey at the end.
//
// Threads: construction, Start and Update on the game thread (callers hold
// the visual for writing when they restart it); Draw on the drawing thread
// under the area's object-list lock, reading only.
#include <cstdint>
#include <string>
#include <vector>

#include "area_objects/area_object.h"
#include "engine/font.h"

namespace wf {

class TransientVisual : public AreaObject {
public:
    // The font resource of overhead texts.
    static constexpr const char* OverheadTextFont = "OVERTEXT";
    // The margins of the text box.
    static constexpr std::int32_t TextMarginX = 0;
    static constexpr std::int32_t TextMarginY = 0;
    // What the callers pass: ticks per line and fading ticks.
    static constexpr std::uint8_t StandardTicksPerLine = 30;
    static constexpr std::uint8_t StandardFadeTicks = 15;

    TransientVisual();
    ~TransientVisual() override;

    // A visual registered in the world's object table, added to the area's
    // text list at the point and started with the text; null when it cannot
    // be registered (the caller keeps no id). The object table owns it.
    static TransientVisual* Construct(Area* area, const platform::Point* point, std::int32_t newHeight,
                                      std::uint8_t ticksPerLine, std::uint8_t newFadeTicks,
                                      const std::string& text);

    // Lays the text out, restarts the countdown and moves the visual to the point.
    void Start(const platform::Point* point, std::int32_t newHeight, std::uint8_t ticksPerLine,
               std::uint8_t newFadeTicks, const std::string& text);

    void Update() override;
    // The countdown runs also while the area is not active.
    std::uint8_t IsUpdateDue(std::uint8_t active, std::uint32_t time) override;
    void Draw(Area* drawArea, VideoSurface* surface, std::int32_t surfaceNumber) override;
    std::uint8_t CanSave(std::int32_t* outTextId, std::uint8_t flag) override;

    [[nodiscard]] std::uint8_t GetLineCount() const { return lineCount; }
    [[nodiscard]] const std::vector<std::string>& GetLines() const { return lines; }

    Font font;
    std::uint16_t ticksLeft = 0;
    std::uint16_t fadeTicks = 0;
    std::uint8_t maxLines = 0;
    std::vector<std::string> lines;
    std::uint8_t lineCount = 0;

private:
    void LayOut(const std::string& text);
};

// Shows the text over the speaker, restarting the visual whose id the
// speaker keeps when it stands in the speaker's area, else making a new one
// there; the kept id becomes the visual's (NoObjectId when none could be
// made). The speaker is held for writing by the caller.
void ShowTextOverObject(AreaObject& speaker, std::int32_t& keptVisualId, std::int32_t textHeight,
                        const std::string& text);

}  // namespace wf
