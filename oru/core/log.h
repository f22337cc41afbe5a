// The process-wide diagnostic log. A line is exactly the caller's text; the
// installed writer decides where it goes and adds the line end.
//
//   core::Singleton<core::Log>::Instance()->Printf("LOAD: %s", name.c_str());
//   core::Singleton<core::Log>::Instance()->Print("Loading sample " + name);
//
// Messages given while no writer is installed are dropped.
#pragma once

#include <cstdio>
#include <memory>
#include <string>

#include "oru/core/mutex.h"
#include "oru/core/singleton.h"

namespace core {

class Log
{
public:
    // Where the lines go.
    class Writer
    {
    public:
        virtual ~Writer() = default;
        virtual void Write(const std::string& text) = 0;
        virtual void Write(const char* text) = 0;
    };

    // Writes each line followed by "\r\n" and flushes at once, so the file
    // holds every line written before a crash. The file is created or
    // emptied at construction; a writer whose file did not open writes
    // nothing.
    class FileWriter : public Writer
    {
    public:
        explicit FileWriter(const std::string& fileName);
        ~FileWriter() override;
        FileWriter(const FileWriter&) = delete;
        FileWriter& operator=(const FileWriter&) = delete;

        void Write(const std::string& text) override;
        void Write(const char* text) override;
        bool IsOpen() const { return file_ != nullptr; }

    private:
        void WriteBytes(const char* data, size_t size);

        std::FILE* file_ = nullptr;
    };

    // Writes each line to standard output followed by "\n".
    class ConsoleWriter : public Writer
    {
    public:
        void Write(const std::string& text) override;
        void Write(const char* text) override;
    };

    Log() = default;
    ~Log();
    Log(const Log&) = delete;
    Log& operator=(const Log&) = delete;

    // printf-style; the result is cut at the format's length plus 2047
    // characters.
    void Printf(const char* format, ...) __attribute__((format(printf, 2, 3)));
    // Hands the text over unchanged.
    void Print(const std::string& text);

    // Installs the writer and deletes the previous one; none drops every
    // later message. Installing the writer already installed keeps it.
    void SetWriter(std::unique_ptr<Writer> writer);
    // Installs the writer and hands the previous one back instead of
    // deleting it (for code that restores it later).
    std::unique_ptr<Writer> ExchangeWriter(std::unique_ptr<Writer> writer);
    Writer* GetWriter();

private:
    Mutex lock_;
    std::unique_ptr<Writer> writer_;
};

// The process-wide log, for files that write many lines.
inline Log& GetLog()
{
    return *Singleton<Log>::Instance();
}

} // namespace core
