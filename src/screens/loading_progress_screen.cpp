/*
 * Takes progress reports from the code that does the work and turns them into frames drawn later
 * by whoever calls DrawPendingFrame. A report of 0 of 0 starts or ends the display; other reports
 * only replace the one waiting frame, under lock_, which DrawPendingFrame also takes. A start
 * binds and demands the pictures and picks the hint, and an end gives them back, prints that same
 * hint among the game messages and restores cursor, screen and sound. framesDrawn ties the drawing
 * methods together: it counts full repaints of border and background, and setting it to 0 asks for
 * two more.
 */
#include "screens/loading_progress_screen.h"

#include <algorithm>
#include <optional>
#include <span>

#include "area/area.h"
#include "core/application.h"
#include "core/setting_descriptions.h"
#include "core/world.h"
#include "engine/active_video_surface.h"
#include "engine/draw_flags.h"
#include "engine/random.h"
#include "engine/text_layout.h"
#include "engine/video_surface.h"
#include "platform/thread_services.h"
#include "screens/game_screen.h"
#include "screens/main_menu_screen.h"

namespace wf {
namespace {

// Indexed by the report's mode: 0 takes the first name, a mode other than 0 the second.
constexpr const char* BackgroundNames[2] = {"LOADBG", "LOADBGP"};
constexpr const char* FixedLoadingPictures[LoadingProgressScreen::VariationCount] = {
    "LOADPIC0", "LOADPIC1", "LOADPIC2", "LOADPIC3", "LOADPIC4", "LOADPIC5"};
constexpr const char* BarSpriteName = "LOADBAR";
// One sprite with two uses: sequence 0 turns while a status text is shown, sequence 1 holds the
// completion mark of the single bar.
constexpr const char* SpinnerSpriteName = "LOADSPIN";
constexpr const char* TextFontName = "LOADFONT";
// The order must match GridPicture below, since its values index the pictures bound from these
// names.
constexpr const char* GridPictureNames[5] = {"LOADBUSY", "LOADDONE", "LOADCELL", "LOADFILL", "LOADEND"};
enum GridPicture : std::size_t { BusyIndicator, DoneIndicator, CellBackground, BarFill, BarEnd };
// The completion mark shows from this share of the total on.
constexpr float CompletionScale = 100.0f;
// Compared with a floating share, so 198 of 200 (99.0) shows the mark and 197 of 200 (98.5) does
// not.
constexpr float CompletionThreshold = 99.0f;
// The grid's counterpart of CompletionThreshold, compared with a whole percentage that is rounded
// down.
constexpr std::int32_t DonePercent = 99;
// The ticks an area waits after the display before its music starts.
constexpr std::uint32_t MusicDelayTicks = 30;
constexpr int SuspendedWaitStepMs = 25;
constexpr int StartPauseStepMs = 50;

// Progress values a frame can draw: current within 0..total, total at least 0.
void ClampProgress(std::int32_t& current, std::int32_t& total) {
    // The total is raised first because std::clamp needs its upper bound to be no lower than its
    // lower one; a total of -5 becomes 0 and forces current to 0 as well.
    total = std::max(total, 0);
    current = std::clamp(current, 0, total);
}

// Scales both values together so that their ratio stays about the same. Totals up to the limit are
// left alone, as whole division would cost small counts their precision.
void ShowInThousands(std::int32_t& current, std::int32_t& total) {
    if (total > LoadingProgressScreen::ThousandsAbove) {
        current /= 1000;
        total /= 1000;
    }
}

// part x whole / total in 64 bits, 0 for a total of 0.
std::int64_t Share(std::int64_t whole, std::int32_t part, std::int32_t total) {
    // The product is formed before the division, so small parts are not lost: 40 segments at 50 of
    // 200 give 2000 / 200 = 10. The result is rounded down.
    return total > 0 ? whole * part / total : 0;
}

// Turns line feeds into spaces, so that a hint's line breaks come from WrapText and it prints as a
// single message line.
std::string WithoutLineFeeds(std::string text) {
    std::replace(text.begin(), text.end(), '\n', ' ');
    return text;
}

// The pause while the display starts, with the music served.
void StartPause(Application& app, std::uint32_t pauseMs) {
    // The elapsed time is an unsigned difference, which stays right when the millisecond counter
    // wraps past its maximum. A pause of 0 returns without sleeping, and a longer one can overrun
    // by about one step.
    const std::uint32_t start = platform::GetTickMilliseconds();
    while (platform::GetTickMilliseconds() - start < pauseMs) {
        app.musicPlayer.Service();
        platform::SleepMilliseconds(StartPauseStepMs);
    }
}

}  // namespace

// The positions in the array are the contract with the reporting code. The flags and kinds keep
// only their low 8 bits, so a 256 would arrive as 0.
LoadingProgressScreen::Values LoadingProgressScreen::Unpack(const std::array<std::int32_t, 11>& values) {
    Values unpacked;
    unpacked.show = static_cast<std::uint8_t>(values[0]);
    unpacked.titleTextId = values[1];
    unpacked.current = values[2];
    unpacked.total = values[3];
    unpacked.mode = static_cast<std::uint8_t>(values[4]);
    unpacked.secondTextId = values[5];
    unpacked.statusKind = static_cast<std::uint8_t>(values[6]);
    unpacked.statusTextId = values[7];
    unpacked.playerGrid = static_cast<std::uint8_t>(values[8]);
    unpacked.gridHeader = static_cast<std::uint8_t>(values[9]);
    unpacked.headerNumber = values[10];
    return unpacked;
}

// Starts from the default layout each time, so repeated calls with double size do not double twice
// and a call with 0 returns to single size. A position or size added to Layout needs an entry in
// the list below to follow the double-size setting.
void LoadingProgressScreen::AdjustLayout(std::int32_t doubleSizeUi) {
    platform::ScopedLock hold(lock_, platform::WaitForever);
    layout_ = Layout{};
    if (doubleSizeUi == 0) {
        return;
    }
    for (std::int32_t* value : {&layout_.loadingPictureX,
                                &layout_.loadingPictureY,
                                &layout_.titleCentreX,
                                &layout_.titleY,
                                &layout_.statusCentreX,
                                &layout_.statusCentreY,
                                &layout_.gridX,
                                &layout_.cellWidth,
                                &layout_.gridY,
                                &layout_.cellHeight,
                                &layout_.nameX,
                                &layout_.nameY,
                                &layout_.nameWidth,
                                &layout_.cellBackgroundX,
                                &layout_.cellBackgroundY,
                                &layout_.barX,
                                &layout_.barY,
                                &layout_.barLength,
                                &layout_.barStartLength,
                                &layout_.barEndOffsetY,
                                &layout_.indicatorX,
                                &layout_.indicatorY,
                                &layout_.headerCentreX,
                                &layout_.headerY1,
                                &layout_.headerY2,
                                &layout_.headerY3}) {
        *value *= 2;
    }
    // Doubled apart from the list because it is a 16-bit field and the loop works through pointers
    // to 32-bit ones.
    layout_.hintBoxWidth = static_cast<std::uint16_t>(layout_.hintBoxWidth * 2);
}

// Returns a copy taken under the lock. The drawing methods read layout_ directly, because
// DrawPendingFrame already holds lock_ around them.
LoadingProgressScreen::Layout LoadingProgressScreen::GetLayout() const {
    platform::ScopedLock hold(lock_, platform::WaitForever);
    return layout_;
}

// The reporting side ----------------------------------------------------------

void LoadingProgressScreen::Draw(const std::array<std::int32_t, 11>& values) {
    if (theApp == nullptr) {
        return;
    }
    Application& app = *theApp;
    {
        platform::ScopedLock hold(lock_, platform::WaitForever);
        // Keeps the report as it was given, before the scaling and clamping below.
        lastValues = values;
        drawCount.fetch_add(1);
    }
    Values given = Unpack(values);
    ShowInThousands(given.current, given.total);
    // 0 of 0 is a signal, not progress: with show equal to 1 it starts the display, with another
    // value it ends it.
    const bool startOrEnd = given.current == 0 && given.total == 0;
    if (!startOrEnd) {
        platform::ScopedLock hold(lock_, platform::WaitForever);
        // Progress is dropped, not kept for later, while tracking or the display is off, or there
        // is no active screen or surface to draw on.
        if (app.progressTracker.active.load() == 0 || active.load() == 0 ||
            app.activeScreen.Get() == nullptr || GetActiveVideoSurface() == nullptr) {
            return;
        }
        ClampProgress(given.current, given.total);
        // Only the newest report is kept; one not yet drawn is overwritten. Values and flag change
        // under the lock the drawing side takes, so it cannot see a half-written report.
        pending_ = given;
        framePending_ = true;
        app.frameReady.store(1);
        return;
    }
    const bool starting = given.show == 1;
    // The callback's answer says whether a screen refresh was asked for; a start answers false. An
    // empty result means neither the pause nor the refresh below follows.
    const std::optional<bool> refreshRequested = RunStartOrEnd(app, lock_, starting, active, [&] {
        if (starting) {
            Start(app, given);
            return false;
        }
        return End(app);
    });
    // What a start and an end leave for after the locks: the start's pause,
    // the active screen's restart.
    if (refreshRequested.has_value() && starting) {
        // Runs after the locks are given up, so DrawPendingFrame can take lock_ and draw during
        // the pause.
        StartPause(app, startPauseMs);
    }
    if (refreshRequested.value_or(false)) {
        AnswerRefreshRequest(app);
    }
}

// Binds the pictures, sprites and font for the current size, then demands them through demands_,
// which gives them back in End or at the next start. The display is marked active only after that.
void LoadingProgressScreen::Start(Application& app, const Values& values) {
    // A start while shown gives the earlier start's data back first.
    demands_.ReleaseAll();
    const std::int32_t doubleSize = app.doubleSizeUi;
    BindBorderPictures(borderPictures, app.borderStrips, doubleSize);
    background.BindToName(ResourceName(BackgroundNames[values.mode == 0 ? 0 : 1]), doubleSize);
    ChooseLoadingPicture(app);
    barSprite.BindToName(ResourceName(BarSpriteName), 0, doubleSize);
    spinnerSprite.BindToName(ResourceName(SpinnerSpriteName), 0, doubleSize);
    textFont.SetResource(ResourceName(TextFontName), doubleSize, 0);
    for (std::size_t i = 0; i < gridPictures.size(); ++i) {
        gridPictures[i].BindToName(ResourceName(GridPictureNames[i]), doubleSize);
    }

    for (Picture& picture : borderPictures) {
        demands_.Demand(picture);
    }
    demands_.Demand(background);
    demands_.Demand(barSprite);
    demands_.Demand(spinnerSprite);
    spinnerSprite.SetSequence(0);
    demands_.Demand(textFont);
    demands_.Demand(loadingPicture);
    for (Picture& picture : gridPictures) {
        demands_.Demand(picture);
    }

    HideCursorForDisplay(app);
    app.musicPlayer.BeginLoading(1);
    if (World* world = app.world.get(); world != nullptr && world->GetCurrentArea() != nullptr) {
        // Forgets the player's current area before announcing the change; RestoreAreaSound puts
        // the real slot back when the display ends.
        app.musicPlayer.currentArea = -1;
        app.musicPlayer.OnAreaChanged();
        if (app.gameScreen != nullptr) {
            app.gameScreen->weather.RefreshSounds(1);
        }
    }

    // From here on reports are accepted and frames drawn, so the resources above have to be bound
    // and demanded first.
    active.store(1);
    // A count of 0 makes the first two drawable frames paint border and background.
    framesDrawn.store(0);
    mode = values.mode;
    titleTextId = values.titleTextId;
    secondTextId = values.secondTextId;
    lastResetTime = platform::GetTickMilliseconds();
    // Drops a frame left waiting by an earlier display, whose values do not belong to this one.
    framePending_ = false;
    RotateHint(app);
}

// Picks the picture from the world's variation. The world's own named picture is tried for index 0
// and NamedPictureIndex, and a random fixed one stands in when that name has no resource.
void LoadingProgressScreen::ChooseLoadingPicture(const Application& app) {
    const World* world = app.world.get();
    std::int32_t index = world != nullptr ? world->variation : 0;
    if (index == 0 || index == NamedPictureIndex) {
        loadingPicture.BindToName(world != nullptr ? world->variationName : ResourceName(), app.doubleSizeUi);
        if (loadingPicture.GetResource() == nullptr) {
            // Gives 1 to VariationCount - 1, so entry 0 is never drawn by chance. Dividing by
            // RandomMaximum + 1 keeps the largest random number from reaching VariationCount.
            index = 1 + (Random() * (VariationCount - 1)) / (RandomMaximum + 1);
        }
    }
    if (index >= 0 && index < VariationCount) {
        loadingPicture.BindToName(ResourceName(FixedLoadingPictures[index]), app.doubleSizeUi);
    }
}

// Takes the stored counter as this display's hint and stores the next number for the following
// one. With a last row of 4, a stored 4 is shown and 5 written; the next display finds 5 past the
// end, shows 0 and writes 1.
void LoadingProgressScreen::RotateHint(Application& app) {
    platform::SettingsFile& settings = app.GetSettingsFile();
    hintIndex = settings.ReadInt(HintSection, HintKey, 0);
    const World* world = app.world.get();
    // Without a world the last row is -1, so a stored counter of 0 or more also falls back to 0.
    const std::int32_t lastRow = world != nullptr ? world->LoadingTextLastIndex() : -1;
    // A counter past the table, or one a hand made negative, starts again.
    if (hintIndex > lastRow || hintIndex < 0) {
        hintIndex = 0;
    }
    WriteDescribedText(settings, HintSection, HintKey, std::to_string(hintIndex + 1));
}

// Reads the hint that RotateHint chose, so the text stays the same for the whole display and in
// the message printed at its end. Empty without an application or a world.
std::string LoadingProgressScreen::HintText() const {
    if (theApp == nullptr || theApp->world == nullptr) {
        return {};
    }
    return WithoutLineFeeds(theApp->GetText(theApp->world->LoadingTextRef(hintIndex)));
}

// Undoes the start and returns whether a refresh was requested meanwhile. Draw answers that
// request after the locks, which is why it is handed back and not dealt with here.
bool LoadingProgressScreen::End(Application& app) {
    demands_.ReleaseAll();
    active.store(0);
    framePending_ = false;
    PrintHint(app);
    // Reads and clears the request in one step, so a request made after this point stays set and
    // is not wiped out.
    const bool refreshRequested = repaintRequest.exchange(0) != 0;
    RestoreCursorAfterDisplay(app);
    RepaintActiveScreen(app);
    framesDrawn.store(0);
    mode = 0;
    titleTextId = 0;
    secondTextId = 0;
    // Waits until drawing is no longer suspended before the area's sound and music are set going
    // again.
    WaitWhileFlagSet(app.drawingSuspended, SuspendedWaitStepMs);
    RestoreAreaSound(app);
    return refreshRequested;
}

// Adds the hint and then an empty line to the game messages, so the player can still read it after
// the display has gone. Does nothing without a game screen.
void LoadingProgressScreen::PrintHint(Application& app) const {
    GameScreen* gameScreen = app.gameScreen.get();
    if (gameScreen == nullptr) {
        return;
    }
    const std::uint32_t colour = gameScreen->defaultMessageColour;
    gameScreen->AddMessageLineColoured(std::string(), HintText(), 0, HintLineColour, colour, 0);
    gameScreen->AddMessageLine(std::string(), std::string(), colour, 0);
}

// With a current area, gives the music player its real slot again and sets the area's song to
// start after a delay. With no area, the title song plays, but only if the main menu is the active
// screen.
void LoadingProgressScreen::RestoreAreaSound(Application& app) const {
    World* world = app.world.get();
    Area* area = world != nullptr ? world->GetCurrentArea() : nullptr;
    if (area != nullptr) {
        app.musicPlayer.currentArea = world->currentAreaSlot.load();
        app.musicPlayer.OnAreaChanged();
        if (app.gameScreen != nullptr) {
            app.gameScreen->weather.RefreshSounds(0);
        }
        area->songDelay = MusicDelayTicks;
        area->songStarted = 0;
    } else if (app.mainMenuScreen != nullptr && app.activeScreen.Get() == app.mainMenuScreen.get()) {
        app.musicPlayer.PlaySong(TitleSong, TitleSongMode, 0);
    }
}

// The drawing side ---------------------------------------------------------------

bool LoadingProgressScreen::DrawPendingFrame(VideoSurface& surface) {
    if (theApp == nullptr) {
        return false;
    }
    {
        platform::ScopedLock hold(lock_, platform::WaitForever);
        // Checked under the lock, so a frame is not drawn with resources that an end has already
        // released.
        if (active.load() == 0) {
            return false;
        }
        const std::uint32_t now = platform::GetTickMilliseconds();
        // Limits how often frames are drawn, while framePresented_ lets the very first one through
        // at once. A frame that comes too early stays pending for a later call; with an interval
        // of 50 ms, one asked for 20 ms after the last is held back.
        if (framePending_ && !(framePresented_ && now - lastFrameTime_ < frameIntervalMs)) {
            framePending_ = false;
            lastFrameTime_ = now;
            framePresented_ = true;
            DrawFrame(*theApp, surface, pending_);
        }
    }
    // Every frame of the display takes an open request for the save's
    // pictures, outside the display's lock, whether or not progress came:
    // the saving thread asks for a frame and reports nothing meanwhile.
    if (theApp->world != nullptr) {
        theApp->world->CaptureSavePictures();
    }
    // True means the display is active, even when no new frame was drawn by this call.
    return true;
}

// Decides how much of the display to draw. Border and background are painted only while
// framesDrawn is below 2; the bar or grid goes on top each time, and the result is presented only
// if drawing was neither suspended nor busy.
void LoadingProgressScreen::DrawFrame(Application& app, VideoSurface& surface, const Values& values) {
    const std::uint32_t now = platform::GetTickMilliseconds();
    if (values.playerGrid == 1) {
        // Player cells change as a whole, so the grid asks for a full repaint with each frame.
        framesDrawn.store(0);
    }
    if (now - lastResetTime >= TimedRepaintMs) {
        lastResetTime = now;
        framesDrawn.store(0);
    }
    // Status text and hint share the same place, so a change of kind needs the background painted
    // again to remove the old lines.
    if (values.statusKind != lastStatusKind) {
        framesDrawn.store(0);
        lastStatusKind = values.statusKind;
    }
    const DisplayFrame frame = ComputeDisplayFrame(app);
    const bool suspended = app.drawingSuspended.load() != 0;
    if (framesDrawn.load() < 2 && !suspended) {
        DrawFullRepaint(surface, frame, values);
        framesDrawn.fetch_add(1);
    }
    if (framesDrawn.load() != 0 && !suspended && app.displayBusy.load() == 0) {
        if (values.playerGrid == 1) {
            DrawPlayerGrid(app, surface, frame, values);
        } else if (!DrawSingleBar(surface, frame, values)) {
            (void)surface.Present(0);
            // Without a lock the bar could not be drawn; the mode picture is then left out of this
            // frame.
            return;
        }
    } else if (app.displayBusy.load() != 0) {
        framesDrawn.store(0);
    }
    if (!suspended && mode == 1) {
        DrawModePicture(surface, frame, values);
    }
    if (app.displayBusy.load() == 0 && framesDrawn.load() != 0 && !suspended) {
        (void)surface.Present(0);
    } else {
        // Nothing was presented, so the next frame that can be drawn starts with a full repaint.
        framesDrawn.store(0);
    }
}

// Pictures are drawn before the surface is locked and text while it is locked, an order the other
// drawing methods keep too. The title appears here only in mode 0; mode 1 writes its own text in
// DrawModePicture.
void LoadingProgressScreen::DrawFullRepaint(VideoSurface& surface, const DisplayFrame& frame,
                                            const Values& values) {
    DrawBorderPictures(surface, borderPictures, theApp->borderStrips, frame);
    const platform::Rect part = frame.LocalFrame();
    const platform::Rect clip = frame.Frame();
    (void)background.Draw(&surface, frame.origin.x, frame.origin.y, &part, &clip, 0);
    if (titleTextId != 0 && mode == 0) {
        const platform::Rect locked = frame.Frame();
        if (surface.Lock(&locked) != 0) {
            if (values.playerGrid != 1) {
                DrawCentredText(surface, textFont, theApp->GetText(titleTextId), layout_.titleCentreX,
                                layout_.titleY, frame.LocalFrame());
            }
            surface.Unlock();
        }
    }
}

// Locks just the frame, so positions here count from the frame's corner. Returns false, with
// nothing drawn, when the lock fails.
bool LoadingProgressScreen::DrawSingleBar(VideoSurface& surface, const DisplayFrame& frame,
                                          const Values& values) {
    const platform::Rect locked = frame.Frame();
    if (surface.Lock(&locked) == 0) {
        return false;
    }
    const platform::Rect clip = frame.LocalFrame();
    if (values.statusKind == 0 && values.total > 0 &&
        static_cast<float>(values.current) * CompletionScale / static_cast<float>(values.total) >=
            CompletionThreshold) {
        spinnerSprite.SetSequence(1);
        spinnerSprite.SetFrame(0);
        spinnerSprite.SetDrawFlags(DrawFlagColourKey);
        (void)surface.DrawSprite(spinnerSprite, 0, 0, &clip, 0, 1);
    }
    barSprite.SetDrawFlags(DrawFlagColourKey);
    barSprite.SetSequence(0);
    // ClampProgress keeps current within the total, so there are never more segments than frames.
    // With 40 frames, 50 of 200 draws frames 0 to 9, and a total of 0 draws none.
    const std::int64_t segments = Share(barSprite.GetFrameCount(0), values.current, values.total);
    for (std::int64_t segment = 0; segment < segments; ++segment) {
        // The segments share the position 0, 0, so a segment's place along the bar has to come
        // from the sprite frame itself.
        barSprite.SetFrame(static_cast<std::int32_t>(segment));
        (void)surface.DrawSprite(barSprite, 0, 0, &clip, 0, 1);
    }
    if (values.statusKind == 1) {
        DrawCentredText(surface, textFont, theApp->GetText(values.statusTextId), layout_.statusCentreX,
                        layout_.statusCentreY, clip);
        // Goes back to the turning sequence, since the completion mark may have left the sprite in
        // sequence 1.
        spinnerSprite.SetSequence(0);
        if (spinnerSprite.StepFrame(1) != 0) {
            spinnerSprite.SetFrame(0);
        } else {
            spinnerSprite.Advance();
        }
        spinnerSprite.SetDrawFlags(DrawFlagColourKey);
        (void)surface.DrawSprite(spinnerSprite, 0, 0, &clip, 0, 1);
    } else {
        DrawHintLines(surface, clip);
    }
    surface.Unlock();
    return true;
}

// Wraps the hint twice: once to learn how many lines it needs, then with a target width that makes
// those lines about equally long.
void LoadingProgressScreen::DrawHintLines(VideoSurface& surface, const platform::Rect& clip) {
    const std::string text = HintText();
    std::array<std::string, HintMaxLines> lines;
    int count = WrapText(textFont, text, layout_.hintBoxWidth, HintMaxLines, lines, 0, 1, 0, NoTargetWidth);
    if (count > 1) {
        // The text's width shared over the lines and rounded up: 500 wide in 3 lines gives (500 +
        // 2) / 3 = 167.
        const std::int32_t target = (textFont.GetTextWidth(text, 1) + count - 1) / count;
        count = WrapText(textFont, text, layout_.hintBoxWidth, HintMaxLines, lines, 0, 1, 0, target);
    }
    const std::int32_t lineHeight = textFont.GetLineHeight(0);
    const std::int32_t centreY = layout_.statusCentreY;
    // Lines evenly around the centre: line i of n at C + (2i - (n - 1)) M / 2.
    const std::int32_t shown = count >= 2 && count <= HintMaxLines ? count : std::min(count, 1);
    for (std::int32_t line = 0; line < shown; ++line) {
        // With a line height of 12, two lines lie at -6 and +6 from the centre, three at -12, 0
        // and +12.
        const std::int32_t y = centreY + (2 * line - (shown - 1)) * lineHeight / 2;
        DrawCentredText(surface, textFont, lines[static_cast<std::size_t>(line)], layout_.statusCentreX, y,
                        clip);
    }
}

// Draws a cell for each occupied slot. The player's own cell uses the report being drawn; the
// others use the records the progress tracker holds for their slots.
void LoadingProgressScreen::DrawPlayerGrid(Application& app, VideoSurface& surface, const DisplayFrame& frame,
                                           const Values& values) {
    if (values.gridHeader == 1) {
        const platform::Rect locked = frame.Frame();
        if (surface.Lock(&locked) != 0) {
            const platform::Rect clip = frame.Display();
            DrawCentredText(surface, textFont, app.GetText(GridHeaderTextId1), layout_.headerCentreX,
                            layout_.headerY1, clip);
            DrawCentredText(surface, textFont, app.GetText(GridHeaderTextId2), layout_.headerCentreX,
                            layout_.headerY2, clip);
            DrawCentredText(surface, textFont, std::to_string(values.headerNumber), layout_.headerCentreX,
                            layout_.headerY3, clip);
            surface.Unlock();
        }
    }
    // The local copy keeps the transport alive until the grid is finished, even if the application
    // lets go of its own meanwhile.
    const std::shared_ptr<SessionTransport> session = app.session;
    if (session == nullptr) {
        return;
    }
    const int ownSlot = session->GetPlayerSlot(app.localPlayerId.load());
    for (std::int32_t row = 0; row < GridRows; ++row) {
        for (std::int32_t column = 0; column < GridColumns; ++column) {
            // Slots count down a column first, two to a column: row 1 of column 2 is slot 5.
            const std::int32_t slot = row + 2 * column;
            if (session->GetPlayerHandle(slot) == 0) {
                continue;
            }
            std::string name;
            (void)session->GetPlayerName(slot, name);
            Values cell = values;
            // The own values were already scaled and clamped in Draw. A peer's record holds raw
            // numbers, so it needs the same treatment here.
            if (slot != ownSlot) {
                const ProgressTracker::PeerRecord& peer = app.progressTracker.peers[slot];
                cell.statusKind = peer.waiting.load();
                cell.statusTextId = peer.textId.load();
                cell.current = peer.done.load();
                cell.total = peer.total.load();
                // Compared and divided as unsigned, so a byte count too large for the signed field
                // still works: 3000000000 becomes 3000000, which fits again.
                if (static_cast<std::uint32_t>(cell.total) > ThousandsAbove) {
                    cell.current = static_cast<std::int32_t>(static_cast<std::uint32_t>(cell.current) / 1000);
                    cell.total = static_cast<std::int32_t>(static_cast<std::uint32_t>(cell.total) / 1000);
                }
                ClampProgress(cell.current, cell.total);
            }
            DrawPlayerCell(surface, frame, row, column, name, cell);
        }
    }
}

void LoadingProgressScreen::DrawPlayerCell(VideoSurface& surface, const DisplayFrame& frame, std::int32_t row,
                                           std::int32_t column, const std::string& name, const Values& cell) {
    // Cell positions include the frame's origin, so they count from the display's corner; the lock
    // for the name below therefore covers the whole display.
    const std::int32_t cx = frame.origin.x + layout_.gridX + column * layout_.cellWidth;
    const std::int32_t cy = frame.origin.y + layout_.gridY + row * layout_.cellHeight;
    const platform::Rect cellRect{cx, cy, cx + layout_.cellWidth, cy + layout_.cellHeight};
    (void)gridPictures[CellBackground].Draw(&surface, cx + layout_.cellBackgroundX,
                                            cy + layout_.cellBackgroundY, nullptr, &cellRect, 0);

    // A total of 0 is divided as 1; current is then 0 too, so the cell shows 0 percent.
    const std::int64_t percent = std::int64_t{cell.current} * 100 / std::max(cell.total, 1);
    // For a waiting player, remainders 9 to 15 count as done, 7 out of 16, so the mark flickers
    // between the two pictures from frame to frame.
    const bool done = percent >= DonePercent || (cell.statusKind == 1 && Random() % 16 > 8);
    (void)gridPictures[done ? DoneIndicator : BusyIndicator].Draw(
        &surface, cx + layout_.indicatorX, cy + layout_.indicatorY, nullptr, &cellRect, 0);

    const std::int32_t barLeft = cx + layout_.barX;
    // The bar never gets shorter than its start length, and progress fills the rest. With length
    // 100 and start 10, half done ends at 10 + 45 = 55 and full at 100.
    const std::int32_t barEnd = barLeft + layout_.barStartLength +
                                static_cast<std::int32_t>(Share(layout_.barLength - layout_.barStartLength,
                                                                cell.current, cell.total));
    // The fill picture is not stretched: it is drawn from the bar's left edge and cut off at
    // barEnd, where the end piece follows.
    const platform::Rect fillClip{barLeft, cellRect.top, barEnd, cellRect.bottom};
    platform::Rect fillInCell;
    if (platform::Intersect(fillClip, cellRect, fillInCell)) {
        (void)gridPictures[BarFill].Draw(&surface, barLeft, cy + layout_.barY, nullptr, &fillInCell, 0);
    }
    (void)gridPictures[BarEnd].Draw(&surface, barEnd, cy + layout_.barY + layout_.barEndOffsetY, nullptr,
                                    &cellRect, 0);

    const platform::Rect display = frame.Display();
    if (surface.Lock(&display) != 0) {
        const std::int32_t nameLeft = cx + layout_.nameX;
        // Cuts a long name at the cell's name width; the height is left open to the whole display.
        const platform::Rect nameClip{nameLeft, 0, nameLeft + layout_.nameWidth, frame.displayHeight};
        DrawTextAt(surface, textFont, name, nameLeft, cy + layout_.nameY, nameClip);
        surface.Unlock();
    }
}

// Drawn over the bar or grid with each frame in mode 1, not just on full repaints. The second text
// takes the title's place and, like the title, is left out when the player grid is shown.
void LoadingProgressScreen::DrawModePicture(VideoSurface& surface, const DisplayFrame& frame,
                                            const Values& values) {
    const platform::Rect clip = frame.Frame();
    (void)loadingPicture.Draw(&surface, frame.origin.x + layout_.loadingPictureX,
                              frame.origin.y + layout_.loadingPictureY, nullptr, &clip, 0);
    if (secondTextId == 0) {
        return;
    }
    if (surface.Lock(&clip) != 0) {
        if (values.playerGrid != 1) {
            DrawCentredText(surface, textFont, theApp->GetText(secondTextId), layout_.titleCentreX,
                            layout_.titleY, frame.LocalFrame());
        }
        surface.Unlock();
    }
}

}  // namespace wf
