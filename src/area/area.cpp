#include "area/area.h"

#include "engine/diagnostics.h"

namespace wf {

Area::Area(std::uint8_t slot) : slotIndex(slot) {}

Area::~Area() = default;

void Area::Activate() {
    active = 1;
}

void Area::Deactivate() {
    active = 0;
    dragState[0] = 0;
    dragState[1] = -1;
    dragState[2] = 0;
}

std::uint8_t Area::CanSaveHere(std::int32_t& textId, std::uint8_t) {
    textId = -1;
    return 1;
}

// PROVISIONAL: the ambient sounds come with the area subsystem.
void Area::FadeDawnAmbience(std::uint8_t level, std::int32_t) {
    ++ambienceStepCounts[DawnFadeStep];
    ambienceLevel = level;
}

void Area::FadeDuskAmbience(std::uint8_t level, std::int32_t) {
    ++ambienceStepCounts[DuskFadeStep];
    ambienceLevel = level;
}

std::int32_t Area::FindContainerAt(const platform::Point&) {
    return -1;
}

// PROVISIONAL: the map and its objects come with the area subsystem.
void Area::Load(const std::uint8_t*, std::size_t, std::uint8_t) {
    ReportWarning(__LINE__, __FILE__, "Area::Load", "areas are not built yet: the area stays empty");
}

void Area::MoveContainersToArea(std::int32_t) {}
void Area::OnBeforeDawn() {
    ++ambienceStepCounts[BeforeDawnStep];
}

void Area::OnBeforeDusk() {
    ++ambienceStepCounts[BeforeDuskStep];
}
void Area::OnMouseMove(const platform::Point&) {
    ++pointerChecks;
}

// PROVISIONAL: the saved form comes with the area subsystem.
void Area::Save(std::vector<std::uint8_t>& out, std::uint8_t) {
    out.clear();
    ReportWarning(__LINE__, __FILE__, "Area::Save", "areas are not built yet: nothing to save");
}

void Area::SetDayAmbience() {
    ++ambienceStepCounts[DayStep];
    ambienceLevel = 255;
}

void Area::SetNightAmbience() {
    ++ambienceStepCounts[NightStep];
    ambienceLevel = 255;
}

}  // namespace wf
