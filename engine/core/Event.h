// Event<Args...>: a list of subscribers called synchronously, in subscription order.
//
// A raise walks the list as it stood when the raise began, so a handler may unsubscribe itself
// or others (or subscribe new ones) while it runs; changes take effect from the next raise.
// The list is copied on write and shared by running raises, so raising allocates nothing.
// An object and member function pair is its own key: Unsubscribe with the same pair removes
// exactly that subscription. Lambdas subscribe with a token instead.
//
// Connect (with either form) returns a Connection that unsubscribes when it goes out of scope or
// is disconnected, so a subscriber that keeps its connections as members needs no unsubscribe
// list of its own. A connection outliving its event does nothing: the event's end cuts the link.
// Events and connections belong to the main thread.
#pragma once

#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <typeinfo>
#include <utility>
#include <vector>

namespace engine {

using SubscriptionToken = std::uint64_t;

namespace detail {
// What a connection holds of its event: it stays valid after the event is gone, and then says so.
class EventLink {
public:
    virtual ~EventLink() = default;
    virtual void Unsubscribe(SubscriptionToken token) = 0;
};
}  // namespace detail

class Connection {
public:
    Connection() = default;
    Connection(std::weak_ptr<detail::EventLink> link, SubscriptionToken token)
        : m_link(std::move(link)), m_token(token) {}
    Connection(Connection&& other) noexcept
        : m_link(std::move(other.m_link)), m_token(std::exchange(other.m_token, 0)) {}
    Connection& operator=(Connection&& other) noexcept {
        if (this != &other) {
            Disconnect();
            m_link = std::move(other.m_link);
            m_token = std::exchange(other.m_token, 0);
        }
        return *this;
    }
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;
    ~Connection() { Disconnect(); }

    void Disconnect() {
        if (const auto link = m_link.lock(); link && m_token != 0) link->Unsubscribe(m_token);
        m_link.reset();
        m_token = 0;
    }
    // True while the subscription is in the event's list.
    bool Connected() const { return m_token != 0 && !m_link.expired(); }

private:
    std::weak_ptr<detail::EventLink> m_link;
    SubscriptionToken m_token = 0;
};

template <typename... Args>
class Event {
public:
    using Handler = std::function<void(Args...)>;

    template <typename T, typename Method>
    void Subscribe(T* object, Method method) {
        Entry entry;
        entry.handler = [object, method](Args... args) { (object->*method)(args...); };
        entry.key = MakeKey(object, method);
        entry.token = ++m_lastToken;
        Change([&](std::vector<Entry>& list) { list.push_back(std::move(entry)); });
    }

    template <typename T, typename Method>
    void Unsubscribe(T* object, Method method) {
        const Key key = MakeKey(object, method);
        Change([&](std::vector<Entry>& list) {
            for (auto it = list.rbegin(); it != list.rend(); ++it) {
                if (it->key == key) {
                    list.erase(std::next(it).base());
                    return;
                }
            }
        });
    }

    [[nodiscard]] SubscriptionToken Subscribe(Handler handler) {
        Entry entry;
        entry.handler = std::move(handler);
        entry.token = ++m_lastToken;
        const SubscriptionToken token = entry.token;
        Change([&](std::vector<Entry>& list) { list.push_back(std::move(entry)); });
        return token;
    }

    void Unsubscribe(SubscriptionToken token) {
        Change([&](std::vector<Entry>& list) {
            std::erase_if(list, [token](const Entry& e) { return e.token == token; });
        });
    }

    template <typename T, typename Method>
    [[nodiscard]] Connection Connect(T* object, Method method) {
        return Connect([object, method](Args... args) { (object->*method)(args...); });
    }

    [[nodiscard]] Connection Connect(Handler handler) {
        if (!m_link) m_link = std::make_shared<Link>(*this);
        return Connection(m_link, Subscribe(std::move(handler)));
    }

    void Raise(Args... args) const {
        const std::shared_ptr<const std::vector<Entry>> snapshot = m_entries;
        if (!snapshot) return;
        for (const Entry& entry : *snapshot) entry.handler(args...);
    }

    std::size_t SubscriberCount() const { return m_entries ? m_entries->size() : 0; }

private:
    struct Key {
        const void* object = nullptr;
        const std::type_info* methodType = nullptr;
        unsigned char method[2 * sizeof(void*)] = {};

        friend bool operator==(const Key& a, const Key& b) {
            return a.object == b.object && a.methodType != nullptr && b.methodType != nullptr &&
                   *a.methodType == *b.methodType && std::memcmp(a.method, b.method, sizeof a.method) == 0;
        }
    };

    struct Entry {
        Handler handler;
        Key key;
        SubscriptionToken token = 0;
    };

    template <typename T, typename Method>
    static Key MakeKey(T* object, Method method) {
        static_assert(sizeof(Method) <= sizeof(Key::method), "member pointer too large for an event key");
        Key key;
        key.object = object;
        key.methodType = &typeid(Method);
        std::memcpy(key.method, &method, sizeof(Method));
        return key;
    }

    template <typename Edit>
    void Change(Edit&& edit) {
        auto next = m_entries ? std::make_shared<std::vector<Entry>>(*m_entries)
                              : std::make_shared<std::vector<Entry>>();
        edit(*next);
        m_entries = std::move(next);
    }

    struct Link final : detail::EventLink {
        explicit Link(Event& e) : event(&e) {}
        void Unsubscribe(SubscriptionToken token) override { event->Unsubscribe(token); }
        Event* event;
    };

    std::shared_ptr<const std::vector<Entry>> m_entries;
    SubscriptionToken m_lastToken = 0;
    // Made on the first Connect and owned by this event alone, so connections see its end. Not
    // carried by a copy or a move: connections belong to the event they were made on.
    struct OwnLink {
        std::shared_ptr<Link> link;
        OwnLink() = default;
        OwnLink(const OwnLink&) {}
        OwnLink& operator=(const OwnLink&) { return *this; }
        explicit operator bool() const { return link != nullptr; }
        OwnLink& operator=(std::shared_ptr<Link> l) {
            link = std::move(l);
            return *this;
        }
        operator std::weak_ptr<detail::EventLink>() const { return link; }
    } m_link;
};

}  // namespace engine
