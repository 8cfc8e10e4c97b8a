// The library's containers: Array (checked vector), SimpleArray, List,
// HashTable and Stack. Their range errors are fatal errors that name the
// element type:
//   "Vector<%s>[%d]\nmax_index = %d", "Stack<%s>::pop", "Stack<%s>::discard_top",
//   "HashTable<%s>::add_bucket(duplicate)".
#pragma once
#include <algorithm>
#include <array>
#include <cstdint>
#include <list>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <utility>
#include <vector>

#include "core/fatal.h"
#include "core/relocatable_store.h"
#include "core/string.h"

namespace crw {

// A String holds only a pointer to its own heap block: its bytes may move.
template <>
struct IsRelocatable<String> : std::true_type {};

// The compiler's description of this function, which names T after "T = ".
template <class T>
constexpr std::string_view pretty_function_of() {
    return __PRETTY_FUNCTION__;
}

// Readable name of a type for the containers' messages ("int", "String"), cut
// out of that description while compiling, so that a program holds only the
// name itself.
template <class T>
struct TypeName {
    static constexpr std::string_view pretty = pretty_function_of<T>();
    static constexpr size_t marker = pretty.find("T = ");
    static constexpr size_t start = marker == std::string_view::npos ? pretty.size() : marker + 4;
    // At most 127 characters, as the messages have always cut it.
    static constexpr size_t length = std::min<size_t>(std::min(pretty.find_first_of("];", start), pretty.size()) - start, 127);
    static constexpr auto text = [] {
        std::array<char, (length ? length : 1) + 1> name{};
        for (size_t i = 0; i < length; ++i) name[i] = pretty[start + i];
        if (length == 0) name[0] = '?';
        return name;
    }();
};

template <class T>
const char* type_name() {
    return TypeName<T>::text.data();
}

// The storage of a type that cannot move as plain bytes: the library's
// vector, with the index-based interface of RelocatableStore.
template <class T>
class VectorStore {
public:
    int32_t size() const { return static_cast<int32_t>(items_.size()); }
    T* data() { return items_.data(); }
    const T* data() const { return items_.data(); }
    void reserve(int32_t count) { items_.reserve(static_cast<size_t>(count)); }
    void insert(int32_t index, T item) { items_.insert(items_.begin() + index, std::move(item)); }
    void push_back(T item) { items_.push_back(std::move(item)); }
    void erase(int32_t index, int32_t count) { items_.erase(items_.begin() + index, items_.begin() + index + count); }
    void pop_back() { items_.pop_back(); }
    void resize(int32_t count) { items_.resize(static_cast<size_t>(count)); }
    void clear() { items_.clear(); }

private:
    std::vector<T> items_;
};

template <class T>
using ArrayStore = std::conditional_t<IsRelocatable<T>::value, RelocatableStore<T>, VectorStore<T>>;

template <class T>
class Array {
public:
    int32_t size() const { return items_.size(); }
    bool empty() const { return items_.size() == 0; }
    T& operator[](int32_t index) { return items_.data()[check(index)]; }
    const T& operator[](int32_t index) const { return items_.data()[check(index)]; }
    void add(const T& item) { items_.push_back(item); }
    void add(T&& item) { items_.push_back(std::move(item)); }
    void insert(int32_t index, T item) {
        if (index != size()) check(index);
        items_.insert(index, std::move(item));
    }
    void remove(int32_t index) { items_.erase(static_cast<int32_t>(check(index)), 1); }
    void remove_front(int32_t count) {
        if (count > 0) items_.erase(0, static_cast<int32_t>(check(count - 1)) + 1);
    }
    void resize(int32_t size) { items_.resize(size); }
    void clear() { items_.clear(); }
    void reserve(int32_t size) { items_.reserve(size); }
    T* begin() { return items_.data(); }
    T* end() { return items_.data() + items_.size(); }
    const T* begin() const { return items_.data(); }
    const T* end() const { return items_.data() + items_.size(); }

private:
    size_t check(int32_t index) const {
        if (index < 0 || index >= size())
            fatal_error("Vector<%s>[%d]\nmax_index = %d", type_name<T>(), index, size() - 1);
        return static_cast<size_t>(index);
    }
    ArrayStore<T> items_;
};

// Same checks; meant for plain values that need no construction.
template <class T>
using SimpleArray = Array<T>;

template <class T>
using List = std::list<T>;

template <class T>
class Stack {
public:
    void push(T item) { items_.push_back(std::move(item)); }
    T pop() {
        if (empty()) fatal_error("Stack<%s>::pop", type_name<T>());
        T item = std::move(items_.data()[items_.size() - 1]);
        items_.pop_back();
        return item;
    }
    void discard_top() {
        if (empty()) fatal_error("Stack<%s>::discard_top", type_name<T>());
        items_.pop_back();
    }
    T& top() {
        if (empty()) fatal_error("Stack<%s>::pop", type_name<T>());
        return items_.data()[items_.size() - 1];
    }
    bool empty() const { return items_.size() == 0; }
    int32_t size() const { return items_.size(); }

private:
    ArrayStore<T> items_;
};

// Strings with the same checksum merely share a bucket; the map still compares the keys
// themselves.
struct StringKeyHash {
    size_t operator()(const String& key) const { return key.checksum(); }
};

// A map from a key (a String or an integer) to a value; adding a second entry
// under an existing key is a fatal error.
template <class Key, class Value>
class HashTable {
    using Hash = std::conditional_t<std::is_same_v<Key, String>, StringKeyHash, std::hash<Key>>;

public:
    // emplace leaves an existing entry untouched, and the message names the value type, not the
    // key. The returned reference survives later insertions, because the map does not move its
    // entries when it rehashes.
    Value& add_bucket(const Key& key, Value value) {
        auto [it, inserted] = map_.emplace(key, std::move(value));
        if (!inserted) fatal_error("HashTable<%s>::add_bucket(duplicate)", type_name<Value>());
        return it->second;
    }
    // A missing key gives null and, unlike the map's operator[], creates no entry.
    Value* find(const Key& key) {
        auto it = map_.find(key);
        return it == map_.end() ? nullptr : &it->second;
    }
    const Value* find(const Key& key) const {
        auto it = map_.find(key);
        return it == map_.end() ? nullptr : &it->second;
    }
    bool remove(const Key& key) { return map_.erase(key) > 0; }
    int32_t size() const { return static_cast<int32_t>(map_.size()); }
    void clear() { map_.clear(); }
    auto begin() { return map_.begin(); }
    auto end() { return map_.end(); }

private:
    std::unordered_map<Key, Value, Hash> map_;
};

}  // namespace crw
