/*
 * Checks how a holder takes, keeps and gives back the one resource it is bound to. Bind asks the
 * active manager for the name, marks the object as held and returns the one bound before; Unbind
 * and the destructor return it as well. The manager's object count shows whether references
 * balance, since an object disappears with its last reference, and the factory counter shows
 * whether one was built. Many tests end with a count of 0 and no reports, which a reference lost
 * or returned twice would upset.
 */
#include "resources/resource_holder.h"

#include <gtest/gtest.h>

#include "engine/resource_types.h"
#include "text_resource_fixture.h"

namespace wf {
namespace {

using test::ActiveManagerScope;

// Three resources of one type, so that tests can switch between names. The base set-up comes first
// because the files are written with its help.
class ResourceHolderTest : public test::TextResourceTest {
protected:
    void SetUp() override {
        TextResourceTest::SetUp();
        Write("ALPHA", ResourceType::TextTable, "alpha");
        Write("BETA", ResourceType::TextTable, "beta");
        Write("GAMMA", ResourceType::TextTable, "gamma");
    }
};

// A holder that was never bound has no object, an empty name and no hold; one Bind changes all
// three together.
TEST_F(ResourceHolderTest, BindsKeepsAndHoldsTheNamedResource) {
    ResourceHolder holder;
    EXPECT_EQ(holder.GetResource(), nullptr);
    EXPECT_TRUE(holder.GetName().IsEmpty());
    EXPECT_FALSE(holder.IsKept());

    holder.Bind(ResourceName("ALPHA"), ResourceType::TextTable);
    ASSERT_NE(holder.GetResource(), nullptr);
    EXPECT_EQ(holder.GetResource()->GetName(), ResourceName("ALPHA"));
    EXPECT_EQ(holder.GetName(), ResourceName("ALPHA"));
    EXPECT_TRUE(holder.IsKept());
    EXPECT_TRUE(holder.GetResource()->IsHeld());
    EXPECT_EQ(manager_.GetObjectCount(), 1u);
    EXPECT_TRUE(reports_.empty());
}

TEST_F(ResourceHolderTest, TheSameNameDoesNotGoToTheManagerAgain) {
    ResourceHolder holder;
    holder.Bind(ResourceName("ALPHA"), ResourceType::TextTable);
    ResourceFile* bound = holder.GetResource();
    ASSERT_NE(bound, nullptr);
    EXPECT_EQ(factoryCalls_, 1);

    // Another manager that would build a fresh object if it were asked, and
    // none at all: a second Bind of the name must ask neither.
    ResourceManager other;
    // Counts any request that reaches this manager's factory, while the objects are still built
    // the default way.
    int otherCalls = 0;
    other.SetFactory([&](const ResourceName& name, std::uint16_t type) {
        ++otherCalls;
        return ResourceManager::CreateDefaultResource(name, type);
    });
    other.AddFolder(data_.Path(), 0);
    {
        // Makes the other manager the active one for this block, so a Bind that asked a manager
        // would show up in its counters.
        ActiveManagerScope scope(&other);
        holder.Bind(ResourceName("ALPHA"), ResourceType::TextTable);
        holder.Bind(ResourceName("ALPHA"), ResourceType::TextTable);
    }
    EXPECT_EQ(otherCalls, 0);
    EXPECT_EQ(other.GetObjectCount(), 0u);
    EXPECT_EQ(holder.GetResource(), bound);
    EXPECT_EQ(factoryCalls_, 1);
    EXPECT_EQ(manager_.GetObjectCount(), 1u);

    // Letter case counts in the comparison: another spelling asks the
    // manager, which answers the same object.
    holder.Bind(ResourceName("alpha"), ResourceType::TextTable);
    EXPECT_EQ(holder.GetResource(), bound);
    EXPECT_EQ(holder.GetName(), ResourceName("alpha"));
    EXPECT_TRUE(bound->IsHeld());
    EXPECT_EQ(manager_.GetObjectCount(), 1u);
    holder.Unbind();
    // One Unbind empties the manager, so binding the second spelling left no extra reference
    // behind.
    EXPECT_EQ(manager_.GetObjectCount(), 0u);
}

TEST_F(ResourceHolderTest, ANameThatNamesNothingLeavesTheEmptyName) {
    ResourceHolder holder;
    holder.Bind(ResourceName("ALPHA"), ResourceType::TextTable);
    ResourceFile* alpha = holder.GetResource();
    ASSERT_NE(alpha, nullptr);

    // The holder had the only reference, so `alpha` must not be used after this call: the object
    // it points at is deleted.
    holder.Bind(ResourceName("MISSING"), ResourceType::TextTable);
    EXPECT_EQ(holder.GetResource(), nullptr);
    // The name that failed is not remembered, so a holder without an object does not claim to be
    // bound to it.
    EXPECT_TRUE(holder.GetName().IsEmpty());
    EXPECT_FALSE(holder.IsKept());
    // The object bound before went back to the manager.
    EXPECT_EQ(manager_.GetObjectCount(), 0u);

    // A name of another type is not found either.
    holder.Bind(ResourceName("ALPHA"), ResourceType::IdentifierList);
    EXPECT_EQ(holder.GetResource(), nullptr);
    EXPECT_TRUE(holder.GetName().IsEmpty());

    // The empty name binds nothing and does not ask the manager.
    holder.Bind(ResourceName("ALPHA"), ResourceType::TextTable);
    ASSERT_NE(holder.GetResource(), nullptr);
    // Taken after the rebinding above, which had to build the object again, so that only the empty
    // name's Bind is measured.
    const int calls = factoryCalls_;
    holder.Bind(ResourceName(), ResourceType::TextTable);
    EXPECT_EQ(holder.GetResource(), nullptr);
    EXPECT_TRUE(holder.GetName().IsEmpty());
    EXPECT_EQ(factoryCalls_, calls);
    EXPECT_EQ(manager_.GetObjectCount(), 0u);
}

TEST_F(ResourceHolderTest, WithoutAnActiveManagerNothingIsBound) {
    // Declared before the holder, so the holder is also destroyed while no manager is active.
    ActiveManagerScope scope(nullptr);
    ResourceHolder holder;
    holder.Bind(ResourceName("ALPHA"), ResourceType::TextTable);
    EXPECT_EQ(holder.GetResource(), nullptr);
    EXPECT_TRUE(holder.GetName().IsEmpty());
    EXPECT_EQ(factoryCalls_, 0);
}

TEST_F(ResourceHolderTest, ExtraHoldsAreHarmless) {
    // The test keeps its own reference, so the object outlives the holder's.
    ResourceFile* alpha = manager_.Get("ALPHA", ResourceType::TextTable, 1);
    ASSERT_NE(alpha, nullptr);
    {
        ResourceHolder holder;
        // The first round takes the reference and the others find the name already bound. The
        // single Unbind below must therefore be enough to end the hold.
        for (int i = 0; i < 5; ++i) {
            holder.Bind(ResourceName("ALPHA"), ResourceType::TextTable);
        }
        EXPECT_EQ(holder.GetResource(), alpha);
        EXPECT_TRUE(alpha->IsHeld());
        holder.Unbind();
        EXPECT_FALSE(alpha->IsHeld());
        // The object survives on the test's own reference.
        EXPECT_EQ(manager_.GetObjectCount(), 1u);
    }
    manager_.Return(alpha);
    EXPECT_EQ(manager_.GetObjectCount(), 0u);
    EXPECT_TRUE(reports_.empty());
}

// The test holds a reference to each object, so both stay readable after the holder lets go and
// their hold flags can be checked.
TEST_F(ResourceHolderTest, UnbindingReturnsExactlyTheBoundObjectAndKeepsTheName) {
    ResourceFile* alpha = manager_.Get("ALPHA", ResourceType::TextTable, 1);
    ResourceFile* beta = manager_.Get("BETA", ResourceType::TextTable, 1);
    ASSERT_NE(alpha, nullptr);
    ASSERT_NE(beta, nullptr);

    ResourceHolder holder;
    holder.Bind(ResourceName("ALPHA"), ResourceType::TextTable);
    holder.Bind(ResourceName("BETA"), ResourceType::TextTable);
    // Binding BETA ended the hold on ALPHA without an Unbind call in between.
    EXPECT_FALSE(alpha->IsHeld());
    EXPECT_TRUE(beta->IsHeld());
    holder.Unbind();
    EXPECT_EQ(holder.GetResource(), nullptr);
    // Only the object goes; the name stays, unlike after a Bind that finds nothing.
    EXPECT_EQ(holder.GetName(), ResourceName("BETA"));
    EXPECT_FALSE(holder.IsKept());
    EXPECT_FALSE(beta->IsHeld());
    // A second unbind gives back nothing more.
    holder.Unbind();

    // Each object has exactly the test's own reference left: returning it
    // deletes it, and nothing else goes.
    EXPECT_EQ(manager_.GetObjectCount(), 2u);
    manager_.Return(alpha);
    EXPECT_EQ(manager_.GetObjectCount(), 1u);
    manager_.Return(beta);
    EXPECT_EQ(manager_.GetObjectCount(), 0u);
    EXPECT_TRUE(reports_.empty());
}

// Unbind leaves the name ALPHA in place, so equal names alone must not make Bind skip the manager;
// it also has to see that no object is bound.
TEST_F(ResourceHolderTest, BindingTheUnboundNameAgainAsksTheManager) {
    ResourceHolder holder;
    holder.Bind(ResourceName("ALPHA"), ResourceType::TextTable);
    holder.Unbind();
    EXPECT_EQ(manager_.GetObjectCount(), 0u);
    holder.Bind(ResourceName("ALPHA"), ResourceType::TextTable);
    ASSERT_NE(holder.GetResource(), nullptr);
    EXPECT_TRUE(holder.IsKept());
    // Two builds: the first object was deleted when Unbind returned its last reference.
    EXPECT_EQ(factoryCalls_, 2);
}

TEST_F(ResourceHolderTest, DestructionReturnsEveryResource) {
    {
        ResourceHolder holder;
        holder.Bind(ResourceName("ALPHA"), ResourceType::TextTable);
        holder.Bind(ResourceName("BETA"), ResourceType::TextTable);
        holder.Bind(ResourceName("GAMMA"), ResourceType::TextTable);
        holder.Bind(ResourceName("BETA"), ResourceType::TextTable);
        holder.Bind(ResourceName("beta"), ResourceType::TextTable);
        // Five binds, but every change of name returned the object before it, so only the last one
        // remains.
        EXPECT_EQ(manager_.GetObjectCount(), 1u);
    }
    EXPECT_EQ(manager_.GetObjectCount(), 0u);

    // Two holders of one resource each give back their own reference.
    {
        ResourceHolder first;
        ResourceHolder second;
        first.Bind(ResourceName("ALPHA"), ResourceType::TextTable);
        second.Bind(ResourceName("ALPHA"), ResourceType::TextTable);
        EXPECT_EQ(first.GetResource(), second.GetResource());
        first.Unbind();
        // The count is of objects, not references: the one ALPHA object stays alive through the
        // second holder until the block ends.
        EXPECT_EQ(manager_.GetObjectCount(), 1u);
    }
    EXPECT_EQ(manager_.GetObjectCount(), 0u);
    EXPECT_TRUE(reports_.empty());
}

TEST_F(ResourceHolderTest, GivesTheObjectBackToTheManagerItCameFrom) {
    // Declared before the holder and so destroyed after it; the holder must never outlive the
    // manager it has to return an object to.
    ResourceManager other;
    other.AddFolder(data_.Path(), 0);
    ResourceHolder holder;
    {
        ActiveManagerScope scope(&other);
        holder.Bind(ResourceName("ALPHA"), ResourceType::TextTable);
    }
    EXPECT_EQ(other.GetObjectCount(), 1u);
    // The fixture's manager is active again here. BETA comes from it, while ALPHA has to go back
    // to `other`, so the holder must remember which manager each object came from.
    holder.Bind(ResourceName("BETA"), ResourceType::TextTable);
    EXPECT_EQ(other.GetObjectCount(), 0u);
    EXPECT_EQ(manager_.GetObjectCount(), 1u);
    holder.Unbind();
    EXPECT_EQ(manager_.GetObjectCount(), 0u);
    EXPECT_TRUE(reports_.empty());
}

}  // namespace
}  // namespace wf
