#pragma once
// The deferred-deletion tests' world and objects that log their
// destruction: a polymorphic base whose derived class is queued through a
// base pointer, so that the flush must reach the derived destructor, and an
// object that queues another one from its destructor.
#include <gtest/gtest.h>

#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "core/world.h"
#include "support/test_application.h"

namespace wf::test {

// What was destroyed, in order, and on which thread (shared by threads).
class DestructionLog {
public:
    void Record(std::string label) {
        const std::lock_guard<std::mutex> hold(mutex_);
        labels_.push_back(std::move(label));
        threads_.push_back(std::this_thread::get_id());
    }
    std::vector<std::string> Labels() const {
        const std::lock_guard<std::mutex> hold(mutex_);
        return labels_;
    }
    std::vector<std::thread::id> Threads() const {
        const std::lock_guard<std::mutex> hold(mutex_);
        return threads_;
    }

private:
    mutable std::mutex mutex_;
    std::vector<std::string> labels_;
    std::vector<std::thread::id> threads_;
};

class LoggedObject {
public:
    LoggedObject(DestructionLog& log, std::string label) : log_(log), label_(std::move(label)) {}
    virtual ~LoggedObject() { log_.Record(label_); }
    LoggedObject(const LoggedObject&) = delete;
    LoggedObject& operator=(const LoggedObject&) = delete;

protected:
    DestructionLog& log_;
    std::string label_;
};

// Logs "<label>+" from its own destructor before the base logs the label.
class DerivedLoggedObject : public LoggedObject {
public:
    using LoggedObject::LoggedObject;
    ~DerivedLoggedObject() override { log_.Record(label_ + "+"); }
};

// Runs the action (which may queue again) as it is destroyed.
class QueueingObject : public LoggedObject {
public:
    QueueingObject(DestructionLog& log, std::string label, std::function<void()> onDestroy)
        : LoggedObject(log, std::move(label)), onDestroy_(std::move(onDestroy)) {}
    ~QueueingObject() override { onDestroy_(); }

private:
    std::function<void()> onDestroy_;
};

class DeferredDeletionFixture : public ::testing::Test {
protected:
    World& GetWorld() { return application.GetWorld(); }

    TestApplication application;
    DestructionLog log;
};

}  // namespace wf::test
