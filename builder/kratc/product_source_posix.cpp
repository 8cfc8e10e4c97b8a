// Native: the product comes from a product data file; its Windows paths are
// moved to the source folder given (or the file's folder) on the mapped drive.
#include <unistd.h>

#include <cstdio>
#include <filesystem>

#include "builder/kratc/product_data.h"
#include "builder/kratc/product_source.h"
#include "builder/kratc/registry_hive.h"
#include "builder/posix_drive.h"
#include "core/file_system.h"
#include "core/paths.h"

namespace crw::kratc {
namespace {

// An empty folder gives a lone "\"; otherwise the result ends in exactly the separator it had or
// gains one, so a file name can follow directly.
String folder_with_separator(const String& folder) {
    return !folder.empty() && folder[folder.length() - 1] == '\\' ? folder : folder + "\\";
}

// A path of the product on the build machine: below the old DefaultDir it
// moves with it to the source folder; another absolute path keeps its folders
// below the source folder (its drive dropped); a relative path stays.
String moved_path(const String& path, const String& old_root, const String& new_root) {
    // The tests use a trimmed copy, but a blank or relative path is handed back exactly as stored.
    String p = path;
    p.trim();
    if (p.empty()) return path;
    const String old_prefix = folder_with_separator(old_root);
    // The prefix ends in "\", so "C:\Workshop\a" does not count as below "C:\Work". With that
    // root, "c:\work\bin\a.txt" matches without letter case and loses the 8 characters of
    // "C:\Work\", which leaves "bin\a.txt" to join to the new root. A matching path no longer than
    // the old root is the root itself. An empty old root matches nothing.
    if (!old_root.empty() && (p.equals(old_root, false) || p.starts_with(old_prefix) ||
                              p.substr(0, old_prefix.length()).equals(old_prefix, false)))
        return p.length() <= old_root.length() ? new_root : join(new_root, p.substr(old_prefix.length()));
    // The first three characters are the drive part: "D:\art\logo.bmp" ends up as "art\logo.bmp"
    // below the new root.
    if (is_absolute(p)) return join(new_root, p.substr(3));
    return path;
}

// The link /proc/self/exe leads to the running program however it was started. If it cannot be
// read, the current folder stands in, and the error code keeps the failure from throwing.
std::string program_directory() {
    std::error_code ec;
    const auto self = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::string(".") : self.parent_path().string();
}

}  // namespace

bool native_product_source() { return true; }

// The order is fixed: parse the file, list or choose a product, load it into the session, convert
// the host paths, map the drive, and last rewrite the product's paths. No error return follows a
// successful mapping, so after kExitBuilt without `listed` the drive is mapped until
// store_build_result releases it.
int load_product_source(const KratcOptions& options, StoreSession& session, builder::BuildEnvironment& environment,
                        MessageSink& sink, bool& listed) {
    listed = false;
    const std::string file = options.product_file.c_str();
    String bytes;
    if (!read_whole_file(options.product_file, bytes)) {
        std::fprintf(stderr, "kratc: cannot read the product data file \"%s\"\n", file.c_str());
        return kExitInputOutput;
    }
    RegistryContents contents;
    if (is_hive_file(bytes)) {
        String error;
        // read_hive opens the file by name itself; the bytes read above serve here just to tell
        // the format.
        if (!read_hive(options.product_file, contents, error)) {
            std::fprintf(stderr, "kratc: %s: %s\n", file.c_str(), error.c_str());
            return kExitInputOutput;
        }
    } else {
        const RegistryTextResult parsed = parse_registry_text(bytes.bytes(), bytes.length(), contents);
        if (parsed.status == RegistryTextStatus::NotRegistryText) {
            std::fprintf(stderr, "kratc: %s is neither a registry hive nor a registry text file\n", file.c_str());
            return kExitInputOutput;
        }
        if (parsed.status == RegistryTextStatus::Damaged) {
            std::fprintf(stderr, "kratc: %s: line %d cannot be read\n", file.c_str(), parsed.line);
            return kExitInputOutput;
        }
    }

    const Array<ProductName> products = list_products(contents);
    if (options.list) {
        for (const ProductName& p : products) std::printf("%s\\%s\n", p.company.c_str(), p.product.c_str());
        listed = true;
        return kExitBuilt;
    }
    ProductName name{options.company, options.product};
    if (name.company.empty() || name.product.empty()) {
        int32_t matches = 0;
        for (const ProductName& p : products) {
            if ((!name.company.empty() && !p.company.equals(name.company, false)) ||
                (!name.product.empty() && !p.product.equals(name.product, false)))
                continue;
            if (++matches == 1) name = p;
        }
        if (matches != 1) {
            std::fprintf(stderr, "kratc: %s holds %d matching products; choose one with --company and --product "
                                 "(--list shows them)\n", file.c_str(), matches);
            return kExitUsage;
        }
    }
    if (!load_product_data(contents, name, session, sink)) {
        std::fprintf(stderr, "kratc: %s has no product \"%s\\%s\"\n", file.c_str(), name.company.c_str(),
                     name.product.c_str());
        return kExitUsage;
    }

    // Paths given on the command line are taken before the drive is mapped
    // (which changes the current folder).
    const std::string data_folder = std::filesystem::absolute(file).parent_path().string();
    const String source = builder::windows_path(options.source_dir.empty() ? data_folder : options.source_dir.c_str());
    const String stub_dir =
        builder::windows_path(options.stub_dir.empty() ? program_directory() : options.stub_dir.c_str());
    ProductRecord& r = session.record;
    String target;
    if (!options.output.empty()) {
        target = builder::windows_path(options.output.c_str());
    } else {
        // Without --output the stored target keeps just its file name: "D:\out\setup.exe" gives
        // "setup.exe", converted while the current folder is still the caller's. With nothing
        // stored the target stays empty.
        const String stored = r.text(Option::TargetFile);
        target = stored.empty() ? String() : builder::windows_path(name_of(stored).c_str());
    }
    std::string error;
    if (!builder::map_root_drive(error)) {
        std::fprintf(stderr, "kratc: %s\n", error.c_str());
        return kExitInputOutput;
    }

    // Taken as a copy before DefaultDir is overwritten below, because moved_path needs the old
    // folder for the images and the file rows.
    const String old_root = r.text(Option::DefaultDir);
    for (Option option : {Option::BackgroundImage, Option::ArchiveIcon})
        r.set_text(option, moved_path(r.text(option), old_root, source));
    for (int32_t i = 0; i < r.files.rows.size(); ++i) {
        FileSpecRow& row = r.files.rows[i];
        row.filename = moved_path(row.filename, old_root, source);
        row.icon = moved_path(row.icon, old_root, source);
    }
    r.set_text(Option::DefaultDir, source);
    r.set_text(Option::TargetFile, target);
    environment.builder_dir = folder_with_separator(stub_dir);
    return kExitBuilt;
}

// Nothing is written back, so both parameters go unused; the call ends the mapping that
// load_product_source made.
void store_build_result(StoreSession&, MessageSink&) { builder::unmap_root_drive(); }

}  // namespace crw::kratc
