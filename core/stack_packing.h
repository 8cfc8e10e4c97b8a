// Packing of objects that hold int64_t members, on 32-bit targets only.
//
// There an int64_t member aligns its object to 8 while the stack is kept
// aligned to 4 only, so every function with such an object on its stack
// realigns its frame (some 20 bytes of code each in the 32-bit stub). Packed
// to 4 bytes, the members still sit at 4-byte boundaries, which x86 reads as
// fast. 64-bit targets keep natural alignment: their pointers need 8 bytes.
#pragma once
#include <cstdint>

#if UINTPTR_MAX == 0xFFFFFFFFu
#define CRW_PACK_32_BEGIN _Pragma("pack(push, 4)")
#define CRW_PACK_32_END _Pragma("pack(pop)")
#else
#define CRW_PACK_32_BEGIN
#define CRW_PACK_32_END
#endif
