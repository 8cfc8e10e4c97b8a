#include "core/relocatable_store.h"

#include <cstdint>
#include <cstring>
#include <new>

#include "core/memory.h"

namespace crw::relocatable {

void* grow(void* block, int32_t used, int32_t& capacity, int32_t needed, size_t element_size) {
    // Doubling, as the library's vector does, up to what an int32_t index
    // reaches; a block that size_t cannot count is out of memory.
    size_t grown = capacity > 0 && capacity <= INT32_MAX / 2 ? static_cast<size_t>(capacity) * 2 : 1;
    if (grown < static_cast<size_t>(needed)) grown = static_cast<size_t>(needed);
    if (grown > SIZE_MAX / element_size) out_of_memory(SIZE_MAX);
    void* larger = ::operator new(grown * element_size);
    if (block) {
        std::memcpy(larger, block, static_cast<size_t>(used) * element_size);
        ::operator delete(block);
    }
    capacity = static_cast<int32_t>(grown);
    return larger;
}

}  // namespace crw::relocatable
