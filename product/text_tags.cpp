// Replacement of text tags for the build, the preview and the stub.
#include "product/text_tags.h"

namespace crw {

namespace {
void replace_tag(String& text, const char* tag, const String& value) {
    text.replace(tag, value, /*case_sensitive=*/false);
}

// <bdt>, <bdate>, <btime>: the three clock tags come first in both orders.
void replace_clock_tags(String& text, const DateTime& time) {
    replace_tag(text, kTagBuildDateTime, short_date_time(time));
    replace_tag(text, kTagBuildDate, short_date(time));
    replace_tag(text, kTagBuildTime, short_time(time));
}
}  // namespace

// Works on a copy. The order shows when a value holds a tag: version "1.0 <master>" with master
// "Suite" ends as "1.0 Suite", while "<version>" inside the master text stays. <product> and <os>
// are left for replace_stub_tags.
String replace_build_tags(const String& text, const BuildTagValues& values) {
    String result = text;
    replace_clock_tags(result, values.build_time);
    replace_tag(result, kTagVersion, values.version);
    replace_tag(result, kTagMaster, values.master);
    return result;
}

String substitute_tags(const String& text, const PreviewTagValues& values) {
    String result = text;
    replace_clock_tags(result, values.now);
    replace_tag(result, kTagVersion, values.version);
    replace_tag(result, kTagProduct, values.product);
    replace_tag(result, kTagMaster, values.master);
    // Being last, <os> is also replaced where the version, product or master text brought it in.
    replace_tag(result, kTagOs, values.windows_folder);
    return result;
}

String replace_stub_tags(const String& text, const String& product, const String& windows_folder) {
    String result = text;
    // The product goes first, so an <os> inside its name is replaced by the next step.
    replace_tag(result, kTagProduct, product);
    replace_tag(result, kTagOs, windows_folder);
    return result;
}

// A tag at the very start is found at position 0, hence the comparison with >= 0.
bool has_os_tag(const String& text) { return text.find(kTagOs, 0, false) >= 0; }

bool is_master_tag(const String& text) { return text.equals(kTagMaster, false); }

}  // namespace crw
