// Company and product names: the allowed characters and the name dialogue.
#pragma once
#include <cstdint>

#include "core/containers.h"
#include "core/string.h"
#include "product/store_messages.h"

namespace crw {

inline constexpr int32_t kMaxStoreName = 64;

inline constexpr const char kKindCompany[] = "Company";
inline constexpr const char kKindProduct[] = "Product";

// Descriptions shown by the name dialogue of each command.
inline constexpr const char kNewCompanyDescription[] =
    "This should be the short form of the company name (i.e. Keldane, not Keldane Software Inc.).  It should "
    "not contain any special characters, although it can contain spaces.";
inline constexpr const char kNewProductDescription[] =
    "It should not contain any special characters or version information, although it can contain spaces.";
inline constexpr const char kCopyProductDescription[] =
    "The new product will be an exact copy of the current one.  The name should not contain any special "
    "characters or version information, although it can contain spaces.";

// 1 to 64 characters, each an ASCII letter or digit, a blank, '_', '-' or '!'.
bool valid_store_name(const String& name);

// True when `names` holds `name`, compared without regard to letter case.
bool contains_name(const Array<String>& names, const String& name);

// The name dialogue, asked again until the name is valid or the user
// cancels. `kind` is kKindCompany or kKindProduct. Empty when cancelled.
String prompt_for_name(const char* kind, const char* description, bool copying, MessageSink& sink);

}  // namespace crw
