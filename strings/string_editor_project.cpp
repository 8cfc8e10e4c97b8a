// The project commands of the string editor: new, open, save, save as and
// close, with the change test, AutoSaveProject, AutoBackup, LockProject and
// the check after saving.
#include "strings/string_editor.h"
#include "strings/string_editor_texts.h"
#include "strings/string_set.h"
#include "records/glob_file.h"

namespace crw::editor {

namespace {

// A string set is a GlobFile whose slot 0 carries the language count; any
// other file (another record file included) is not a project of this editor.
bool is_string_set(const String& path) {
    GlobFile file;
    if (file.open(path) != kGlobOpened) return false;
    int32_t count = 0;
    const bool found = file.read_slot(0) && file.value(String(kLanguagesField) + "Count", count);
    file.close();
    return found;
}

}  // namespace

String backup_name(const String& path) {
    int32_t name_start = 0;
    for (int32_t i = 0; i < path.length(); ++i)
        if (path[i] == '\\' || path[i] == '/') name_start = i + 1;
    for (int32_t i = path.length() - 1; i >= name_start; --i)
        if (path[i] == '.') return path.substr(0, i + 1) + kBackupExtension;
    return path + "." + kBackupExtension;
}

StringEditor::StringEditor(StringCatalogue& catalogue, EditorUi& ui, const String& folder)
    : catalogue_(catalogue), ui_(ui), folder_(folder) {}

StringEditor::~StringEditor() { unlock(); }

void StringEditor::lock(const String& path) {
    unlock();
    if (prefs_.lock_project && !path.empty()) lock_.open(path, true, false, false);
}

void StringEditor::unlock() {
    if (lock_.is_open()) lock_.close();
}

void StringEditor::begin_project(const String& path) {
    open_ = true;
    path_ = path;
    language_ = catalogue_.language_count() > 0 ? 0 : -1;
    entry_ = -1;
    lock(path_);
}

void StringEditor::end_project() {
    unlock();
    catalogue_.clear_languages();
    open_ = false;
    path_.clear();
    language_ = -1;
    entry_ = -1;
}

String StringEditor::save_changes_question() const {
    String question = kSaveChangesQuestion;
    if (!path_.empty()) question += String(kSaveChangesTo) + path_;
    return question + kSaveChangesEnd;
}

// Saves the catalogue into the temporary file and compares it with
// `project`. False when they differ or the comparison cannot be made.
bool StringEditor::unchanged_against(File& project) {
    const String temp = join(folder_, kChangeTestFile);
    bool same = false;
    if (save_string_set(catalogue_, temp)) {
        File copy;
        same = copy.open(temp) && same_content(copy, project);
        copy.close();
    }
    delete_file(temp);
    return same;
}

bool StringEditor::has_changes() {
    if (!open_) return false;
    if (path_.empty()) return true;
    if (lock_.is_open()) return !unchanged_against(lock_);
    File project;
    if (!project.open(path_)) return true;
    const bool changed = !unchanged_against(project);
    project.close();
    return changed;
}

bool StringEditor::write_project(const String& path) {
    if (!save_string_set(catalogue_, path)) {
        ui_.error(String::format(kCannotCreateProject, path.c_str()));
        return false;
    }
    return true;
}

bool StringEditor::saved_file_matches(const String& path) {
    File written;
    if (!written.open(path)) return false;
    const bool same = unchanged_against(written);
    written.close();
    return same;
}

bool StringEditor::save_to(const String& path) {
    if (prefs_.auto_backup && file_exists(path) && !copy_file(path, backup_name(path), false)) {
        // Saving over the file without the backup the user asked for could
        // lose the only good copy.
        ui_.error(kOperationFailed);
        return false;
    }
    // The lock would keep the file from being replaced.
    unlock();
    if (!write_project(path)) return false;
    if (saved_file_matches(path)) return true;
    // One more try after a short pause (slow or removable media); no second
    // backup, which would replace the good one with the bad save.
    ui_.pause(kSaveRetryPauseMs);
    if (!write_project(path)) return false;
    if (saved_file_matches(path)) return true;
    ui_.error(String::format(kProjectNotSaved, path.c_str()));
    return false;
}

bool StringEditor::save_project() {
    if (!open_) return false;
    if (path_.empty()) return save_project_as();
    const bool saved = save_to(path_);
    lock(path_);
    return saved;
}

bool StringEditor::save_project_as() {
    if (!open_) return false;
    ProjectFileDialog dialog;
    dialog.title = kSaveProjectTitle;
    dialog.filter = kProjectFilter;
    dialog.pattern = kProjectPattern;
    dialog.folder = prefs_.project_dir;
    dialog.file = name_of(path_);
    dialog.save = true;
    String chosen;
    if (!ui_.choose_file(dialog, chosen)) return false;
    const bool saved = save_to(chosen);
    if (saved) {
        path_ = chosen;
        prefs_.project_dir = folder_of(chosen);
        prefs_.last_open_project = chosen;
    }
    lock(path_);
    return saved;
}

bool StringEditor::close_project() {
    if (!open_) return true;
    if (!has_changes()) {
        end_project();
        return true;
    }
    if (prefs_.auto_save_project && !path_.empty()) {
        if (!save_project()) return false;
        end_project();
        return true;
    }
    ui_.restore_window();
    switch (ui_.ask_yes_no_cancel(save_changes_question(), kCloseCaption)) {
        case Answer::Yes:
            if (!save_project()) return false;
            break;
        case Answer::No:
            break;
        case Answer::Cancel:
            return false;
    }
    end_project();
    return true;
}

bool StringEditor::new_project() {
    if (!close_project()) return false;
    catalogue_.clear_languages();
    begin_project(String());
    return true;
}

bool StringEditor::open_project() {
    ProjectFileDialog dialog;
    dialog.title = kOpenProjectTitle;
    dialog.filter = kProjectFilter;
    dialog.pattern = kProjectPattern;
    dialog.folder = prefs_.project_dir;
    String chosen;
    if (!ui_.choose_file(dialog, chosen)) return false;
    return open_project_file(chosen);
}

bool StringEditor::open_project_file(const String& path) {
    // The file is checked before the open project is closed, so a wrong
    // choice leaves the current project as it was.
    {
        File probe;
        if (!probe.open(path)) {
            ui_.error(String::format(kCannotOpenProject, path.c_str()));
            return false;
        }
    }
    if (!is_string_set(path)) {
        ui_.error(String::format(kNotAProject, path.c_str()));
        return false;
    }
    if (!close_project()) return false;
    // A fresh start: sections missing from this file must not keep the
    // translations of the project before.
    catalogue_.clear_languages();
    String message;
    if (!load_string_set(catalogue_, path, &message)) {
        ui_.error(message);
        return false;
    }
    begin_project(path);
    prefs_.project_dir = folder_of(path);
    prefs_.last_open_project = path;
    return true;
}

void StringEditor::start() {
    if (open_) return;
    if (prefs_.auto_open_project && !prefs_.last_open_project.empty() &&
        open_project_file(prefs_.last_open_project))
        return;
    new_project();
}

}  // namespace crw::editor
