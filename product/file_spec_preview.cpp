// The file specification preview: what gathering finds, listed with the
// table line of each file, the number of files and their total size.
#include "core/format_size.h"
#include "core/number_format.h"
#include "product/file_spec.h"

namespace crw {
namespace {

// From this total on the size is also shown in KB, MB or GB.
constexpr int64_t kShowSizeFormFrom = 1025;

}  // namespace

bool file_spec_preview_text(const GatheredFiles& gathered, String& text) {
    text.clear();
    if (!gathered.warnings.empty()) {
        text += "The following warnings occurred:\n\n";
        text += gathered.warnings;
        text += "\n";
    }
    if (text.empty() && gathered.files.empty()) return false;

    text += "The following files are in your file specification:\n\n";
    for (int32_t i = 0; i < gathered.files.size(); ++i) {
        text += gathered.files[i];
        if (gathered.rows[i] >= 0) text += String::format(" (%d)", gathered.rows[i] + 1);
        text += "\n";
    }
    text += String::format("\nNumber of files:\t%d", gathered.files.size());
    text += "\nTotal size:\t";
    text += format_grouped(gathered.total);
    if (gathered.total >= kShowSizeFormFrom) text += String::format(" (%s)", format_size(gathered.total).c_str());
    return true;
}

void preview_file_spec(const ProductRecord& product, MessageSink& sink) {
    GatheredFiles gathered;
    if (!gather_files(product, gathered, sink)) return;
    String text;
    if (!file_spec_preview_text(gathered, text)) {
        sink.error("You have not yet specified any files.");
        return;
    }
    sink.show_text(kPreviewTitle, text);
}

}  // namespace crw
