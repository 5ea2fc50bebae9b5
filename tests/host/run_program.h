// run_program.h — runs a piece of the install phase in the simulated PC until it returns or the program ends.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/sim/sim.h"

// The return code when the program ended, or nothing when the call returned normally.
inline std::optional<sim::ProgramExit> RunUntilExit(const std::function<void()>& body) {
    try {
        body();
    } catch (const sim::ProgramExit& exit) {
        return exit;
    }
    return std::nullopt;
}

// The lines written to standard output so far, each without its CR LF.
inline std::vector<std::string> OutputLines() {
    std::vector<std::string> lines;
    const std::string& output = sim::Pc().StandardOutput;
    size_t start = 0;
    for (size_t end; (end = output.find("\r\n", start)) != std::string::npos; start = end + 2) {
        lines.push_back(output.substr(start, end - start));
    }
    return lines;
}

// Command-line words as the start-up hands them over: word 0 is the program.
class Words {
public:
    explicit Words(std::vector<std::string> words) : storage_(std::move(words)) {
        storage_.insert(storage_.begin(), "C:\\PAGEDOCK.COM");
        for (std::string& word : storage_) {
            pointers_.push_back(word.data());
        }
        pointers_.push_back(nullptr);
    }
    int16_t Count() const { return static_cast<int16_t>(storage_.size()); }
    char* const* Pointers() const { return pointers_.data(); }

private:
    std::vector<std::string> storage_;
    std::vector<char*> pointers_;
};
