// The set of collider pairs the broad phase already tracks: open addressing with linear probing
// over a power-of-two table of 64-bit keys, erased by backward shifting so no tombstones pile
// up. A node-based set would allocate on every new pair; this one allocates only when the
// number of pairs outgrows every earlier peak, so a steady scene steps without touching the heap.
#pragma once

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

namespace engine {

class PairSet {
public:
    static constexpr std::uint64_t Empty = ~std::uint64_t{0};

    // The key of an unordered pair of collider slots.
    static std::uint64_t Key(std::uint32_t a, std::uint32_t b) {
        if (a > b) std::swap(a, b);
        return (std::uint64_t{a} << 32) | b;
    }

    explicit PairSet(std::size_t capacity = 1024) { Rehash(RoundUp(capacity)); }

    std::size_t Size() const { return m_size; }

    // True when the key was not there and has been added.
    bool Insert(std::uint64_t key) {
        if ((m_size + 1) * 2 > m_keys.size()) Rehash(m_keys.size() * 2);
        std::size_t i = Slot(key);
        while (m_keys[i] != Empty) {
            if (m_keys[i] == key) return false;
            i = (i + 1) & m_mask;
        }
        m_keys[i] = key;
        ++m_size;
        return true;
    }

    bool Contains(std::uint64_t key) const {
        for (std::size_t i = Slot(key); m_keys[i] != Empty; i = (i + 1) & m_mask)
            if (m_keys[i] == key) return true;
        return false;
    }

    void Erase(std::uint64_t key) {
        std::size_t i = Slot(key);
        while (m_keys[i] != key) {
            if (m_keys[i] == Empty) return;
            i = (i + 1) & m_mask;
        }
        // Backward shift: pull later keys of the same run into the hole when their home slot
        // does not lie cyclically between the hole and where they sit.
        std::size_t hole = i;
        for (std::size_t j = (hole + 1) & m_mask; m_keys[j] != Empty; j = (j + 1) & m_mask) {
            const std::size_t home = Slot(m_keys[j]);
            const bool homeBetween = hole <= j ? (hole < home && home <= j) : (hole < home || home <= j);
            if (!homeBetween) {
                m_keys[hole] = m_keys[j];
                hole = j;
            }
        }
        m_keys[hole] = Empty;
        --m_size;
    }

private:
    static std::size_t RoundUp(std::size_t n) {
        std::size_t c = 16;
        while (c < n) c *= 2;
        return c;
    }

    std::size_t Slot(std::uint64_t key) const {
        return static_cast<std::size_t>((key * 0x9E3779B97F4A7C15ull) >> 32) & m_mask;
    }

    void Rehash(std::size_t capacity) {
        std::vector<std::uint64_t> old(capacity, Empty);
        old.swap(m_keys);
        m_mask = capacity - 1;
        m_size = 0;
        for (std::uint64_t key : old)
            if (key != Empty) Insert(key);
    }

    std::vector<std::uint64_t> m_keys;
    std::size_t m_mask = 0;
    std::size_t m_size = 0;
};

}  // namespace engine
