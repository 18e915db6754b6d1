#pragma once
// One object waiting for the World's deferred deletion, of any class: the
// entry owns it and destroys it as the std::unique_ptr it came in would
// have, through the class's virtual destructor where it has one. Items and
// area objects wait in one list of such entries, in the order queued.
#include <memory>
#include <utility>

namespace wf {

class DeferredDeletion {
public:
    DeferredDeletion() = default;
    template <typename T>
    explicit DeferredDeletion(std::unique_ptr<T> object)
        : object_(object.release()), destroy_(&DestroyAs<T>) {}
    DeferredDeletion(DeferredDeletion&& other) noexcept
        : object_(std::exchange(other.object_, nullptr)), destroy_(other.destroy_) {}
    DeferredDeletion& operator=(DeferredDeletion&& other) noexcept {
        if (this != &other) {
            Reset();
            object_ = std::exchange(other.object_, nullptr);
            destroy_ = other.destroy_;
        }
        return *this;
    }
    DeferredDeletion(const DeferredDeletion&) = delete;
    DeferredDeletion& operator=(const DeferredDeletion&) = delete;
    ~DeferredDeletion() { Reset(); }

    // The waiting object; null once destroyed.
    [[nodiscard]] const void* Get() const { return object_; }
    // Destroys the object now (the entry is empty before its destructor
    // runs); an empty entry changes nothing.
    void Reset() {
        if (void* object = std::exchange(object_, nullptr); object != nullptr) {
            destroy_(object);
        }
    }

private:
    template <typename T>
    static void DestroyAs(void* object) {
        std::default_delete<T>()(static_cast<T*>(object));
    }

    void* object_ = nullptr;
    void (*destroy_)(void*) = nullptr;
};

}  // namespace wf
