/*
 * Wraps the world's object table for projectile code: an object is registered, and others are
 * reached through scoped read or write accesses. An access asks the table again only while it
 * answers busy, up to ProjectileBusyRetryLimit attempts, and a null Object() is how callers learn
 * that it was refused. TellParent builds on the write access to pass a child's report on.
 */
#include "area_objects/projectile_strike_steps.h"

#include "area_objects/animated_projectile.h"
#include "area_objects/projectile.h"
#include "core/application.h"
#include "core/object_access.h"
#include "core/world.h"

namespace wf::projectile_steps {

bool Register(AreaObject& object) {
    ObjectTable* table = GetWorldObjectTable();
    if (table == nullptr) {
        return false;
    }
    // This id is not passed on; callers use the object's own id member afterwards.
    std::int32_t newId = NoneObjectId;
    return table->Add(&newId, &object, -1) == ObjectTableResult::Ok;
}

namespace {

bool IsBusy(ObjectTableResult result) {
    return result == ObjectTableResult::ReadersBusy || result == ObjectTableResult::WriterBusy;
}

}  // namespace

BoundedWriteAccess::BoundedWriteAccess(std::int32_t objectId) : id_(objectId) {
    ObjectTable* table = GetWorldObjectTable();
    if (table == nullptr || objectId == NoneObjectId) {
        return;
    }
    for (int attempt = 0; attempt < ProjectileBusyRetryLimit; ++attempt) {
        const ObjectTableResult result = table->GetForWrite(objectId, ThreadClass::Game, &object_, -1);
        if (result == ObjectTableResult::Ok) {
            return;
        }
        // Null has to mean no access, because Release uses the pointer to decide whether there is
        // anything to give back.
        object_ = nullptr;
        if (!IsBusy(result)) {
            return;
        }
    }
}

BoundedWriteAccess::~BoundedWriteAccess() {
    Release();
}

// May be called early: the pointer is cleared, so the destructor does not release a second time.
void BoundedWriteAccess::Release() {
    if (object_ != nullptr) {
        if (ObjectTable* table = GetWorldObjectTable()) {
            (void)table->ReleaseWrite(id_, ThreadClass::Game, -1);
        }
        object_ = nullptr;
    }
}

BoundedReadAccess::BoundedReadAccess(std::int32_t objectId) : id_(objectId) {
    ObjectTable* table = GetWorldObjectTable();
    if (table == nullptr || objectId == NoneObjectId) {
        return;
    }
    for (int attempt = 0; attempt < ProjectileBusyRetryLimit; ++attempt) {
        const ObjectTableResult result = table->GetForRead(objectId, ThreadClass::Game, &object_, -1);
        if (result == ObjectTableResult::Ok) {
            return;
        }
        object_ = nullptr;
        if (!IsBusy(result)) {
            return;
        }
    }
}

BoundedReadAccess::~BoundedReadAccess() {
    Release();
}

void BoundedReadAccess::Release() {
    if (object_ != nullptr) {
        if (ObjectTable* table = GetWorldObjectTable()) {
            (void)table->ReleaseRead(id_, ThreadClass::Game, -1);
        }
        object_ = nullptr;
    }
}

void TellParent(std::int32_t parentObjectId) {
    if (parentObjectId == NoneObjectId) {
        return;
    }
    // A write access, since OnChildArrived may change the parent. The cast of a null object gives
    // null too, so a refused access and an object of another kind both end quietly.
    BoundedWriteAccess parent(parentObjectId);
    if (auto* projectile = dynamic_cast<Projectile*>(parent.Object())) {
        projectile->OnChildArrived();
    }
}

// Resets parentId, so a launcher's parent has to be set after this call, as LaunchHop does for its
// hops.
void SetLauncherLook(AnimatedProjectile& launcher, const ResourceName& launchSoundName) {
    launcher.areaTinted = false;
    launcher.followsGround = false;
    launcher.filledSprite = true;
    launcher.fillOffset = LauncherFillOffset;
    launcher.fillLevel = LauncherFillLevel;
    launcher.hasSecondSprite = false;
    launcher.directionCount = SingleImageDirections;
    launcher.launchSound = launchSoundName;
    launcher.parentId = NoneObjectId;
    launcher.visualEffectName = std::string(NoVisualEffectName);
    launcher.visualEffectId = NoneObjectId;
}

}  // namespace wf::projectile_steps
