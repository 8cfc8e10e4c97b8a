// GlobFile: numbered slots of typed, named fields in a HeapFile, used as a
// small persistent settings store through the SettingsIO interface.
//
// open() gives reading mode: read_slot(n) loads a slot's field table into
// memory and value()/begin_section() look fields up there. create() gives
// writing mode: write_slot(n) streams a new record to the end of the heap,
// value()/begin_section() append fields and patch counts in place, and
// commit_slot() stores the record's handle in the slot table. A created file
// is built in memory and written to disk by close() (or the destructor).
#pragma once
#include <cstdint>

#include "core/containers.h"
#include "core/string.h"
#include "records/glob_format.h"
#include "records/glob_table.h"
#include "records/heap_file.h"
#include "records/settings_io.h"

namespace crw {

class GlobFile : public SettingsIO {
public:
    // Opens an existing file for reading. Result: kGlobOpened,
    // kGlobCannotOpen, or kGlobNotAGlob when it is not a HeapFile, its root
    // block does not start with the magic, or its slot table is not a block of
    // the heap (format_error() says why; the file is closed).
    int open(const String& path);
    // Creates (or replaces) the file with a header and no slots; writing
    // mode. False when the file cannot be created.
    bool create(const String& path);
    // Closes the file. In writing mode the file is held in memory until
    // here; a failure to write it out is a fatal error.
    void close();

    int32_t slot_count() const { return slot_count_; }
    // Loads slot n as the current table; false when n is not below the slot
    // count or the slot is empty.
    bool read_slot(int32_t n);
    // Starts writing slot n (growing the slot table, or freeing the slot's
    // previous record).
    void write_slot(int32_t n);
    void commit_slot();

    bool is_reading() const override { return reading_; }
    bool value(const String& name, bool& variable) override;
    bool value(const String& name, char& variable) override;
    bool value(const String& name, unsigned char& variable) override;
    bool value(const String& name, int16_t& variable) override;
    bool value(const String& name, uint16_t& variable) override;
    bool value(const String& name, int32_t& variable) override;
    bool value(const String& name, uint32_t& variable) override;
    bool value(const String& name, float& variable) override;
    bool value(const String& name, double& variable) override;
    bool value(const String& name, String& variable) override;
    bool value(const String& name, DateTime& variable) override;
    bool begin_section(const String& name) override;
    void end_section() override;
    bool value_list(const String& name, Array<String>& list) override;

    HeapFile& heap() { return heap_; }
    const String& format_error() const { return format_error_; }

private:
    // Positions of the placeholders of one open section (writing mode).
    struct SectionMark {
        int64_t element_count_at = 0;
        int32_t outer_element_count = 0;
        int64_t field_count_at = 0;
        int32_t parent_field_count = 0;
    };

    bool check_header();
    void read_header();
    void write_header();
    int32_t slot_entry(int32_t n);
    void set_slot_entry(int32_t n, int32_t handle);
    [[noreturn]] void illegal_slot(int32_t n);

    template <class T>
    bool number(const String& name, T& variable, uint8_t type);
    void write_field_header(const String& name, uint8_t type_byte);
    void write_le(uint64_t bits, int32_t size);
    void patch_i32(int64_t position, int32_t value);
    void seek_to(int64_t position);
    const GlobBucket* find_field(const String& name) const;

    HeapFile heap_;
    String format_error_;
    bool reading_ = true;
    int32_t slot_table_ = 0;
    int32_t slot_count_ = 0;

    // Reading mode.
    GlobTable root_;
    GlobTable* current_ = nullptr;
    Stack<GlobTable*> outer_tables_;

    // Writing mode.
    int32_t writing_slot_ = -1;
    int32_t field_count_ = 0;
    int32_t element_count_ = 0;
    Stack<SectionMark> open_sections_;
};

}  // namespace crw
