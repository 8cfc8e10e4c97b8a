#include "core/relocatable_store.h"

#include <cstring>
#include <new>

#include "core/memory.h"

namespace crw::relocatable {

void* grow(void* block, int32_t used, int32_t& capacity, int32_t needed, size_t element_size) {
    // Doubling, as the library's vector does, and never past what an int32_t
    // index reaches or a size_t counts.
    int64_t grown = capacity > 0 ? static_cast<int64_t>(capacity) * 2 : 1;
    if (grown < needed) grown = needed;
    if (grown > INT32_MAX) grown = needed;
    if (static_cast<uint64_t>(grown) > SIZE_MAX / element_size) out_of_memory(SIZE_MAX);
    const size_t bytes = static_cast<size_t>(grown) * element_size;
    void* larger = ::operator new(bytes);
    if (block) {
        std::memcpy(larger, block, static_cast<size_t>(used) * element_size);
        ::operator delete(block);
    }
    capacity = static_cast<int32_t>(grown);
    return larger;
}

}  // namespace crw::relocatable
