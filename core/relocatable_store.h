// The element storage of Array and Stack for types whose objects may move to
// another address as plain bytes: one block that grows by a copy of its bytes, through
// one function for all element types, instead of a growth, copy and
// destruction routine compiled for every type (the installer, copied into
// every archive, holds arrays of half a dozen such types).
//
// Numbers, pointers and enumerations are relocatable; other types say so with
// a specialisation of IsRelocatable beside their definition, when they hold
// no pointer into themselves and nothing else knows their address (String,
// and structures made of Strings and plain values). The trait asks nothing
// of the type itself, so an Array of a type that is not yet complete can be
// declared, as with the library's vector.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <new>
#include <type_traits>
#include <utility>

namespace crw {

template <class T>
struct IsRelocatable : std::bool_constant<std::is_arithmetic_v<T> || std::is_pointer_v<T> || std::is_enum_v<T>> {};

namespace relocatable {
// A block for at least `needed` elements of `element_size` bytes in place of
// `block` (the bytes of its first `used` elements kept), with its new
// capacity in `capacity`; ends the
// program when memory runs out (the block comes from operator new, so that
// running out is handled as for every other allocation).
void* grow(void* block, int32_t used, int32_t& capacity, int32_t needed, size_t element_size);
}  // namespace relocatable

template <class T>
class RelocatableStore {
    static_assert(IsRelocatable<T>::value);

public:
    RelocatableStore() = default;
    RelocatableStore(const RelocatableStore& other) { copy_from(other); }
    RelocatableStore(RelocatableStore&& other) noexcept { take(other); }
    RelocatableStore& operator=(const RelocatableStore& other) {
        if (this != &other) {
            release();
            copy_from(other);
        }
        return *this;
    }
    RelocatableStore& operator=(RelocatableStore&& other) noexcept {
        if (this != &other) {
            release();
            take(other);
        }
        return *this;
    }
    ~RelocatableStore() { release(); }

    int32_t size() const { return size_; }
    T* data() { return items_; }
    const T* data() const { return items_; }

    void reserve(int32_t count) {
        if (count > capacity_) items_ = static_cast<T*>(relocatable::grow(items_, size_, capacity_, count, sizeof(T)));
    }
    // The item is taken by value: it may be an element of this store, which
    // growing moves.
    void insert(int32_t index, T item) {
        reserve(size_ + 1);
        std::memmove(static_cast<void*>(items_ + index + 1), static_cast<const void*>(items_ + index),
                     sizeof(T) * static_cast<size_t>(size_ - index));
        new (items_ + index) T(std::move(item));
        ++size_;
    }
    void push_back(T item) {
        reserve(size_ + 1);
        new (items_ + size_) T(std::move(item));
        ++size_;
    }
    void erase(int32_t index, int32_t count) {
        if (count <= 0) return;  // also an empty store, which has no block to move in
        for (int32_t i = index; i < index + count; ++i) items_[i].~T();
        std::memmove(static_cast<void*>(items_ + index), static_cast<const void*>(items_ + index + count),
                     sizeof(T) * static_cast<size_t>(size_ - index - count));
        size_ -= count;
    }
    void pop_back() { items_[--size_].~T(); }
    void resize(int32_t count) {
        if (count < size_) {
            erase(count, size_ - count);
            return;
        }
        reserve(count);
        for (; size_ < count; ++size_) new (items_ + size_) T();
    }
    void clear() { erase(0, size_); }

private:
    void copy_from(const RelocatableStore& other) {
        reserve(other.size_);
        for (; size_ < other.size_; ++size_) new (items_ + size_) T(other.items_[size_]);
    }
    void take(RelocatableStore& other) {
        items_ = std::exchange(other.items_, nullptr);
        size_ = std::exchange(other.size_, 0);
        capacity_ = std::exchange(other.capacity_, 0);
    }
    void release() {
        clear();
        ::operator delete(items_);
        items_ = nullptr;
        capacity_ = 0;
    }

    T* items_ = nullptr;
    int32_t size_ = 0;
    int32_t capacity_ = 0;
};

}  // namespace crw
