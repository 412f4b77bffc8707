// Events: subscription order, changes during a raise, which subscription an unsubscribe removes,
// and connections that unsubscribe when they go out of scope.
#include "engine/core/Event.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace engine {
namespace {

using ::testing::ElementsAre;
using Trace = std::vector<std::string>;

// Subscribes listeners and lambdas to an event, raises it, and compares the text they append to
// one shared trace, so both who was called and in which order are checked. Subscriptions end in
// three ways: by token, by the pair of object and method, or through a Connection that ends its
// own when destroyed, replaced or disconnected. Each raise passes a different number within a
// test, which tells the calls of one raise from those of the next.
struct Listener {
    Trace* trace;
    std::string name;
    void OnHit(int value) { trace->push_back(name + ":" + std::to_string(value)); }
    void OnOther(int value) { trace->push_back(name + " other:" + std::to_string(value)); }
};

class EventTest : public ::testing::Test {
protected:
    // The listeners keep a pointer to this trace, so it is declared before them and outlives them.
    Trace trace;
    Event<int> event;
    Listener a{&trace, "a"};
    Listener b{&trace, "b"};
};

TEST_F(EventTest, RaiseCallsSubscribersInSubscriptionOrder) {
    event.Subscribe(&b, &Listener::OnHit);
    // A lambda has no object and method to name it by, so the token is kept to remove it.
    const SubscriptionToken token = event.Subscribe([this](int v) { trace.push_back("lambda:" + std::to_string(v)); });
    event.Subscribe(&a, &Listener::OnHit);
    event.Raise(3);
    EXPECT_THAT(trace, ElementsAre("b:3", "lambda:3", "a:3"));

    trace.clear();
    event.Unsubscribe(token);
    event.Raise(4);
    EXPECT_THAT(trace, ElementsAre("b:4", "a:4"));
}

TEST_F(EventTest, RaiseWithNoSubscriberDoesNothing) {
    event.Raise(1);
    Event<> empty;
    empty.Raise();
    event.Subscribe(&a, &Listener::OnHit);
    event.Unsubscribe(&a, &Listener::OnHit);
    event.Raise(2);
    EXPECT_TRUE(trace.empty());
    EXPECT_EQ(event.SubscriberCount(), 0u);
}

TEST_F(EventTest, ARaiseGoesOverTheListAsItStoodWhenItBegan) {
    // Declared before subscribing because the lambda needs its own token, which is known only once
    // Subscribe returns; it is captured by reference to see that value.
    SubscriptionToken self = 0;
    self = event.Subscribe([&](int v) {
        trace.push_back("first:" + std::to_string(v));
        event.Unsubscribe(self);                    // itself
        event.Unsubscribe(&b, &Listener::OnHit);    // one still to come in this raise
        event.Subscribe(&a, &Listener::OnOther);    // one added during it
    });
    event.Subscribe(&b, &Listener::OnHit);
    event.Raise(1);
    // b was removed during the raise but is still called, and the subscriber added during it is
    // not. Both changes show in the next raise.
    EXPECT_THAT(trace, ElementsAre("first:1", "b:1"));

    trace.clear();
    event.Raise(2);
    EXPECT_THAT(trace, ElementsAre("a other:2"));
}

TEST_F(EventTest, TheSameObjectAndMethodPairRemovesExactlyThatSubscription) {
    event.Subscribe(&a, &Listener::OnHit);
    event.Subscribe(&a, &Listener::OnOther);
    event.Subscribe(&b, &Listener::OnHit);
    event.Subscribe(&a, &Listener::OnHit);  // twice

    event.Unsubscribe(&a, &Listener::OnHit);
    event.Raise(1);
    // The order shows which of the duplicates went: a still comes first, so the later subscription
    // was removed. Had the earlier one gone, the trace would read "a other:1", "b:1", "a:1".
    EXPECT_THAT(trace, ElementsAre("a:1", "a other:1", "b:1")) << "one of the two removed, nothing else";

    trace.clear();
    event.Unsubscribe(&a, &Listener::OnHit);
    event.Unsubscribe(&a, &Listener::OnHit);  // no longer subscribed: nothing happens
    event.Raise(2);
    EXPECT_THAT(trace, ElementsAre("a other:2", "b:2"));
}

TEST_F(EventTest, AnUnknownTokenOrPairRemovesNothing) {
    const SubscriptionToken token = event.Subscribe([this](int) { trace.push_back("lambda"); });
    event.Subscribe(&a, &Listener::OnHit);
    event.Unsubscribe(token + 100);
    // This pair has a subscribed method but the wrong object, the next one a subscribed object but
    // the wrong method; both halves must match.
    event.Unsubscribe(&b, &Listener::OnHit);
    event.Unsubscribe(&a, &Listener::OnOther);
    event.Raise(0);
    EXPECT_THAT(trace, ElementsAre("lambda", "a:0"));
}

TEST_F(EventTest, AConnectionUnsubscribesWhenItGoesOutOfScopeAndOnlyItsOwnSubscription) {
    // A plain subscription is tied to no scope, so it is the one left at the end.
    event.Subscribe(&a, &Listener::OnHit);
    {
        // The connection needs a name: a temporary would unsubscribe at the end of the statement,
        // before the raise.
        const Connection bHit = event.Connect(&b, &Listener::OnHit);
        const Connection lambda = event.Connect([this](int v) { trace.push_back("lambda:" + std::to_string(v)); });
        event.Raise(1);
    }
    event.Raise(2);
    EXPECT_THAT(trace, ElementsAre("a:1", "b:1", "lambda:1", "a:2"));
    EXPECT_EQ(event.SubscriberCount(), 1u);
}

TEST_F(EventTest, AMovedConnectionKeepsTheSubscriptionAndAReplacedOneEndsItsOwn) {
    Connection kept;
    {
        Connection first = event.Connect(&a, &Listener::OnHit);
        kept = std::move(first);
        // The moved-from connection no longer owns anything, so its destruction at the closing
        // brace leaves a subscribed for the first raise.
        EXPECT_FALSE(first.Connected());
    }
    event.Raise(1);
    // Assigning over a live connection ends what it held, so the second raise reaches b alone.
    kept = event.Connect(&b, &Listener::OnHit);  // a's subscription ends here
    event.Raise(2);
    kept.Disconnect();
    kept.Disconnect();  // twice is harmless
    event.Raise(3);
    EXPECT_THAT(trace, ElementsAre("a:1", "b:2"));
    EXPECT_FALSE(kept.Connected());
}

TEST_F(EventTest, AConnectionDisconnectedDuringARaiseStillSeesThatRaiseButNoLaterOne) {
    // Captured by reference, so the handler disconnects this very object, which is assigned before
    // the first raise.
    Connection self;
    self = event.Connect([&](int v) {
        trace.push_back("self:" + std::to_string(v));
        self.Disconnect();
    });
    const Connection other = event.Connect(&a, &Listener::OnHit);
    event.Raise(1);
    event.Raise(2);
    EXPECT_THAT(trace, ElementsAre("self:1", "a:1", "a:2"));
}

TEST(EventConnection, OutlivingItsEventIsSafeAndReadsDisconnected) {
    Connection connection;
    {
        // Destroyed at the closing brace while the connection lives on, which must then notice
        // that its event is gone.
        Event<int> shortLived;
        connection = shortLived.Connect([](int) {});
        EXPECT_TRUE(connection.Connected());
    }
    EXPECT_FALSE(connection.Connected());
    connection.Disconnect();  // must not touch the gone event
}

TEST(EventConnection, ACopiedEventDoesNotTakeTheOriginalsConnectionsAlong) {
    Trace trace;
    Listener a{&trace, "a"};
    auto original = std::make_unique<Event<int>>();
    const Connection connection = original->Connect(&a, &Listener::OnHit);
    // Copied while the connection is live. Destroying the original must disconnect it even though
    // the copy still exists.
    Event<int> copy = *original;
    original.reset();
    EXPECT_FALSE(connection.Connected()) << "the connection belongs to the event it was made on";
}

}  // namespace
}  // namespace engine
