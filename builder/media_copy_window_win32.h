// Copy to media on the framework's windows: the drive-choice window, the
// insert-disk and failure boxes, the transfer's progress window and the
// three choices of a failed verification. The main window's commands call
// the two run_* functions.
#pragma once
#include <windows.h>

#include "builder/media_copy_command.h"

namespace crw::builder {

// The cancel request of a transfer's progress window is confirmed first.
inline constexpr char kTransferCancelQuestion[] = "Do you want to stop copying the archive to media?";

class WindowMediaCopyUi : public MediaCopyCommandUi {
public:
    explicit WindowMediaCopyUi(HWND owner) : owner_(owner) {}
    ~WindowMediaCopyUi() override;

    bool choose_drive(const String& letters, int32_t preselected, char& drive) override;
    bool ask_retry(const String& text) override;
    void open_progress(const String& caption, const String& text) override;
    bool update_progress(int64_t done, int64_t size) override;
    void close_progress() override;
    void error(const String& text) override;
    void focus_product_list() override;
    bool ask_ok_cancel(const String& text, const String& caption) override;
    archive::VerifyChoice ask_verification(const String& text, const String& caption) override;
    void information(const String& text, const String& caption) override;

    // Called for focus_product_list (the main window's product list).
    void set_product_list(HWND list) { product_list_ = list; }

private:
    HWND owner_;
    HWND product_list_ = nullptr;
    void* progress_ = nullptr;  // framework::ProgressWindow, created on demand
};

// "Copy archive to media" (F9): the drive choice over the machine's removable
// drives, then the copy.
archive::MediaCopyResult run_copy_archive_to_media(HWND owner, HWND product_list, const StoreSession& session);
// The same over a given file layer (tests put a damaging one in between).
archive::MediaCopyResult run_copy_archive_to_media(HWND owner, HWND product_list, const StoreSession& session,
                                                   archive::TransferFile& file);
// "Copy archive to A:" (Ctrl+F9).
archive::MediaCopyResult run_copy_archive_to_drive_a(HWND owner, HWND product_list, const StoreSession& session);

}  // namespace crw::builder
