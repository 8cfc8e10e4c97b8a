// HeapFile reader: opens arbitrary bytes as a heap. A file that open()
// accepts is walked, every used block loaded, and the chain then changed
// (alloc, remove, streaming); afterwards the file must open again, because
// every operation keeps the chain valid. Fatal errors are caught (Throw
// mode); a crash, a sanitizer report or a broken chain fails the target.
#include <cstdint>
#include <cstdlib>

#include "core/fatal.h"
#include "records/heap_file.h"
#include "records_fuzz_file.h"

namespace {

void exercise(crw::HeapFile& heap) {
    int32_t first_used = 0;
    for (int32_t offset = heap.first_block(); offset > 0;) {
        const crw::BlockHeader block = heap.block_of(offset + crw::kBlockHeaderSize);
        if (block.state == crw::kBlockUsed) {
            heap.load(offset + crw::kBlockHeaderSize);
            if (!first_used) first_used = offset + crw::kBlockHeaderSize;
        }
        offset = block.next;
    }
    if (first_used) heap.remove(first_used);
    const int32_t added = heap.write_new(40, nullptr);
    heap.realloc(added, 100);
    heap.begin_write();
    heap.write_fill_or_fail('s', 70);
    heap.end_write();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    crw::set_fatal_mode(crw::FatalMode::Throw);
    if (!records_fuzz::write_scratch(data, size)) return 0;
    const crw::String path(records_fuzz::scratch_path().c_str());
    bool changed = false;
    {
        crw::HeapFile heap;
        if (heap.open(path) != crw::kHeapOpened) return 0;
        try {
            exercise(heap);
            changed = true;
        } catch (const crw::FatalErrorException&) {
            // Damage that only shows on access (for example a last block
            // whose data was never written) is reported, not crashed on.
        }
    }
    if (changed) {
        crw::HeapFile again;
        if (again.open(path) != crw::kHeapOpened) std::abort();
    }
    return 0;
}
