#pragma once
// Small steps that the strikes, cones, salvoes and palette-drawn animations
// share beside those of every fixed class (projectile_fixed.h): registering
// in the object table, accesses to other objects retried while the table
// answers busy (bounded), and the report to a parent.
#include <cstdint>

#include "area_objects/area_object.h"
#include "engine/resource_name.h"

namespace wf {

class AnimatedProjectile;
class Projectile;

namespace projectile_steps {

// Registers the object in the world's object table; false when refused
// (the object keeps no id).
[[nodiscard]] bool Register(AreaObject& object);

// A write access retried while busy (bounded); released on every path.
class BoundedWriteAccess {
public:
    explicit BoundedWriteAccess(std::int32_t objectId);
    ~BoundedWriteAccess();
    BoundedWriteAccess(const BoundedWriteAccess&) = delete;
    BoundedWriteAccess& operator=(const BoundedWriteAccess&) = delete;
    // Null unless granted.
    AreaObject* Object() const { return object_; }
    // Ends the access now.
    void Release();

private:
    std::int32_t id_;
    AreaObject* object_ = nullptr;
};

// A read access retried while busy (bounded); released on every path.
class BoundedReadAccess {
public:
    explicit BoundedReadAccess(std::int32_t objectId);
    ~BoundedReadAccess();
    BoundedReadAccess(const BoundedReadAccess&) = delete;
    BoundedReadAccess& operator=(const BoundedReadAccess&) = delete;
    AreaObject* Object() const { return object_; }
    void Release();

private:
    std::int32_t id_;
    AreaObject* object_ = nullptr;
};

// Tells the projectile of the id (a parent) that a child arrived; nothing
// when it is gone or is no projectile.
void TellParent(std::int32_t parentObjectId);

// Gives a launcher (a projectile that fires others and is seen only as a
// filled single image) its look: no area tint, no ground following, no
// second sprite, no parent and no visual effect, and the launch sound.
void SetLauncherLook(AnimatedProjectile& launcher, const ResourceName& launchSoundName);

}  // namespace projectile_steps
}  // namespace wf
