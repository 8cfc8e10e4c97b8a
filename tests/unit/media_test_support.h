// Test doubles for the copy to media: files held in memory with failures that
// a test switches on, and a user interface that answers from scripts and
// records everything it was shown, one line per event.
#pragma once
#include <deque>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "archive/media_copy.h"

namespace crw::test {

// Holds one open file at a time: path, position and open state are single members, so a new open
// replaces them. Paths are plain map keys, compared exactly, without regard to drives or folders.
class MemoryFiles : public archive::TransferFile {
public:
    std::map<std::string, std::string> files;
    // Paths whose next N opens fail.
    std::map<std::string, int> failing_opens;
    // Paths whose next N reads (or writes) of a chunk fail.
    std::map<std::string, int> failing_reads;
    // The count goes down once per attempted chunk, not per file, so a value of 1 fails the first
    // chunk and lets a retry through.
    std::map<std::string, int> failing_writes;
    // Called on every open, before it happens (path, direction).
    std::function<void(const std::string&, archive::TransferDirection)> on_open;
    // Records attempts, including opens that then fail, so tests can count retries and existence
    // checks.
    std::vector<std::string> opened;  // "R path" / "W path"

    bool open(const String& path, archive::TransferDirection direction) override {
        const std::string name = path.c_str();
        const bool reading = direction == archive::TransferDirection::Read;
        if (on_open) on_open(name, direction);
        opened.push_back((reading ? "R " : "W ") + name);
        // An injected failure comes before the clearing below, so a failed open for writing leaves
        // the old contents intact.
        if (take(failing_opens, name)) return false;
        if (reading && !files.count(name)) return false;
        // Creates the entry if it is new and empties it otherwise, as creating a file on disk
        // would. Even a transfer of zero bytes leaves a file behind.
        if (!reading) files[name].clear();
        path_ = name;
        position_ = 0;
        open_ = true;
        return true;
    }
    int64_t size() override { return open_ ? static_cast<int64_t>(files[path_].size()) : -1; }
    bool read(void* buffer, int32_t count) override {
        // The open check comes first, so a read on a closed file does not use up an injected
        // failure.
        if (!open_ || take(failing_reads, path_)) return false;
        const std::string& bytes = files[path_];
        // A read is all or nothing: a request past the end fails and leaves the position alone.
        // The caller must therefore shorten its last step to the bytes that remain.
        if (position_ + count > bytes.size()) return false;
        bytes.copy(static_cast<char*>(buffer), count, position_);
        position_ += count;
        return true;
    }
    bool write(const void* buffer, int32_t count) override {
        if (!open_ || take(failing_writes, path_)) return false;
        // Appending is enough, because opening for writing emptied the file; the position serves
        // reads alone.
        files[path_].append(static_cast<const char*>(buffer), count);
        return true;
    }
    // Nothing is buffered here, so there is nothing left to flush that could fail.
    bool finish_write() override { return open_; }
    void close() override { open_ = false; }

private:
    static bool take(std::map<std::string, int>& counts, const std::string& name) {
        auto it = counts.find(name);
        // Looks up without inserting, and leaves a used-up entry at zero. A count of 1 gives true
        // once and false from then on.
        if (it == counts.end() || it->second == 0) return false;
        --it->second;
        return true;
    }
    std::string path_;
    size_t position_ = 0;
    bool open_ = false;
};

class ScriptedMediaUi : public archive::MediaCopyUi {
public:
    std::deque<bool> retry_answers;     // empty: Abort
    std::deque<bool> ok_answers;        // empty: OK
    std::deque<archive::VerifyChoice> verify_answers;  // empty: Abort
    // Progress updates after which the user has cancelled (-1: never).
    int cancel_after_updates = -1;
    std::vector<std::string> events;
    // Advances only while cancelling is switched on, since the test for -1 ends the condition
    // early.
    int updates = 0;

    bool ask_retry(const String& text) override {
        events.push_back(std::string("retry? ") + text.c_str());
        return pop(retry_answers, false);
    }
    void open_progress(const String& caption, const String& text) override {
        events.push_back(std::string("progress ") + caption.c_str() + " | " + text.c_str());
    }
    bool update_progress(int64_t done, int64_t size) override {
        // Kept out of the events, so that expected event lists do not depend on file sizes. The
        // update that cancels is recorded too: with cancel_after_updates = 3, three updates return
        // true and the fourth returns false, leaving four entries.
        progress.push_back({done, size});
        if (cancel_after_updates >= 0 && updates++ >= cancel_after_updates) return false;
        return true;
    }
    void close_progress() override { events.push_back("progress closed"); }
    void error(const String& text) override { events.push_back(std::string("error ") + text.c_str()); }
    void focus_product_list() override { events.push_back("focus product list"); }
    bool ask_ok_cancel(const String& text, const String& caption) override {
        events.push_back(std::string("ask ") + caption.c_str() + " | " + text.c_str());
        return pop(ok_answers, true);
    }
    archive::VerifyChoice ask_verification(const String& text, const String& caption) override {
        events.push_back(std::string("verify ") + caption.c_str() + " | " + text.c_str());
        return pop(verify_answers, archive::VerifyChoice::Abort);
    }
    void information(const String& text, const String& caption) override {
        events.push_back(std::string("info ") + caption.c_str() + " | " + text.c_str());
    }

    // Events that start with `prefix`.
    std::vector<std::string> only(const std::string& prefix) const {
        std::vector<std::string> out;
        // Searching backwards from position 0 can match nowhere but at the start. The match is
        // case-sensitive, so "progress C" finds captions beginning with C and skips "progress
        // closed".
        for (const std::string& e : events)
            if (e.rfind(prefix, 0) == 0) out.push_back(e);
        return out;
    }

    std::vector<std::pair<int64_t, int64_t>> progress;

private:
    template <class T>
    static T pop(std::deque<T>& answers, T otherwise) {
        if (answers.empty()) return otherwise;
        // The answer is copied out before pop_front destroys the element.
        T answer = answers.front();
        answers.pop_front();
        return answer;
    }
};

}  // namespace crw::test
