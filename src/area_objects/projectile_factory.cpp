/*
 * Turns a projectile type into a finished, unlaunched projectile by trying sources in turn until
 * one gives a non-null result: the fixed table, the rules' name list, the rules' resource list,
 * then a DefaultProjectile. Null is the internal signal for "not mine, try the next", so a builder
 * that fails on bad data simply hands on to the next source. The two lists are searched by type -
 * 1 and the fixed table by the type itself. CreateProjectile drives the chain and stamps the index
 * on whatever comes out.
 */
#include "area_objects/projectile_factory.h"

#include <algorithm>
#include <string>

#include "area_objects/animated_projectile.h"
#include "area_objects/projectile_fixed.h"
#include "area_objects/projectile_ref.h"
#include "core/application.h"
#include "core/world.h"
#include "engine/diagnostics.h"
#include "engine/name_check.h"

namespace wf {

namespace {

// Null while there is no application or no world; the callers then skip both lists, and the fixed
// table and the default still work.
const RulesTables* GetRules() {
    return theApp != nullptr ? theApp->GetWorld() : nullptr;
}

// The entry of the projectile index in the list, when its name may name a
// resource; a listed name that may not is passed over (one debug-log line).
const IdentifierEntry* FindListedName(const IdentifierList& list, std::int32_t index) {
    const IdentifierEntry* entry = list.FindByValue(index);
    if (entry == nullptr) {
        return nullptr;
    }
    if (!IsSafeResourceName(entry->name)) {
        WriteDebugLogLine("projectile index %d: the listed name \"%s\" is no resource name", index,
                          entry->name.c_str());
        return nullptr;
    }
    return entry;
}

// Applies a row in two steps: the maker builds the class, then the row's sounds and height setting
// are laid over what its constructor chose.
std::unique_ptr<Projectile> BuildFromFixedTable(const ProjectileRequest& request) {
    if (request.type < MinProjectileType || request.type > MaxProjectileType) {
        return nullptr;
    }
    const FixedProjectileRow* row = FindFixedProjectileRow(request.type);
    if (row == nullptr || row->maker == nullptr) {
        return nullptr;
    }
    // The maker gets the row as well as the request because some count from the row's start: type
    // 70 in row 68..78 gives 70 - 68 + 1 = 3 missiles. It may also return null, as for type 9, so
    // the result is tested before the settings below touch it.
    std::unique_ptr<Projectile> projectile = row->maker(request, *row);
    if (projectile == nullptr) {
        return nullptr;
    }
    // One named sound is enough to replace both. Type 207 names neither and keeps those of its
    // class.
    if (!row->launchSound.empty() || !row->arrivalSound.empty()) {
        projectile->launchSound = ResourceName(std::string(row->launchSound));
        projectile->arrivalSound = ResourceName(std::string(row->arrivalSound));
    }
    // Only ever switched on here: a false in the row leaves the class's own choice alone.
    if (row->fromSourceHeight) {
        projectile->useSourceHeight = true;
    }
    return projectile;
}

// Type 80, which no fixed row holds, looks for the entry with value 79.
std::unique_ptr<Projectile> BuildFromNameList(const RulesTables& rules, std::int32_t index) {
    const IdentifierEntry* entry = FindListedName(rules.ProjectileNameList, index);
    if (entry == nullptr) {
        return nullptr;
    }
    auto projectile = std::make_unique<ProjectileType79>();
    projectile->visualEffectName = entry->name;
    return projectile;
}

// Kind 3: the area projectiles.
// PROVISIONAL: area projectiles come with AreaProjectile; until then a kind-3
// body builds nothing here (reported), and a DefaultProjectile follows.
std::unique_ptr<Projectile> BuildAreaProjectile(ProjectileRef& /*holder*/, const ResourceName& resourceName,
                                                const ProjectileRequest& /*request*/) {
    WriteDebugLogLine("projectile resource %s: area projectiles are not available yet",
                      resourceName.ToString().c_str());
    return nullptr;
}

// The body's length that its kind reads; 0 for a kind the factory does not know.
std::size_t BodySizeOfKind(std::uint16_t kind) {
    switch (kind) {
        case ProjectileRecordKind::Plain:
            return sizeof(ProjectileCommonPart);
        case ProjectileRecordKind::Animated:
            return sizeof(ProjectileBodyKind2);
        case ProjectileRecordKind::Area:
            return sizeof(ProjectileBodyKind3);
        default:
            return 0;
    }
}

// The projectile of the bound resource's body, by its kind; null when the
// body is missing, of an unknown kind or of another length than its kind's.
std::unique_ptr<Projectile> BuildFromBody(ProjectileRef& holder, const ProjectileRequest& request) {
    std::uint16_t kind = 0;
    std::size_t bodySize = 0;
    if (!holder.ReadKind(kind, bodySize)) {
        return nullptr;  // missing or empty
    }
    const std::size_t expected = BodySizeOfKind(kind);
    if (expected == 0) {
        ReportAssertion(__LINE__, __FILE__, "kind is 1, 2 or 3", "a projectile resource of an unknown kind");
        return nullptr;
    }
    // The length must match exactly, since the body is read whole into the struct of its kind
    // below; a longer body is refused like a shorter one.
    if (bodySize != expected) {
        ReportAssertion(__LINE__, __FILE__, "body size matches its kind",
                        "a projectile resource body of the wrong length for its kind");
        return nullptr;
    }
    switch (kind) {
        case ProjectileRecordKind::Plain: {
            // The body lives only until this return, so the projectile must copy what it keeps
            // from it.
            ProjectileCommonPart body{};
            return holder.ReadBody(&body, sizeof(body)) ? std::make_unique<Projectile>(body) : nullptr;
        }
        case ProjectileRecordKind::Animated: {
            auto body = std::make_unique<ProjectileBodyKind2>();
            return holder.ReadBody(body.get(), sizeof(*body)) ? std::make_unique<AnimatedProjectile>(*body)
                                                              : nullptr;
        }
        // Only the area kind gets here, because unknown kinds have already returned with an
        // expected size of 0.
        default:
            return BuildAreaProjectile(holder, holder.name, request);
    }
}

std::unique_ptr<Projectile> BuildFromResourceList(const RulesTables& rules, std::int32_t index,
                                                  const ProjectileRequest& request) {
    const IdentifierEntry* entry = FindListedName(rules.ProjectileResourceList, index);
    if (entry == nullptr) {
        return nullptr;
    }
    ProjectileRef holder;
    holder.SetResource(ProjectileNameFromText(entry->name));
    std::unique_ptr<Projectile> projectile = BuildFromBody(holder, request);
    // Released here rather than in BuildFromBody, so that its early returns are covered too.
    holder.Release();
    return projectile;
}

}  // namespace

// Starts a new chain at depth 0.
std::unique_ptr<Projectile> CreateProjectile(std::uint16_t type, AreaObject* source) {
    return CreateProjectile(type, source, 0);
}

std::unique_ptr<Projectile> CreateProjectile(std::uint16_t type, AreaObject* source, std::int32_t depth) {
    const ProjectileRequest request{type, source, depth};
    const std::int32_t index = static_cast<std::int32_t>(type) - 1;
    std::unique_ptr<Projectile> projectile;
    // Depth 4 is still built normally; depth 5 skips the table and both lists and falls to the
    // default below.
    if (depth > MaxProjectileNesting) {
        WriteDebugLogLine("projectile of type %u: made too deep down a chain of projectiles", type);
    } else {
        projectile = BuildFromFixedTable(request);
        const RulesTables* rules = GetRules();
        if (projectile == nullptr && rules != nullptr) {
            projectile = BuildFromNameList(*rules, index);
        }
        if (projectile == nullptr && rules != nullptr) {
            projectile = BuildFromResourceList(*rules, index, request);
        }
    }
    if (projectile == nullptr) {
        projectile = std::make_unique<DefaultProjectile>();
    }
    // Set last, so it overrides any index a constructor or maker chose, and the default carries
    // the requested type's index too.
    projectile->projectileIndex = static_cast<std::uint16_t>(index);
    return projectile;
}

}  // namespace wf
