// HeapFile: the block operations (alloc, realloc, remove, load, streaming)
// and the checked header reads and writes they are built from.
#include "records/heap_file.h"

#include <cstdarg>

#include "core/fatal.h"
#include "core/memory.h"

namespace crw {

namespace {
// Offsets and sizes in the file are 32-bit; positions are compared in 64 bits
// so that no sum taken from a header can overflow.
bool fits_int32(int64_t value) { return value >= 0 && value <= INT32_MAX; }
}  // namespace

void HeapFile::seek_to(int64_t position) {
    if (!seek(position))
        heap_error("Cannot seek to %lld: %s", static_cast<long long>(position),
                   last_error().c_str());
}

void HeapFile::require_open() {
    if (!is_open()) fatal_error("Attempt to access a HeapFile that is not open.");
}

void HeapFile::heap_error(const char* format, ...) {
    va_list args;
    va_start(args, format);
    String message = String::format_v(format, args);
    va_end(args);
    fatal_error("Error in HeapFile %s:\n%s", name().c_str(), message.c_str());
}

// Reads and checks the header at a block offset, not at a handle. A block marked absorbed is
// refused like any unknown state, so a stale link to a merged block stops here instead of being
// followed.
BlockHeader HeapFile::read_block(int32_t offset) {
    uint8_t bytes[kBlockHeaderSize];
    BlockHeader block;
    // A link that points into the file header cannot be a block.
    if (offset < kFirstBlockOffset)
        fatal_error("Bad HeapFile (%s) node %ld", name().c_str(), static_cast<long>(offset));
    seek_to(offset);
    read_or_fail(bytes, kBlockHeaderSize);
    parse_block_header(bytes, kBlockHeaderSize, block);
    if (block.state != kBlockUsed && block.state != kBlockFree)
        fatal_error("Bad HeapFile (%s) node %ld", name().c_str(), static_cast<long>(offset));
    // Splitting and merging subtract used from capacity, so used must not exceed it.
    if (block.used < 0 || block.capacity < 0 || block.capacity < block.used)
        fatal_error("HeapFile Block (%ld) bad size (%d, %d)", static_cast<long>(offset),
                    static_cast<int>(block.used), static_cast<int>(block.capacity));
    return block;
}

void HeapFile::write_block(int32_t offset, const BlockHeader& block) {
    uint8_t bytes[kBlockHeaderSize];
    encode_block_header(block, bytes);
    seek_to(offset);
    write_or_fail(bytes, kBlockHeaderSize);
}

void HeapFile::write_header() {
    uint8_t bytes[kHeapHeaderSize];
    encode_heap_header(header_, bytes);
    seek_to(0);
    write_or_fail(bytes, kHeapHeaderSize);
}

// Overwrites just the state byte at the start of the header, which is enough for read_block() to
// refuse the block.
void HeapFile::mark_absorbed(int32_t offset) {
    const uint8_t state = kBlockAbsorbed;
    seek_to(offset);
    write_or_fail(&state, 1);
}

// Callers pass a next link as it is. An offset of 0 means there is no following block, so
// `previous` is now the end of the chain and goes into the file header instead.
void HeapFile::relink_previous(int32_t offset, int32_t previous) {
    if (offset == 0) {
        header_.last = previous;
        write_header();
        return;
    }
    BlockHeader block = read_block(offset);
    block.previous = previous;
    write_block(offset, block);
}

bool HeapFile::block_is_used(int32_t offset) {
    require_open();
    uint8_t state = 0;
    seek_to(offset);
    read_or_fail(&state, 1);
    if (state == kBlockUsed) return true;
    if (state == kBlockFree) return false;
    fatal_error("HeapFile is corrupt");
}

// A handle is the position of a block's data, one header size behind its offset. Walking the chain
// from the first block, rather than reading at the handle, means that a handle into the middle of
// a block is not found. The walk stops once it passes the wanted offset.
bool HeapFile::find_block(int32_t handle, BlockHeader& found) {
    require_open();
    const int64_t wanted = static_cast<int64_t>(handle) - kBlockHeaderSize;
    for (int32_t offset = header_.first; offset > 0 && offset <= wanted;) {
        BlockHeader block = read_block(offset);
        if (offset == wanted) {
            found = block;
            return true;
        }
        // Links only ever point forward; anything else is damage.
        if (block.next != 0 && block.next <= offset)
            fatal_error("Bad HeapFile (%s) node %ld", name().c_str(),
                        static_cast<long>(block.next));
        offset = block.next;
    }
    return false;
}

int32_t HeapFile::offset_of(int32_t handle) {
    BlockHeader block;
    if (!find_block(handle, block))
        fatal_error("Bad HeapFile (%s) node %ld", name().c_str(),
                    static_cast<long>(static_cast<int64_t>(handle) - kBlockHeaderSize));
    return handle - kBlockHeaderSize;
}

BlockHeader HeapFile::block_of(int32_t handle) { return read_block(offset_of(handle)); }

// Turns the room behind block.used into a free block. The caller must set used to the final size
// first and write `block` afterwards, because its new capacity and link are changed only in
// memory. With a capacity of 500, 100 used and headers of H bytes, the free block gets 400 - H.
void HeapFile::insert_free_node(BlockHeader& block, int32_t offset) {
    if (block.next == 0) heap_error("insert_free_node");
    const int32_t node = offset + kBlockHeaderSize + block.used;
    BlockHeader free_block;
    free_block.state = kBlockFree;
    free_block.used = 0;
    free_block.capacity = block.capacity - block.used - kBlockHeaderSize;
    free_block.previous = offset;
    free_block.next = block.next;
    BlockHeader next = read_block(block.next);
    if (next.state == kBlockUsed) {
        next.previous = node;
        write_block(block.next, next);
    } else {
        // A free neighbour is swallowed along with its header, so that two free blocks do not end
        // up side by side. The block behind it, or the file header if there is none, must then
        // point back to the new node.
        free_block.capacity += next.capacity + kBlockHeaderSize;
        mark_absorbed(block.next);
        free_block.next = next.next;
        relink_previous(next.next, node);
    }
    write_block(node, free_block);
    block.capacity = block.used;
    block.next = node;
}

// First fit: takes the first free block that is large enough, or a free last block of whatever
// size, since that one can grow with the file. If none fits, a block is appended. Returns the
// handle of the data, whose bytes are not cleared.
int32_t HeapFile::alloc(int32_t size) {
    if (size < 1) heap_error("Cannot add a block of size %ld.", static_cast<long>(size));
    require_open();
    // An empty heap has no chain to walk; the first block becomes both ends of it.
    if (header_.first < 1) {
        BlockHeader block;
        block.used = size;
        block.capacity = size;
        write_block(kFirstBlockOffset, block);
        header_.first = kFirstBlockOffset;
        header_.last = kFirstBlockOffset;
        write_header();
        return kFirstBlockOffset + kBlockHeaderSize;
    }
    int32_t offset = header_.first;
    for (;;) {
        BlockHeader block = read_block(offset);
        if (block.state == kBlockFree && (block.next == 0 || block.capacity >= size)) {
            if (block.next == 0) {
                if (!fits_int32(static_cast<int64_t>(offset) + kBlockHeaderSize + size))
                    heap_error("Cannot add a block of size %ld.", static_cast<long>(size));
                block.capacity = size;  // the end of the file moves
            } else if (block.capacity - size > kSplitSlack) {
                // Set before the split, because insert_free_node() places the free block behind
                // used. A surplus of kSplitSlack or less is not split off and stays as spare
                // capacity.
                block.used = size;
                insert_free_node(block, offset);
            }
            block.state = kBlockUsed;
            block.used = size;
            write_block(offset, block);
            if (block.next == 0) {
                header_.last = offset;
                write_header();
            }
            return offset + kBlockHeaderSize;
        }
        if (block.next == 0) {
            // Append behind the last block's used data; its slack is given up.
            const int64_t node = static_cast<int64_t>(offset) + kBlockHeaderSize + block.used;
            if (!fits_int32(node + kBlockHeaderSize + static_cast<int64_t>(size)))
                heap_error("Cannot add a block of size %ld.", static_cast<long>(size));
            // The new block starts where this one's data ends, so the old capacity would overlap
            // it.
            block.capacity = block.used;
            block.next = static_cast<int32_t>(node);
            write_block(offset, block);
            BlockHeader added;
            added.used = size;
            added.capacity = size;
            added.previous = offset;
            write_block(block.next, added);
            header_.last = block.next;
            write_header();
            return block.next + kBlockHeaderSize;
        }
        // Without this check a link pointing back would make the loop run forever.
        if (block.next <= offset)
            fatal_error("Bad HeapFile (%s) node %ld", name().c_str(),
                        static_cast<long>(block.next));
        offset = block.next;
    }
}

// With null data the block is only reserved, and its contents are whatever the file held there.
int32_t HeapFile::write_new(int32_t size, const void* data) {
    const int32_t handle = alloc(size);
    if (data) {
        seek_to(handle);
        write_or_fail(data, size);
    }
    return handle;
}

// The result may be a different handle, and the old one is then no longer valid, so the caller
// must store what is returned. A handle of 0 or less acts as alloc().
int32_t HeapFile::realloc(int32_t handle, int32_t size) {
    if (size < 1) heap_error("Cannot realloc block to %ld", static_cast<long>(size));
    if (handle <= 0) return alloc(size);
    const int32_t offset = offset_of(handle);
    BlockHeader block = read_block(offset);
    if (block.state != kBlockUsed) heap_error("Attempt to realloc an unused block");
    if (block.used == size) return handle;
    // Nothing follows the last block, so it can grow or shrink without moving its data.
    if (block.next == 0) {
        if (!fits_int32(static_cast<int64_t>(handle) + size))
            heap_error("Cannot realloc block to %ld", static_cast<long>(size));
        block.used = size;
        block.capacity = size;
        write_block(offset, block);
        return handle;
    }
    if (size <= block.capacity) {
        block.used = size;
        // The split changes the block's capacity and link, so the header is written after it.
        if (block.capacity - size > kSplitSlack) insert_free_node(block, offset);
        write_block(offset, block);
        return handle;
    }
    // The data is held in memory before the block is freed, since alloc() may reuse the same
    // space, merged with a free neighbour, and write headers over it.
    String data = load(handle);
    remove(handle);
    const int32_t moved = alloc(size);
    // Bytes beyond the old length are left unset.
    const int32_t keep = data.length() < size ? data.length() : size;
    if (keep > 0) {
        seek_to(moved);
        write_or_fail(data.data(), keep);
    }
    return moved;
}

// Merges with a free block behind first, then with one in front. With free blocks of 100 and 30
// around one of 50 and headers of H bytes, the block first grows to 80 + H, and the one in front
// then takes it in and ends at 180 + 2H.
void HeapFile::remove(int32_t handle) {
    const int32_t offset = offset_of(handle);
    BlockHeader block = read_block(offset);
    if (block.state != kBlockUsed) heap_error("Attempt to remove an unused block.");
    if (block.next != 0) {
        const BlockHeader next = read_block(block.next);
        if (next.state == kBlockFree) {
            block.capacity += next.capacity + kBlockHeaderSize;
            mark_absorbed(block.next);
            block.next = next.next;
            relink_previous(next.next, offset);
        }
    }
    if (block.previous != 0) {
        BlockHeader previous = read_block(block.previous);
        if (previous.state == kBlockFree) {
            // The block in front takes over this one's room and link, so this header is not
            // rewritten, only marked. The following block, or the file header, must point back
            // past it.
            mark_absorbed(offset);
            previous.capacity += block.capacity + kBlockHeaderSize;
            previous.next = block.next;
            write_block(block.previous, previous);
            relink_previous(block.next, block.previous);
            return;
        }
    }
    block.state = kBlockFree;
    block.used = 0;
    write_block(offset, block);
}

// Returns the used bytes of a block without its spare capacity.
String HeapFile::load(int32_t handle) {
    const int32_t offset = offset_of(handle);
    const BlockHeader block = read_block(offset);
    if (block.state != kBlockUsed)
        fatal_error("HeapFile (%s): attempt to load an unused block @ %ld", name().c_str(),
                    static_cast<long>(offset));
    String data;
    if (block.used == 0) return data;
    {
        // The braces limit `recover` to the reservation, so it is gone before the file is read.
        OutOfMemoryRecovery recover;
        if (!data.reserve(block.used + 1)) heap_error("Out of memory");
    }
    data.set_length(block.used);
    seek_to(handle);
    read_or_fail(data.data(), block.used);
    return data;
}

// Leaves the file position at the data of the last block, where a record of unknown length can run
// on past the end. Nothing else may be allocated until end_write(), which takes the last block to
// be the streamed one.
void HeapFile::begin_write() {
    require_open();
    if (header_.first < 1) {
        // The size is a placeholder; end_write() replaces it with the measured length.
        const int32_t handle = alloc(10);
        seek_to(handle);
        return;
    }
    const int32_t last = header_.last;
    BlockHeader block = read_block(last);
    // A free last block is reused as it stands. Its header still says free until end_write() marks
    // it used.
    if (block.state == kBlockFree) {
        seek_to(last + kBlockHeaderSize);
        return;
    }
    const int32_t node = last + kBlockHeaderSize + block.used;
    block.capacity = block.used;
    block.next = node;
    write_block(last, block);
    BlockHeader added;
    added.used = 0;
    added.capacity = 0;
    added.previous = last;
    write_block(node, added);
    header_.last = node;
    write_header();
    seek_to(node + kBlockHeaderSize);
}

// The length is taken from the file position, so after patching earlier bytes the caller must be
// back at the end of the record. The block is first closed with its real size, then handed to
// write_new(), so the returned handle may differ from where streaming began.
int32_t HeapFile::end_write() {
    require_open();
    const int32_t last = header_.last;
    const int64_t length = tell() - last - kBlockHeaderSize;
    if (last < 1 || length < 0 || !fits_int32(length))
        heap_error("end_write() failure %ld", static_cast<long>(length));
    BlockHeader block = read_block(last);
    block.state = kBlockUsed;
    block.used = static_cast<int32_t>(length);
    block.capacity = block.used;
    write_block(last, block);
    const int32_t handle = last + kBlockHeaderSize;
    // Copied out before the block is freed, so that alloc() can pick the first gap that fits: 120
    // streamed bytes go into an earlier free block of 120 or more, and the end of the file is free
    // for the next record. An empty stream ends in alloc()'s size error.
    String data = load(handle);
    remove(handle);
    return write_new(block.used, data.data());
}

void HeapFile::seek_root() {
    require_open();
    seek_to(root());
}

}  // namespace crw
