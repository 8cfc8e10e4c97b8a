// SettingsIO: the symmetric interface that loading and saving code is written
// against. The same code runs in reading and in writing mode and names each
// value once, so what is saved and what is loaded cannot drift apart.
//
// Reading: value() stores the field's first element, converted to the
// variable's type, and returns true; a missing field (or one of an
// incompatible kind: text versus number, or a section) leaves the variable
// unchanged and returns false. begin_section() enters the first nested table
// of a section and returns true, or returns false and stays put (then the
// caller must not call end_section()).
// Writing: value() writes a single-element field typed after the variable;
// begin_section() always returns true.
#pragma once
#include <cstdint>

#include "core/containers.h"
#include "core/date_time.h"
#include "core/string.h"

namespace crw {

class SettingsIO {
public:
    virtual ~SettingsIO() = default;

    virtual bool is_reading() const = 0;

    virtual bool value(const String& name, bool& variable) = 0;
    virtual bool value(const String& name, char& variable) = 0;
    virtual bool value(const String& name, unsigned char& variable) = 0;
    virtual bool value(const String& name, int16_t& variable) = 0;
    virtual bool value(const String& name, uint16_t& variable) = 0;
    virtual bool value(const String& name, int32_t& variable) = 0;
    virtual bool value(const String& name, uint32_t& variable) = 0;
    virtual bool value(const String& name, float& variable) = 0;
    virtual bool value(const String& name, double& variable) = 0;
    virtual bool value(const String& name, String& variable) = 0;
    // Stored as text in the record forms of date_time_to_text.
    virtual bool value(const String& name, DateTime& variable) = 0;

    virtual bool begin_section(const String& name) = 0;
    virtual void end_section() = 0;

    // A list of texts: an integer field name + "Count" and text fields name +
    // "0", "1", ... Reading appends the entries to `list`.
    virtual bool value_list(const String& name, Array<String>& list) = 0;
};

}  // namespace crw
