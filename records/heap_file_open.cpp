// HeapFile: opening, creating and the one-time check of the whole chain.
#include "records/heap_file.h"

namespace crw {

// The chain check works on header_, so the parsed header is copied there first and reset to the
// empty one if the check fails. A refused file therefore leaves no chain offsets behind, and the
// caller gets kHeapNotAHeap with the file already closed.
int HeapFile::open(const String& path, bool read_only) {
    format_error_.clear();
    header_ = HeapHeader{};
    if (!File::open(path, true, !read_only)) return kHeapCannotOpen;
    uint8_t bytes[kHeapHeaderSize];
    HeapHeader header;
    // The order matters: the bytes are parsed only after a full read, and the magic is compared
    // only after a successful parse. The parser itself accepts any magic, so this comparison is
    // what rejects foreign files of 10 bytes or more.
    if (!read(bytes, kHeapHeaderSize) || !parse_heap_header(bytes, kHeapHeaderSize, header) ||
        header.magic != kHeapMagic) {
        format_error_ = String::format("%s is not a HeapFile", path.c_str());
        close();
        return kHeapNotAHeap;
    }
    header_ = header;
    // validate_chain has already set format_error_ when it returns false, so no message is added
    // here.
    if (!validate_chain()) {
        header_ = HeapHeader{};
        close();
        return kHeapNotAHeap;
    }
    return kHeapOpened;
}

// A default HeapHeader holds the magic and two zero offsets, so the new file is just these 10
// bytes. A later open accepts it as an empty heap, because validate_chain takes the pair 0 and 0
// as valid.
bool HeapFile::create(const String& path) {
    format_error_.clear();
    header_ = HeapHeader{};
    if (!File::create(path)) return false;
    uint8_t bytes[kHeapHeaderSize];
    encode_heap_header(header_, bytes);
    if (!write(bytes, kHeapHeaderSize)) {
        close();
        return false;
    }
    return true;
}

// Walks the chain once: each header must sit where its predecessor's data
// ends (the first at offset 10), carry a valid state and sizes, link back to
// its predecessor, lie inside the file, and never follow another free block;
// the walk must end at the header's last offset. Offsets strictly ascend, so
// the walk ends.
bool HeapFile::validate_chain() {
    const char* name = this->name().c_str();
    // Two zeros mean an empty heap with nothing to walk. One zero alone would claim a chain with a
    // start but no end, or the reverse.
    if (header_.first == 0 || header_.last == 0) {
        if (header_.first == 0 && header_.last == 0) return true;
        format_error_ = String::format("HeapFile (%s): chain ends %ld and %ld do not match", name,
                                       static_cast<long>(header_.first),
                                       static_cast<long>(header_.last));
        return false;
    }
    if (header_.first != kFirstBlockOffset) {
        format_error_ = String::format("HeapFile (%s): first block at %ld instead of %ld", name,
                                       static_cast<long>(header_.first),
                                       static_cast<long>(kFirstBlockOffset));
        return false;
    }
    // File size and offset are 64-bit so that adding header size and capacity to an offset near
    // the 32-bit limit cannot overflow in the checks below.
    const int64_t file_size = size();
    int64_t offset = header_.first;
    int32_t previous = 0;
    bool previous_free = false;
    for (;;) {
        uint8_t bytes[kBlockHeaderSize];
        BlockHeader block;
        // The bound is tested before reading. In a 27-byte file the highest valid header offset is
        // 27 - 17 = 10, a lone first block without data.
        if (offset > file_size - kBlockHeaderSize || !read_at(offset, bytes, kBlockHeaderSize) ||
            !parse_block_header(bytes, kBlockHeaderSize, block)) {
            format_error_ = String::format("HeapFile (%s): block header @ %ld lies beyond the end",
                                           name, static_cast<long>(offset));
            return false;
        }
        // kBlockAbsorbed is refused here too, since an absorbed header no longer belongs to the
        // chain.
        if (block.state != kBlockUsed && block.state != kBlockFree) {
            format_error_ = String::format("Bad HeapFile (%s) node %ld", name,
                                           static_cast<long>(offset));
            return false;
        }
        // Sizes must be known to be non-negative before the link check below uses capacity. A
        // negative one could let next point backwards and the walk run in circles.
        if (block.used < 0 || block.capacity < 0 || block.capacity < block.used) {
            format_error_ =
                String::format("HeapFile Block (%ld) bad size (%d, %d)", static_cast<long>(offset),
                               static_cast<int>(block.used), static_cast<int>(block.capacity));
            return false;
        }
        if (block.previous != previous) {
            format_error_ = String::format("HeapFile (%s): block @ %ld links back to %ld, not %ld",
                                           name, static_cast<long>(offset),
                                           static_cast<long>(block.previous),
                                           static_cast<long>(previous));
            return false;
        }
        const bool is_free = block.state == kBlockFree;
        if (is_free && previous_free) {
            format_error_ = String::format("HeapFile (%s): free blocks @ %ld and %ld are neighbours",
                                           name, static_cast<long>(previous),
                                           static_cast<long>(offset));
            return false;
        }
        // Bytes left behind this header, at least 0 thanks to the bound check above. For a block
        // at 10 in a 200-byte file it is 173.
        const int64_t room = file_size - offset - kBlockHeaderSize;
        if (block.next == 0) {
            if (offset != header_.last) {
                format_error_ = String::format("HeapFile (%s): chain ends @ %ld, header says %ld",
                                               name, static_cast<long>(offset),
                                               static_cast<long>(header_.last));
                return false;
            }
            // The last block's data may end the file, or not be written yet
            // (alloc reserves it without writing); data_complete() tells.
            return true;
        }
        // Next must be exactly where this block's capacity ends: a block at 10 with capacity 100
        // needs next = 10 + 17 + 100 = 127, and the block at 127 must then link back to 10. Each
        // step thus advances by at least 17 bytes.
        if (block.capacity > room ||
            block.next != offset + kBlockHeaderSize + static_cast<int64_t>(block.capacity)) {
            format_error_ = String::format("HeapFile (%s): block @ %ld is not followed by %ld",
                                           name, static_cast<long>(offset),
                                           static_cast<long>(block.next));
            return false;
        }
        previous = static_cast<int32_t>(offset);
        previous_free = is_free;
        offset = block.next;
    }
}

// Compares used, not capacity, because reserved space beyond the used length holds no data. A last
// block at 10 with 50 used bytes needs a file of at least 77 bytes. An empty heap counts as
// complete.
bool HeapFile::data_complete() {
    require_open();
    if (header_.last < 1) return true;
    const BlockHeader last = read_block(header_.last);
    return static_cast<int64_t>(header_.last) + kBlockHeaderSize + last.used <= size();
}

}  // namespace crw
