#include "oru/core/log.h"

#include <cstdarg>
#include <cstring>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

namespace core {

Log::~Log()
{
    lock_.Lock();
    writer_.reset();
    lock_.Unlock();
}

void Log::Printf(const char* format, ...)
{
    // Bounded: the line is cut at the format's length plus 2047 characters.
    std::vector<char> buffer(std::strlen(format) + 2048);
    va_list args;
    va_start(args, format);
    int written = std::vsnprintf(buffer.data(), buffer.size(), format, args);
    va_end(args);
    if (written < 0)
        buffer[0] = '\0';

    lock_.Lock();
    if (writer_)
        writer_->Write(static_cast<const char*>(buffer.data()));
    lock_.Unlock();
}

void Log::Print(const std::string& text)
{
    lock_.Lock();
    if (writer_)
        writer_->Write(text);
    lock_.Unlock();
}

void Log::SetWriter(std::unique_ptr<Writer> writer)
{
    std::unique_ptr<Writer> old;
    lock_.Lock();
    if (writer.get() == writer_.get()) {
        // Already ours; the caller's second owner must not delete it.
        (void)writer.release();
    } else {
        old = std::move(writer_);
        writer_ = std::move(writer);
    }
    lock_.Unlock();
}

std::unique_ptr<Log::Writer> Log::ExchangeWriter(std::unique_ptr<Writer> writer)
{
    lock_.Lock();
    if (writer.get() == writer_.get())
        (void)writer.release();
    std::unique_ptr<Writer> old = std::move(writer_);
    writer_ = std::move(writer);
    lock_.Unlock();
    return old;
}

Log::Writer* Log::GetWriter()
{
    lock_.Lock();
    Writer* writer = writer_.get();
    lock_.Unlock();
    return writer;
}

Log::FileWriter::FileWriter(const std::string& fileName)
{
    if (fileName.empty()) {
        Singleton<Log>::Instance()->Printf("Empty filename was given!");
        return;
    }
    // Closed on exec: a browser the game starts must not keep the log open.
    // Emptied, then appended to: a line another start of the game adds
    // (why it did not start) stays whole between this log's lines.
    const int fd = ::open(fileName.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_APPEND | O_CLOEXEC, 0666);
    if (fd < 0)
        return;
    file_ = ::fdopen(fd, "ab");
    if (file_ == nullptr)
        ::close(fd);
}

Log::FileWriter::~FileWriter()
{
    if (file_ != nullptr)
        std::fclose(file_);
}

void Log::FileWriter::Write(const std::string& text)
{
    if (file_ == nullptr)
        return;
    WriteBytes(text.data(), text.size());
    WriteBytes("\r\n", 2);
}

void Log::FileWriter::Write(const char* text)
{
    if (file_ == nullptr)
        return;
    WriteBytes(text, std::strlen(text));
    WriteBytes("\r\n", 2);
}

void Log::FileWriter::WriteBytes(const char* data, size_t size)
{
    if (size > 0)
        std::fwrite(data, 1, size, file_);
    std::fflush(file_);
}

void Log::ConsoleWriter::Write(const std::string& text)
{
    std::fwrite(text.data(), 1, text.size(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

void Log::ConsoleWriter::Write(const char* text)
{
    std::fputs(text, stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

} // namespace core
