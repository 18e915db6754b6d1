#include "area_objects/projectile.h"

#include "engine/diagnostics.h"

namespace wf {

// PROVISIONAL: no projectile types exist yet; none is made (reported).
std::unique_ptr<Projectile> CreateProjectile(std::uint16_t type, AreaObject* /*source*/) {
    WriteDebugLogLine("projectile of type %u: projectiles are not available yet", type);
    return nullptr;
}

// PROVISIONAL: without flights a launched projectile is deleted (reported).
void Projectile::Launch(std::unique_ptr<Projectile> projectile, Area* /*area*/, std::int32_t /*sourceId*/,
                        std::int32_t /*targetId*/, std::int32_t /*x*/, std::int32_t /*y*/,
                        std::int32_t /*launchValue*/, std::int32_t /*flag*/) {
    if (projectile != nullptr) {
        ReportWarning(__LINE__, __FILE__, "Projectile::Launch", "projectile flights are not available yet");
    }
}

}  // namespace wf
