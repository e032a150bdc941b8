#include "TestEntities.h"

#include "zeb/entity/EntityErrors.h"
#include "zeb/entity/PropertyListeners.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace zeb;
using namespace zebtest;

namespace
{
std::vector<std::string> g_heard;

class Listener : public TestBase
{
public:
    explicit Listener(const char* name) : TestBase(nullptr), m_name(name) {}
    void OnPropertyChanging(const PropertyChangeEvent& event) override
    {
        g_heard.push_back(m_name + ":before:" + event.propertyName.CStr());
        if (leaveDuringHook != nullptr)
        {
            leaveDuringHook->RemoveAllPropertiesListener(*this);
        }
    }
    void OnPropertyChanged(const PropertyChangeEvent& event) override
    {
        g_heard.push_back(m_name + ":after:" + event.propertyName.CStr());
    }

    Entity* leaveDuringHook = nullptr;

private:
    std::string m_name;
};

PropertyChangeEvent EventFor(Entity* source, const char* name)
{
    return PropertyChangeEvent(EntityPtr(source), String(name), 0, Value(std::int32_t{1}),
                               Value(std::int32_t{0}));
}
} // namespace

TEST(PropertyListenerTest, RegistrationsAreCheckedAndRemovable)
{
    StartRegistry();
    EntityPtr watched(new TestBase(nullptr));
    EntityPtr listener(new Listener("a"));

    EXPECT_EQ(watched->RemovePropertyListener(String("count"), *listener), kErrorNoSuchListener); // no table
    EXPECT_EQ(watched->AddPropertyListener(String("nothing"), *listener), kErrorNoSuchProperty);
    EXPECT_EQ(watched->AddPropertyListener(String("count"), *listener), kSuccess);
    EXPECT_EQ(watched->AddPropertyListener(String("count"), *listener), kErrorListenerRegistered);
    EXPECT_EQ(watched->RemovePropertyListener(String("label"), *listener), kErrorNoSuchListener);
    EXPECT_EQ(watched->RemovePropertyListener(String("count"), *listener), kSuccess);
    EXPECT_EQ(watched->RemovePropertyListener(String("count"), *listener), kErrorNoSuchListener);

    // Dynamic properties do not count for registrations.
    ASSERT_EQ(watched->AddDynamicProperty(kTypeInt32, String("extra"), 1, 0), kSuccess);
    EXPECT_EQ(watched->AddPropertyListener(String("extra"), *listener), kErrorNoSuchProperty);
}

TEST(PropertyListenerTest, NotificationsReachLiveListenersOnceInOrder)
{
    StartRegistry();
    g_heard.clear();
    EntityPtr watched(new TestBase(nullptr));
    EntityPtr a(new Listener("a"));
    EntityPtr b(new Listener("b"));
    EntityPtr c(new Listener("c"));
    ASSERT_EQ(watched->AddPropertyListener(String("count"), *b), kSuccess);
    ASSERT_EQ(watched->AddPropertyListener(String("count"), *a), kSuccess);
    ASSERT_EQ(watched->AddAllPropertiesListener(*a), kSuccess);
    ASSERT_EQ(watched->AddPropertyListener(String("count"), *c), kSuccess);

    const PropertyChangeEvent event = EventFor(watched.Get(), "count");
    watched->NotifyPropertyChanging(event);
    watched->NotifyPropertyChanged(event);
    const std::vector<std::string> expected = {"a:before:count", "b:before:count", "c:before:count",
                                               "a:after:count",  "b:after:count",  "c:after:count"};
    EXPECT_EQ(g_heard, expected);

    // A dead listener keeps its slot and is skipped.
    g_heard.clear();
    b.Reset(nullptr);
    watched->NotifyPropertyChanged(event);
    EXPECT_EQ(g_heard, (std::vector<std::string>{"a:after:count", "c:after:count"}));

    // Other properties reach only the wildcard listeners.
    g_heard.clear();
    watched->NotifyPropertyChanged(EventFor(watched.Get(), "label"));
    EXPECT_EQ(g_heard, (std::vector<std::string>{"a:after:label"}));
}

TEST(PropertyListenerTest, LeavingDuringTheHookKeepsTheSnapshot)
{
    StartRegistry();
    g_heard.clear();
    EntityPtr watched(new TestBase(nullptr));
    EntityPtr a(new Listener("a"));
    EntityPtr b(new Listener("b"));
    static_cast<Listener*>(a.Get())->leaveDuringHook = watched.Get();
    ASSERT_EQ(watched->AddAllPropertiesListener(*a), kSuccess);
    ASSERT_EQ(watched->AddAllPropertiesListener(*b), kSuccess);
    watched->NotifyPropertyChanging(EventFor(watched.Get(), "count"));
    EXPECT_EQ(g_heard, (std::vector<std::string>{"a:before:count", "b:before:count"}));
    g_heard.clear();
    watched->NotifyPropertyChanging(EventFor(watched.Get(), "count"));
    EXPECT_EQ(g_heard, (std::vector<std::string>{"b:before:count"}));
}
