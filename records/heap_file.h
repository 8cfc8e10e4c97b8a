// HeapFile: a file managed like a heap of variable-sized blocks.
//
// Each block is addressed by a handle, the file offset of its data (header
// offset + 17). Blocks lie back to back in a doubly linked chain; free space
// is found by a first-fit walk over the chain and merged with free
// neighbours on removal, so two free blocks are never neighbours. Every
// operation that changes the chain writes the affected headers and the file
// header at once.
//
// open() validates the whole chain once, so a damaged file is refused with a
// message (format_error()) instead of being walked blindly. Afterwards every
// header read is checked again and every caller handle must name a block of
// the chain. All errors of the operations are fatal errors (core/fatal.h).
#pragma once
#include <cstdint>

#include "core/file.h"
#include "core/string.h"
#include "records/heap_format.h"

namespace crw {

class HeapFile : public File {
public:
    // Opens an existing file (for reading and writing unless read_only) and
    // checks its header and chain. Result: kHeapOpened, kHeapCannotOpen, or
    // kHeapNotAHeap (the file is closed again; format_error() says why).
    int open(const String& path, bool read_only = false);
    // Creates or replaces the file and writes an empty header. False (file
    // closed) when that fails.
    bool create(const String& path);

    // Reserves a used block of `size` bytes (at least 1); returns its handle.
    int32_t alloc(int32_t size);
    // alloc, then writes `size` bytes from `data` (when given) into it.
    int32_t write_new(int32_t size, const void* data);
    // Changes the block's used length and returns its handle, which may be
    // new; the data survives up to the smaller length. A handle of 0 or
    // less allocates.
    int32_t realloc(int32_t handle, int32_t size);
    void remove(int32_t handle);
    // A copy of the block's used bytes (empty for an empty block).
    String load(int32_t handle);

    // Streams a block whose length is known only at the end: begin_write
    // positions the file at the data of a new block at the end of the chain,
    // the caller writes sequentially, end_write closes the block at the
    // current position, moves it into the first free block that fits and
    // returns its final handle.
    void begin_write();
    int32_t end_write();

    // The first block's data offset (27 once a block was allocated).
    int32_t root() const { return header_.first > 0 ? header_.first + kBlockHeaderSize : 0; }
    void seek_root();

    int32_t first_block() const { return header_.first; }
    int32_t last_block() const { return header_.last; }
    // The state byte of the header at `offset`: true used, false free; any
    // other byte is the fatal error "HeapFile is corrupt".
    bool block_is_used(int32_t offset);
    // The header of the block with this handle; fatal when the handle names
    // no block of the chain.
    BlockHeader block_of(int32_t handle);
    // The same without the fatal error: false when no block of the chain has
    // this handle (used to check handles read from a file).
    bool find_block(int32_t handle, BlockHeader& block);
    // True when the used data of every block lies inside the file. Only the
    // last block can fall short: alloc reserves its data without writing it.
    bool data_complete();
    // Why the last open() refused the file.
    const String& format_error() const { return format_error_; }

private:
    void require_open();
    void seek_to(int64_t position);
    [[noreturn]] void heap_error(const char* format, ...) CRW_PRINTF(2, 3);
    BlockHeader read_block(int32_t offset);
    void write_block(int32_t offset, const BlockHeader& block);
    void write_header();
    void mark_absorbed(int32_t offset);
    // Sets the previous link of the block at `offset`, or the header's last
    // offset when `offset` is 0 (the end of the chain).
    void relink_previous(int32_t offset, int32_t previous);
    // Header offset of the block whose handle is `handle`, checked against
    // the chain.
    int32_t offset_of(int32_t handle);
    void insert_free_node(BlockHeader& block, int32_t offset);
    bool validate_chain();

    HeapHeader header_;
    String format_error_;
};

}  // namespace crw
