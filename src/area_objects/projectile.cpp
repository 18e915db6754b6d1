/*
 * Carries effects from a source to a target, ends the projectile that carried them, and works out
 * the point a launch starts from. LaunchProjectile gives up ownership and calls the virtual
 * Launch, after which the projectile ends itself and the caller's pointer must not be used. Arrive
 * delivers while the projectile still exists, because the effects it still holds die with it.
 * Whether `id` is NoneObjectId decides who deletes: a registered projectile goes through the
 * object table, an unregistered one is deleted directly. GetObjectLaunchPoint stands apart from
 * this path and only reads the object it is asked about.
 */
#include "area_objects/projectile.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "area/area.h"
#include "area_objects/compound_effect.h"
#include "area_objects/container.h"
#include "area_objects/door.h"
#include "area_objects/polygon_region.h"
#include "area_objects/projectile_strike_steps.h"
#include "core/application.h"
#include "core/object_access.h"
#include "core/world.h"
#include "creatures/creature.h"
#include "effects/effect.h"
#include "engine/diagnostics.h"
#include "engine/math_helpers.h"
#include "engine/name_check.h"
#include "messages/action_effect_messages.h"
#include "messages/message_queue.h"

namespace wf {

namespace {

// The text of an 8-character field: up to its first zero byte, or all 8.
std::string FieldText(const char (&field)[8]) {
    return std::string(field, strnlen(field, sizeof(field)));
}

bool IsNoSoundName(const ResourceName& name) {
    return name.EqualsString(std::string(NoSoundName));
}

}  // namespace

// ---- Construction and effects.

Projectile::Projectile() {
    typeCode = ObjectTypeCode::Base;
}

// The default constructor runs first, so each field that the record does not set keeps its
// default.
Projectile::Projectile(const ProjectileCommonPart& common) : Projectile() {
    ApplyCommonPart(common);
}

void Projectile::ApplyCommonPart(const ProjectileCommonPart& common) {
    namespace F = ProjectileCommonFlags;
    speed = static_cast<std::int16_t>(common.speed);
    leavesGlow = (common.flags & F::LeavesGlow) != 0;
    useSourceHeight = (common.flags & F::FromSourceHeight) != 0;
    launchSoundLoops = (common.flags & F::LaunchSoundLoops) != 0;
    arrivalSoundLoops = (common.flags & F::ArrivalSoundLoops) != 0;
    sparesTarget = (common.flags & F::SparesTarget) != 0;
    // The list kind changes only when the flag is set; otherwise it stays at VisualListKind.
    if ((common.flags & F::AltListKind) != 0) {
        launchListKind = ObjectListKind;
    }
    launchSound = ProjectileNameFromField(common.launchSound);
    arrivalSound = ProjectileNameFromField(common.arrivalSound);
    visualEffectName = ProjectileNameFromField(common.visualEffectName).ToString();
    // `glowKind` stays 0 without the flag, whatever the record holds in that field.
    if (leavesGlow) {
        glowKind = common.glowKind;
    }
}

Projectile::~Projectile() {
    ClearEffects();
}

void Projectile::AddEffect(std::unique_ptr<Effect> effect) {
    if (effect == nullptr) {
        return;
    }
    // Written before the move, which leaves `effect` null. The tag is the index at this moment, so
    // projectileIndex has to be set before effects are added; a later change does not reach them.
    effect->body.Write<std::uint32_t>(EffectBodyField::ProjectileType, projectileIndex);
    effects.AddTail(std::move(effect));
}

void Projectile::AddEffects(EffectList& list) {
    for (std::unique_ptr<Effect>& effect : list.TakeAll()) {
        effects.AddTail(std::move(effect));
    }
}

void Projectile::ClearEffects() {
    effects.DeleteAll();
}

std::uint8_t Projectile::CanSave(std::int32_t* outTextId, std::uint8_t /*flag*/) {
    const bool carries = effects.GetCount() != 0;
    if (outTextId != nullptr) {
        *outTextId = carries ? CannotSaveHereTextId : -1;
    }
    return carries ? 0 : 1;
}

ObjectSpecifier Projectile::GetTargetFilter() {
    return ObjectSpecifier::Any;
}

// ---- Launch services.

std::int32_t Projectile::GetLaunchHeight(AreaObject* source) {
    if (!useSourceHeight) {
        return 0;
    }
    // A null source counts as no creature. The type test also guards the static_cast below.
    if (source == nullptr || source->GetObjectType() != ObjectTypeCode::Creature) {
        return NonCreatureLaunchHeight;
    }
    const CreatureAnimation* animation = static_cast<Creature*>(source)->GetAnimation();
    if (animation == nullptr) {
        ReportWarning(__LINE__, __FILE__, "animation != nullptr", "a launching creature has no animation");
        return 0;
    }
    return animation->GetLaunchHeight();
}

// Both y values are stretched by 4/3 before the angle is taken, so a step from y 30 to y 60 counts
// as one from 40 to 80. The product is formed in 64 bits so that a large y cannot overflow before
// the division, which drops the fraction: 50 becomes 66. The mask keeps the answer within 0..15.
std::uint16_t Projectile::DirectionTo(std::int32_t x, std::int32_t y) {
    const platform::Point from{position.x,
                               static_cast<std::int32_t>(static_cast<std::int64_t>(position.y) * 4 / 3)};
    const platform::Point to{x, static_cast<std::int32_t>(static_cast<std::int64_t>(y) * 4 / 3)};
    return static_cast<std::uint16_t>(DirectionBetweenPoints(from, to) & 0xF);
}

void Projectile::PlaySound(const ResourceName& name, bool loops, bool modeFlag) {
    // Returns before Stop, so a sound that is already playing goes on when the new name is the
    // no-sound name.
    if (IsNoSoundName(name)) {
        return;
    }
    sound.Stop();
    // The same name keeps its binding, and the sound is only started again.
    if (!(name == sound.GetName())) {
        // An empty name, or one that names no sound, leaves the sound unbound.
        sound.Bind(name);
    }
    if (loops) {
        sound.SetLooping(1);
    }
    if (modeFlag) {
        sound.SetMode(Sound::ModeOnce);
    }
    // `area` has to be set before a sound is played; DefaultProjectile::Launch links it for this
    // reason even though it places nothing.
    sound.SetChannel(ProjectileSoundChannel, area);
    if (sound.HasResource()) {
        (void)sound.PlayAt(position.x, position.y, 0, 0);
    }
}

// ---- The virtual operations.

bool Projectile::Launch(Area* /*launchArea*/, std::int32_t /*launchSourceId*/,
                        std::int32_t /*launchTargetId*/, std::int32_t /*targetX*/, std::int32_t /*targetY*/,
                        std::int32_t /*launchHeight*/, std::uint16_t /*variant*/) {
    // A plain projectile has no flight: nothing would ever end it.
    DestroyProjectile();
    // The object may already be deleted here, so only a constant is returned and no member is
    // read.
    return false;
}

void Projectile::TellParentOfArrival() {
    projectile_steps::TellParent(parentId);
}

void Projectile::EndVisualEffect() {
    if (visualEffectId != NoneObjectId) {
        projectile_steps::BoundedWriteAccess effect(visualEffectId);
        AreaObject* effectObject = effect.Object();
        // Released first: the ending takes the effect out of the table.
        effect.Release();
        if (auto* compound = dynamic_cast<CompoundEffect*>(effectObject)) {
            compound->Destroy();
        }
        // Forgotten even when the object was no CompoundEffect, so a second call does nothing.
        visualEffectId = NoneObjectId;
    }
}

// The order matters. The sound needs the projectile's position and area, and the effects have to
// leave before the projectile is destroyed, since its destructor clears whatever is left.
void Projectile::Arrive() {
    TellParentOfArrival();
    PlaySound(arrivalSound, arrivalSoundLoops, true);
    EndVisualEffect();
    DeliverEffects();
    // DefaultProjectile::Launch depends on this branch: it still writes to the object and deletes
    // it after Arrive returns. Going on to DestroyProjectile would delete an unregistered
    // projectile here, and then a second time there.
    if (id == NoneObjectId) {
        RemoveFromArea();
        return;  // never registered: left to the caller
    }
    DestroyProjectile();
}

void Projectile::Fizzle() {
    DestroyProjectile();
}

void Projectile::DeliverEffects() {
    // A launch at a bare point has no target object, so nothing is handed over and the effects
    // stay in the list until the projectile is destroyed.
    if (targetId == NoneObjectId) {
        return;
    }
    ObjectReadAccess access(targetId);
    if (!access.Ok()) {
        return;  // the effects go with the projectile
    }
    AreaObject& target = *access.Object();
    const std::uint8_t targetType = target.GetObjectType();
    // Tests one bit, so each type code that contains the Scriptable bit passes. The creature test
    // below compares the whole code, because it guards a cast.
    if ((targetType & ObjectTypeCode::Scriptable) == 0) {
        ClearEffects();
        return;
    }
    if (targetType == ObjectTypeCode::Creature) {
        auto& creature = static_cast<Creature&>(target);
        // Immunity goes by the projectile's own index, not by the tags on the effects, so one
        // match drops the whole list, including effects that came in untagged through AddEffects.
        if (creature.GetActiveStats().projectileTypes.Contains(projectileIndex)) {
            ClearEffects();
            return;
        }
    }
    // From here the local list owns the effects. An early return destroys them, and the loop moves
    // each one into its own message, leaving the projectile with none.
    std::list<std::unique_ptr<Effect>> delivered = effects.TakeAll();
    if (theApp == nullptr) {
        return;  // no queue: nothing can be delivered
    }
    for (std::unique_ptr<Effect>& effect : delivered) {
        auto message = std::make_unique<AddEffectMessage>(std::move(effect), sourceId, targetId);
        (void)theApp->messageQueue.Send(std::move(message), DeliveryRouting != 0);
    }
}

// Ends with `delete this` for an unregistered projectile, which must therefore have been made with
// `new`. Callers return at once and touch no member afterwards.
void Projectile::DestroyProjectile() {
    if (id != NoneObjectId) {
        // Out of its area and the table, deleted at the end of the world tick.
        if (EndAreaObject(*this) == ObjectTableResult::Ok) {
            return;
        }
        return;  // the table keeps it (reported) and deletes it with the world
    }
    RemoveFromArea();
    delete this;
}

bool DefaultProjectile::Launch(Area* launchArea, std::int32_t launchSourceId, std::int32_t launchTargetId,
                               std::int32_t /*targetX*/, std::int32_t /*targetY*/,
                               std::int32_t /*launchHeight*/, std::uint16_t /*variant*/) {
    // The ids and the area are set before Arrive because its sound and DeliverEffects read them.
    targetId = launchTargetId;
    sourceId = launchSourceId;
    area = launchArea;  // linked for the sounds, not placed in its lists
    // Leaves the object alive only because its `id` is still NoneObjectId. A registered projectile
    // must not be launched this way, as Arrive would already have ended it before the lines below
    // run.
    Arrive();
    area = nullptr;
    delete this;
    return true;
}

bool LaunchProjectile(std::unique_ptr<Projectile> projectile, Area* launchArea, std::int32_t launchSourceId,
                      std::int32_t launchTargetId, std::int32_t targetX, std::int32_t targetY,
                      std::int32_t launchHeight, std::uint16_t variant) {
    if (projectile == nullptr) {
        return false;
    }
    // The count includes the projectile being launched, hence `>` and not `>=`. If the limit were
    // 100, 99 others plus this one would launch, while 100 others plus this one make 101 and are
    // refused. On refusal the unique_ptr destroys the projectile and its effects on return, after
    // the log line has read its index.
    if (LiveProjectileMark::Count() > MostLiveProjectiles) {
        WriteDebugLogLine("projectile of index %u not launched: %zu projectiles are alive",
                          static_cast<unsigned>(projectile->projectileIndex), LiveProjectileMark::Count());
        return false;
    }
    // The projectile ends itself from here on.
    return projectile.release()->Launch(launchArea, launchSourceId, launchTargetId, targetX, targetY,
                                        launchHeight, variant);
}

// ---- The launch point.

bool FacingLaunchOffset(std::int32_t facing, std::int32_t radiusA, std::int32_t radiusB,
                        platform::Point& outOffset) {
    if (facing < 0 || facing > 15) {
        return false;
    }
    // The squares and their sum are kept in 16 bits. Radii up to 181 have a square that fits, 181
    // * 181 being 32761.
    const auto aSquared = static_cast<std::int16_t>(radiusA * radiusA);
    const auto bSquared = static_cast<std::int16_t>(radiusB * radiusB);
    std::int32_t sum = static_cast<std::int16_t>(aSquared + bSquared);
    // Keeps the division below defined when the sum is zero or negative. Two radii of 0 give sum
    // 0, raised to 1, and d becomes 0.
    if (sum < 2) {
        sum = 1;
    }
    // `d` is the distance along x, and equally along y, at which the diagonal meets the ellipse
    // with these radii: a * b / sqrt(a² + b²). Radii 16 and 12 give 36864 / 400 = 92.16, whose
    // root 9.6 is cut to 9, so the diagonal offsets are 18 pixels each way. The maximum with 0.0
    // keeps a negative number out of the root.
    const double product = static_cast<double>(aSquared) * static_cast<double>(bSquared);
    const auto d = static_cast<std::int32_t>(SquareRoot(std::max(0.0, product / sum)));
    // Two neighbouring facings share one of eight directions: 4 and 5 both give case 2.
    switch (facing / 2) {
        case 0:
            outOffset = {0, radiusB >> 1};
            break;
        case 1:
            outOffset = {-2 * d, 2 * d};
            break;
        case 2:
            outOffset = {-2 * radiusA, 1};
            break;
        case 3:
            outOffset = {-2 * d, -2 * d};
            break;
        case 4:
            outOffset = {0, -2 * radiusB};
            break;
        case 5:
            outOffset = {2 * d, -2 * d};
            break;
        case 6:
            outOffset = {2 * radiusA, 1};
            break;
        // Only facings 14 and 15 get here, since the range was checked at the top.
        default:
            outOffset = {2 * d, 2 * d};
            break;
    }
    return true;
}

namespace {

// The launch point of the object's own kind; false for a kind without one.
bool KindLaunchPoint(AreaObject& object, platform::Point& point) {
    // The type code decides which static_cast is valid, so a new kind with a launch point of its
    // own needs its own case. Kinds in the first group launch from their position; containers,
    // doors and polygon regions store a separate point.
    switch (object.GetObjectType()) {
        case ObjectTypeCode::Base:
        case ObjectTypeCode::Scriptable:
        case ObjectTypeCode::SoundEmitter:
        case ObjectTypeCode::CreatureSpawner:
        case ObjectTypeCode::AreaAnimation:
        case ObjectTypeCode::Creature:
        case ObjectTypeCode::Unsaved:
        case ObjectTypeCode::AreaProjectile:
        case ObjectTypeCode::UnsavedOther:
        case ObjectTypeCode::UnsavedScriptableA:
        case ObjectTypeCode::UnsavedScriptableB:
            point = object.position;
            return true;
        case ObjectTypeCode::Container:
            point = static_cast<Container&>(object).trapLaunchPoint;
            return true;
        case ObjectTypeCode::Door: {
            const auto& door = static_cast<Door&>(object);
            point = {door.trapLaunchPoint[0], door.trapLaunchPoint[1]};
            return true;
        }
        case ObjectTypeCode::PolygonRegion:
            point = static_cast<PolygonRegion&>(object).trapLaunchPoint;
            return true;
        default:
            return false;
    }
}

// Adds a creature's launch offset, or the point in front of it.
void AddCreatureLaunchOffset(Creature& creature, platform::Point& point) {
    const CreatureAnimation* animation = creature.GetAnimation();
    if (animation == nullptr) {
        ReportWarning(__LINE__, __FILE__, "animation != nullptr", "a launching creature has no animation");
        // The point stays at the creature's own position.
        return;
    }
    platform::Point offset = animation->GetLaunchOffset();
    // An offset of (0, 0) means that the animation names none, and the facing decides instead.
    // With radii 16 and 12, a creature at (100, 200) with facing 4 gets the offset (-32, 1) and
    // launches from (68, 201).
    if (offset.x == 0 && offset.y == 0) {
        std::int32_t radiusA = 0;
        std::int32_t radiusB = 0;
        animation->GetEllipseRadii(radiusA, radiusB);
        if (!FacingLaunchOffset(creature.GetFacing(), radiusA, radiusB, offset)) {
            ReportAssertion(__LINE__, __FILE__, "facing <= 15", "a launching creature faces no direction");
            return;
        }
    }
    point.x += offset.x;
    point.y += offset.y;
}

}  // namespace

void GetObjectLaunchPoint(std::int32_t objectId, platform::Point* outPoint, std::uint8_t creatureFlag) {
    if (outPoint == nullptr) {
        return;
    }
    ObjectReadAccess access(objectId);
    if (!access.Ok()) {
        return;
    }
    AreaObject& object = *access.Object();
    // Works on a copy that is written back only at the end, so an unknown kind leaves the caller's
    // point as it was.
    platform::Point point = *outPoint;
    if (!KindLaunchPoint(object, point)) {
        ReportAssertion(__LINE__, __FILE__, "known type code", "a launch point asked of an unknown kind");
        return;
    }
    // Without the flag a creature launches from its bare position.
    if (creatureFlag != 0 && object.GetObjectType() == ObjectTypeCode::Creature) {
        AddCreatureLaunchOffset(static_cast<Creature&>(object), point);
    }
    *outPoint = point;
}

ResourceName ProjectileNameFromText(std::string_view text) {
    // `find` gives npos when there is no zero byte, and the minimum turns that into the whole
    // length. A text of "AB", a zero byte and "C" is cut to "AB".
    const std::string_view cut = text.substr(0, std::min(text.find('\0'), text.size()));
    // An empty text is an ordinary "no name" and gives the empty name without a log line.
    if (cut.empty()) {
        return ResourceName();
    }
    if (!IsSafeResourceName(cut)) {
        // A string_view need not end in a zero byte, so the length is passed along with the
        // pointer.
        WriteDebugLogLine("projectile: the name \"%.*s\" is no resource name", static_cast<int>(cut.size()),
                          cut.data());
        return ResourceName();
    }
    ResourceName name;
    name.Assign(cut);
    return name;
}

ResourceName ProjectileNameFromField(const char (&field)[8]) {
    // The string from FieldText is a temporary that lives until this call is over, so the view
    // into it stays valid while the name is built.
    return ProjectileNameFromText(FieldText(field));
}

}  // namespace wf
