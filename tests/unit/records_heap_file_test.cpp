// HeapFile on real files: the bytes of headers after each chain operation,
// the split rule, merging, streaming, the open-time chain check and the
// fatal messages.
#include <gtest/gtest.h>

#include "records/heap_file.h"
#include "records_test_support.h"

using crw::HeapFile;
using crw::String;
using namespace records_test;

namespace {

// Drives HeapFile through allocation, resizing, removal and streaming and compares the block
// headers found in the file. A 10-byte header with the offsets of the first and last block comes
// first; the blocks follow without gaps, each with a 17-byte header of state, used length,
// capacity, next and previous offset. Callers hold handles, which are the block's offset plus 17,
// while the links and most messages use the offset itself. Neighbouring free blocks are merged,
// and a surplus of more than 57 bytes is split off as a new free block.
constexpr uint8_t kUsed = 0xE9;
constexpr uint8_t kFree = 0xC3;

class HeapFileTest : public TempFolderTest {
protected:
    // A fresh heap with blocks of the given sizes, in file order; returns
    // their handles.
    std::vector<int32_t> heap_with(HeapFile& heap, std::initializer_list<int32_t> sizes) {
        // EXPECT is used because a gtest ASSERT returns without a value and so cannot stand in a
        // function that returns one.
        EXPECT_TRUE(heap.create(file()));
        std::vector<int32_t> handles;
        for (int32_t size : sizes) handles.push_back(heap.alloc(size));
        return handles;
    }
    PathText file() const { return path("heap.dat"); }
    Bytes bytes() const { return read_bytes(file()); }
};

TEST_F(HeapFileTest, NewFileThenFirstBlock) {
    HeapFile heap;
    ASSERT_TRUE(heap.create(file()));
    EXPECT_EQ(bytes(), (Bytes{0x9E, 0xFA, 0, 0, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(heap.root(), 0);

    EXPECT_EQ(heap.alloc(10), 27);
    EXPECT_EQ(heap.root(), 27);
    const Bytes b = bytes();
    EXPECT_EQ(i32_at(b, 2), 10) << "first block";
    EXPECT_EQ(i32_at(b, 6), 10) << "last block";
    // The values are state, used, capacity, next and previous. A link of 0 means no neighbour,
    // which is unambiguous because offset 0 belongs to the file header.
    EXPECT_EQ(block_at(b, 10), (RawBlock{kUsed, 10, 10, 0, 0}));
}

TEST_F(HeapFileTest, RemovingTheOnlyBlockLeavesAFreeBlockThatAnySizeTakes) {
    HeapFile heap;
    auto h = heap_with(heap, {10});
    heap.remove(h[0]);
    // Removal clears the used length but keeps the capacity, and the block stays in the chain as
    // both first and last.
    EXPECT_EQ(block_at(bytes(), 10), (RawBlock{kFree, 0, 10, 0, 0}));

    // No block lies behind the last one, so it can be stretched from 10 to 300 bytes in place.
    EXPECT_EQ(heap.alloc(300), 27) << "the free last block is taken whatever its capacity";
    EXPECT_EQ(block_at(bytes(), 10), (RawBlock{kUsed, 300, 300, 0, 0}));
}

TEST_F(HeapFileTest, AppendingCutsTheLastBlockToItsUsedLength) {
    HeapFile heap;
    auto h = heap_with(heap, {20});
    heap.realloc(h[0], 5);  // the last block: capacity follows the size
    const int32_t added = heap.alloc(7);
    // The new header goes right behind the 5 used bytes, at 10 + 17 + 5 = 32, not behind the 20
    // first reserved. The handle is 49.
    EXPECT_EQ(added, 10 + 17 + 5 + 17);
    const Bytes b = bytes();
    EXPECT_EQ(block_at(b, 10), (RawBlock{kUsed, 5, 5, 32, 0}));
    EXPECT_EQ(block_at(b, 32), (RawBlock{kUsed, 7, 7, 0, 10}));
    EXPECT_EQ(i32_at(b, 6), 32);
}

TEST_F(HeapFileTest, RemovingBetweenTwoFreeBlocksMergesAllThree) {
    HeapFile heap;
    // A at 10, B at 47, C at 84, D at 121, each 20 bytes.
    auto h = heap_with(heap, {20, 20, 20, 20});
    heap.remove(h[0]);
    heap.remove(h[2]);
    // B goes last, so that it has a free neighbour on either side when it is removed.
    heap.remove(h[1]);
    const Bytes b = bytes();
    // The two absorbed headers turn into usable space: 3 * 20 + 2 * 17 = 94.
    EXPECT_EQ(block_at(b, 10), (RawBlock{kFree, 0, 20 + 17 + 20 + 17 + 20, 121, 0}));
    // A state of 0 is neither used nor free, so an old handle to B no longer finds a valid header
    // there.
    EXPECT_EQ(b[47], 0) << "absorbed header of B";
    EXPECT_EQ(b[84], 0) << "absorbed header of C";
    EXPECT_EQ(block_at(b, 121).previous, 10);
    EXPECT_EQ(i32_at(b, 6), 121) << "last block unchanged";
}

TEST_F(HeapFileTest, RemovingTheLastBlockNextToAFreeOneMovesTheChainEnd) {
    HeapFile heap;
    auto h = heap_with(heap, {20, 20, 20});  // 10, 47, 84
    heap.remove(h[1]);
    heap.remove(h[2]);
    const Bytes b = bytes();
    EXPECT_EQ(block_at(b, 47), (RawBlock{kFree, 0, 20 + 17 + 20, 0, 10}));
    EXPECT_EQ(b[84], 0);
    // The file header has to follow the merge from 84 to 47, since opening compares it with the
    // real end of the chain.
    EXPECT_EQ(i32_at(b, 6), 47);
}

TEST_F(HeapFileTest, ReallocatingTheLastBlockNeverMovesIt) {
    HeapFile heap;
    auto h = heap_with(heap, {10, 10});
    // Grows, shrinks and grows again: with no block behind it, the capacity simply follows the
    // size each time.
    for (int32_t size : {500, 3, 70000}) {
        EXPECT_EQ(heap.realloc(h[1], size), h[1]) << size;
        const RawBlock last = block_at(bytes(), 37);
        EXPECT_EQ(last.used, size);
        EXPECT_EQ(last.capacity, size);
    }
}

TEST_F(HeapFileTest, ReallocatingAMiddleBlockBeyondItsCapacityMovesIt) {
    HeapFile heap;
    // A 10 @10, B 20 @37, C 10 @74, D 100 @101, E 10 @218.
    auto h = heap_with(heap, {10, 20, 10, 100, 10});
    String data("abcdefghijklmnopqrst");
    heap.write_at(h[1], data.data(), 20);
    // Opens a hole of 100 bytes at 101, the only free place when B has to grow.
    heap.remove(h[3]);

    const int32_t into_hole = heap.realloc(h[1], 50);
    EXPECT_EQ(into_hole, h[3]) << "first free block that fits";
    // The move takes the old contents along; only the first 20 of the 50 bytes were ever written.
    EXPECT_EQ(heap.load(into_hole).substr(0, 20), data);
    Bytes b = bytes();
    EXPECT_EQ(block_at(b, 37), (RawBlock{kFree, 0, 20, 74, 10})) << "old place freed";
    // The surplus is 100 - 50 = 50, too little to split, so the block keeps its capacity of 100.
    EXPECT_EQ(block_at(b, 101), (RawBlock{kUsed, 50, 100, 218, 74})) << "57 or less: slack";

    // The only free block left is B's old one with 20 bytes, and E blocks the way to the end of
    // the file, so C needs a new block behind E.
    const int32_t at_end = heap.realloc(h[2], 200);
    EXPECT_EQ(at_end, 218 + 17 + 10 + 17) << "nothing fits: appended";
    b = bytes();
    EXPECT_EQ(block_at(b, 218).next, 245);
    EXPECT_EQ(i32_at(b, 6), 245);
}

TEST_F(HeapFileTest, ShrinkingAMiddleBlockSplitsOffMoreThan57Bytes) {
    HeapFile heap;
    auto h = heap_with(heap, {200, 10});  // @10 and @227
    EXPECT_EQ(heap.realloc(h[0], 100), h[0]);
    const Bytes b = bytes();
    EXPECT_EQ(block_at(b, 10), (RawBlock{kUsed, 100, 100, 127, 0}));
    // The surplus is 200 - 100 = 100. The new header at 10 + 17 + 100 = 127 takes 17 of it, which
    // leaves 83.
    EXPECT_EQ(block_at(b, 127), (RawBlock{kFree, 0, 83, 227, 10}));
    // The block behind the split must link back to the new free block, or the chain would fail the
    // check at the next open.
    EXPECT_EQ(block_at(b, 227).previous, 127);
}

TEST_F(HeapFileTest, SplitNextToAFreeBlockAbsorbsIt) {
    HeapFile heap;
    auto h = heap_with(heap, {200, 30, 10});  // @10, @227, @274
    heap.remove(h[1]);
    EXPECT_EQ(heap.realloc(h[0], 100), h[0]);
    const Bytes b = bytes();
    // The split leaves 83 bytes at 127. The free block at 227 adds its header and its 30 bytes,
    // which gives 130 and avoids two free neighbours.
    EXPECT_EQ(block_at(b, 127), (RawBlock{kFree, 0, 83 + 17 + 30, 274, 10}));
    EXPECT_EQ(b[227], 0) << "absorbed";
    EXPECT_EQ(block_at(b, 274).previous, 127);
}

struct SplitCase {
    int32_t size;
    RawBlock taken;
    bool split;
};

TEST_F(HeapFileTest, FreeMiddleBlockOf100SplitsAt42ButNotAt43) {
    // Taking 42 of 100 leaves 58, just over the limit: a free block starts at 10 + 17 + 42 = 69
    // with 58 - 17 = 41 usable bytes. Taking 43 leaves 57, which stays with the block as slack, so
    // its capacity remains 100.
    const SplitCase cases[] = {
        {42, {kUsed, 42, 42, 69, 0}, true},
        {43, {kUsed, 43, 100, 127, 0}, false},
    };
    for (const SplitCase& c : cases) {
        SCOPED_TRACE(c.size);
        HeapFile heap;
        auto h = heap_with(heap, {100, 10});  // @10 and @127
        heap.remove(h[0]);
        EXPECT_EQ(heap.alloc(c.size), 27);
        const Bytes b = bytes();
        EXPECT_EQ(block_at(b, 10), c.taken);
        if (c.split) {
            EXPECT_EQ(block_at(b, 69), (RawBlock{kFree, 0, 41, 127, 10})) << "excess 58";
            EXPECT_EQ(block_at(b, 127).previous, 69);
        } else {
            EXPECT_EQ(block_at(b, 127).previous, 10) << "57 bytes of slack stay";
        }
        heap.close();
    }
}

TEST_F(HeapFileTest, StreamedBlockMovesIntoTheFirstFreeBlockThatFits) {
    HeapFile heap;
    auto h = heap_with(heap, {10, 60, 10});  // @10, @37, @114
    heap.remove(h[1]);
    // The final length is not known yet, so the stream gets a block at the end of the chain, at
    // 141, where it can grow freely.
    heap.begin_write();
    EXPECT_EQ(heap.tell(), 114 + 17 + 10 + 17) << "new block behind the last one";
    const String payload("streamed block of thirty bytes");
    ASSERT_EQ(payload.length(), 30);
    heap.write_or_fail(payload.data(), payload.length());
    // Now the length of 30 is known. The 60-byte hole at 37 is large enough, so the data moves
    // there, and the surplus of 30 is not split off. The returned handle differs from the position
    // where the stream was written.
    const int32_t handle = heap.end_write();
    EXPECT_EQ(handle, 54);
    EXPECT_EQ(heap.load(handle), payload);
    const Bytes b = bytes();
    EXPECT_EQ(block_at(b, 37), (RawBlock{kUsed, 30, 60, 114, 10}));
    EXPECT_EQ(block_at(b, 141), (RawBlock{kFree, 0, 30, 0, 114})) << "stream block left free";
}

TEST_F(HeapFileTest, StreamingIntoAnEmptyFileGivesTheRootBlock) {
    HeapFile heap;
    ASSERT_TRUE(heap.create(file()));
    heap.begin_write();
    heap.write_or_fail("hello", 5);
    // With no other block in the file the stream starts at offset 10 and stays there, so its
    // handle is also the root.
    EXPECT_EQ(heap.end_write(), 27);
    EXPECT_EQ(block_at(bytes(), 10), (RawBlock{kUsed, 5, 5, 0, 0}));
    EXPECT_EQ(heap.load(27), String("hello"));
}

TEST_F(HeapFileTest, EmptyStreamCannotBeStored) {
    HeapFile heap;
    heap_with(heap, {10, 10});
    heap.begin_write();
    // A zero-length stream cannot be re-stored: that is end_write's error.
    EXPECT_EQ(fatal_text([&] { heap.end_write(); }),
              "Error in HeapFile " + file() + ":\nCannot add a block of size 0.");
}

TEST_F(HeapFileTest, LastBlockMayBeReservedBeyondTheEndOfTheFile) {
    {
        HeapFile heap;
        heap_with(heap, {10, 40});
        heap.write_at(27, "0123456789", 10);
    }
    // alloc writes the block's header but not its data: 10 + 27 + 17 = 54 bytes exist, while the
    // last block reaches to 94.
    EXPECT_EQ(bytes().size(), 10u + 27 + 17) << "the last block's data was never written";
    HeapFile heap;
    ASSERT_EQ(heap.open(file()), crw::kHeapOpened) << heap.format_error().c_str();
    EXPECT_FALSE(heap.data_complete());
    heap.seek(54);
    // Forty bytes from handle 54 on fill the block up to its end at 94.
    heap.write_fill_or_fail('x', 40);
    EXPECT_TRUE(heap.data_complete());
}

TEST_F(HeapFileTest, ReopenedFileKeepsItsChain) {
    {
        HeapFile heap;
        auto h = heap_with(heap, {10, 40, 10});
        heap.write_at(h[1], "0123456789", 10);
        heap.remove(h[0]);
    }
    HeapFile heap;
    ASSERT_EQ(heap.open(file()), crw::kHeapOpened) << heap.format_error().c_str();
    // The removed first block stays in the chain as a free one, so the chain still starts at 10.
    EXPECT_EQ(heap.first_block(), 10);
    EXPECT_EQ(heap.last_block(), 10 + 27 + 57);
    EXPECT_EQ(heap.load(54).substr(0, 10), String("0123456789"));
}

struct FatalCase {
    const char* what;
    // Receives the open heap and the handles of its three blocks; tests that damage the file reach
    // it through the captured fixture.
    std::function<void(HeapFile&, const std::vector<int32_t>&)> action;
    std::string expected;  // "%F" stands for the file name
};

TEST_F(HeapFileTest, MisuseAndDamageEndWithTheirMessages) {
    // The blocks lie at 10, 37 and 74, with handles 27, 54 and 91. Messages name the handle minus
    // 17: 27 + 3 gives node 13, and 5000 gives node 4983.
    const FatalCase cases[] = {
        {"alloc 0", [](HeapFile& f, auto&) { f.alloc(0); },
         "Error in HeapFile %F:\nCannot add a block of size 0."},
        {"alloc negative", [](HeapFile& f, auto&) { f.alloc(-5); },
         "Error in HeapFile %F:\nCannot add a block of size -5."},
        {"realloc 0", [](HeapFile& f, auto& h) { f.realloc(h[0], 0); },
         "Error in HeapFile %F:\nCannot realloc block to 0"},
        {"realloc free", [](HeapFile& f, auto& h) { f.remove(h[0]); f.realloc(h[0], 5); },
         "Error in HeapFile %F:\nAttempt to realloc an unused block"},
        {"remove twice", [](HeapFile& f, auto& h) { f.remove(h[0]); f.remove(h[0]); },
         "Error in HeapFile %F:\nAttempt to remove an unused block."},
        {"load free", [](HeapFile& f, auto& h) { f.remove(h[0]); f.load(h[0]); },
         "HeapFile (%F): attempt to load an unused block @ 10"},
        {"handle inside a block", [](HeapFile& f, auto& h) { f.load(h[0] + 3); },
         "Bad HeapFile (%F) node 13"},
        {"handle past the end", [](HeapFile& f, auto&) { f.remove(5000); },
         "Bad HeapFile (%F) node 4983"},
        {"not open", [](HeapFile& f, auto&) { f.close(); f.alloc(4); },
         "Attempt to access a HeapFile that is not open."},
        {"bad state byte", [this](HeapFile& f, auto&) {
             // Changes the state byte on disk while the heap is open. alloc then walks the chain
             // in search of a free block and must check the header it reads at 37.
             Bytes b = read_bytes(file());
             b[37] = 0x55;
             write_bytes(file(), b);
             f.alloc(500);
         }, "Bad HeapFile (%F) node 37"},
        {"bad sizes", [this](HeapFile& f, auto&) {
             Bytes b = read_bytes(file());
             b[37 + 5] = 2;  // capacity 2 below the used length 20
             write_bytes(file(), b);
             f.alloc(500);
         }, "HeapFile Block (37) bad size (20, 2)"},
        {"state asked of an absorbed header", [this](HeapFile& f, auto&) {
             Bytes b = read_bytes(file());
             b[37] = 0;
             write_bytes(file(), b);
             f.block_is_used(37);
         }, "HeapFile is corrupt"},
    };
    for (const FatalCase& c : cases) {
        SCOPED_TRACE(c.what);
        HeapFile heap;
        auto h = heap_with(heap, {10, 20, 10});
        std::string expected = c.expected;
        // The message for a heap that is not open has no file name, and replace would throw if
        // given a position that was not found.
        if (expected.find("%F") != std::string::npos) expected.replace(expected.find("%F"), 2, file());
        EXPECT_EQ(fatal_text([&] { c.action(heap, h); }), expected);
        // Frees the path for the next round. In the "not open" case this is a second close, which
        // has to be harmless.
        heap.close();
    }
}

struct DamageCase {
    const char* what;
    std::function<void(Bytes&)> damage;
    const char* message_part;
};

TEST_F(HeapFileTest, OpenRefusesADamagedChain) {
    // Healthy layout: @10 used 10, @37 free 60 (after removal), @114 used 10.
    const DamageCase cases[] = {
        {"wrong magic", [](Bytes& b) { b[0] = 0x9F; }, "is not a HeapFile"},
        {"short header", [](Bytes& b) { b.resize(6); }, "is not a HeapFile"},
        {"first block not at 10", [](Bytes& b) { b[2] = 37; }, "first block at 37"},
        {"ends disagree", [](Bytes& b) { b[6] = b[7] = b[8] = b[9] = 0; }, "do not match"},
        {"last offset wrong", [](Bytes& b) { b[6] = 37; }, "chain ends @ 114, header says 37"},
        {"bad state", [](Bytes& b) { b[37] = 0x11; }, "node 37"},
        {"capacity below used", [](Bytes& b) { b[10 + 5] = 4; }, "bad size (10, 4)"},
        {"next not behind data", [](Bytes& b) { b[10 + 9] = 40; }, "is not followed by 40"},
        {"previous link wrong", [](Bytes& b) { b[114 + 13] = 10; }, "links back to 10, not 37"},
        {"neighbouring free blocks", [](Bytes& b) { b[114] = 0xC3; }, "are neighbours"},
        {"header beyond the end", [](Bytes& b) { b.resize(120); }, "lies beyond the end"},
        {"capacity beyond the end", [](Bytes& b) {
             b[37 + 5] = 0xFF; b[37 + 6] = 0xFF; b[37 + 7] = 0xFF; b[37 + 8] = 0x7F;
         }, "is not followed by 114"},
    };
    {
        HeapFile heap;
        auto h = heap_with(heap, {10, 60, 10});
        heap.remove(h[1]);
    }
    const Bytes healthy = bytes();
    {
        HeapFile heap;
        // Shows that the undamaged file opens, so each refusal below is due to its damage.
        ASSERT_EQ(heap.open(file()), crw::kHeapOpened) << heap.format_error().c_str();
    }
    for (const DamageCase& c : cases) {
        SCOPED_TRACE(c.what);
        Bytes b = healthy;
        c.damage(b);
        write_bytes(file(), b);
        HeapFile heap;
        EXPECT_EQ(heap.open(file()), crw::kHeapNotAHeap);
        // A refused file must not stay open, as the next round writes to the same path.
        EXPECT_FALSE(heap.is_open());
        EXPECT_NE(std::string(heap.format_error().c_str()).find(c.message_part), std::string::npos)
            << heap.format_error().c_str();
    }
    HeapFile heap;
    EXPECT_EQ(heap.open(path("missing.dat")), crw::kHeapCannotOpen);
}

}  // namespace
