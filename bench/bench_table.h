// The benchmark's one table: fixed columns, section lines between groups of
// rows, printed once at the end so every figure sits beside the figures of
// the same run.
#pragma once
#include <string>
#include <vector>

namespace bench {

class Table {
public:
    explicit Table(std::vector<std::string> headers) : headers_(std::move(headers)) {}

    // A line across the table that names the rows below it.
    void section(const std::string& title) { rows_.push_back({title}); sections_.push_back(true); }
    // One row; missing cells stay empty.
    void row(std::vector<std::string> cells) { rows_.push_back(std::move(cells)); sections_.push_back(false); }

    // The first column left-aligned, the others right-aligned.
    void print() const;

private:
    std::vector<std::string> headers_;
    std::vector<std::vector<std::string>> rows_;
    std::vector<bool> sections_;
};

// A number with `decimals` decimals; "-" when `available` is false.
std::string number(double value, int decimals, bool available = true);

}  // namespace bench
