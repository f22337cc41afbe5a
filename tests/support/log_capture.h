// Records every log line for the lifetime of the object, then puts the
// previous writer back.
//
//   test_support::LogCapture log;
//   DoSomething();
//   EXPECT_TRUE(log.Contains("LOAD: data/levels.xml"));
#pragma once

#include <algorithm>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "oru/core/log.h"

namespace test_support {

class LogCapture
{
public:
    LogCapture()
        : previous_(core::Singleton<core::Log>::Instance()->ExchangeWriter(
              std::make_unique<Recorder>(&lines_)))
    {
    }

    ~LogCapture()
    {
        // The recorder handed back here is deleted; the old writer returns.
        core::Singleton<core::Log>::Instance()->ExchangeWriter(std::move(previous_));
    }

    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    const std::vector<std::string>& Lines() const { return lines_; }
    bool Contains(const std::string& line) const
    {
        return std::find(lines_.begin(), lines_.end(), line) != lines_.end();
    }
    // Whether any line contains the text.
    bool ContainsText(const std::string& text) const
    {
        return std::any_of(lines_.begin(), lines_.end(), [&](const std::string& line) {
            return line.find(text) != std::string::npos;
        });
    }
    void Clear() { lines_.clear(); }

private:
    class Recorder : public core::Log::Writer
    {
    public:
        explicit Recorder(std::vector<std::string>* lines) : lines_(lines) {}
        void Write(const std::string& text) override { lines_->push_back(text); }
        void Write(const char* text) override { lines_->push_back(text); }

    private:
        std::vector<std::string>* lines_;
    };

    std::vector<std::string> lines_;
    std::unique_ptr<core::Log::Writer> previous_;
};

} // namespace test_support
