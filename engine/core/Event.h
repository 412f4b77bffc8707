// Event<Args...>: a list of subscribers called synchronously, in subscription order.
//
// A raise walks the list as it stood when the raise began, so a handler may unsubscribe itself
// or others (or subscribe new ones) while it runs; changes take effect from the next raise.
// The list is copied on write and shared by running raises, so raising allocates nothing.
// An object and member function pair is its own key: Unsubscribe with the same pair removes
// exactly that subscription. Lambdas subscribe with a token instead.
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

    std::shared_ptr<const std::vector<Entry>> m_entries;
    SubscriptionToken m_lastToken = 0;
};

}  // namespace engine
