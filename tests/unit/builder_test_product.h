// A product to build in the pipeline tests: a builder folder with a small
// synthetic stub and the real default.str, a source folder, an output folder,
// the store session and a recording interface. Paths are Windows paths on
// the mapped drive (builder/posix_drive.h), as a product stored on Windows
// has them.
#pragma once
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>

#include "builder/build_pipeline.h"
#ifndef _WIN32
#include "builder/posix_drive.h"
#endif
#include "core/file_system.h"
#include "builder_recording_ui.h"
#include "pe_test_image.h"
#include "strings/catalogue.h"

namespace crw::test {

inline void write_bytes(const std::string& path, const std::string& bytes) {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
}

// A fresh folder below the temporary folder, ending with a separator.
inline std::string make_unique_folder(const std::string& stem) {
    namespace fs = std::filesystem;
    const auto seed = std::chrono::steady_clock::now().time_since_epoch().count();
    for (long n = 0;; ++n) {
        const fs::path candidate = fs::temp_directory_path() / (stem + std::to_string(seed) + "-" + std::to_string(n));
        if (fs::create_directory(candidate)) return candidate.string() + "/";
    }
}

// The string set the builder ships, beside the test program on Windows.
inline std::string default_string_set() {
#ifdef _WIN32
    return std::string(program_file("default.str").c_str());
#else
    return CRW_DEFAULT_STR;
#endif
}

inline std::string read_bytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

class BuildTest : public ::testing::Test {
public:
    // Natively, Windows paths name files through the mapped drive.
    static void SetUpTestSuite() {
#ifndef _WIN32
        std::string error;
        ASSERT_TRUE(builder::map_root_drive(error)) << error;
#endif
    }
    static void TearDownTestSuite() {
#ifndef _WIN32
        builder::unmap_root_drive();
#endif
    }

    void SetUp() override {
        root = make_unique_folder("crw-build-");
        builder_dir = root + "builder/";
        source_dir = root + "source/";
        output_dir = root + "output/";
        for (const std::string& d : {builder_dir, source_dir, output_dir}) std::filesystem::create_directories(d);
        stub = testing::make_test_pe({true, testing::icon_resources(), 0}).image;
        write_bytes(builder_dir + "CRX-P.EXE", std::string(stub.c_str(), stub.length()));
        std::filesystem::copy_file(default_string_set(), builder_dir + "default.str");
        add_default_strings(catalogue);

        session.company = "Acme";
        session.product = "Widget";
        ProductRecord& r = session.record;
        r.set_text(Option::DefaultDir, win(source_dir));
        r.set_text(Option::TargetFile, win(output_dir + "Setup.exe"));
        r.set_number(Option::CompressionStyle, 3);
        environment.builder_dir = win(builder_dir) + "\\";
        environment.catalogue = &catalogue;
        // A tick counter that moves 10 ms per reading, so the times are known.
        environment.tick_count = [this] { return ticks += 10; };
        environment.build_time = [] { return DateTime::date_time(2026, 12, 14, 9, 5, 7); };
    }

    void TearDown() override {
        std::error_code ec;
        std::filesystem::remove_all(root, ec);
    }

    static String win(const std::string& path) {
#ifdef _WIN32
        std::string p = std::filesystem::absolute(path).lexically_normal().string();
        for (char& c : p)
            if (c == '/') c = '\\';
        if (p.size() > 3 && p.back() == '\\') p.pop_back();
        return String(p.c_str());
#else
        return builder::windows_path(path);
#endif
    }

    // A source file and its table row.
    FileSpecRow& add_file(const std::string& name, const std::string& content, int32_t type = kFileTypeNormal) {
        write_bytes(source_dir + name, content);
        FileSpecRow row;
        row.filename = win(source_dir + name);
        row.type = type;
        session.record.files.rows.add(row);
        return session.record.files.rows[session.record.files.rows.size() - 1];
    }

    builder::BuildResult build() { return builder::build_archive(session, ui, environment); }

    bool output_empty() const { return std::filesystem::is_empty(output_dir); }

    std::string root, builder_dir, source_dir, output_dir;
    String stub;
    StringCatalogue catalogue;
    StoreSession session;
    RecordingBuildUi ui;
    builder::BuildEnvironment environment;
    uint32_t ticks = 1000;
};

}  // namespace crw::test
